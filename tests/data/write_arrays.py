"""Writes the arrays that the .npy reader tests read, with NumPy's own writer, into the
folder given. For every element type, order and format version a 5 x 4 array whose
value at row r, column c is (4 r + c - 7) times 1.25 (floats) or 1 (integers); and two
arrays of 300000 x 5 doubles, value r + c / 4, in C and in Fortran order. Without NumPy
it writes nothing, and the tests that read the arrays skip."""
import os
import sys

try:
    import numpy as np
except ImportError:
    print("NumPy is not installed for", sys.executable, "- no arrays written")
    sys.exit(0)

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
for kind in ("f8", "f4", "i4", "i8"):
    step = 1.25 if kind[0] == "f" else 1
    for order in "little", "big":
        dtype = ("<" if order == "little" else ">") + kind
        a = np.array([[(4 * r + c - 7) * step for c in range(4)] for r in range(5)], dtype=dtype)
        for layout in "CF":
            for version in (1, 2, 3):
                with open(f"{folder}/{kind}_{order}_{layout}_v{version}.npy", "wb") as f:
                    np.lib.format.write_array(f, np.asarray(a, order=layout), version=(version, 0))

rows = np.arange(300000, dtype="<f8")[:, None] + np.arange(5, dtype="<f8")[None, :] / 4
np.save(f"{folder}/long_C.npy", np.ascontiguousarray(rows))
np.save(f"{folder}/long_F.npy", np.asfortranarray(rows))
