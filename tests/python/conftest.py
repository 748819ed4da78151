"""Shared helpers of the rot3d module's tests: the render command as the independent
path to a picture, and an independent reader of picture files."""
import json
import os
import subprocess

import numpy as np
import pytest
from PIL import Image


def read_picture(path):
    """The RGB pixels of a BMP or PNG file, as PIL reads them: (height, width, 3) uint8."""
    with Image.open(path) as image:
        return np.asarray(image.convert("RGB"))


def tcolor(rgb):
    """0xRRGGBB as the framework's colour value 0x00BBGGRR, for a scene file."""
    return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16)


@pytest.fixture
def render_scene(tmp_path):
    """Draws a scene (a dict in the render command's format) with rot3d-render and
    returns its picture."""

    def render(scene):
        scene_file = tmp_path / "scene.json"
        scene_file.write_text(json.dumps(scene))
        out = tmp_path / "scene.bmp"
        subprocess.run([os.environ["ROT3D_RENDER"], str(scene_file), str(out)], check=True)
        return read_picture(out)

    return render


@pytest.fixture
def cloud():
    """150 points in two groups, the shape of the demo's data."""
    rng = np.random.default_rng(7)
    return np.concatenate([rng.normal(0, 1, (100, 3)), rng.normal(3, 0.5, (50, 3))])
