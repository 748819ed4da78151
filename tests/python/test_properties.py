"""Published properties from Python: by published name and as snake_case attributes, with
enumerations, sets and colours in their Python forms, and the chart's own write rules."""
import ast
import pathlib

import numpy as np
import pytest

import rot3d

TABLE = rot3d.Chart._property_table()
NAMES = [p["name"] for p in TABLE]


@pytest.mark.parametrize(
    "published, attribute",
    [
        ("ViewAngleX", "view_angle_x"),
        ("ColorCubeHidLin", "color_cube_hid_lin"),
        ("CentX", "cent_x"),
        ("AxSize", "ax_size"),
        ("BoundBoxSize", "bound_box_size"),
        ("TextFontStyle", "text_font_style"),
        ("ShowHint", "show_hint"),
        ("Font.Name", "font_name"),
        ("Width", "width"),
    ],
)
def test_attribute_names(published, attribute):
    chart = rot3d.Chart()
    assert published in NAMES
    assert getattr(chart, attribute) == chart.get(published)


def test_every_published_property_has_an_attribute():
    chart = rot3d.Chart()
    attributes = {name: rot3d._snake_case(name) for name in NAMES}
    assert len(set(attributes.values())) == len(NAMES)
    for name, attribute in attributes.items():
        assert getattr(chart, attribute) == chart.get(name), name


def test_the_chart_publishes_what_the_control_does():
    """The chart's own properties and the control's, but no reference to another component."""
    for name in ["CentX", "ColorChart", "FrameStyle", "Magnification", "MouseAction", "ViewAngleZ", "Width", "Font.Size"]:
        assert name in NAMES
    assert "PopupMenu" not in NAMES


def a_new_value(chart, name, kind, names):
    """A valid value different from the current one, for each kind of property."""
    current = chart.get(name)
    if kind == "bool":
        return not current
    if kind == "int":
        return current + 1 if name not in ("BoundBoxSize",) else current + 2
    if kind == "float":
        return 2.5 if name == "Magnification" else current + 10.25
    if kind == "str":
        return current + "x" if name != "Font.Name" else "Liberation Serif"
    if kind == "color":
        return 0x123456
    if kind == "enum":
        return next(n for n in names if n != current)
    if kind == "set":
        return frozenset(names[:2]) ^ current
    raise AssertionError(kind)


@pytest.mark.parametrize("prop", TABLE, ids=NAMES)
def test_values_round_trip(prop):
    name = prop["name"]
    for write in ("set", "attribute"):
        chart = rot3d.Chart()
        value = a_new_value(chart, name, prop["kind"], prop["names"])
        if write == "set":
            chart.set(name, value)
        else:
            setattr(chart, rot3d._snake_case(name), value)
        assert chart.get(name) == value


# The chart's write rules, with the values they are known to give.
RULES = [
    ("ViewAngleX", 420, 420.0),
    ("BoundBoxSize", 701, 700),
    ("BoundBoxSize", 5000, 2000),
    ("BoundBoxSize", -3, 0),
    ("AxSize", 2001, 2000),
    ("CentX", 1000, 457),
    ("CentY", -5, 0),
    ("Magnification", 0.8, 0.8),
    ("Magnification", 10, 5.0),
    ("Magnification", 0, 0.1),
    ("Magnification", 0.3, 2000 / round(2000 / 0.3)),
]


@pytest.mark.parametrize("name, written, read", RULES, ids=["%s=%s" % (n, w) for n, w, _ in RULES])
def test_write_rules_hold(name, written, read):
    chart = rot3d.Chart(width=457, height=345)
    chart.set(name, written)
    assert chart.get(name) == read
    assert type(chart.get(name)) is type(read)


def test_a_new_chart_is_centred_at_its_size():
    chart = rot3d.Chart(width=601, height=400)
    assert (chart.width, chart.height, chart.cent_x, chart.cent_y) == (601, 400, 300, 200)
    assert chart.render().shape == (400, 601, 3)


def test_resizing_resizes_the_picture():
    chart = rot3d.Chart()
    chart.width = 200
    chart.set("Height", 100)
    assert chart.render().shape == (100, 200, 3)


@pytest.mark.parametrize(
    "size",
    [pytest.param(0, id="0"), pytest.param(-1, id="negative"), pytest.param(32768, id="above 32767"),
     pytest.param(1.5, id="a fraction"), pytest.param("10", id="a string"), pytest.param(None, id="None")],
)
def test_bad_sizes_are_refused(size):
    for arguments in ({"width": size}, {"height": size}):
        with pytest.raises(ValueError, match="^%s: an integer 1..32767 expected" % next(iter(arguments))):
            rot3d.Chart(**arguments)


def test_enumerations_are_enums_of_their_value_names():
    for p in TABLE:
        if p["kind"] in ("enum", "set"):
            enum = rot3d._ENUM_OF[p["name"]]
            assert [m.value for m in enum] == p["names"] and [m.name for m in enum] == p["names"]
            assert getattr(rot3d, enum.__name__) is enum
    named = {p["name"]: rot3d._ENUM_OF[p["name"]].__name__ for p in TABLE if p["name"] in rot3d._ENUM_OF}
    assert named == {"Font.Style": "FontStyle", "TextFontStyle": "FontStyle", "ColorScheme": "ColorScheme",
                     "FrameStyle": "FrameStyle", "MouseAction": "MouseActMode", "BoundBoxStyle": "BoundingBox",
                     "Aspect": "Aspect", "DrawOrder": "DrawOrder"}


def test_defaults_are_those_of_a_new_chart():
    defaults = {p["name"]: p["default"] for p in TABLE}
    assert (defaults["ViewAngleX"], defaults["BoundBoxSize"], defaults["ColorChart"]) == (60, 800, 0xFFFFFF)
    assert defaults["FrameStyle"] == "fsLowered" and (defaults["Width"], defaults["CentX"]) == (457, 228)
    assert rot3d.Chart.color_chart.__doc__.endswith("a new Chart holds 0xFFFFFF).")
    assert {p["name"]: p["range"] for p in TABLE if p["range"]}["AxSize"] == "0..2000"


def test_enumeration_values_read_as_members_and_compare_as_names():
    chart = rot3d.Chart()
    chart.frame_style = rot3d.FrameStyle.fsRaised
    assert chart.frame_style is rot3d.FrameStyle.fsRaised
    chart.frame_style = "fsEmbossed"
    assert chart.frame_style is rot3d.FrameStyle.fsEmbossed and chart.frame_style == "fsEmbossed"
    chart.text_font_style = ["fsBold", rot3d.FontStyle.fsUnderline]
    assert chart.text_font_style == {rot3d.FontStyle.fsBold, rot3d.FontStyle.fsUnderline}
    assert isinstance(chart.text_font_style, frozenset)


@pytest.mark.parametrize(
    "written, read",
    [
        pytest.param(0x123456, 0x123456, id="an integer"),
        pytest.param((0x12, 0x34, 0x56), 0x123456, id="a tuple"),
        pytest.param([255, 0, 0], 0xFF0000, id="a list"),
        pytest.param("clRed", 0xFF0000, id="a standard name"),
        pytest.param("clNavy", 0x000080, id="a dark standard name"),
        pytest.param(np.uint32(0xABCDEF), 0xABCDEF, id="a NumPy integer"),
        pytest.param("clBtnFace", "clBtnFace", id="a system colour"),
    ],
)
def test_colours_in_every_form(written, read):
    chart = rot3d.Chart()
    chart.color_chart = written
    assert chart.color_chart == read


def test_integers_beyond_64_bits_are_numbers():
    chart = rot3d.Chart()
    chart.view_angle_x = 10**30
    assert chart.view_angle_x == 1e30


def test_numpy_scalars_are_values():
    chart = rot3d.Chart()
    chart.view_angle_x = np.float32(12.5)
    chart.ax_size = np.int16(300)
    chart.show_axes = np.bool_(False)
    assert (chart.view_angle_x, chart.ax_size, chart.show_axes) == (12.5, 300, False)


def test_unknown_names_suggest_the_nearest():
    chart = rot3d.Chart()
    with pytest.raises(KeyError, match="property ViewAngleXX: unknown; did you mean ViewAngleX?"):
        chart.set("ViewAngleXX", 1)
    with pytest.raises(KeyError, match="property ViewAngelX: unknown; did you mean ViewAngleX?"):
        chart.get("ViewAngelX")
    with pytest.raises(AttributeError, match="view_angle_xx; did you mean view_angle_x?"):
        chart.view_angle_xx = 1
    with pytest.raises(AttributeError, match="did you mean magnification?"):
        chart.magnificaton
    assert not hasattr(chart, "view_angle_xx")
    with pytest.raises(AttributeError, match="^Chart has no attribute zzz$"):
        chart.zzz


BAD_VALUES = [
    pytest.param("ShowAxes", None, "property ShowAxes: a boolean expected, not None", id="a boolean given None"),
    pytest.param("ShowAxes", 1, "property ShowAxes: a boolean expected", id="a boolean given 1"),
    pytest.param("ViewAngleX", "a", "property ViewAngleX: a number expected", id="a number given a string"),
    pytest.param("AxSize", 1.5, "property AxSize: an integer expected", id="an integer given a fraction"),
    pytest.param("AxSize", 10**9, "property AxSize: the integer 1000000000 is outside -32768..32767", id="an integer out of range"),
    pytest.param("AxSize", 10**30, "property AxSize: an integer -32768..32767 expected, not 10000", id="an integer beyond 64 bits"),
    pytest.param("ViewAngleX", 10**400, "property ViewAngleX: a number expected, not 10000", id="a number beyond the floats"),
    pytest.param("FrameStyle", "fsBogus", "property FrameStyle: unknown value fsBogus; the values are fsNone, fsSimple, ", id="an unknown enumeration value"),
    pytest.param("FrameStyle", 2, "property FrameStyle", id="an enumeration given a number"),
    pytest.param("TextFontStyle", ["fsBogus"], "property TextFontStyle: unknown value fsBogus", id="an unknown set member"),
    pytest.param("TextFontStyle", [1], "property TextFontStyle: a set of fsBold, fsItalic, fsUnderline, fsStrikeOut expected", id="a set of numbers"),
    pytest.param("ColorChart", 0x1000000, "property ColorChart: a colour 0xRRGGBB, \"#rrggbb\", a colour name or (r, g, b) expected", id="a colour above 0xFFFFFF"),
    pytest.param("ColorChart", (0, 0, 256), "property ColorChart: a colour (r, g, b) of integers 0..255 or numbers 0..1 expected, not (0, 0, 256)", id="a colour part above 255"),
    pytest.param("ColorChart", "clBogus", "property ColorChart: unknown colour \"clBogus\"", id="an unknown colour name"),
    pytest.param("ColorChart", 1.0, "property ColorChart: a colour", id="a colour given a float"),
    pytest.param("Font.Name", 5, "property Font.Name: a string expected", id="a string given a number"),
    pytest.param("Hint", None, "property Hint: a string expected, not None", id="a string given None"),
    pytest.param("ViewAngleY", {"a": 1}, "property ViewAngleY: a number expected, not {'a': 1}", id="a number given a dict"),
    pytest.param("ShowAxes", "x" * 10**6, "property ShowAxes: a boolean expected, not " + "x" * 40 + "...", id="a long value abridged"),
    pytest.param("PopupMenu", None, "property PopupMenu: a reference to another component cannot come from Python", id="a reference"),
    pytest.param("Font.Name", "Arial\ud800", "property Font.Name: a string of Unicode characters expected, not 'Arial\\ud800'", id="a font name with a lone surrogate"),
    pytest.param("ColorChart", "cl\udfffRed", "property ColorChart: a string of Unicode characters expected", id="a colour name with a lone surrogate"),
    pytest.param("TextFontStyle", ["\ud800"], "property TextFontStyle: a string of Unicode characters expected", id="a set member with a lone surrogate"),
]


def test_names_that_are_no_strings_or_hold_lone_surrogates_are_refused_by_argument():
    chart = rot3d.Chart()
    with pytest.raises(ValueError, match=r"^name: a string of Unicode characters expected, not 'View\\ud800'"):
        chart.set("View\ud800", 1)
    with pytest.raises(ValueError, match="^name: a string of Unicode characters expected"):
        chart.get("\udc80")
    with pytest.raises(TypeError, match="^name: a string expected, not int$"):
        chart.get(5)
    with pytest.raises(ValueError, match=r"^mark: a mark code 0..255 or one character of code 0..255 expected, not '\\ud800'$"):
        chart.add_points([[0, 0, 0]], mark="\ud800")
    with pytest.raises(AttributeError, match="^Chart has no attribute "):
        getattr(chart, "view_\ud800")


def test_a_chart_without_init_refuses_every_method():
    for kind in (rot3d.Chart, rot3d._rot3d.Chart):
        chart = kind.__new__(kind)
        calls = {
            "get": lambda: chart.get("ViewAngleX"),
            "set": lambda: chart.set("ViewAngleX", 1),
            "add_points": lambda: chart.add_points([[0, 0, 0]]),
            "add_path": lambda: chart.add_path([[0, 0, 0]]),
            "make_visible": chart.make_visible,
            "clear": chart.clear,
            "render": chart.render,
            "save": lambda: chart.save("never.png"),
            "_repr_png_": chart._repr_png_,
            "mouse": lambda: chart.mouse("left", 1, 1),
        }
        if kind is rot3d.Chart:
            calls["attribute"] = lambda: chart.view_angle_x
        for name, call in calls.items():
            with pytest.raises(TypeError, match="without Chart.__init__ has no chart"):
                call()
    with pytest.raises(TypeError, match="^a Chart expected, not int$"):
        rot3d._rot3d.Chart.render(5)


def test_a_long_unknown_name_is_abridged():
    chart = rot3d.Chart()
    with pytest.raises(KeyError) as error:
        chart.set("Q" * 10**6, 1)
    assert str(error.value) == repr("property " + "Q" * 40 + "...: unknown")


@pytest.mark.parametrize("name, value, message", BAD_VALUES)
def test_bad_values_are_refused_and_change_nothing(name, value, message):
    chart = rot3d.Chart()
    before = chart.get(name)
    with pytest.raises(ValueError) as error:
        chart.set(name, value)
    assert message in str(error.value)
    if name in rot3d._ATTRIBUTE_OF:
        with pytest.raises(ValueError):
            setattr(chart, rot3d._snake_case(name), value)
    assert chart.get(name) == before


def stub_of(path):
    """Class name -> names declared in its body, from the type stub."""
    tree = ast.parse(pathlib.Path(path).read_text())
    declared = {}
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            names = set()
            for item in node.body:
                if isinstance(item, ast.AnnAssign):
                    names.add(item.target.id)
                elif isinstance(item, ast.Assign):
                    names.update(t.id for t in item.targets)
                elif isinstance(item, ast.FunctionDef):
                    names.add(item.name)
            declared[node.name] = names
    return declared


def test_the_type_stub_declares_what_the_module_has():
    stub = stub_of(pathlib.Path(rot3d.__file__).with_name("__init__.pyi"))
    for enum in rot3d._ENUMS:
        assert stub[enum.__name__] == {m.name for m in enum}, enum.__name__
    attributes = {rot3d._snake_case(name) for name in NAMES}
    assert attributes <= stub["Chart"]
    methods = {n for n in dir(rot3d.Chart) if not n.startswith("_") and n not in attributes}
    assert methods <= stub["Chart"]
