"""scipy side of flexora_bench: RBFInterpolator solve and evaluation timed on
the inputs the benchmark program wrote.

Usage: flexora_scipy.py INPUT OUTPUT TIMINGS N M KERNEL DEGREE EPSILON

INPUT holds float64 values in native order: N sources (x y z), N
displacements (x y z) and M evaluation points (x y z). OUTPUT receives the M
interpolated displacements (float64, x y z). TIMINGS receives one line:
"solve_wall eval_wall solve_cpu eval_cpu" in seconds (cpu = process CPU time,
every thread). BLAS threads follow OPENBLAS_NUM_THREADS / OMP_NUM_THREADS,
which the caller sets before numpy is loaded. Exit status 77: scipy missing.

Standalone run (after `flexora_bench --flexora_keep=DIR` left its inputs):
  OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1 /usr/bin/python3 bench/flexora_scipy.py \
      DIR/in.bin DIR/out.bin DIR/t.txt 1000 100000 cubic 2 1
"""
import sys
import time
import warnings

try:
    import numpy as np
    from scipy.interpolate import RBFInterpolator
except ImportError:
    sys.exit(77)


def main():
    inp, out, timings = sys.argv[1:4]
    n, m = int(sys.argv[4]), int(sys.argv[5])
    kernel, degree, epsilon = sys.argv[6], int(sys.argv[7]), float(sys.argv[8])
    values = np.fromfile(inp, dtype=np.float64)
    if values.size != 6 * n + 3 * m:
        sys.exit(2)
    sources = values[:3 * n].reshape(n, 3)
    data = values[3 * n:6 * n].reshape(n, 3)
    points = values[6 * n:].reshape(m, 3)

    w0, c0 = time.perf_counter(), time.process_time()
    with warnings.catch_warnings():
        # Degree -1 under a conditionally positive kernel is asked for on
        # purpose (the multiquadric row has no polynomial on either side).
        warnings.simplefilter("ignore")
        rbf = RBFInterpolator(sources, data, kernel=kernel, degree=degree, epsilon=epsilon)
    w1, c1 = time.perf_counter(), time.process_time()
    result = rbf(points)
    w2, c2 = time.perf_counter(), time.process_time()

    np.ascontiguousarray(result, dtype=np.float64).tofile(out)
    with open(timings, "w") as f:
        f.write(f"{w1 - w0:.9f} {w2 - w1:.9f} {c1 - c0:.9f} {c2 - c1:.9f}\n")


if __name__ == "__main__":
    main()
