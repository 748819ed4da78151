"""rot3d.dask on a LocalCluster of worker processes: the picture of partitions drawn on the
workers and laid over each other in order is the local chart's, pixel for pixel, for a Dask
array and a DataFrame's columns, with colours by value or class; what it cannot draw is
refused by name."""
import io

import dask.array as da
import dask.dataframe as dd
import numpy as np
import pandas as pd
import pytest
from distributed import Client, LocalCluster

import rot3d
import rot3d.dask

from conftest import read_picture

WIDTH, HEIGHT = 240, 180


@pytest.fixture(scope="module")
def client():
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as cluster:
        with Client(cluster) as c:
            yield c


@pytest.fixture(scope="module")
def cloud():
    """2000 points in 7 partitions of uneven size, a few rows with NaN, a value and a class each."""
    rng = np.random.default_rng(11)
    xyz = rng.normal(size=(2000, 3)) * [1, 3, 0.5] + [10, -2, 0]
    xyz[::151, 1] = np.nan
    values = xyz[:, 0] ** 2 - xyz[:, 2]
    classes = np.array(["b10", "a", "b2", "c"])[rng.integers(0, 4, len(xyz))]
    chunks = (400, 250, 300, 350, 100, 300, 300)
    return xyz, values, classes, chunks


def local_picture(xyz, properties=None, **points):
    chart = rot3d.Chart(WIDTH, HEIGHT)
    for name, value in (properties or {}).items():
        chart.set(name, value)
    chart.add_points(xyz, **points)
    chart.make_visible()
    return chart.render()


CASES = [
    ({}, {}),
    ({"mark": 9, "color": "#ff8000"}, {}),
    ({"values": "values", "cmap": "plasma"}, {}),
    ({"values": "values", "log": True, "vmax": 50.0}, {}),
    ({"classes": "classes", "mark": 14}, {"view_angle_x": 20}),
    ({"mark": ord("k")}, {"aspect": "asEqual", "bound_box_style": "bbFrame"}),
]


@pytest.mark.parametrize("points, properties", CASES)
def test_dask_array_draws_the_local_picture(client, cloud, points, properties):
    xyz, values, classes, chunks = cloud
    per_point = {"values": values, "classes": classes}
    local = {k: per_point.get(v, v) if isinstance(v, str) and k in ("values", "classes") else v
             for k, v in points.items()}
    expected = local_picture(xyz, properties, **local)
    assert (expected != local_picture(np.empty((0, 3)), properties)).any(axis=2).sum() > 500
    dask_points = {k: da.from_array(per_point[v], chunks=(chunks,)) if k in ("values", "classes") else v
                   for k, v in points.items()}
    got = rot3d.dask.render(da.from_array(xyz, chunks=(chunks, 3)), WIDTH, HEIGHT, client=client,
                            **dask_points, **properties)
    assert got.dtype == np.uint8 and got.shape == (HEIGHT, WIDTH, 3)
    np.testing.assert_array_equal(got, expected)


def test_dataframe_columns_draw_the_local_picture(client, cloud):
    xyz, values, classes, chunks = cloud
    frame = pd.DataFrame({"east": xyz[:, 0], "north": xyz[:, 1], "up": xyz[:, 2], "kind": classes, "v": values})
    dframe = dd.from_pandas(frame, npartitions=5)
    np.testing.assert_array_equal(
        rot3d.dask.render(dframe, WIDTH, HEIGHT, columns=("east", "north", "up"), classes="kind", client=client),
        local_picture(xyz, classes=classes))
    np.testing.assert_array_equal(rot3d.dask.render(dframe, WIDTH, HEIGHT, c="v", mark=2, client=client),
                                  local_picture(xyz, values=values, mark=2))


def test_scatter_saves_the_picture_of_rot3d_scatter(client, cloud, tmp_path):
    xyz, values, classes, chunks = cloud
    keywords = dict(title="survey", labels=("e", "n", "h"), width=WIDTH, height=HEIGHT, marker="plus")
    expected = rot3d.scatter(xyz, c=values, **keywords)
    picture = rot3d.dask.scatter(da.from_array(xyz, chunks=(chunks, 3)), c=da.from_array(values, chunks=(chunks,)),
                                 client=client, **keywords)
    np.testing.assert_array_equal(picture.render(), expected.render())
    picture.save(tmp_path / "dask.png")
    buffer = io.BytesIO()
    picture.save(buffer)
    np.testing.assert_array_equal(read_picture(tmp_path / "dask.png"), expected.render())
    np.testing.assert_array_equal(read_picture(io.BytesIO(buffer.getvalue())), expected.render())


def test_given_extent_scales_about_the_ranges_middles(client):
    # Means at the middles of the ranges: the given extent is the points' own.
    xyz = np.array([[0, -4, 100], [10, 4, 300], [5, 0, 200], [2, 1, 150], [8, -1, 250]], dtype=float)
    got = rot3d.dask.render(da.from_array(xyz, chunks=(2, 3)), WIDTH, HEIGHT, mark=8, client=client,
                            extent=((0, 10), (-4, 4), (100, 300)))
    np.testing.assert_array_equal(got, local_picture(xyz, mark=8))


def test_layers_cross_the_wire_compactly(cloud):
    xyz = cloud[0][:200]
    chart = rot3d.Chart(WIDTH, HEIGHT)
    chart.add_points(xyz, mark=0)
    chart.make_visible()
    assert len(chart._data_layer()) < 4 * 200 + WIDTH * HEIGHT // 8 + 100  # colours of its pixels and a bit a pixel


def test_what_cannot_be_drawn_is_refused(client, cloud):
    xyz, values, classes, chunks = cloud
    points = da.from_array(xyz, chunks=(chunks, 3))
    with pytest.raises(ValueError, match=r"points: an array of shape \(N, 3\) expected"):
        rot3d.dask.render(points[:, :2], client=client)
    with pytest.raises(TypeError, match="points: a Dask array of shape"):
        rot3d.dask.render(xyz, client=client)
    with pytest.raises(ValueError, match="draw_order: a picture of partitions is drawn in list order"):
        rot3d.dask.render(points, draw_order="doNearestInFront", client=client)
    with pytest.raises(ValueError, match="values: one value per point"):
        rot3d.dask.render(points, values=da.from_array(values[:10]), client=client)
    with pytest.raises(ValueError, match="extent: a range from a low to a high"):
        rot3d.dask.render(points, extent=((1, 0), (0, 1), (0, 1)), client=client)
    with pytest.raises(TypeError, match="unexpected keyword argument 'view_angel_x'"):
        rot3d.dask.render(points, view_angel_x=3, client=client)
    with pytest.raises(ValueError, match="item layer: not the bytes of an item layer"):
        rot3d.Chart(WIDTH, HEIGHT)._set_layers([b"R3DX" + bytes(60)])


def test_dasks_own_threads_draw_the_same_picture(cloud):
    import dask
    xyz, values, classes, chunks = cloud
    with dask.config.set(scheduler="threads"):
        got = rot3d.dask.render(da.from_array(xyz, chunks=(chunks, 3)), WIDTH, HEIGHT, mark=9,
                                values=da.from_array(values, chunks=(chunks,)))
    np.testing.assert_array_equal(got, local_picture(xyz, mark=9, values=values))


def local_animation(xyz, properties=None, animation=None, **points):
    chart = rot3d.Chart(WIDTH, HEIGHT)
    for name, value in (properties or {}).items():
        chart.set(name, value)
    chart.add_points(xyz, **points)
    chart.make_visible()
    return chart.animate(**animation)


ANIMATIONS = [
    ({"values": "values", "cmap": "plasma"}, {}, {"turn": ("y", 360), "frames": 5, "fps": 10}),
    ({"classes": "classes", "mark": 14}, {"view_angle_x": 20, "show_ticks": True},
     {"path": [(0, 0, 0, 1), (40, 30, 10, 1.6)], "frames": 4, "fps": 25, "scale": 2, "loop": 3}),
]


@pytest.mark.parametrize("points, properties, animation", ANIMATIONS)
def test_animation_frames_and_files_are_the_local_ones(client, cloud, tmp_path, points, properties, animation):
    xyz, values, classes, chunks = cloud
    per_point = {"values": values, "classes": classes}
    expected = local_animation(xyz, properties, animation, **{k: per_point.get(v, v) for k, v in points.items()})
    got = rot3d.dask.animate(da.from_array(xyz, chunks=(chunks, 3)), WIDTH, HEIGHT, client=client,
                             **{k: da.from_array(per_point[v], chunks=(chunks,)) for k, v in points.items()
                                if k in per_point},
                             **{k: v for k, v in points.items() if k not in per_point}, **properties, **animation)
    assert isinstance(got, rot3d.Animation) and got.views == expected.views
    frames = got.frames()
    local_frames = expected.frames()
    assert frames.shape == local_frames.shape == (animation["frames"], HEIGHT * got.scale, WIDTH * got.scale, 3)
    assert all((local_frames[i] != local_frames[0]).any() for i in range(1, len(local_frames)))
    np.testing.assert_array_equal(frames, local_frames)
    got.save(tmp_path / "dask.gif")
    expected.save(tmp_path / "local.gif")
    assert (tmp_path / "dask.gif").read_bytes() == (tmp_path / "local.gif").read_bytes()
    assert got.to_bytes("webp") == expected.to_bytes("webp")
    assert 'src="data:image/gif;base64,' in got._repr_html_()


def test_animation_of_dataframe_columns_in_a_folder_of_frames(client, cloud, tmp_path):
    xyz, values, classes, chunks = cloud
    frame = pd.DataFrame({"east": xyz[:, 0], "north": xyz[:, 1], "up": xyz[:, 2], "v": values})
    got = rot3d.dask.animate(dd.from_pandas(frame, npartitions=5), WIDTH, HEIGHT, frames=3, c="v", mark=2,
                             client=client)
    got.save(str(tmp_path / "dask") + "/")
    local_animation(xyz, animation={"frames": 3}, values=values, mark=2).save(str(tmp_path / "local") + "/")
    names = sorted(p.name for p in (tmp_path / "local").iterdir())
    assert names == sorted(p.name for p in (tmp_path / "dask").iterdir()) and len(names) == 3
    for name in names:
        assert (tmp_path / "dask" / name).read_bytes() == (tmp_path / "local" / name).read_bytes()


def test_animation_refuses_what_the_local_one_refuses(client, cloud):
    points = da.from_array(cloud[0], chunks=(cloud[3], 3))
    with pytest.raises(TypeError, match="give path or auto_rotation, not both"):
        rot3d.dask.animate(points, path=[(0, 0, 0, 1)], auto_rotation=True, client=client)
    with pytest.raises(ValueError, match="draw_order: a picture of partitions is drawn in list order"):
        rot3d.dask.animate(points, draw_order="doNearestInFront", client=client)
    with pytest.raises(ValueError, match="the frame rate is more than 0"):
        rot3d.dask.animate(points, frames=2, fps=0, client=client).to_bytes()
