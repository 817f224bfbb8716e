"""Independent cubic (r^3) interpolation for the solver tests.

Usage: cubic_reference.py INPUT OUTPUT

INPUT holds whitespace-separated numbers: n m degree components dims, then n
centres (dims coordinates each), n rows of data values (components each), n
smoothing values and m evaluation points (dims coordinates each). OUTPUT
receives m rows of interpolated values. Exit status 77: scipy is missing.
"""
import sys
import warnings

try:
    import numpy as np
    from scipy.interpolate import RBFInterpolator
except ImportError:
    sys.exit(77)


def main():
    tokens = open(sys.argv[1]).read().split()
    n, m, degree, components, dims = (int(t) for t in tokens[:5])
    values = np.array([float(t) for t in tokens[5:]])
    pos = 0

    def take(count, width):
        nonlocal pos
        block = values[pos:pos + count * width].reshape(count, width)
        pos += count * width
        return block

    centres = take(n, dims)
    data = take(n, components)
    smoothing = take(n, 1).ravel()
    points = take(m, dims)
    with warnings.catch_warnings():
        # A degree below the kernel's minimum is asked for on purpose.
        warnings.simplefilter("ignore")
        rbf = RBFInterpolator(centres, data, kernel="cubic", degree=degree, smoothing=smoothing)
    result = rbf(points)
    np.savetxt(sys.argv[2], result.reshape(m, components), fmt="%.17g")


if __name__ == "__main__":
    main()
