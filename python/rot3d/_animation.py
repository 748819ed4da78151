"""Animations of a chart: turntables, paths through key views and the demo's automatic
rotation, saved as GIF, WebP, MP4 or a folder of PNG frames, as arrays of frames, or
shown in a notebook."""

import base64 as _base64
import os as _os

from . import _rot3d



def _format_of(path, format):
    if format is not None:
        return format
    name = _os.fsdecode(path)
    found = _rot3d._animation_format_of_name(name + "/" if name.endswith(_os.sep) else name)
    if found is None:
        raise ValueError("save: the name %r ends in none of .gif, .webp, .mp4 or / (a folder of PNG frames); "
                         "give format=" % name)
    return found


class Animation:
    """A sequence of views of a chart, each frame drawn exactly as the chart's still picture
    of that view. The views are fixed when the animation is made; the frames are drawn from
    the chart's data as it is when they are saved or asked for. Made by Chart.animate(), or
    by rot3d.dask.animate(), whose frames lay layers drawn on the workers (a list a frame)
    over the chart's pictures."""

    def __init__(self, chart, views, fps, loop, scale, layers=None):
        self._chart, self.views, self.fps, self.loop, self.scale = chart, list(views), fps, loop, scale
        self._layers = layers

    def __len__(self):
        return len(self.views)

    def __repr__(self):
        return "<rot3d.Animation %d frames at %g fps, %dx%d>" % (
            len(self), self.fps, self._chart.width * self.scale, self._chart.height * self.scale)

    def save(self, path, format=None, *, quality=None):
        """Writes the animation to `path`: GIF, WebP or MP4 by its extension (or `format`),
        or a folder of frame0001.png, ... for a name ending in "/" (the folder must be new or
        empty). `quality` 0..100: the MP4's (default 75), or lossy WebP (lossless without it).
        Nothing is left behind when it fails or Ctrl+C interrupts it."""
        _rot3d._save_animation(self._chart, self.views, _os.fsdecode(path), _format_of(path, format), self.fps,
                               self.loop, self.scale, quality, self._layers)

    def to_bytes(self, format="gif", *, quality=None):
        """The animation as the bytes of a GIF, WebP or MP4 file."""
        return _rot3d._encode_animation(self._chart, self.views, format, self.fps, self.loop, self.scale, quality,
                                       self._layers)

    def frames(self):
        """Every frame as one array of shape (frames, height, width, 3), RGB bytes."""
        return _rot3d._animation_frames(self._chart, self.views, self.scale, self._layers)

    def _repr_html_(self):
        """An animated GIF in an <img>, for notebooks."""
        data = _base64.b64encode(self.to_bytes("gif")).decode("ascii")
        return '<img src="data:image/gif;base64,%s"/>' % data


def animate(self, turn=("screen", 360), frames=120, fps=30, *, path=None, auto_rotation=False, loop=0, scale=1):
    """An Animation of this chart from its current view.

    turn: (axis, degrees), a turn about the data's "x", "y" or "z" axis or the screen's
    vertical ("screen"); a whole number of turns loops seamlessly. path: key views
    [(angle_x, angle_y, angle_z, magnification), ...] passed through from first to last,
    instead of a turn. auto_rotation=True: the demo's automatic rotation instead.
    frames at fps frames a second; GIF and WebP play `loop` times (0: for ever); every
    pixel enlarged to scale x scale.

        chart.animate(turn=("y", 360), frames=120, fps=30).save("spin.gif")
    """
    return Animation(self, _views(self, turn, frames, path, auto_rotation), fps, loop, scale)


def _views(chart, turn, frames, path, auto_rotation):
    if path is not None and auto_rotation:
        raise TypeError("animate: give path or auto_rotation, not both")
    if path is not None:
        return _rot3d._key_path([tuple(float(v) for v in key) for key in path], frames)
    if auto_rotation:
        return _rot3d._auto_rotation(chart, frames)
    axis, degrees = turn
    return _rot3d._turntable(chart, axis, degrees, frames)
