/*
 * Holds the whole page, markup, style and script, as one template, and fills in the token and the
 * title on each call. In the browser the script first loads frame.png; after that pointer, wheel
 * and typed input become JSON events that go through send into the queue, from which pump posts
 * the oldest, and show puts the returned picture and the numbers of its X-View header on the page.
 * The busy flag is shared by pump and the timer that compares the server's view with the one
 * shown. The event types and view keys must match those that the server parses and writes.
 */
#include "Page.h"

namespace rot3d::server {
namespace {

// Pointer events go to the server as the chart's own mouse moves, in the chart's pixels;
// each answer is the new picture. One event is on its way at a time: moves that come
// meanwhile with the same buttons replace each other, so a fast drag skips frames instead
// of queuing them, while a press or release is never skipped; wheel steps that come
// meanwhile add up to one.
constexpr const char* Page = R"PAGE(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>@TITLE@</title>
<style>
 body { font: 14px sans-serif; margin: 12px; }
 #chart { border: 1px solid #888; cursor: grab; touch-action: none; user-select: none; display: block; }
 #panel { margin-top: 8px; display: flex; gap: 12px; align-items: center; flex-wrap: wrap; }
 #panel input { width: 6em; }
 #hover { margin-top: 6px; min-height: 1.2em; color: #333; }
</style></head>
<body>
<h3 id="title">@TITLE@</h3>
<img id="chart" alt="chart" draggable="false">
<div id="panel">
 <label>Angle X <input id="ax" type="number" step="any"></label>
 <label>Angle Y <input id="ay" type="number" step="any"></label>
 <label>Angle Z <input id="az" type="number" step="any"></label>
 <label>Magnification <input id="mag" type="number" step="any"></label>
 <button id="apply">Apply</button>
 <a id="download" href="picture.png?token=@TOKEN@" download="chart.png">Download PNG</a>
</div>
<div id="hover"></div>
<script>
"use strict";
const token = "@TOKEN@";
const chart = document.getElementById("chart");
let busy = false, queue = [];
let frames = 0;
const sent = [];  // the events the server has had, the last 1000 (for whoever checks the page)

function showView(view) {
  for (const key of ["ax", "ay", "az", "mag"]) {
    const field = document.getElementById(key);
    if (document.activeElement !== field) field.value = +view[key].toFixed(key === "mag" ? 4 : 3);
  }
  document.body.dataset.view = JSON.stringify(view);
}

async function show(response) {
  if (!response.ok) { document.getElementById("hover").textContent = await response.text(); return; }
  showView(JSON.parse(response.headers.get("X-View")));
  const url = URL.createObjectURL(await response.blob());
  await new Promise(done => { chart.onload = done; chart.src = url; });
  URL.revokeObjectURL(chart.dataset.url || "");
  chart.dataset.url = url;
  document.body.dataset.frames = ++frames;
}

function send(event) {
  const last = queue[queue.length - 1];
  if (last && event.type === "mouse" && last.type === "mouse" &&
      JSON.stringify(last.buttons) === JSON.stringify(event.buttons)) queue[queue.length - 1] = event;
  else if (last && event.type === "wheel" && last.type === "wheel")
    last.steps = Math.max(-100, Math.min(100, last.steps + event.steps));  // the server's range, far past the zoom's
  else queue.push(event);
  pump();
}

async function pump() {
  if (busy || queue.length === 0) return;
  busy = true;
  document.body.dataset.idle = "no";
  const event = queue.shift();
  sent.push(event);
  if (sent.length > 1000) sent.shift();
  try {
    await show(await fetch("event?token=" + token, {method: "POST", body: JSON.stringify(event),
                                                    headers: {"Content-Type": "application/json"}}));
  } finally {
    busy = false;
    if (queue.length) pump(); else document.body.dataset.idle = "yes";
  }
}

function at(e) {
  const r = chart.getBoundingClientRect();
  return {x: Math.floor((e.clientX - r.left - chart.clientLeft) * chart.naturalWidth / chart.clientWidth),
          y: Math.floor((e.clientY - r.top - chart.clientTop) * chart.naturalHeight / chart.clientHeight)};
}
function buttons(e) {
  const held = [];
  if (e.buttons & 1) held.push("left");
  if (e.buttons & 2) held.push("right");
  return held;
}
function mouse(e) { send(Object.assign({type: "mouse", buttons: buttons(e)}, at(e))); }

let hoverTimer = 0;
async function hover(e) {
  const p = at(e);
  clearTimeout(hoverTimer);
  hoverTimer = setTimeout(async () => {
    const r = await fetch("hover?token=" + token + "&x=" + p.x + "&y=" + p.y);
    const found = await r.json();
    document.getElementById("hover").textContent = found.item === null ? "" :
        "row " + (found.item + 1) + ": x " + found.x + ", y " + found.y + ", z " + found.z;
  }, 60);
}

chart.addEventListener("pointerdown", e => { chart.setPointerCapture(e.pointerId); mouse(e); e.preventDefault(); });
chart.addEventListener("pointermove", e => { if (e.buttons) mouse(e); else hover(e); });
chart.addEventListener("pointerup", e => mouse(e));
chart.addEventListener("contextmenu", e => e.preventDefault());
// Steps of the wheel, down positive: a notch is 100 pixels, 3 lines or a page; a
// touchpad's small moves are fractions of a step.
const WheelNotch = [100, 3, 1];
chart.addEventListener("wheel", e => {
  e.preventDefault();
  send({type: "wheel", steps: e.deltaY / WheelNotch[e.deltaMode]});
}, {passive: false});
document.getElementById("apply").addEventListener("click", () => {
  const v = k => parseFloat(document.getElementById(k).value);
  send({type: "view", ax: v("ax"), ay: v("ay"), az: v("az"), mag: v("mag")});
});
for (const key of ["ax", "ay", "az", "mag"])
  document.getElementById(key).addEventListener("keydown", e => { if (e.key === "Enter") document.getElementById("apply").click(); });
fetch("frame.png?token=" + token).then(show).then(() => { document.body.dataset.idle = "yes"; });
// The view may also change from the server's side (a program that serves the chart sets
// it): the page looks twice a second and fetches the picture when it did.
setInterval(async () => {
  if (busy || queue.length) return;
  const response = await fetch("view?token=" + token);
  if (!response.ok || busy || queue.length) return;
  if (JSON.stringify(await response.json()) !== document.body.dataset.view) {
    busy = true;
    try { await show(await fetch("frame.png?token=" + token)); } finally { busy = false; }
  }
}, 500);
</script>
</body></html>
)PAGE";

// Text as HTML shows it.
std::string Escaped(const std::string& text) {
  // The result is built in a new string, one character at a time, so the "&" of an entity just
  // written is never escaped again: "a<b&c" becomes "a&lt;b&amp;c". Replacing in place, one
  // character kind after another, would need "&" to come first.
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      // The quote matters only inside a double-quoted attribute. A single quote passes unchanged,
      // so the result does not fit into a single-quoted attribute.
      case '"': out += "&quot;"; break;
      // The bytes of a multi-byte UTF-8 character all lie above the ASCII range and match none of
      // the cases, so such characters come through whole.
      default: out += c;
    }
  }
  return out;
}

// Changes the text in place, from left to right. The searched text must not be empty: an empty one
// is found at every position, and the loop would insert without end.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // is not expanded again. Replacing "a" by "aa" in "aba" gives "aaba" and goes on at 2, then
  // gives "aabaa" and ends at 5.
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
    text.replace(at, what.size(), with);
}

}  // namespace

std::string PageHtml(const std::string& token, const std::string& title) {
  // A copy is filled in, so the template keeps its markers for the next call.
  std::string page = Page;
  // The token stands in the download link's address and in a string of the script. Neither place
  // gets any escaping here, so a token with other characters, such as quotes or "&", would need
  // it.
  ReplaceAll(page, "@TOKEN@", token);  // hexadecimal digits only
  // The title comes after the token on purpose of order: a title that contains the token's marker
  // keeps it as plain text, whereas the other order would print the token in the heading. An empty
  // title becomes "rot3d". Escaping fits both places the title goes to, the title element and the
  // heading, but would not be enough inside the script.
  ReplaceAll(page, "@TITLE@", Escaped(title.empty() ? "rot3d" : title));
  return page;
}

}  // namespace rot3d::server
