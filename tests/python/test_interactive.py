"""Chart.interactive(): the chart served from this process while Python goes on, its view
read and set from both sides, several at once, stopped by stop() or by letting it go, and
shown by a notebook as an IFrame of its page."""
import gc
import json
import os
import subprocess
import sys
import urllib.error
import urllib.parse
import urllib.request

import nbformat
import numpy as np
import pytest

import rot3d


def get(url, data=None):
    try:
        with urllib.request.urlopen(urllib.request.Request(url, data=data), timeout=10) as r:
            return r.status, r.read()
    except urllib.error.HTTPError as e:
        return e.code, e.read()


def page(live, path):
    parts = urllib.parse.urlsplit(live.url)
    return "%s://%s%s?%s" % (parts.scheme, parts.netloc, path, parts.query)


@pytest.fixture
def chart(cloud):
    c = rot3d.Chart(120, 90)
    c.add_points(cloud, mark=2)
    c.make_visible()
    return c


def test_the_page_serves_the_chart_and_the_view_goes_both_ways(chart):
    expected = chart.render()
    live = chart.interactive()
    try:
        assert get(live.url)[0] == 200
        assert get(live.url.split("?")[0])[0] == 403
        status, png = get(page(live, "/frame.png"))
        assert status == 200 and png.startswith(b"\x89PNG")
        live.view = (10, 20, 30, 1.25)
        assert live.view == (10, 20, 30, 2000 / round(2000 / 1.25))
        event = json.dumps({"type": "view", "ax": 1, "ay": 2, "az": 3, "mag": 1}).encode()
        assert get(page(live, "/event"), event)[0] == 200
        assert live.view == (1, 2, 3, 1)
        with pytest.raises(RuntimeError, match="in use by another thread"):
            chart.render()  # the page's while it is served
    finally:
        live.stop()
    assert chart.view_angle_x == 1  # the chart keeps the page's view
    chart.set("ViewAngleX", 60)
    chart.set("ViewAngleY", 45)
    chart.set("ViewAngleZ", 15)
    chart.magnification = 2000 / 3000
    np.testing.assert_array_equal(chart.render(), expected)


def test_several_charts_each_have_their_port_and_token(chart, cloud):
    other = rot3d.Chart(50, 40)
    first, second = chart.interactive(), other.interactive()
    try:
        a, b = urllib.parse.urlsplit(first.url), urllib.parse.urlsplit(second.url)
        assert a.port != b.port and a.query != b.query
        assert get("http://%s/frame.png?%s" % (a.netloc, b.query))[0] == 403
    finally:
        first.stop()
        second.stop()


def test_the_server_ends_with_its_object_and_with_stop(chart):
    live = chart.interactive()
    url = live.url
    live.stop()
    live.stop()
    assert not live.running
    with pytest.raises(ValueError, match="stopped"):
        live.view
    live = chart.interactive()
    url = live.url
    del live
    gc.collect()
    with pytest.raises(urllib.error.URLError):
        urllib.request.urlopen(url, timeout=5)
    chart.render()  # the chart is Python's again


def test_a_server_stopped_as_soon_as_it_starts_ends(chart):
    # A stop before the server's loop has begun once left its listening thread running.
    for _ in range(50):
        chart.interactive().stop()
    chart.render()


@pytest.mark.parametrize("keywords, error", [({"port": 70000}, ValueError), ({"bind": "256.1.1.1"}, ValueError)])
def test_bad_addresses_are_value_errors(chart, keywords, error):
    with pytest.raises(error):
        chart.interactive(**keywords)
    chart.render()


def test_a_notebook_shows_the_page_in_an_iframe(tmp_path):
    notebook = nbformat.v4.new_notebook()
    notebook.cells.append(nbformat.v4.new_code_cell(
        "import numpy as np, rot3d\n"
        "live = rot3d.scatter(np.random.default_rng(1).normal(size=(100, 3)), width=200, height=150, interactive=True)\n"
        "live"))
    path = tmp_path / "live.ipynb"
    nbformat.write(notebook, str(path))
    package = os.path.dirname(os.path.dirname(os.path.abspath(rot3d.__file__)))
    subprocess.run([sys.executable, "-m", "nbconvert", "--to", "html", "--execute", "--output-dir", str(tmp_path),
                    str(path)], check=True, capture_output=True,
                   env=dict(os.environ, JUPYTER_PLATFORM_DIRS="1", PYTHONPATH=package))
    html = (tmp_path / "live.html").read_text()
    assert '<iframe src="http://127.0.0.1:' in html and "token=" in html


def test_a_view_set_from_python_reaches_the_open_page(chart):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.support.ui import WebDriverWait

    options = webdriver.ChromeOptions()
    for flag in ["--headless=new", "--no-sandbox", "--disable-gpu"]:
        options.add_argument(flag)
    options.binary_location = "/usr/bin/chromium"
    # The browser without the sanitizer's runtime that the tests' interpreter may preload.
    clean = {k: v for k, v in os.environ.items() if k not in ("LD_PRELOAD", "ASAN_OPTIONS", "TSAN_OPTIONS")}
    browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver", env=clean), options=options)
    live = chart.interactive()
    try:
        browser.get(live.url)
        WebDriverWait(browser, 30).until(lambda d: d.execute_script("return document.body.dataset.idle === 'yes'"))
        live.view = (10, 20, 30, 1)
        WebDriverWait(browser, 30).until(lambda d: json.loads(d.execute_script(
            "return document.body.dataset.view"))["ax"] == 10)
        assert [float(browser.find_element("id", k).get_property("value")) for k in ("ax", "ay", "az")] == [10, 20, 30]
    finally:
        browser.quit()
        live.stop()
