"""`cmake --install` puts a working package into the prefix's Python path."""
import os
import pathlib
import subprocess
import sys

import pytest


@pytest.fixture
def prefix(tmp_path):
    subprocess.run(
        [os.environ["CMAKE_COMMAND"], "--install", os.environ["ROT3D_BUILD_DIR"], "--prefix", str(tmp_path / "prefix"),
         "--component", "python"],
        check=True, stdout=subprocess.DEVNULL)
    return tmp_path / "prefix"


def test_the_installed_package_imports_and_draws(prefix, tmp_path):
    site = prefix / os.environ["ROT3D_PYTHON_INSTALL_DIR"]
    built = pathlib.Path(os.environ["ROT3D_BUILD_DIR"]) / "python" / "rot3d"
    assert sorted(os.listdir(site / "rot3d")) == sorted(n for n in os.listdir(built) if n != "__pycache__")
    assert {"__init__.py", "__init__.pyi", "py.typed"} <= set(os.listdir(site / "rot3d"))
    script = (
        "import rot3d, numpy as np\n"
        "chart = rot3d.Chart(width=64, height=48)\n"
        "chart.add_points(np.eye(3))\n"
        "chart.make_visible()\n"
        "print(rot3d.__file__, chart.render().shape)\n"
    )
    env = dict(os.environ, PYTHONPATH=str(site))
    out = subprocess.run([sys.executable, "-c", script], env=env, cwd=tmp_path, check=True, capture_output=True, text=True)
    module_file, shape = out.stdout.split(" ", 1)
    assert module_file.startswith(str(site)) and shape.strip() == "(48, 64, 3)"
