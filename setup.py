"""The build of the rot3d package behind pyproject.toml: the project's CMake builds the
extensions, setuptools packs them with the package's Python files.

The CMake tree is a Release build of the Python module alone, in setuptools' temporary
folder, for the interpreter that runs the build; ROT3D_CMAKE_BUILD_DIR names an already
configured tree to build in instead. The version is the project's, from CMakeLists.txt.
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.errors import CompileError

ROOT = pathlib.Path(__file__).resolve().parent
# setuptools' own build folders, beside the CMake trees and out of the sources.
BUILD_BASE = ROOT / "build-python"


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(rot3d VERSION ([0-9.]+)", text).group(1)


def configured_tree(build_temp):
    """The CMake tree to build in: ROT3D_CMAKE_BUILD_DIR, or a new one in build_temp."""
    if os.environ.get("ROT3D_CMAKE_BUILD_DIR"):
        return pathlib.Path(os.environ["ROT3D_CMAKE_BUILD_DIR"]).resolve()
    tree = pathlib.Path(build_temp).resolve() / "cmake"
    generator = ["-G", "Ninja"] if shutil.which("ninja") else []
    off = ["-DROT3D_BUILD_%s=OFF" % part for part in ("TESTS", "BENCH", "EXAMPLES", "DEMO", "VIEWER")]
    subprocess.run(["cmake", "-S", str(ROOT), "-B", str(tree), *generator, "-DCMAKE_BUILD_TYPE=Release",
                    "-DPython3_EXECUTABLE=" + sys.executable, *off], check=True)
    return tree


class CMakeBuild(build_ext):
    """Builds the target rot3d_python_package and takes each extension from the package
    folder the build fills (<tree>/python/rot3d). The window extension is optional: a
    build without Qt has none."""

    def run(self):
        self.tree = configured_tree(self.build_temp)
        jobs = ["--parallel", str(self.parallel)] if self.parallel else []
        subprocess.run(["cmake", "--build", str(self.tree), "--target", "rot3d_python_package", *jobs], check=True)
        super().run()

    def build_extension(self, ext):
        name = ext.name.split(".")[-1]
        built = sorted((self.tree / "python" / "rot3d").glob(name + ".*.so"))
        if not built:
            raise CompileError("the CMake build made no %s (%s)" % (ext.name, self.tree))
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[0], target)


BUILD_BASE.mkdir(exist_ok=True)
setup(
    version=project_version(),
    packages=["rot3d"],
    package_dir={"": "python"},
    package_data={"rot3d": ["__init__.pyi", "py.typed"]},
    ext_modules=[Extension("rot3d._rot3d", sources=[]), Extension("rot3d._window", sources=[], optional=True)],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": str(BUILD_BASE)}, "egg_info": {"egg_base": str(BUILD_BASE)}},
    zip_safe=False,
)
