"""The notebook example of docs/python.md, executed by nbconvert in a kernel of this
interpreter: its HTML holds the pictures of the charts it makes."""
import base64
import io
import os
import pathlib
import re
import subprocess
import sys

import numpy as np

import rot3d
from conftest import read_picture

# The kernel runs in the notebook's folder: the package by an absolute path.
PACKAGE_PATH = str(pathlib.Path(rot3d.__file__).resolve().parents[1])
NOTEBOOK = pathlib.Path(__file__).resolve().parents[2] / "python" / "examples" / "notebook.ipynb"


def test_the_executed_notebook_shows_the_charts(tmp_path):
    subprocess.run([sys.executable, "-m", "nbconvert", "--to", "html", "--execute", "--output-dir", str(tmp_path),
                    str(NOTEBOOK)], check=True, capture_output=True, env=dict(os.environ, JUPYTER_PLATFORM_DIRS="1", PYTHONPATH=PACKAGE_PATH))
    html = (tmp_path / "notebook.html").read_text()
    pictures = [read_picture(io.BytesIO(base64.b64decode(data)))
                for data in re.findall(r'<img src="data:image/png;base64,([A-Za-z0-9+/=\s]+)"', html)]
    rng = np.random.default_rng(1)
    x, y, z = rng.normal(size=(3, 20_000))
    chart = rot3d.scatter(x, y, z, c=np.sqrt(x**2 + y**2 + z**2), cmap="viridis", title="Distance from the centre",
                          labels=("x", "y", "z"), width=400, height=300)
    first = chart.render()
    chart.view_angle_x = 170
    chart.bound_box_style = "bbFrame"
    assert len(pictures) == 2
    np.testing.assert_array_equal(pictures[0], first)
    np.testing.assert_array_equal(pictures[1], chart.render())
