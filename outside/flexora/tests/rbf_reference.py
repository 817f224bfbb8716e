"""Independent radial-basis interpolation for the solver tests.

Usage: rbf_reference.py INPUT OUTPUT [KERNELS [EPSILON]]

KERNELS is a comma-separated list of kernel names of scipy's RBFInterpolator,
each optionally followed by ":degree" (thin_plate_spline when left out); one
block of results is written per entry. EPSILON is the shape parameter (1 when
left out).

INPUT holds whitespace-separated numbers: n m degree components, then n
centres (x y z), n rows of data values (components each), n smoothing values
and m evaluation points (x y z). OUTPUT receives m rows of interpolated
values. KERNELS (default thin_plate_spline with the degree of INPUT) is a
comma-separated list of scipy kernel names, each optionally followed by
":degree"; OUTPUT then holds one block of m rows per entry, in list order.
Exit status 77: scipy is missing.
"""
import sys
import warnings

try:
    import numpy as np
    from scipy.interpolate import RBFInterpolator
except ImportError:
    sys.exit(77)


def main():
    kernels = sys.argv[3] if len(sys.argv) > 3 else "thin_plate_spline"
    epsilon = float(sys.argv[4]) if len(sys.argv) > 4 else 1.0
    tokens = open(sys.argv[1]).read().split()
    n, m, degree, components = (int(t) for t in tokens[:4])
    values = np.array([float(t) for t in tokens[4:]])
    pos = 0

    def take(count, width):
        nonlocal pos
        block = values[pos:pos + count * width].reshape(count, width)
        pos += count * width
        return block

    centres = take(n, 3)
    data = take(n, components)
    smoothing = take(n, 1).ravel()
    points = take(m, 3)
    blocks = []
    for entry in kernels.split(","):
        kernel, _, entry_degree = entry.partition(":")
        with warnings.catch_warnings():
            # A degree below the kernel's minimum is asked for on purpose.
            warnings.simplefilter("ignore")
            rbf = RBFInterpolator(centres, data, kernel=kernel, epsilon=epsilon,
                                  degree=int(entry_degree) if entry_degree else degree,
                                  smoothing=smoothing)
        blocks.append(rbf(points).reshape(m, components))
    np.savetxt(sys.argv[2], np.vstack(blocks), fmt="%.17g")


if __name__ == "__main__":
    main()
