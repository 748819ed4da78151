"""The page in headless Chromium (Selenium): it loads with the token only, a drag turns the
chart exactly as the same mouse moves turn it in rot3d-render, the point under the pointer
is named with its row, and the download is the picture."""
import json
import os
import subprocess
import time

import pytest
from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from conftest import ROWS
from test_http import zoomed


@pytest.fixture
def browser(tmp_path):
    options = webdriver.ChromeOptions()
    for flag in ["--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=800,700"]:
        options.add_argument(flag)
    options.binary_location = "/usr/bin/chromium"
    downloads = tmp_path / "downloads"
    downloads.mkdir()
    options.add_experimental_option("prefs", {"download.default_directory": str(downloads)})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.downloads = downloads
    yield driver
    driver.quit()


def idle(driver):
    WebDriverWait(driver, 30).until(lambda d: d.execute_script(
        "return document.body.dataset.idle === 'yes' && document.getElementById('chart').complete"))


def shown_png(driver):
    """The PNG file the page shows now, as it came from the server."""
    return bytes(driver.execute_async_script("""
        const done = arguments[0];
        fetch(document.getElementById('chart').src).then(r => r.arrayBuffer())
          .then(b => done(Array.from(new Uint8Array(b))));"""))


def rendered(tmp_path, data_file, chart_args, mouse):
    """rot3d-render's picture of the same chart after the same mouse moves."""
    scene = tmp_path / "scene.json"
    scene.write_text(json.dumps({"width": 200, "height": 150, "mouse": mouse}))
    out = tmp_path / "rendered.png"
    subprocess.run([os.environ["ROT3D_RENDER"], str(scene), str(out), "--data", str(data_file)] + chart_args,
                   check=True)
    return out


def test_the_page_needs_the_token(served, browser):
    browser.get(served.base + "/")
    assert "forbidden" in browser.find_element(By.TAG_NAME, "body").text
    browser.get(served.url)
    idle(browser)
    assert browser.find_element(By.ID, "chart").get_property("naturalWidth") == 200


def test_a_drag_turns_the_chart_as_the_render_command_does(served, browser, tmp_path, data_file, chart_args):
    browser.get(served.url)
    idle(browser)
    chart = browser.find_element(By.ID, "chart")
    before = json.loads(browser.execute_script("return document.body.dataset.view"))
    ActionChains(browser).move_to_element_with_offset(chart, -40, -20).click_and_hold() \
        .move_by_offset(15, 5).move_by_offset(15, 5).move_by_offset(20, 10).release().perform()
    idle(browser)
    after = json.loads(browser.execute_script("return document.body.dataset.view"))
    assert after != before
    # Every event the page sent, replayed by the render command, gives the same view and pixels.
    sent = browser.execute_script("return sent")
    mouse = [{"buttons": e["buttons"], "x": e["x"], "y": e["y"]} for e in sent if e["type"] == "mouse"]
    assert any(m["buttons"] == ["left"] for m in mouse)
    expected = Image.open(rendered(tmp_path, data_file, chart_args, mouse)).convert("RGB")
    shown = tmp_path / "shown.png"
    shown.write_bytes(shown_png(browser))
    assert Image.open(shown).convert("RGB").tobytes() == expected.tobytes()


def test_a_wheel_notch_zooms_as_the_chart_widget_does(served, browser):
    browser.get(served.url)
    idle(browser)
    before = json.loads(browser.execute_script("return document.body.dataset.view"))["mag"]
    # Away from the user, two notches of 100 pixels: in by 1.25 twice.
    ActionChains(browser).scroll_from_origin(ScrollOrigin.from_element(browser.find_element(By.ID, "chart")),
                                             0, -200).perform()
    idle(browser)
    wheel = [e["steps"] for e in browser.execute_script("return sent") if e["type"] == "wheel"]
    assert sum(wheel) == -2
    expected = before
    for steps in wheel:  # one event or several, as the browser split the scroll
        expected = zoomed(expected, steps)
    assert json.loads(browser.execute_script("return document.body.dataset.view"))["mag"] == expected


def test_hovering_a_mark_names_its_row(served, browser, tmp_path):
    browser.get(served.url)
    idle(browser)
    frame = tmp_path / "frame.png"
    frame.write_bytes(shown_png(browser))
    # A pixel of a mark: marks are black, and the box's lines and faces are grey.
    picture = Image.open(frame).convert("RGB")
    w, h = picture.size
    mark = next((x, y) for y in range(4, h - 4) for x in range(4, w - 4) if picture.getpixel((x, y)) == (0, 0, 0)
                and sum(picture.getpixel((x + dx, y)) == (0, 0, 0) for dx in (-1, 1)) == 2)
    chart = browser.find_element(By.ID, "chart")
    ActionChains(browser).move_to_element_with_offset(chart, mark[0] - w // 2, mark[1] - h // 2).perform()
    WebDriverWait(browser, 30).until(lambda d: d.find_element(By.ID, "hover").text.startswith("row "))
    text = browser.find_element(By.ID, "hover").text
    row = int(text.split(":")[0].split()[1])
    values = [float(v.split()[1]) for v in text.split(": ", 1)[1].split(", ")]
    assert values == [float(v) for v in ROWS[row].split(",")]


def test_the_download_is_the_picture_shown(served, browser):
    browser.get(served.url)
    idle(browser)
    browser.find_element(By.ID, "download").click()
    target = browser.downloads / "chart.png"
    deadline = time.time() + 30
    while not target.exists() and time.time() < deadline:
        time.sleep(0.1)
    assert target.read_bytes() == shown_png(browser)
