#!/usr/bin/env python3
"""The browser rows of scripts/bench: the page as a slow phone gets it.

Serves build-web/ compressed (scripts/web_serve.py) and measures, in headless Chromium at 390x844:
- the page's files as they travel (gzip), each and in all;
- the first frame after the page's load, unthrottled, with the browser's cache off (the median of three loads);
- a level played by its hint with the CPU slowed down four times (Emulation.setCPUThrottlingRate): the time
  between the frames the page shows over five seconds, from three seconds after the line, as the median,
  95th percentile and longest.

Usage: browser_bench.py BUILD_WEB_DIR LEVEL_FILE_NAME OUT.json
"""
import json
import os
import shutil
import statistics
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "scripts"))
sys.path.insert(0, os.path.join(here, "..", "tests", "web"))
from web_serve import gzipped_size, serve  # noqa: E402
from play_in_browser import PHONE, Browser, Failure, state, tap, wait_for  # noqa: E402

FILES = ("index.html", "barkwell.js", "barkwell.wasm", "barkwell.data")
# The gaps between the frames the page shows, and the game's own work in each (its main loop's turn).
FRAMES_JS = """new Promise(function(done) {
  var gaps = [], work = [], last = performance.now(), began = 0;
  Module.preMainLoop = function() { began = performance.now(); };
  Module.postMainLoop = function() { if (began) work.push(performance.now() - began); };
  function frame(now) {
    gaps.push(now - last); last = now;
    if (gaps.length < 300) requestAnimationFrame(frame);
    else { Module.preMainLoop = Module.postMainLoop = null; done({gaps: gaps, work: work}); }
  }
  requestAnimationFrame(frame);
})"""


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def main():
    build, level, out_path = sys.argv[1:4]
    out = {"files": {name: {"bytes": os.path.getsize(os.path.join(build, name)),
                            "gzip": gzipped_size(os.path.join(build, name))} for name in FILES}}
    out["gzip total"] = sum(f["gzip"] for f in out["files"].values())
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
        browser.page("Network.enable")
        browser.page("Network.setCacheDisabled", {"cacheDisabled": True})
        # Every load a first visit: the page's service worker, installed by the first, must not serve the others.
        browser.page("Network.setBypassServiceWorker", {"bypass": True})
        firsts = []
        for _ in range(3):
            browser.page("Page.navigate", {"url": url + "?offline"})
            time.sleep(0.2)
            s = wait_for(browser, "the game's first frame", lambda s: s.get("frames", 0) > 0, 120)
            firsts.append(s["firstFrameMs"])
        out["first frame ms"] = statistics.median(firsts)

        browser.page("Emulation.setCPUThrottlingRate", {"rate": 4})
        browser.page("Page.navigate", {"url": url + "?offline&stroke=hint&level=/game/data/levels/" + level})
        time.sleep(0.2)
        s = wait_for(browser, "the game's first frame", lambda s: s.get("frames", 0) > 0, 240)
        if browser.evaluate("window.barkwellWidget('btnAccept')") is not None:
            tap(browser, "btnAccept", s["screen"])  # a new player accepts the privacy policy first
        wait_for(browser, "the hint drawn and play started",
                 lambda s: s.get("report", {}).get("state") not in (None, "WAITTING"), 120)
        time.sleep(3.0)
        frames = browser.evaluate(FRAMES_JS)
        gaps, work = frames["gaps"], frames["work"] or [0.0]
        out["level"] = level
        out["throttled frame ms"] = {"median": statistics.median(gaps), "p95": percentile(gaps, 0.95), "longest": max(gaps)}
        out["throttled work ms"] = {"median": statistics.median(work), "p95": percentile(work, 0.95), "longest": max(work)}
        out["state after"] = state(browser).get("report", {})
    finally:
        browser.close()
        server.shutdown()
    with open(out_path, "w") as f:
        json.dump(out, f, indent=1)
    print(json.dumps(out, indent=1))


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print("browser bench: " + str(e), file=sys.stderr)
        sys.exit(1)
