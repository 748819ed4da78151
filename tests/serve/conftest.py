"""rot3d-serve started on a small data file for each test, and stopped after it."""
import os
import signal
import subprocess
import urllib.parse

import pytest

ROWS = ["x,y,z", "0,0,0", "1,2,3", "-1,0.5,2", "4,4,-1", "2,-3,1"]


class Served:
    def __init__(self, process, url):
        self.process, self.url = process, url
        parts = urllib.parse.urlsplit(url)
        self.base = "%s://%s" % (parts.scheme, parts.netloc)
        self.host, self.port = parts.hostname, parts.port
        self.token = urllib.parse.parse_qs(parts.query)["token"][0]

    def path(self, path):
        return self.base + path + ("&" if "?" in path else "?") + "token=" + self.token


@pytest.fixture
def data_file(tmp_path):
    path = tmp_path / "cloud.csv"
    path.write_text("\n".join(ROWS) + "\n")
    return path


@pytest.fixture
def chart_args():
    """The chart's options, the same for rot3d-serve and the rot3d-render that checks it."""
    return ["--size", "200x150", "--mark", "2"]


@pytest.fixture
def served(data_file, chart_args):
    process = subprocess.Popen([os.environ["ROT3D_SERVE"], str(data_file)] + chart_args, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True)
    url = process.stdout.readline().strip()
    assert url.startswith("http://127.0.0.1:"), process.stderr.read()
    yield Served(process, url)
    process.send_signal(signal.SIGINT)
    status = process.wait(timeout=30)
    assert status == 0, process.stderr.read()
