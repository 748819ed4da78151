"""Charts turned in a browser or a notebook: chart.interactive() serves the chart's page
from this process (the server rot3d-serve runs), on threads of its own."""

import html as _html

from . import _rot3d


class Interactive:
    """A chart served to a browser while Python goes on: open `url` (a notebook shows the
    page in place), drag to turn it. While it is served, the chart is the page's: read and
    set the view here (``view``), and stop() to have the chart back. The server also ends
    when this object goes. Each chart gets its own port and token."""

    def __init__(self, chart, bind="127.0.0.1", port=0, title=""):
        self.chart = chart
        self._size = (chart.width, chart.height)
        self._server = _rot3d._Interactive(chart, bind, port, title)

    @property
    def url(self):
        """The page's address, with the token that every request needs."""
        return self._server.url

    @property
    def running(self):
        return self._server.running

    @property
    def view(self):
        """(angle_x, angle_y, angle_z, magnification) as the page shows it; assign a tuple
        of the four to turn the page's chart."""
        from . import View

        return View(*self._server.view())

    @view.setter
    def view(self, view):
        self._server.set_view(*view)

    def stop(self):
        """Ends the serving; the page's chart keeps its last picture. Stopping twice is fine."""
        self._server.stop()

    def __repr__(self):
        return "<rot3d.Interactive %s>" % (self.url if self.running else "stopped")

    def _repr_html_(self):
        """The page in an IFrame, for notebooks."""
        if not self.running:
            return "<p>rot3d: the interactive chart was stopped</p>"
        width, height = self._size[0] + 40, self._size[1] + 130
        return '<iframe src="%s" width="%d" height="%d" style="border: 0"></iframe>' % (
            _html.escape(self.url), width, height)


def interactive(self, *, bind="127.0.0.1", port=0, title=""):
    """Serves this chart to a browser (or a notebook's output) and returns its Interactive:
    drag on the page to turn the chart with its own mouse rules, use the wheel to zoom,
    point at a mark to see its values. `bind` "0.0.0.0" serves every network the machine
    is on; port 0 takes a free one.

        live = chart.interactive()
        live            # in a notebook: the page
        live.view       # the view the page shows
        live.stop()
    """
    return Interactive(self, bind, port, title)
