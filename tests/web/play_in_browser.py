#!/usr/bin/env python3
"""Plays the browser build in headless Chromium as a phone would.

Serves build-web/ on 127.0.0.1, opens it in a phone-sized page with touch, accepts the privacy policy as
a new player, draws level 1's line with one finger (a second finger touching mid-stroke must change
nothing), waits for the win, reloads the page and checks from the page's own state that the record kept
the level's stars. Prints the build's sizes and the
time from the page's load to its first frame.

Usage: play_in_browser.py BUILD_WEB_DIR [--screenshot PNG]

Chromium is driven over its DevTools pipe (--remote-debugging-pipe), so nothing beyond Debian's chromium
and Python's standard library is needed.
"""
import argparse
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from web_serve import serve  # noqa: E402  the page served as it is meant to be, compressed

PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 2, "mobile": True}


class Failure(Exception):
    pass


class Browser:
    """Headless Chromium with one page, spoken to in DevTools messages over a pipe."""

    def __init__(self, chromium):
        self.profile = tempfile.mkdtemp(prefix="barkwell-chromium-")
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        args = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-extensions", "--mute-audio", "--autoplay-policy=no-user-gesture-required",
                "--remote-debugging-pipe", "--user-data-dir=" + self.profile, "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")

        def pipes_as_3_and_4():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        self.log = open(os.path.join(self.profile, "chromium.log"), "wb")
        self.proc = subprocess.Popen(args, pass_fds=(3, 4), preexec_fn=pipes_as_3_and_4,
                                     stdout=self.log, stderr=subprocess.STDOUT)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]

    def call(self, method, params=None, session=None, timeout=60.0):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            reply = self._read(deadline)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise Failure("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})
            if "method" in reply:
                self.events.append(reply)
        raise Failure("%s: no answer from Chromium in %.0f s" % (method, timeout))

    def page(self, method, params=None, timeout=60.0):
        return self.call(method, params, self.session, timeout)

    def _read(self, deadline):
        while b"\0" not in self.buffer:
            if self.proc.poll() is not None:
                raise Failure("Chromium ended (status %s); its log is %s" % (self.proc.returncode, self.log.name))
            import select
            ready, _, _ = select.select([self.from_browser], [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                return {}
            chunk = os.read(self.from_browser, 1 << 20)
            if not chunk:
                raise Failure("Chromium closed its DevTools pipe")
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(line)

    def evaluate(self, expression):
        result = self.page("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True})
        if "exceptionDetails" in result:
            raise Failure("the page threw: %s" % result["exceptionDetails"].get("exception", {}).get("description"))
        return result["result"].get("value")

    def close(self):
        try:
            self.call("Browser.close", timeout=10.0)
        except Failure:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)


def state(browser):
    try:
        text = browser.evaluate("JSON.stringify(window.barkwellState ? "
                                "Object.assign(window.barkwellState() || {}, {oldPage: !!window.barkwellOldPage}) : null)")
    except Failure as e:
        if "navigated" in str(e) or "context" in str(e):
            return None  # the page is being reloaded
        raise
    return json.loads(text) if text else None


def wait_for(browser, what, test, seconds):
    deadline = time.monotonic() + seconds
    last = None
    while time.monotonic() < deadline:
        last = state(browser)
        if last and test(last):
            return last
        time.sleep(0.1)
    raise Failure("%s did not happen in %.0f s; the page's last state: %s" % (what, seconds, json.dumps(last)[:2000]))


def touch(browser, kind, points):
    browser.page("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})


def next_frame(browser):
    """Waits until the game has drawn a frame since the call: the game reads the finger once a frame."""
    frames = browser.evaluate("Module.barkwellFrames()")
    deadline = time.monotonic() + 10
    while browser.evaluate("Module.barkwellFrames()") == frames:
        if time.monotonic() > deadline:
            raise Failure("the game drew no frame in 10 s")
        time.sleep(0.005)


def canvas_rect(browser):
    return json.loads(browser.evaluate("JSON.stringify(document.getElementById('canvas').getBoundingClientRect())"))


def to_page(rect, screen_size, points):
    """The game's screen pixels as the page's CSS pixels."""
    sx, sy = rect["width"] / screen_size[0], rect["height"] / screen_size[1]
    return [(rect["left"] + x * sx, rect["top"] + y * sy) for x, y in points]


def tap(browser, name, screen_size, seconds=30):
    """A finger's tap on the visible widget of that object name, once it shows and has stopped moving
    (popups zoom in)."""
    deadline = time.monotonic() + seconds
    before = None
    while time.monotonic() < deadline:
        at = json.loads(browser.evaluate("JSON.stringify(window.barkwellWidget(%s))" % json.dumps(name)))
        if at and before and at[:2] == before[:2]:  # [x, y, w, h]: a pulsing button changes only its size
            (x, y), = to_page(canvas_rect(browser), screen_size, [at[:2]])
            touch(browser, "touchStart", [{"x": x, "y": y, "id": 0}])
            time.sleep(0.1)
            touch(browser, "touchEnd", [])
            return
        before = at
        time.sleep(0.25)
    raise Failure("no visible %s to tap in %.0f s" % (name, seconds))


def draw_with_one_finger(browser, hint_screen, screen_size):
    """Follows the hint with finger 0; finger 1 lands and lifts elsewhere halfway and must be ignored."""
    rect = canvas_rect(browser)
    page_points = to_page(rect, screen_size, hint_screen)
    # Points close together, as a finger moves: about 12 page pixels apart.
    path = [page_points[0]]
    for (x0, y0), (x1, y1) in zip(page_points, page_points[1:]):
        steps = max(1, int(((x1 - x0) ** 2 + (y1 - y0) ** 2) ** 0.5 / 12))
        path += [(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps) for i in range(1, steps + 1)]
    stray = {"x": rect["left"] + rect["width"] * 0.9, "y": rect["top"] + rect["height"] * 0.1, "id": 1}
    touch(browser, "touchStart", [{"x": path[0][0], "y": path[0][1], "id": 0}])
    next_frame(browser)
    for i, (x, y) in enumerate(path[1:], 1):
        finger = {"x": x, "y": y, "id": 0}
        if i == len(path) // 2:
            touch(browser, "touchStart", [finger, stray])
        elif i == len(path) // 2 + 3:
            touch(browser, "touchEnd", [finger])  # the second finger lifts
        else:
            touch(browser, "touchMove", [finger] + ([stray] if len(path) // 2 < i < len(path) // 2 + 3 else []))
        next_frame(browser)
    touch(browser, "touchEnd", [])


def page_messages(browser):
    out = []
    for e in browser.events:
        p = e.get("params", {})
        if e.get("method") == "Runtime.consoleAPICalled":
            out.append("console.%s: %s" % (p.get("type"), " ".join(str(a.get("value", a.get("description", ""))) for a in p.get("args", []))))
        elif e.get("method") == "Runtime.exceptionThrown":
            d = p.get("exceptionDetails", {})
            out.append("exception: %s" % d.get("exception", {}).get("description", d.get("text")))
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--screenshot", help="save the page after the stroke as a PNG here")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    for name in ("index.html", "barkwell.js", "barkwell.wasm", "barkwell.data"):
        if not os.path.isfile(os.path.join(build, name)):
            raise Failure("%s has no %s; build it with scripts/web --build" % (build, name))
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        raise Failure("no chromium on the PATH")

    server = serve(build)
    url = "http://127.0.0.1:%d/" % server.server_address[1]
    browser = Browser(chromium)
    try:
        browser.page("Emulation.setDeviceMetricsOverride", PHONE)
        browser.page("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        browser.page("Page.enable")
        browser.page("Runtime.enable")
        browser.page("Page.navigate", {"url": url})
        s = wait_for(browser, "the game's first frame", lambda s: s.get("frames", 0) > 0, 120)
        first_frame_ms = s["firstFrameMs"]
        # A new player accepts the privacy policy and is taken to level 1 after the loading screen.
        tap(browser, "btnAccept", s["screen"])
        s = wait_for(browser, "level 1 waiting for its line, the loading screen gone",
                     lambda s: s.get("report", {}).get("state") == "WAITTING" and s.get("hint") and
                     browser.evaluate("window.barkwellWidget('sliderLoading')") is None, 30)
        if s["report"]["level"] != 1:
            raise Failure("a new player's first level is %s, not 1" % s["report"]["level"])
        draw_with_one_finger(browser, s["hint"], s["screen"])
        s = wait_for(browser, "the line to finish and play to start",
                     lambda s: s["report"]["state"] != "WAITTING", 10)
        time.sleep(1.5)
        if args.screenshot:
            shot = browser.page("Page.captureScreenshot", {"format": "png"})
            with open(args.screenshot, "wb") as f:
                f.write(base64.b64decode(shot["data"]))
        s = wait_for(browser, "the win of level 1", lambda s: s["report"]["result"] in ("win", "lose"), 40)
        if s["report"]["result"] != "win":
            raise Failure("level 1 was lost with the hint's line: %s" % json.dumps(s["report"]))
        stars = s["report"]["stars"]
        wait_for(browser, "the stars in the record", lambda s: s["record"]["dataLVs"]["1"] == stars, 10)
        # The save that holds them must have reached the browser's storage before the reload.
        wait_for(browser, "the browser's storage to take the save", lambda s: not s["savePending"] and s["saves"] > 0, 10)

        browser.evaluate("window.barkwellOldPage = true")
        browser.page("Page.reload", {"ignoreCache": False})
        s = wait_for(browser, "the game again after the reload",
                     lambda s: not s["oldPage"] and s.get("frames", 0) > 0 and s.get("record"), 120)
        kept = s["record"]["dataLVs"]["1"]
        if kept != stars:
            raise Failure("after the reload level 1 has %s stars in the record, not the %s won" % (kept, stars))
    except Failure as e:
        raise Failure("%s\nthe page's last messages:\n%s" % (e, "\n".join(page_messages(browser)[-25:])))
    finally:
        browser.close()
        server.shutdown()

    sizes = {n: os.path.getsize(os.path.join(build, n)) for n in ("barkwell.wasm", "barkwell.data", "barkwell.js")}
    print("web: level 1 won with %d stars by touch, kept across a reload" % stars)
    print("web: wasm %.2f MB, data %.0f kB, script %.0f kB; first frame %.0f ms after the page's load" % (
        sizes["barkwell.wasm"] / 1e6, sizes["barkwell.data"] / 1e3, sizes["barkwell.js"] / 1e3, first_frame_ms))


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print("web test: " + str(e), file=sys.stderr)
        sys.exit(1)
