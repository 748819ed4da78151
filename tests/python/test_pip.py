"""pip builds the package through pyproject.toml and installs it into a fresh virtual
environment (with the system's NumPy), offline; the environment imports it and draws.
The build reuses this test's CMake tree (ROT3D_CMAKE_BUILD_DIR), which the full build
from nothing goes through as well."""
import os
import pathlib
import re
import subprocess
import sys
import zipfile

import pytest

SOURCE = pathlib.Path(__file__).resolve().parents[2]


def project_version():
    return re.search(r"project\(rot3d VERSION ([0-9.]+)", (SOURCE / "CMakeLists.txt").read_text()).group(1)


@pytest.fixture(scope="module")
def venv(tmp_path_factory):
    place = tmp_path_factory.mktemp("venv")
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(place)], check=True)
    return place


def pip(venv, *arguments, cwd):
    env = dict(os.environ, ROT3D_CMAKE_BUILD_DIR=os.environ["ROT3D_BUILD_DIR"], PIP_NO_INDEX="1",
               PIP_DISABLE_PIP_VERSION_CHECK="1")
    env.pop("PYTHONPATH")
    env.pop("LD_PRELOAD", None)  # a sanitizer's runtime, which pip and the build do not need
    return subprocess.run([str(venv / "bin" / "python"), "-m", "pip", *arguments], env=env, cwd=cwd, check=True,
                          capture_output=True, text=True)


def test_pip_installs_a_package_that_imports_and_draws(venv, tmp_path):
    pip(venv, "install", "--no-build-isolation", str(SOURCE), cwd=tmp_path)
    script = (
        "import importlib.metadata, rot3d\n"
        "chart = rot3d.Chart(width=64, height=48)\n"
        "chart.add_points([[0, 0, 0], [1, 1, 1]])\n"
        "chart.make_visible()\n"
        "print(rot3d.__file__, rot3d.__version__, importlib.metadata.version('rot3d'), chart.render().shape)\n"
    )
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    out = subprocess.run([str(venv / "bin" / "python"), "-c", script], env=env, cwd=tmp_path, check=True,
                         capture_output=True, text=True).stdout.split(" ", 3)
    assert out[0].startswith(str(venv)) and "site-packages" in out[0]
    assert out[1] == out[2] == project_version()
    assert out[3].strip() == "(48, 64, 3)"


def test_pip_wheel_holds_the_package(venv, tmp_path):
    pip(venv, "wheel", "--no-build-isolation", "--no-deps", "-w", str(tmp_path), str(SOURCE), cwd=tmp_path)
    (wheel,) = tmp_path.glob("rot3d-%s-cp*-linux_*.whl" % project_version())
    names = set(zipfile.ZipFile(wheel).namelist())
    assert {"rot3d/__init__.py", "rot3d/__init__.pyi", "rot3d/py.typed"} <= names
    assert any(re.fullmatch(r"rot3d/_rot3d\..*\.so", n) for n in names)
