#!/usr/bin/env python3
"""Meets the full-screen ad in the game's desktop window under a virtual display, as a player with a mouse.

For several levels and window sizes: the game wins the level with its hint and taps NEXT; the ad that follows
is looked for in the window's own picture once its close button may be pressed. The button's light body must
be drawn wholly inside the window, clear of every edge; a real click of the window system on the middle of what
is drawn (or, in one run, the Escape key) must close the ad. Needs xvfb-run and xdotool; without them it
reports itself skipped (status 77).

Usage: ad_in_window.py GAME
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from pngread import png_pixels  # noqa: E402

SKIP = 77
LOGICAL = (720, 1280)
# Level, the virtual display, the window's size when it is set (None: the game's own choice), how to close.
RUNS = [
    ("normal:1", "1920x1440", None, "click"),
    ("normal:2", "1024x768", None, "click"),
    ("normal:7", "1600x1200", (600, 900), "click"),
    ("normal:2", "1920x1440", (540, 1200), "escape"),
]
SCRIPT = """at 0.5 stroke hint
at 17 tap btnContinue
at 23.5 screenshot {up}
at 30 screenshot {after}
"""


class Failure(Exception):
    pass


def button_box(rows):
    """The bounding box of the close button's light body (#ebebf2) in the picture, or None."""
    xs, ys = [], []
    for y, row in enumerate(rows):
        for x, (r, g, b) in enumerate(row):
            if abs(r - 235) < 10 and abs(g - 235) < 10 and abs(b - 242) < 10:
                xs.append(x)
                ys.append(y)
    if len(xs) < 400:
        return None
    return min(xs), min(ys), max(xs), max(ys)


def backdrop_share(rows):
    dark = sum(1 for row in rows[::8] for (r, g, b) in row[::8] if r < 20 and g < 20 and b < 30)
    return dark / float(len(rows[::8]) * len(rows[0][::8]))


def wait_file(path, proc, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if os.path.exists(path) and os.path.getsize(path) > 0:
            time.sleep(0.2)  # written whole
            return
        if proc.poll() is not None:
            raise Failure("the game ended (status %s) before %s" % (proc.returncode, os.path.basename(path)))
        time.sleep(0.1)
    raise Failure("no %s in %.0f s" % (os.path.basename(path), seconds))


def xdotool(*args):
    return subprocess.run(["xdotool"] + list(args), check=True, capture_output=True, text=True, timeout=30).stdout


def one_run(game, level, size, close, scratch):
    up, after = os.path.join(scratch, "up.png"), os.path.join(scratch, "after.png")
    script = os.path.join(scratch, "next.script")
    with open(script, "w") as f:
        f.write(SCRIPT.format(up=up, after=after))
    log = open(os.path.join(scratch, "game.log"), "w")
    proc = subprocess.Popen([game, "--verbose", "--data-dir", os.path.join(scratch, "data"), "--level", level,
                             "--script", script, "--seconds", "32"], stdout=log, stderr=subprocess.STDOUT,
                            env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    try:
        window = xdotool("search", "--sync", "--onlyvisible", "--name", "^Barkwell$").split()[0]
        if size:
            xdotool("windowsize", "--sync", window, str(size[0]), str(size[1]))
        wait_file(up, proc, 60)
        with open(up, "rb") as f:
            rows = png_pixels(f.read())
        if (len(rows[0]), len(rows)) != LOGICAL:
            raise Failure("the window's picture is %dx%d" % (len(rows[0]), len(rows)))
        if backdrop_share(rows) < 0.3:
            raise Failure("no full-screen ad in the window after NEXT")
        box = button_box(rows)
        if not box:
            raise Failure("the ad's close button is drawn nowhere in the window")
        x0, y0, x1, y1 = box
        if x0 <= 2 or y0 <= 2 or x1 >= LOGICAL[0] - 3 or y1 >= LOGICAL[1] - 3:
            raise Failure("the close button %s is cut by the window's edge" % (box,))
        if x1 - x0 < 50 or y1 - y0 < 50:
            raise Failure("the close button %s is drawn too small to click" % (box,))
        if close == "click":
            geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window).split())
            w, h = int(geometry["WIDTH"]), int(geometry["HEIGHT"])
            k = min(w / LOGICAL[0], h / LOGICAL[1])
            cx = (w - LOGICAL[0] * k) / 2 + (x0 + x1) / 2 * k
            cy = (h - LOGICAL[1] * k) / 2 + (y0 + y1) / 2 * k
            xdotool("mousemove", "--window", window, str(int(cx)), str(int(cy)))
            xdotool("click", "--window", window, "1")
        else:
            xdotool("key", "--window", window, "Escape")
        wait_file(after, proc, 30)
        with open(after, "rb") as f:
            if backdrop_share(png_pixels(f.read())) > 0.3:
                raise Failure("the ad is still up after the %s" % close)
        proc.wait(timeout=30)
        log.close()
        text = open(os.path.join(scratch, "game.log")).read()
        if "Close Full ads" not in text:
            raise Failure("the game never heard the ad close")
        return box
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        if not log.closed:
            log.close()


def inner(game):
    """Under the virtual display: every run with the screen this display was started with."""
    level, screen, size, close = RUNS[int(os.environ["BARKWELL_WINDOW_RUN"])]
    scratch = tempfile.mkdtemp(prefix="barkwell-window-")
    try:
        box = one_run(game, level, size, close, scratch)
        print("window: %s on a %s display%s: the ad's close button at %s, closed by %s" %
              (level, screen, " in a %dx%d window" % size if size else "", box, close))
    except Failure as e:
        log = os.path.join(scratch, "game.log")
        tail = open(log).read()[-1500:] if os.path.exists(log) else ""
        raise Failure("%s on a %s display: %s\nthe game's last words:\n%s" % (level, screen, e, tail))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    game = os.path.abspath(sys.argv[1])
    if os.environ.get("BARKWELL_WINDOW_RUN"):
        inner(game)
        return
    if not shutil.which("xvfb-run") or not shutil.which("xdotool"):
        print("window: skipped, xvfb-run or xdotool is missing (scripts/setup installs them)")
        sys.exit(SKIP)
    # Each run on a display of its own, side by side (xvfb-run -a finds each a free one).
    runs = [subprocess.Popen(["xvfb-run", "-a", "-s", "-screen 0 %sx24" % screen, sys.executable,
                              os.path.abspath(__file__), game], env=dict(os.environ, BARKWELL_WINDOW_RUN=str(i)))
            for i, (_, screen, _, _) in enumerate(RUNS)]
    failed = [r for r in runs if r.wait(timeout=300) != 0]
    if failed:
        sys.exit(1)


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print("window ad test: " + str(e), file=sys.stderr)
        sys.exit(1)
