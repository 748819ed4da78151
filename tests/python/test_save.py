"""Saving the picture: the format by extension, any path form, and a failed save that
raises OSError and leaves nothing behind."""
import errno
import io
import os
import pathlib

import numpy as np
import pytest

import rot3d
from conftest import read_picture


@pytest.fixture
def chart(cloud):
    chart = rot3d.Chart(width=120, height=90)
    chart.add_points(cloud, mark=8, color=0x3366FF)
    chart.make_visible()
    return chart


@pytest.mark.parametrize("name", ["chart.bmp", "CHART.BMP", "my.chart.v2.Bmp", "chart.png", "CHART.PnG"])
def test_saves_the_rendered_picture_under_the_given_name(chart, tmp_path, name):
    chart.save(str(tmp_path / name))
    assert os.listdir(tmp_path) == [name]
    np.testing.assert_array_equal(read_picture(tmp_path / name), chart.render())


@pytest.mark.parametrize("name", ["chart.bmp", "chart.png"])
def test_scale_enlarges_each_pixel(chart, tmp_path, name):
    chart.save(tmp_path / name, scale=3)
    expected = np.repeat(np.repeat(chart.render(), 3, axis=0), 3, axis=1)
    np.testing.assert_array_equal(read_picture(tmp_path / name), expected)


@pytest.mark.parametrize("scale", [0, 17, 1.5, "2"])
def test_bad_scales_are_refused_and_nothing_is_written(chart, tmp_path, scale):
    with pytest.raises(ValueError, match="^scale: an integer 1..16 expected"):
        chart.save(tmp_path / "chart.png", scale=scale)
    assert os.listdir(tmp_path) == []


def test_the_notebook_picture_is_a_png_of_the_chart(chart):
    png = chart._repr_png_()
    assert png.startswith(b"\x89PNG\r\n\x1a\n")
    np.testing.assert_array_equal(read_picture(io.BytesIO(png)), chart.render())


def test_a_chart_of_no_pixels_has_no_notebook_picture(chart):
    chart.width = 0
    assert chart._repr_png_() is None


def test_takes_path_objects_and_names_that_are_not_utf8(chart, tmp_path):
    chart.save(tmp_path / "path.bmp")
    name = os.fsdecode(b"\xff\xfe.bmp")
    chart.save(os.path.join(tmp_path, name))
    assert sorted(os.listdir(os.fsencode(tmp_path))) == [b"path.bmp", b"\xff\xfe.bmp"]


def test_replaces_an_existing_file(chart, tmp_path):
    target = tmp_path / "chart.bmp"
    target.write_bytes(b"old")
    chart.save(target)
    np.testing.assert_array_equal(read_picture(target), chart.render())


@pytest.mark.parametrize("name", ["chart.jpg", "chart", "chart.bmp.txt", "bmp", "chart.png "])
def test_other_extensions_are_refused_and_nothing_is_written(chart, tmp_path, name):
    with pytest.raises(ValueError, match="^save: the file name must end in "):
        chart.save(tmp_path / name)
    assert os.listdir(tmp_path) == []


@pytest.mark.parametrize("name", ["chart\0.png", b"chart\0.png"], ids=["str", "bytes"])
def test_a_name_with_a_nul_character_is_refused_and_nothing_is_written(chart, tmp_path, name):
    # The system would end the name at the NUL and write a file "chart".
    with pytest.raises(ValueError, match="^save: a file name with a NUL character cannot be written"):
        chart.save(os.path.join(os.fsencode(tmp_path) if isinstance(name, bytes) else tmp_path, name))
    assert os.listdir(tmp_path) == []


def test_a_missing_folder_is_file_not_found_with_the_systems_errno_and_reason(chart, tmp_path):
    target = tmp_path / "missing" / "chart.bmp"
    with pytest.raises(FileNotFoundError) as error:
        chart.save(target)
    assert (error.value.errno, error.value.strerror, error.value.filename) == (
        errno.ENOENT, os.strerror(errno.ENOENT), str(target))
    assert os.listdir(tmp_path) == []


def test_a_folder_at_the_target_is_is_a_directory_error(chart, tmp_path):
    target = tmp_path / "chart.png"
    target.mkdir()
    with pytest.raises(IsADirectoryError) as error:
        chart.save(target)
    assert error.value.errno == errno.EISDIR and error.value.filename == str(target)


@pytest.mark.parametrize("name, format", [("chart.png", None), ("chart.bmp", None), ("chart.png", "bmp"),
                                          ("chart.bin", "PNG")])
def test_a_file_object_takes_the_same_bytes_as_the_file(chart, tmp_path, name, format):
    chart.save(tmp_path / name, 2, format)  # scale is positional too
    buffer = io.BytesIO()
    chart.save(buffer, 2, format=format if format else name[-3:])
    assert buffer.getvalue() == (tmp_path / name).read_bytes()
    expected = np.repeat(np.repeat(chart.render(), 2, axis=0), 2, axis=1)
    np.testing.assert_array_equal(read_picture(io.BytesIO(buffer.getvalue())), expected)


def test_a_file_object_without_a_format_is_written_as_png(chart):
    buffer = io.BytesIO()
    chart.save(buffer)
    assert buffer.getvalue() == chart._repr_png_()


def test_an_unknown_format_is_refused(chart, tmp_path):
    with pytest.raises(ValueError, match="^format: 'png' or 'bmp' expected, not 'jpg'$"):
        chart.save(tmp_path / "chart.png", format="jpg")
    with pytest.raises(ValueError, match="^format: "):
        chart.save(io.BytesIO(), format=3)
    assert os.listdir(tmp_path) == []


def test_a_failed_replace_keeps_the_old_target_and_leaves_no_temporary_file(chart, tmp_path):
    target = tmp_path / "chart.bmp"
    target.mkdir()
    (target / "inside").write_text("kept")
    with pytest.raises(OSError, match="chart.bmp"):
        chart.save(target)
    assert os.listdir(tmp_path) == ["chart.bmp"] and (target / "inside").read_text() == "kept"


@pytest.mark.skipif(os.geteuid() == 0, reason="root writes into read-only folders")
def test_a_read_only_folder_is_an_os_error(chart, tmp_path):
    tmp_path.chmod(0o500)
    try:
        with pytest.raises(OSError, match="^Cannot create file "):
            chart.save(tmp_path / "chart.bmp")
    finally:
        tmp_path.chmod(0o700)
    assert os.listdir(tmp_path) == []
