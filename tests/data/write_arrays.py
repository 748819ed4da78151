"""Writes the arrays that the .npy reader tests read, with NumPy's own writer, into the
folder given. For every element type, order and format version a 5 x 4 array whose
value at row r, column c is (4 r + c - 7) times 1.25 (floats), or 1 (signed integers), or
plus 7 (unsigned integers); two arrays of 300000 x 5 doubles, value r + c / 4, in C and in
Fortran order; and the same arrays again in .npz archives (stored and deflated, behind a
one-dimensional array that no reader takes for points) and gzip-compressed. Without NumPy
it writes nothing, and the tests that read the arrays skip."""
import gzip
import os
import sys

try:
    import numpy as np
except ImportError:
    print("NumPy is not installed for", sys.executable, "- no arrays written")
    sys.exit(0)

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
for kind in ("f8", "f4", "i8", "i4", "i2", "i1", "u8", "u4", "u2", "u1"):
    step = 1.25 if kind[0] == "f" else 1
    shift = 7 if kind[0] == "u" else 0
    for order in "little", "big":
        dtype = ("<" if order == "little" else ">") + kind
        a = np.array([[(4 * r + c - 7) * step + shift for c in range(4)] for r in range(5)], dtype=dtype)
        for layout in "CF":
            for version in (1, 2, 3):
                with open(f"{folder}/{kind}_{order}_{layout}_v{version}.npy", "wb") as f:
                    np.lib.format.write_array(f, np.asarray(a, order=layout), version=(version, 0))

rows = np.arange(300000, dtype="<f8")[:, None] + np.arange(5, dtype="<f8")[None, :] / 4
np.save(f"{folder}/long_C.npy", np.ascontiguousarray(rows))
np.save(f"{folder}/long_F.npy", np.asfortranarray(rows))

small = np.array([[(4 * r + c - 7) * 1.25 for c in range(4)] for r in range(5)])
labels = np.arange(5)
np.savez(f"{folder}/stored.npz", labels=labels, points=small, long=np.asfortranarray(rows))
np.savez_compressed(f"{folder}/deflated.npz", labels=labels, points=small, long=np.asfortranarray(rows))
for name in "long_C", "long_F":
    with open(f"{folder}/{name}.npy", "rb") as plain, gzip.open(f"{folder}/{name}.npy.gz", "wb") as packed:
        packed.write(plain.read())
