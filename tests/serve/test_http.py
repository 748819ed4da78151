"""rot3d-serve over HTTP: the token and the origin checks, and bad requests of every kind
answered with 4xx while the server keeps serving; it ends at SIGINT and SIGTERM."""
import json
import os
import signal
import socket
import subprocess
import urllib.error
import urllib.request

import pytest


def request(url, data=None, headers=None, method=None):
    """(status, body) of a request."""
    req = urllib.request.Request(url, data=data, headers=headers or {}, method=method)
    try:
        with urllib.request.urlopen(req, timeout=10) as response:
            return response.status, response.read()
    except urllib.error.HTTPError as error:
        return error.code, error.read()


def raw(served, data):
    """What the server answers to these bytes, the status line only ("" if it closes)."""
    with socket.create_connection((served.host, served.port), timeout=8) as s:
        try:
            s.sendall(data)
        except (BrokenPipeError, ConnectionResetError):
            pass
        answer = b""
        while True:
            try:
                chunk = s.recv(65536)
            except (ConnectionResetError, socket.timeout):
                break
            if not chunk:
                break
            answer += chunk
            if b"\r\n" in answer:
                break
    return answer.split(b"\r\n", 1)[0].decode("latin-1")


def still_serving(served):
    status, body = request(served.path("/frame.png"))
    assert status == 200 and body.startswith(b"\x89PNG")


def test_the_page_and_its_pictures_need_the_token(served):
    assert request(served.url)[0] == 200
    for path in ["/", "/frame.png", "/view", "/picture.png", "/hover?x=1&y=1"]:
        assert request(served.base + path)[0] == 403, path
        assert request(served.base + path + ("&" if "?" in path else "?") + "token=0" * 4)[0] == 403, path
    assert request(served.base + "/?token=" + served.token[:-1])[0] == 403


def test_other_sites_and_other_host_names_are_refused(served):
    assert request(served.url, headers={"Origin": "http://example.com"})[0] == 403
    assert request(served.url, headers={"Origin": served.base})[0] == 200
    assert request(served.url, headers={"Host": "attacker.example:%d" % served.port})[0] == 403


def test_an_event_answers_with_the_new_picture_and_view(served):
    status, body = request(served.path("/event"), json.dumps({"type": "view", "ax": 10, "ay": 20, "az": 30,
                                                              "mag": 1.5}).encode(), method="POST")
    assert status == 200 and body.startswith(b"\x89PNG")
    view = json.loads(request(served.path("/view"))[1])
    assert (view["ax"], view["ay"], view["az"]) == (10, 20, 30)
    assert view["mag"] == 2000 / round(2000 / 1.5)  # the chart's magnification is 2000 / a whole distance


def zoomed(magnification, steps):
    """The chart's wheel rule: 1.25 a step in (the page's steps are down positive), held to
    0.1..5.0, stored as a whole distance 2000 / magnification."""
    return 2000 / round(2000 / min(max(magnification * 1.25 ** -steps, 0.1), 5.0))


@pytest.mark.parametrize("steps", [1, -2, 0.5, 100, -100])
def test_a_wheel_event_zooms_by_the_charts_rule(served, steps):
    before = json.loads(request(served.path("/view"))[1])["mag"]
    status, _ = request(served.path("/event"), json.dumps({"type": "wheel", "steps": steps}).encode(), method="POST")
    assert status == 200
    assert json.loads(request(served.path("/view"))[1])["mag"] == zoomed(before, steps)


@pytest.mark.parametrize("body", [
    b"", b"{", b"[]", b"null", b'{"type": "jump"}', b'{"type": "mouse", "x": 1}',
    b'{"type": "mouse", "x": 1e9, "y": 0}', b'{"type": "mouse", "x": 1, "y": 2, "buttons": ["middle"]}',
    b'{"type": "mouse", "x": 1, "y": 2, "buttons": "left"}', b'{"type": "wheel", "steps": 1e300}',
    b'{"type": "view", "ax": "north", "ay": 0, "az": 0, "mag": 1}', b'{"type": "wheel"}',
], ids=lambda b: b.decode()[:30] or "empty")
def test_bad_events_are_400_and_change_nothing(served, body):
    before = request(served.path("/view"))[1]
    status, reason = request(served.path("/event"), body, method="POST")
    assert status == 400, reason
    assert request(served.path("/view"))[1] == before
    still_serving(served)


def test_bad_requests_get_4xx_and_the_server_goes_on(served):
    """A request cut short or not HTTP at all has its connection closed; any other gets 4xx."""
    token = served.token
    cases = [
        (b"GET /frame.png?token=" + token.encode() + b" HTTP/1.1\r\nHost: 127.0.0.1\r\n", None),  # cut short
        (b"NONSENSE\r\n\r\n", None),  # no HTTP at all: the connection is closed
        (b"GET /nowhere?token=" + token.encode() + b" HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "404"),
        (b"GET /../../etc/passwd?token=" + token.encode() + b" HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "4"),
        (b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Long: " + b"a" * 100000 + b"\r\n\r\n", "4"),
        (b"POST /event?token=" + token.encode() + b" HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 10000000\r\n\r\n"
         + b"{" * 70000, "413"),
        (b"GET /hover?token=" + token.encode() + b"&x=a&y=2 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "400"),
    ]
    for data, expected in cases:
        status = raw(served, data)
        if expected:
            assert status.split(" ")[1].startswith(expected), (data[:60], status)
        still_serving(served)


@pytest.mark.parametrize("stop", [signal.SIGINT, signal.SIGTERM])
def test_it_ends_cleanly_at_a_signal(data_file, stop):
    process = subprocess.Popen([os.environ["ROT3D_SERVE"], str(data_file)], stdout=subprocess.PIPE, text=True)
    assert process.stdout.readline().startswith("http://127.0.0.1:")
    process.send_signal(stop)
    assert process.wait(timeout=30) == 0


@pytest.mark.parametrize("args, message", [
    ([], "rot3d-serve: no data file given"),
    (["--port", "70000", "x.csv"], "rot3d-serve: --port: 0..65535 expected, not 70000"),
    (["missing.csv"], "missing.csv"),
])
def test_a_bad_command_line_is_one_line_and_status_2(tmp_path, args, message):
    done = subprocess.run([os.environ["ROT3D_SERVE"]] + args, cwd=tmp_path, capture_output=True, text=True, timeout=30)
    assert done.returncode == 2
    assert done.stderr.startswith(message) and done.stderr.count("\n") == 1, done.stderr
