"""3D rotation charts from NumPy arrays: exact pictures, at C++ speed.

    import numpy as np
    import rot3d

    chart = rot3d.Chart(width=457, height=345)
    chart.add_points(np.random.default_rng(1).normal(size=(1000, 3)), mark=10, color=0x0000FF)
    chart.make_visible()
    chart.view_angle_x = 170
    chart.save("cloud.png")

Every published property of the chart can be reached by its published name
(``chart.set("ViewAngleX", 170)``, ``chart.get("ViewAngleX")``) and as a snake_case
attribute (``chart.view_angle_x``). Enumerations are the enums of this module or their
names as strings; colours are integers 0xRRGGBB, tuples (r, g, b) or colour names.
"""

import enum as _enum
import re as _re

from . import _rot3d

__version__ = _rot3d.__version__
__all__ = ["Chart"]


def _snake_case(name):
    """ViewAngleX -> view_angle_x, ColorCubeHidLin -> color_cube_hid_lin, Font.Name -> font_name."""
    words = _re.sub(r"(?<=[a-z0-9])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])", "_", name.replace(".", ""))
    return words.lower()


_PROPERTIES = _rot3d.Chart._property_table()
_ATTRIBUTE_OF = {p["name"]: _snake_case(p["name"]) for p in _PROPERTIES}


def _enum_name(type_name):
    """TFrameStyle -> FrameStyle; MouseActMode stays."""
    return type_name[1:] if _re.match(r"T[A-Z]", type_name) else type_name


def _make_enums():
    """One enum per enumeration type of the published properties, named after the type;
    its members are the value names, as strings."""
    by_type, of_property = {}, {}
    for p in _PROPERTIES:
        if p["kind"] in ("enum", "set"):
            if p["type"] not in by_type:
                names = [(n, n) for n in p["names"]]
                by_type[p["type"]] = _enum.Enum(_enum_name(p["type"]), names, type=str, module=__name__)
            of_property[p["name"]] = by_type[p["type"]]
    return list(by_type.values()), of_property


_ENUMS, _ENUM_OF = _make_enums()
for _e in _ENUMS:
    globals()[_e.__name__] = _e
    __all__.append(_e.__name__)


def _unknown_attribute(name):
    near = _rot3d._nearest_name(name, list(_ATTRIBUTE_OF.values()))
    return "Chart has no attribute %s%s" % (name, "; did you mean %s?" % near if near else "")


class Chart(_rot3d.Chart):
    """A 3D rotation chart with no window, width x height pixels (1..32767 each).

    The model origin starts at the centre of the chart. Properties written with data
    on the chart redraw it (the chart repaints on every write), so with large data set
    them before the data or after make_visible() as the picture needs.
    """

    __slots__ = ()

    def get(self, name):
        """The value of the published property `name` (KeyError for an unknown name)."""
        value = super().get(name)
        enum = _ENUM_OF.get(name)
        if enum is None:
            return value
        if isinstance(value, list):
            return frozenset(enum(v) for v in value)
        return enum(value)

    def __getattr__(self, name):
        raise AttributeError(_unknown_attribute(name))

    def __setattr__(self, name, value):
        if not hasattr(type(self), name):
            raise AttributeError(_unknown_attribute(name))
        super().__setattr__(name, value)

    def __repr__(self):
        return "<rot3d.Chart %dx%d>" % (self.width, self.height)


def _attribute_doc(p):
    kind = _ENUM_OF[p["name"]].__name__ if p["name"] in _ENUM_OF else p["kind"]
    clamp = ", clamped to %s" % p["range"] if p["range"] else ""
    return "The published property %s (%s%s; a new control holds %r)." % (p["name"], kind, clamp, p["default"])


def _attach_properties():
    for p in _PROPERTIES:
        name = p["name"]
        getter = lambda self, name=name: self.get(name)
        setter = lambda self, value, name=name: self.set(name, value)
        setattr(Chart, _ATTRIBUTE_OF[name], property(getter, setter, doc=_attribute_doc(p)))


_attach_properties()
