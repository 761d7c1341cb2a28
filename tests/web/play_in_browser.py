#!/usr/bin/env python3
"""Plays the browser build in headless Chromium as a phone would.

Serves a copy of build-web/ on 127.0.0.1 and opens it in a phone-sized page with touch:

1. A new player accepts the privacy policy and draws level 1's line with one finger (a second finger
   touching mid-stroke must change nothing). The page is reloaded as soon as the win's coins are paid,
   before NEXT: the reloaded page's record holds the coins, the stars and the current level. The console
   never shows two synchronisations of the browser's storage at once, and no file the page asks for is
   missing (its icon included).
2. The installable web app: the manifest is read without errors (the DevTools app-manifest query), the
   service worker is active with the build's versioned cache; then, with the server stopped and the
   network cut, the page is reloaded and level 1 is won again by touch from the home screen's PLAY.
3. A rebuild with another version (the build's page step run again on the copy): the page served
   afterwards is the new version's, and the old cache is gone.
4. The page's address: each parameter is one option; the options a page cannot take, malformed values
   and values with line breaks are refused with the page's error naming the option; the ones it takes
   are honoured; a locked level named in the address plays without writing progress, and the next plain
   visit still asks the privacy question.

Prints the build's sizes and the time from the page's load to its first frame.

Usage: play_in_browser.py BUILD_WEB_DIR [--screenshot PNG]

Chromium is driven over its DevTools pipe (--remote-debugging-pipe), so nothing beyond Debian's chromium,
cmake and Python's standard library is needed.
"""
import argparse
import base64
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from web_serve import QuietHandler, serve  # noqa: E402,F401  the page served as it is meant to be, compressed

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


class Server:
    """The build's files over HTTP on one port of 127.0.0.1, which stays the page's origin when the server
    is stopped (the network cut) and started again. Keeps every request's path and status."""

    def __init__(self, folder):
        self.folder = folder
        self.port = 0
        self.requests = []
        self.httpd = None
        self.start()

    def start(self):
        requests = self.requests

        class Handler(QuietHandler):
            def log_request(self, code="-", size="-"):
                requests.append((self.path, int(code) if str(code).isdigit() else 0))

        folder = self.folder
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", self.port),
                                                     lambda *a, **k: Handler(*a, directory=folder, **k))
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def stop(self):
        if self.httpd:
            self.httpd.shutdown()
            self.httpd.server_close()
            self.httpd = None

    @property
    def url(self):
        return "http://127.0.0.1:%d/" % self.port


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
    shown = dict(last or {}, record="(left out)") if last and "record" in last else last
    raise Failure("%s did not happen in %.0f s; the page's last state: %s" % (what, seconds, json.dumps(shown)[:2000]))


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


def open_page(chromium):
    browser = Browser(chromium)
    browser.page("Emulation.setDeviceMetricsOverride", PHONE)
    browser.page("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    browser.page("Page.enable")
    browser.page("Runtime.enable")
    browser.page("Network.enable")
    return browser


def status_line(browser):
    """The page's own line (loading, an error, the end) and whether it is an error."""
    try:
        text = browser.evaluate("JSON.stringify([document.getElementById('status').textContent, "
                                "document.getElementById('status').className, !!window.barkwellOldPage])")
    except Failure:
        return None
    return json.loads(text) if text else None


def load(browser, url, seconds=120):
    """Opens url (or reloads the page when url is None) and waits until its game runs or it shows an error.
    Returns ("started", state) or ("error", the page's text)."""
    browser.evaluate("window.barkwellOldPage = true")
    if url is None:
        browser.page("Page.reload", {"ignoreCache": False})
    else:
        browser.page("Page.navigate", {"url": url})
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        line = status_line(browser)
        if line and not line[2]:
            if line[1] == "error":
                return "error", line[0]
            s = state(browser)
            if s and not s["oldPage"] and s.get("frames", 0) > 0 and s.get("record"):
                return "started", s
        time.sleep(0.1)
    raise Failure("%s did not start or refuse in %.0f s; its line: %s" % (url or "the reload", seconds, status_line(browser)))


def play_level_1(browser, screenshot=None):
    """Draws the hint of level 1, which is up and waiting for its line, and waits for the win."""
    s = wait_for(browser, "level 1 waiting for its line, the loading screen gone",
                 lambda s: s.get("report", {}).get("state") == "WAITTING" and s.get("hint") and
                 browser.evaluate("window.barkwellWidget('sliderLoading')") is None, 30)
    if s["report"]["level"] != 1:
        raise Failure("the level up is %s, not 1" % s["report"]["level"])
    draw_with_one_finger(browser, s["hint"], s["screen"])
    wait_for(browser, "the line to finish and play to start", lambda s: s["report"]["state"] != "WAITTING", 10)
    time.sleep(1.5)
    if screenshot:
        shot = browser.page("Page.captureScreenshot", {"format": "png"})
        with open(screenshot, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
    s = wait_for(browser, "the win of level 1", lambda s: s["report"]["result"] in ("win", "lose"), 40)
    if s["report"]["result"] != "win":
        raise Failure("level 1 was lost with the hint's line: %s" % json.dumps(s["report"]))
    return s


def paid_and_reloaded(browser, coins_before):
    """Waits for the win's coins to be paid (the popup's counter), reloads at once, before NEXT, and
    returns the state of the reloaded page."""
    paid = wait_for(browser, "the win's coins paid", lambda s: s["report"]["coins"] >= coins_before + 30, 20)
    _, s = load(browser, None)
    record = s["record"]
    if record["coinCounts"] != paid["report"]["coins"]:
        raise Failure("after a reload right after the win the record holds %s coins, not the %s paid"
                      % (record.get("coinCounts"), paid["report"]["coins"]))
    return paid, s


def check_storage_messages(browser):
    bad = [m for m in page_messages(browser) if "syncfs operations in flight" in m or "refused the save" in m]
    if bad:
        raise Failure("the browser's storage was synchronised badly: %s" % bad[:3])


def check_nothing_missing(server):
    missing = sorted({path for path, code in server.requests if code >= 400})
    if missing:
        raise Failure("the page asked for files the build does not have: %s" % missing)


def check_manifest(browser, server):
    m = browser.page("Page.getAppManifest")
    if m.get("errors"):
        raise Failure("the web app manifest has errors: %s" % m["errors"])
    if not m.get("data"):
        raise Failure("the page names no web app manifest")
    manifest = json.loads(m["data"])
    expected = {"name": "Barkwell", "short_name": "Barkwell", "display": "standalone", "orientation": "portrait"}
    for key, value in expected.items():
        if manifest.get(key) != value:
            raise Failure("the manifest's %s is %r, not %r" % (key, manifest.get(key), value))
    for key in ("theme_color", "background_color"):
        if not manifest.get(key, "").startswith("#"):
            raise Failure("the manifest has no %s" % key)
    sizes = {icon.get("sizes") for icon in manifest.get("icons", [])}
    purposes = {icon.get("purpose", "any") for icon in manifest.get("icons", [])}
    if not {"192x192", "512x512"} <= sizes or "maskable" not in purposes:
        raise Failure("the manifest's icons lack a size a phone asks for (192, 512, maskable): %s" % manifest.get("icons"))
    for icon in manifest["icons"]:
        path = os.path.join(server.folder, icon["src"])
        if not os.path.isfile(path):
            raise Failure("the manifest's icon %s is not in the build" % icon["src"])


def cache_names(browser):
    return browser.evaluate("caches.keys()")


def wait_for_worker(browser, version, seconds=60):
    """Waits until the page's service worker is active and its cache is this version's, alone."""
    deadline = time.monotonic() + seconds
    names = None
    while time.monotonic() < deadline:
        active = browser.evaluate("navigator.serviceWorker.getRegistration().then(function(r) {"
                                  " return r && r.active ? r.active.state : null; })")
        names = cache_names(browser)
        if active == "activated" and len(names) == 1 and names[0].startswith("barkwell-%s-" % version):
            return names[0]
        time.sleep(0.25)
    workers = browser.evaluate("navigator.serviceWorker.getRegistration().then(function(r) { return r ? "
                               "[r.installing && r.installing.state, r.waiting && r.waiting.state, r.active && "
                               "r.active.scriptURL] : null; })")
    raise Failure("the service worker of version %s is not active with its cache alone in %.0f s (caches %s, "
                  "workers installing, waiting, active: %s)" % (version, seconds, names, workers))


def build_version(folder):
    with open(os.path.join(folder, "index.html")) as f:
        m = re.search(r'<meta name="version" content="([^"]*)">', f.read())
    if not m:
        raise Failure("the built index.html names no version")
    return m.group(1)


def restamp(folder, version):
    """The build's page step again, with another version, as a rebuild of the page runs it."""
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    subprocess.run(["cmake", "-DSRC_DIR=" + os.path.join(root, "src", "app", "web"), "-DOUT_DIR=" + folder,
                    "-DVERSION=" + version, "-P", os.path.join(root, "cmake", "web_page.cmake")],
                   check=True, stdout=subprocess.DEVNULL)


# The page's address: parameters the page refuses, each with the option its error must name.
REFUSED = [
    ("level=x%0A--ads%0Anever", "--level"),       # a line break no longer makes further options
    ("ads=never%0A--level%0Anormal:3", "--ads"),
    ("level=normal:0", "--level"),
    ("level=nope.tmj", "--level"),
    ("level=normal:999", "--level"),
    ("seconds=soon", "--seconds"),
    ("now=yesterday", "--now"),
    ("consent-region=mars", "--consent-region"),
    ("tz=Europe/Paris", "--tz"),
    ("script=/etc/passwd", "--script"),
    ("monkey=60", "--monkey"),
    ("data-dir=/tmp", "--data-dir"),
    ("data-path=/etc", "--data-path"),
    ("headless", "--headless"),
    ("screenshot=shot.png", "--screenshot"),
    ("report", "--report"),
    ("version", "--version"),
    ("ads-on-screen", "--ads-on-screen"),
    ("offline=yes", "--offline"),
    ("seed=7&seed=-1", "--seed"),
    ("bogus=1", "--bogus"),
    ("--ads=never", "'--ads'"),
]


def check_address(chromium, base):
    browser = open_page(chromium)
    try:
        # A locked level named in the address plays (and wins with its hint), but the record gains nothing
        # the player did not earn, and the next plain visit still asks the privacy question.
        kind, s = load(browser, base + "?level=normal:3&stroke=hint")
        if kind != "started" or s["report"]["level"] != 3:
            raise Failure("?level=normal:3 did not start level 3: %s" % (s if kind == "error" else s["report"]))
        s = wait_for(browser, "the win of the locked level 3 with its hint", lambda s: s["report"]["result"] == "win", 40)
        time.sleep(1)
        kind, s = load(browser, base)
        if kind != "started":
            raise Failure("the plain page did not start: %s" % s)
        record = s["record"]
        if record["currentLV"] != 1 or record["dataLVs"]["3"] != -1 or record["acceptPrivacyPolicy"]:
            raise Failure("a visit to ?level=normal:3 left the record with current level %s, level 3 at %s and the "
                          "privacy policy %s" % (record["currentLV"], record["dataLVs"]["3"],
                                                 "accepted" if record["acceptPrivacyPolicy"] else "open"))
        tap(browser, "btnAccept", s["screen"], seconds=10)  # the privacy question is asked

        for query, option in REFUSED:
            kind, text = load(browser, base + "?" + query)
            if kind != "error" or option not in text:
                raise Failure("?%s: the page %s, not an error naming %s" % (
                    query, "said %r" % text if kind == "error" else "started", option))

        # The options a page takes are honoured.
        kind, s = load(browser, base + "?now=2026-05-05T12:00:00Z&seed=7&ads=never&consent-region=other&verbose&offline")
        if kind != "started":
            raise Failure("the page refused options it takes: %s" % s)
        if not s.get("clock", "").startswith("2026-05-05"):
            raise Failure("?now=2026-05-05T12:00:00Z left the game's clock at %s" % s.get("clock"))
        kind, s = load(browser, base + "?seconds=1")
        if kind != "started":
            raise Failure("?seconds=1 did not start: %s" % s)
        deadline = time.monotonic() + 10
        while (status_line(browser) or [""])[0] != "Thanks for playing.":
            if time.monotonic() > deadline:
                raise Failure("?seconds=1 did not end the game: %s" % status_line(browser))
            time.sleep(0.1)
        kind, s = load(browser, base + "?level=data/levels/level01.tmj")
        if kind != "started" or s["report"]["level"] != "level01.tmj":
            raise Failure("?level=data/levels/level01.tmj did not play that map: %s" % s)
    except Failure as e:
        raise Failure("%s\nthe page's last messages:\n%s" % (e, "\n".join(page_messages(browser)[-25:])))
    finally:
        browser.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--screenshot", help="save the page after the stroke as a PNG here")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    for name in ("index.html", "barkwell.js", "barkwell.wasm", "barkwell.data", "sw.js", "manifest.webmanifest"):
        if not os.path.isfile(os.path.join(build, name)):
            raise Failure("%s has no %s; build it with scripts/web --build" % (build, name))
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        raise Failure("no chromium on the PATH")

    # A copy, so that the rebuild below changes nothing of the build itself.
    scratch = tempfile.mkdtemp(prefix="barkwell-web-")
    served = os.path.join(scratch, "web")
    shutil.copytree(build, served, ignore=shutil.ignore_patterns("CMakeFiles", "*.a", "*.o", "*.cmake", "Makefile",
                                                                  "CMakeCache.txt", ".lock"))
    version = build_version(served)
    server = Server(served)
    browser = open_page(chromium)
    try:
        kind, s = load(browser, server.url)
        if kind != "started":
            raise Failure("the page did not start: %s" % s)
        first_frame_ms = s["firstFrameMs"]
        # A new player accepts the privacy policy and is taken to level 1 after the loading screen.
        tap(browser, "btnAccept", s["screen"])
        s = play_level_1(browser, args.screenshot)
        stars = s["report"]["stars"]
        paid, s = paid_and_reloaded(browser, 0)
        record = s["record"]
        if record["dataLVs"]["1"] != stars or record["currentLV"] != 1:
            raise Failure("after the reload the record holds %s stars for level 1 and current level %s, not %s and 1"
                          % (record["dataLVs"]["1"], record["currentLV"], stars))
        coins = record["coinCounts"]
        check_storage_messages(browser)
        check_nothing_missing(server)

        # The installable web app: its manifest, and its files kept by the service worker.
        check_manifest(browser, server)
        cache = wait_for_worker(browser, version)
        server.stop()
        browser.page("Network.emulateNetworkConditions", {"offline": True, "latency": 0, "downloadThroughput": -1,
                                                          "uploadThroughput": -1})
        kind, s = load(browser, None)
        if kind != "started":
            raise Failure("without the network the page did not start: %s" % s)
        # A later run: the loading screen, then the home screen, whose PLAY opens the current level.
        wait_for(browser, "the home screen after the loading screen",
                 lambda s: browser.evaluate("window.barkwellWidget('sliderLoading')") is None and
                 browser.evaluate("window.barkwellWidget('btnPlay')") is not None, 30)
        tap(browser, "btnPlay", s["screen"])
        play_level_1(browser)
        wait_for(browser, "the coins of the offline win paid", lambda s: s["report"]["coins"] >= coins + 30, 20)
        browser.page("Network.emulateNetworkConditions", {"offline": False, "latency": 0, "downloadThroughput": -1,
                                                          "uploadThroughput": -1})

        # A rebuild with another version: the browser's next look for a newer service worker (made here at
        # once) finds it, and it replaces the cache; the load after it is the new version's.
        new_version = version + "-rebuilt"
        restamp(served, new_version)
        server.start()
        load(browser, None)
        browser.evaluate("navigator.serviceWorker.getRegistration().then(function(r) { return r.update(); })")
        wait_for_worker(browser, new_version)
        load(browser, None)
        shown = browser.evaluate("window.barkwellVersion + ' ' + document.getElementById('version').textContent")
        if shown != "%s Barkwell %s" % (new_version, new_version):
            raise Failure("after the rebuild the page is %r, not version %s" % (shown, new_version))
        if cache in cache_names(browser):
            raise Failure("the old version's cache %s was kept" % cache)
        check_storage_messages(browser)
        check_nothing_missing(server)
    except Failure as e:
        if os.environ.get("BARKWELL_WEB_FAILED_SHOT"):
            shot = browser.page("Page.captureScreenshot", {"format": "png"})
            with open(os.environ["BARKWELL_WEB_FAILED_SHOT"], "wb") as f:
                f.write(base64.b64decode(shot["data"]))
        raise Failure("%s\nthe page's last messages:\n%s" % (e, "\n".join(page_messages(browser)[-25:])))
    finally:
        browser.close()
        server.stop()

    server = Server(served)
    try:
        check_address(chromium, server.url)
    finally:
        server.stop()
        shutil.rmtree(scratch, ignore_errors=True)

    sizes = {n: os.path.getsize(os.path.join(build, n)) for n in ("barkwell.wasm", "barkwell.data", "barkwell.js")}
    print("web: level 1 won with %d stars by touch; a reload before NEXT kept its %d coins" % (stars, paid["report"]["coins"]))
    print("web: manifest read, service worker active; level 1 won again without the network; a rebuild's "
          "version %s served" % new_version)
    print("web: %d address attacks refused, naming their option; the options a page takes honoured" % len(REFUSED))
    print("web: wasm %.2f MB, data %.0f kB, script %.0f kB; first frame %.0f ms after the page's load" % (
        sizes["barkwell.wasm"] / 1e6, sizes["barkwell.data"] / 1e3, sizes["barkwell.js"] / 1e3, first_frame_ms))


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print("web test: " + str(e), file=sys.stderr)
        sys.exit(1)
