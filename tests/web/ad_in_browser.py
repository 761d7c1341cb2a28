#!/usr/bin/env python3
"""Meets the full-screen ad in headless Chromium as a phone player does, at the browser's two phone sizes.

At 390x844 and 360x780 CSS pixels: a new player accepts the privacy policy, wins level 1 with its hint by
touch and taps NEXT; the ad that follows must show its close button wholly inside the page once it may be
pressed, drawn where the game says (the page's picture there is the button's light body, not the ad's dark
backdrop), and a finger on that spot must close it. Then the browser's back button must close the popup on
top (the rating question after the first win), as the phone's back button does.

Usage: ad_in_browser.py BUILD_WEB_DIR [--screenshot-dir DIR]
"""
import argparse
import base64
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from pngread import png_pixels  # noqa: E402
from play_in_browser import (Browser, Failure, canvas_rect, draw_with_one_finger, page_messages, serve, tap,  # noqa: E402
                             to_page, touch, wait_for)

SIZES = [(390, 844), (360, 780)]


def widget(browser, name):
    import json
    return json.loads(browser.evaluate("JSON.stringify(window.barkwellWidget(%s))" % json.dumps(name)))


def meet_the_ad(browser, url, size, shots):
    w, h = size
    browser.page("Emulation.setDeviceMetricsOverride", {"width": w, "height": h, "deviceScaleFactor": 2, "mobile": True})
    browser.page("Page.navigate", {"url": url})
    s = wait_for(browser, "the game's first frame", lambda s: s.get("frames", 0) > 0 and s.get("screen"), 120)
    screen = s["screen"]
    tap(browser, "btnAccept", screen)
    s = wait_for(browser, "level 1 waiting for its line", lambda s: s.get("report", {}).get("state") == "WAITTING" and
                 s.get("hint") and browser.evaluate("window.barkwellWidget('sliderLoading')") is None, 30)
    draw_with_one_finger(browser, s["hint"], screen)
    wait_for(browser, "the win of level 1", lambda s: s["report"]["result"] == "win", 40)
    tap(browser, "btnContinue", screen, seconds=20)
    # The ad comes a second after NEXT; its close button once the countdown lets it be pressed.
    deadline = time.monotonic() + 30
    box = None
    while time.monotonic() < deadline:
        if widget(browser, "txtSponsored") and widget(browser, "btnClose"):
            box = widget(browser, "btnClose")
            time.sleep(0.3)
            if widget(browser, "btnClose") == box:
                break
        time.sleep(0.2)
    if not box:
        raise Failure("%dx%d: no full-screen ad with a close button after NEXT" % size)
    x, y, bw, bh = box
    if x - bw / 2 < 0 or y - bh / 2 < 0 or x + bw / 2 > screen[0] or y + bh / 2 > screen[1]:
        raise Failure("%dx%d: the close button %s is not wholly inside the %s screen" % (size + (box, screen)))
    rect = canvas_rect(browser)
    shot = base64.b64decode(browser.page("Page.captureScreenshot", {"format": "png"})["data"])
    if shots:
        with open(os.path.join(shots, "ad-%dx%d.png" % size), "wb") as f:
            f.write(shot)
    rows = png_pixels(shot)
    scale = len(rows[0]) / float(w)  # device pixels per CSS pixel
    # The body about the label, on three sides (the middle is the label's dark glyph).
    for (px, py), what in zip(to_page(rect, screen, [(x - bw * 0.36, y), (x + bw * 0.36, y), (x, y - bh * 0.36)]),
                              ("left side", "right side", "top")):
        r, g, b = rows[int(py * scale)][int(px * scale)][:3]
        if min(r, g, b) < 150:
            raise Failure("%dx%d: the page at the close button's %s (%d, %d) is %s, not the button" %
                          (size + (what, px, py, (r, g, b))))
    (px, py), = to_page(rect, screen, [(x, y)])
    touch(browser, "touchStart", [{"x": px, "y": py, "id": 0}])
    time.sleep(0.1)
    touch(browser, "touchEnd", [])
    wait_for(browser, "the ad gone after a tap on its close button", lambda s: widget(browser, "txtSponsored") is None, 10)
    # The rating question after the first win: the browser's back button closes it.
    wait_for(browser, "the rating question", lambda s: widget(browser, "btnRate") is not None, 10)
    browser.evaluate("history.back()")
    wait_for(browser, "the rating question closed by the browser's back", lambda s: widget(browser, "btnRate") is None, 10)
    if browser.evaluate("location.href") != url:
        raise Failure("the browser's back left the game's page")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--screenshot-dir", help="save the page with the ad up here, one picture per size")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        raise Failure("no chromium on the PATH")
    server = serve(build)
    url = "http://127.0.0.1:%d/" % server.server_address[1]
    try:
        for size in SIZES:
            browser = Browser(chromium)  # a profile of its own: a new player each time
            try:
                browser.page("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
                browser.page("Page.enable")
                browser.page("Runtime.enable")
                meet_the_ad(browser, url, size, args.screenshot_dir)
            except Failure as e:
                raise Failure("%s\nthe page's last messages:\n%s" % (e, "\n".join(page_messages(browser)[-25:])))
            finally:
                browser.close()
            print("web: %dx%d: the ad's close button inside the page, closed where drawn; back closes the popup" % size)
    finally:
        server.shutdown()


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print("web ad test: " + str(e), file=sys.stderr)
        sys.exit(1)
