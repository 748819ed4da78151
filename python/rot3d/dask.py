"""Charts of Dask collections, drawn where their partitions lie.

    import dask.array as da, rot3d.dask
    points = da.random.random((100_000_000, 3), chunks=(5_000_000, 3))
    picture = rot3d.dask.render(points, 800, 600, view_angle_x=70)

The extent of the points is gathered partition after partition, in order, exactly as a
chart gathers it over its own list; each partition is then drawn on its worker into a
compact layer (the pixels it painted and their colours, a few bytes more than its marks'
pixels), and the layers are laid over the picture in partition order on the client. The
picture is that of rot3d.Chart(width, height) after add_points and make_visible with the
same keywords, pixel for pixel. It runs on the client given, else on the Dask scheduler in
use (a distributed.Client made before, or Dask's own threads).

animate() spreads an animation's frames over the workers the same way: each partition's
task draws its layer for every frame's view, and the client lays each frame's layers over
that frame's picture in partition order; the frames are Chart.animate()'s, pixel for pixel.
"""

import pickle as _pickle
import zlib as _zlib

import numpy as _np

import rot3d as _rot3d
from rot3d import _animation
from rot3d import _rot3d as _native

__all__ = ["render", "scatter", "animate", "Picture"]


class Picture:
    """A picture drawn by rot3d.dask.scatter: render() gives its pixels, save() writes it,
    as a Chart's do. Its data lie in layers drawn for its view, so it has no properties to
    change."""

    __slots__ = ("_chart",)

    def __init__(self, chart):
        self._chart = chart

    @property
    def width(self):
        return self._chart.width

    @property
    def height(self):
        return self._chart.height

    def render(self):
        """The picture: uint8, shape (height, width, 3), RGB."""
        return self._chart.render()

    def save(self, file, scale=1, format=None):
        """Writes the picture as Chart.save does."""
        self._chart.save(file, scale, format)

    def _repr_png_(self):
        return self._chart._repr_png_()

    def __repr__(self):
        return "<rot3d.dask.Picture %dx%d>" % (self.width, self.height)


def render(points, width=457, height=345, *, columns=None, mark=None, color=None, values=None, cmap=None, vmin=None,
           vmax=None, log=False, c=None, s=None, marker=None, classes=None, extent=None, client=None, **properties):
    """The picture of a Dask collection of points: uint8, shape (height, width, 3), RGB, the
    picture of rot3d.Chart(width, height) after add_points(xyz, ...) and make_visible().

    `points` is a Dask array of shape (N, 3), or a Dask DataFrame whose `columns` (three
    names; its first three columns unless told) are x, y and z. `mark`, `color` (one colour
    for all), `cmap`, `vmin`, `vmax`, `log`, `s` and `marker` are those of Chart.add_points;
    `values` and `classes` are one per point: a Dask array or Series partitioned as the
    points, or a column's name of the DataFrame; `c` is `values` when it is such a per-point
    collection, else `color`. `extent`, ((xlo, xhi), (ylo, yhi), (zlo, zhi)), scales the
    chart about the ranges' middles instead of gathering the points' own extent, which
    saves a pass over the data. The other keywords are properties, by attribute or
    published name, written before the points; the picture is drawn in list order.
    """
    chart = _rot3d.Chart(width, height)
    for name, value in _rot3d._property_writes(properties, "render()"):
        chart.set(name, value)
    keywords = dict(mark=mark, color=color, values=values, cmap=cmap, vmin=vmin, vmax=vmax, log=log, c=c, s=s,
                    marker=marker, classes=classes)
    return _draw(chart, points, columns, keywords, extent, client, fit=False).render()


def animate(points, width=457, height=345, turn=("screen", 360), frames=120, fps=30, *, path=None,
            auto_rotation=False, loop=0, scale=1, columns=None, mark=None, color=None, values=None, cmap=None,
            vmin=None, vmax=None, log=False, c=None, s=None, marker=None, classes=None, extent=None, client=None,
            **properties):
    """An animation of a Dask collection of points: the rot3d.Animation of
    rot3d.Chart(width, height) after add_points(xyz, ...), make_visible() and
    animate(turn, frames, fps, path=..., auto_rotation=..., loop=..., scale=...). It saves,
    gives its frames and shows in a notebook as that one does, with the same frames. The
    points and the other keywords are those of render(). One task a partition draws that
    partition's layer for every frame, so a worker holds one partition at a time; the
    client keeps every frame's layers until the animation is dropped."""
    chart = _rot3d.Chart(width, height)
    for name, value in _rot3d._property_writes(properties, "animate()"):
        chart.set(name, value)
    keywords = dict(mark=mark, color=color, values=values, cmap=cmap, vmin=vmin, vmax=vmax, log=log, c=c, s=s,
                    marker=marker, classes=classes)
    views, layers = _drawn_layers(chart, points, columns, keywords, extent, client, fit=False,
                                  views_of=lambda chart: _animation._views(chart, turn, frames, path, auto_rotation))
    per_frame = [[_zlib.decompress(partition[frame]) for partition in layers] for frame in range(len(views))]
    return _animation.Animation(chart, views, fps, loop, scale, per_frame)


def scatter(x, y=None, z=None, *, c=None, cmap=None, vmin=None, vmax=None, s=None, marker=None, classes=None,
            title=None, labels=None, width=457, height=345, fit=True, columns=None, extent=None, client=None,
            **properties):
    """rot3d.scatter for a Dask collection: a Picture that renders and saves the picture of
    rot3d.scatter with the same keywords. `x` is a Dask array of shape (N, 3) or a Dask
    DataFrame (with `columns` as for render), or `x`, `y` and `z` are Dask arrays or
    Series of one number a point, partitioned alike; `c` and `classes` as for render."""
    chart = _rot3d._scatter_chart(width, height, title, labels, _rot3d._property_writes(properties, "scatter()"))
    if marker is None and s is None:
        marker = "pixel"
    points = _stacked(x, y, z)
    keywords = dict(c=c, cmap=cmap, vmin=vmin, vmax=vmax, s=s, marker=marker, classes=classes)
    return _draw(chart, points, columns, keywords, extent, client, fit=fit)


# ---- The partitions ----

def _stacked(x, y, z):
    if y is None and z is None:
        return x
    if y is None or z is None:
        raise TypeError("scatter: x and y and z, or x alone as an (N, 3) array")
    import dask.array as da
    return da.stack([_as_dask_array(v, name) for v, name in ((x, "x"), (y, "y"), (z, "z"))], axis=1)


def _as_dask_array(value, place):
    import dask.array as da
    if isinstance(value, da.Array):
        return value
    if hasattr(value, "to_dask_array"):
        return value.to_dask_array(lengths=True)
    raise TypeError("%s: a Dask array or Series expected, not %s" % (place, type(value).__name__))


def _is_dataframe(points):
    import dask.dataframe as dd
    return isinstance(points, dd.DataFrame)


def _partitions(points, columns, per_point):
    """The partitions as delayed (xyz, {name: values}) pairs, in order."""
    import dask
    import dask.array as da
    if _is_dataframe(points):
        names = list(points.columns[:3]) if columns is None else list(columns)
        if len(names) != 3:
            raise ValueError("columns: three column names (x, y, z) expected, not %r" % (columns,))
        extra = {}
        for key, value in per_point.items():
            if isinstance(value, str):
                extra[key] = value
            else:
                raise TypeError("%s: a column's name of the DataFrame expected, not %s" % (key, type(value).__name__))
        return [dask.delayed(_frame_bundle)(frame, names, extra) for frame in points.to_delayed()]
    if not isinstance(points, da.Array):
        raise TypeError("points: a Dask array of shape (N, 3) or a Dask DataFrame expected, not %s"
                        % type(points).__name__)
    if points.ndim != 2 or points.shape[1] != 3:
        raise ValueError("points: an array of shape (N, 3) expected, not shape %s" % (points.shape,))
    points = points.rechunk({1: 3})
    rows = points.chunks[0]
    chunks = {}
    for key, value in per_point.items():
        array = _as_dask_array(value, key)
        if array.ndim != 1 or array.shape[0] != points.shape[0]:
            raise ValueError("%s: one value per point (%d) expected, not shape %s" % (key, points.shape[0], array.shape))
        chunks[key] = array.rechunk((rows,)).to_delayed()
    blocks = points.to_delayed()[:, 0]
    return [dask.delayed(_array_bundle)(block, {key: chunk[i] for key, chunk in chunks.items()})
            for i, block in enumerate(blocks)]


def _array_bundle(block, extra):
    return _np.asarray(block), {key: _np.asarray(value) for key, value in extra.items()}


def _frame_bundle(frame, names, extra):
    return frame[names].to_numpy(), {key: frame[column].to_numpy() for key, column in extra.items()}


# ---- The reductions ----

def _extent_step(extent, bundle):
    return _native._extent_step(extent, bundle[0])


def _value_range(bundle, log):
    xyz, extra = bundle
    values = _np.asarray(extra["values"], dtype=_np.float64)
    if xyz.dtype.kind == "f":
        values = values[~_np.isnan(xyz).any(axis=1)]
    values = values[_np.isfinite(values) & ((values > 0) if log else True)]
    return (values.min(), values.max()) if len(values) else None


def _distinct(bundle):
    return _np.unique(_np.asarray(bundle[1]["classes"]))


def _compute(tasks, client):
    if client is not None:
        return client.gather(client.compute(tasks))
    import dask
    return dask.compute(*tasks)


def _resolve_colouring(keywords, per_point, parts, client):
    """The keywords of every partition's add_points: a default colour range and the
    classes' colours from all partitions, so that each partition colours as the whole."""
    import dask
    if "values" in per_point and (keywords.get("vmin") is None or keywords.get("vmax") is None):
        log = bool(keywords.get("log"))
        ranges = [r for r in _compute([dask.delayed(_value_range)(p, log) for p in parts], client) if r is not None]
        low, high = (min(r[0] for r in ranges), max(r[1] for r in ranges)) if ranges else ((1.0, 10.0) if log else (0.0, 1.0))
        if keywords.get("vmin") is None:
            keywords["vmin"] = float(low)
        if keywords.get("vmax") is None:
            keywords["vmax"] = float(high)
    if "classes" in per_point:
        distinct = _compute([dask.delayed(_distinct)(p) for p in parts], client)
        keywords["classes"] = _np.unique(_np.concatenate(distinct)) if distinct else _np.array([])
    return keywords


# ---- The layers ----

def _partition_layer(chart, xyz, extra, keywords, extent, views):
    """The layer of one partition, drawn by the chart pickled in `chart` (a chart of its
    own for every task, whichever thread runs it); for views, a list of its layer at each."""
    chart = _pickle.loads(chart)
    keywords = dict(keywords)
    if "classes" in keywords:
        keywords["color"] = _rot3d._class_colors(extra.pop("classes"), len(xyz), keywords.pop("classes"))
    keywords.update(extra)
    chart.add_points(xyz, **keywords)
    chart._make_visible_with(extent)
    if views is None:
        return _zlib.compress(chart._data_layer(), 1)
    return [_zlib.compress(layer, 1) for layer in _native._data_layers(chart, views)]


def _block_layer(block, *columns, chart, names, keywords, extent, views):
    extra = {name: _np.asarray(column)[:, 0] for name, column in zip(names, columns)}
    layer = _np.empty(1, dtype=object)
    layer[0] = _partition_layer(chart, _np.asarray(block), extra, keywords, extent, views)
    return layer


def _frame_layer(frame, chart, names, extra, keywords, extent, views):
    import pandas as pd
    xyz, values = _frame_bundle(frame, names, extra)
    return pd.Series([_partition_layer(chart, xyz, values, keywords, extent, views)], dtype=object)


def _layers(points, columns, per_point, chart, keywords, extent, views, client):
    """Each partition's layer, in partition order. A partition is made and drawn in one task,
    so that a worker holds no more partitions than it draws at a time."""
    import dask.array as da
    if _is_dataframe(points):
        names = list(points.columns[:3]) if columns is None else list(columns)
        layers = points.map_partitions(_frame_layer, chart, names, per_point, keywords, extent, views,
                                      meta=(None, object))
        return list(_compute([layers], client)[0])
    points = points.rechunk({1: 3})
    names = sorted(per_point)
    extras = [_as_dask_array(per_point[name], name).rechunk((points.chunks[0],))[:, None] for name in names]
    layers = da.map_blocks(_block_layer, points, *extras, chart=chart, names=names, keywords=keywords, extent=extent,
                           views=views, drop_axis=1, chunks=((1,) * len(points.chunks[0]),), dtype=object)
    return list(_compute([layers], client)[0])


def _split_keywords(keywords):
    """The per-point keywords (collections) apart from the others."""
    if keywords.get("c") is not None:
        c = keywords.pop("c")
        keywords["values" if _is_collection(c) else "color"] = c
    keywords.pop("c", None)
    chosen = [k for k in ("color", "values", "classes") if keywords.get(k) is not None]
    if len(chosen) > 1:
        raise ValueError("%s: give one of them, not both" % " and ".join(chosen))
    per_point = {k: keywords.pop(k) for k in ("values", "classes") if keywords.get(k) is not None}
    return {k: v for k, v in keywords.items() if v is not None}, per_point


def _is_collection(value):
    return isinstance(value, str) or hasattr(value, "dask")


def _draw(chart, points, columns, keywords, extent, client, fit):
    _, layers = _drawn_layers(chart, points, columns, keywords, extent, client, fit)
    chart._set_layers([_zlib.decompress(layer) for layer in layers])
    return Picture(chart)


def _drawn_layers(chart, points, columns, keywords, extent, client, fit, views_of=None):
    """The chart made visible by the points' extent, and each partition's layer in partition
    order; with views_of, the views it gives of the chart so made and, for each partition,
    its layers at those views."""
    import dask
    if chart.draw_order != _rot3d.DrawOrder.doList:
        raise ValueError("draw_order: a picture of partitions is drawn in list order, not %s" % chart.draw_order)
    keywords, per_point = _split_keywords(keywords)
    parts = _partitions(points, columns, per_point)
    keywords = _resolve_colouring(keywords, per_point, parts, client)
    if extent is None:
        gathered = None
        for part in parts:
            gathered = dask.delayed(_extent_step)(gathered, part)
        extent = _compute([gathered], client)[0] if parts else None
    else:
        extent = _native._extent_of_ranges(extent)
    chart._make_visible_with(extent)
    if fit:
        chart.fit_view()
    views = None if views_of is None else views_of(chart)
    return views, _layers(points, columns, per_point, _pickle.dumps(chart), keywords, extent, views, client)
