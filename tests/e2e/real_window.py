#!/usr/bin/env python3
"""The app in a real window under a virtual X server, used as a person would with a mouse and a
keyboard (xdotool): open the first picture from the gallery, fill a region, undo and redo with
Ctrl+Z and Ctrl+Y, zoom with the wheel, go back with Escape, tap the coloured picture and drag
at once while its Continue dialog comes in, close the dialog with Escape, close the window. A
second copy launched on the same documents meanwhile says the app is already open, has the
running window brought to the front and ends.

Where to click comes from the view tree of a headless run of the same device (`dump`). What
happened is read from the X server's frame buffer (screenshots written as PNG beside the
results) and from the files the app saved, checked by the app's own headless driver.

Usage: real_window.py PAINTPOT OUT [--device tablet|phone] [--scale N]
Exit status 0 when every check holds, 1 on a failure, 77 when no X server can be started.
"""

import json
import os
import shutil
import struct
import subprocess
import sys
import time
import zlib

SCREEN = (1280, 800)
# The fill colour the colouring screen opens with, and a point of the page around the monkey (picture points).
PAINT = (0x5D, 0x11, 0xF7)
MANE = (380, 120)
# A stroke down from the region below the mane across the line at y = 307..318: its start, a
# point of it in its own region, and its end in the region past the line.
STROKE = ((380, 200), (380, 260), (380, 340))
# The colouring screen's background.
BACKGROUND = (0xFF, 0xF7, 0xE6)
PICTURE_POINTS = 1024


def fail(message):
    print("real window: " + message, file=sys.stderr)
    sys.exit(1)


def run(args, **kwargs):
    return subprocess.run(args, check=False, capture_output=True, text=True, **kwargs)


class Screen:
    """The X server's frame buffer: Xvfb keeps it in an XWD file while it runs."""

    def __init__(self, path):
        self.path = path

    def grab(self):
        data = open(self.path, "rb").read()
        fields = struct.unpack(">25I", data[:100])
        header_size, width, height = fields[0], fields[4], fields[5]
        byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
        masks, ncolors = fields[14:17], fields[19]
        if bits_per_pixel != 32:
            fail("the X screen has %d bits per pixel, not 32" % bits_per_pixel)
        start = header_size + 12 * ncolors
        fmt = ">I" if byte_order == 1 else "<I"
        shifts = [(m & -m).bit_length() - 1 for m in masks]

        def pixel(x, y):
            (word,) = struct.unpack_from(fmt, data, start + y * bytes_per_line + 4 * x)
            return tuple((word & m) >> s for m, s in zip(masks, shifts))

        return width, height, pixel

    def save_png(self, name):
        width, height, pixel = self.grab()
        rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))
        open(name, "wb").write(png)

    def colour(self, x, y):
        width, height, pixel = self.grab()
        return pixel(int(x), int(y))


def close(a, b, tolerance):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def frames(dump_path):
    """Every shown view of a dump with an identifier, by identifier: (x, y, w, h) in window points;
    the front-most one when several share an identifier."""
    found = {}

    def walk(node):
        if node["hidden"] or node["alpha"] <= 0.01:
            return
        if node.get("id"):
            found[node["id"]] = node["frame"]
        for sub in node.get("subviews", []):
            walk(sub)

    walk(json.load(open(dump_path)))
    return found


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    binary, out = sys.argv[1], sys.argv[2]
    options = sys.argv[3:]
    shutil.rmtree(out, ignore_errors=True)
    for folder in ("documents", "temp", "fb", "layout/documents", "layout/temp"):
        os.makedirs(os.path.join(out, folder))
    os.chmod(os.path.join(out, "temp"), 0o700)
    os.chmod(os.path.join(out, "layout/temp"), 0o700)
    if not shutil.which("Xvfb"):
        print("real window: skipped, Xvfb is not installed (scripts/setup installs it)")
        return 77
    if not shutil.which("xdotool"):
        fail("xdotool is not installed (scripts/setup installs it)")

    # Where the controls are: the same device, headless, on the gallery and on the picture.
    layout = os.path.join(out, "layout")
    with open(os.path.join(layout, "gallery.script"), "w") as f:
        f.write("settle\ndump gallery.json\nquit\n")
    with open(os.path.join(layout, "picture.script"), "w") as f:
        f.write("settle\ndump picture.json\nquit\n")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy")
    for script, extra in (("gallery.script", []), ("picture.script", ["--open", "0,0"])):
        r = run([binary, "--headless", *options, *extra, "--documents", "documents", "--temp", "temp",
                 "--script", script], cwd=layout, env=env)
        if r.returncode != 0:
            fail("the headless layout run failed: " + r.stderr)
    gallery = frames(os.path.join(layout, "gallery.json"))
    picture = frames(os.path.join(layout, "picture.json"))
    window_points = json.load(open(os.path.join(layout, "gallery.json")))["frame"][2:4]

    # A virtual X server on a display it picks itself (so runs side by side never collide), its
    # frame buffer in a file.
    ready, told = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(told), "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp",
                             "-fbdir", os.path.join(out, "fb")], pass_fds=(told,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(told)
    app = None
    try:
        display = b""
        with os.fdopen(ready, "rb") as pipe:
            while not display.endswith(b"\n"):
                part = pipe.read(1)
                if not part:
                    break
                display += part
        env = dict(os.environ, DISPLAY=":" + display.decode().strip(), SDL_AUDIODRIVER="dummy")
        env.pop("SDL_VIDEODRIVER", None)
        if not display.strip() or run(["xdotool", "getdisplaygeometry"], env=env).returncode != 0:
            print("real window: skipped, the virtual X server did not start")
            return 77
        screen = Screen(os.path.join(out, "fb", "Xvfb_screen0"))

        log = open(os.path.join(out, "app.log"), "w")
        app = subprocess.Popen([binary, "--mute", *options, "--documents", os.path.join(out, "documents"),
                                "--temp", os.path.join(out, "temp")], env=env, stdout=log, stderr=subprocess.STDOUT)
        # Found by its class: in a UTF-8 locale the title is stored as UTF-8 text, which
        # xdotool's name search does not read.
        r = run(["timeout", "20", "xdotool", "search", "--sync", "--onlyvisible", "--class", "^paintpot$"], env=env)
        if r.returncode != 0:
            fail("no window appeared")
        window = r.stdout.split()[0]
        time.sleep(2)
        # The desktop's conventions: the process is called paintpot (what pgrep -x and task
        # managers show) and the window carries the app's icon.
        comm = open("/proc/%d/comm" % app.pid).read().strip()
        if comm != "paintpot":
            fail("the process is called %r, not paintpot" % comm)
        # The first two numbers of the property are the icon's width and height.
        icon = run(["xprop", "-id", window, "-len", "32", "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"], env=env).stdout
        if "_NET_WM_ICON(CARDINAL) = 256, 256" not in icon:
            fail("the window has no 256-pixel icon: " + icon.strip())
        geometry = dict(line.split("=") for line in run(["xdotool", "getwindowgeometry", "--shell", window],
                                                        env=env).stdout.split())
        left, top = int(geometry["X"]), int(geometry["Y"])
        width, height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])
        print("window %dx%d at (%d, %d) for %gx%g points" % (width, height, left, top, *window_points))
        if left < 0 or top < 0 or left + width > SCREEN[0] or top + height > SCREEN[1]:
            fail("the window does not fit the %dx%d screen" % SCREEN)

        # A second launch on the same documents stops at once, saying why, and touches nothing.
        second = run(["timeout", "20", binary, "--mute", *options, "--documents", os.path.join(out, "documents"),
                      "--temp", os.path.join(out, "temp-second")], env=env)
        if second.returncode != 0 or "Paintpot is already open" not in second.stderr:
            fail("a second copy: exit %d, %s" % (second.returncode, second.stderr.strip()))
        shown = run(["xdotool", "search", "--onlyvisible", "--class", "^paintpot$"], env=env).stdout.split()
        if shown != r.stdout.split():
            fail("a second copy opened a window of its own: %s, before %s" % (shown, r.stdout.split()))
        time.sleep(1)
        log.flush()
        if "brought the window to the front" not in open(os.path.join(out, "app.log")).read():
            fail("the running copy did not bring its window to the front for the second launch")

        def on_screen(x, y):
            return left + x * width / window_points[0], top + y * height / window_points[1]

        def centre(frame):
            return on_screen(frame[0] + frame[2] / 2, frame[1] + frame[3] / 2)

        def picture_point(x, y):
            c = picture["canvas"]
            return on_screen(c[0] + x * c[2] / PICTURE_POINTS, c[1] + y * c[3] / PICTURE_POINTS)

        def xdo(*args):
            r = run(["xdotool", *args], env=env)
            if r.returncode != 0:
                fail("xdotool %s: %s" % (" ".join(args), r.stderr))

        def click(point, wait=1.0):
            xdo("mousemove", str(round(point[0])), str(round(point[1])))
            xdo("click", "1")
            time.sleep(wait)

        def key(name, wait=1.0):
            # Keys go through the X server's test extension, to the window under the pointer,
            # as typed keys do (events sent straight to a window are marked and ignored).
            xdo("key", name)
            time.sleep(wait)

        def expect_screen(point, rgb, tolerance, what, within=5.0):
            # The screen is read again until it shows the colour or `within` seconds pass: on a
            # busy machine a frame may come later than the pause after the action that makes it.
            deadline = time.monotonic() + within
            found = screen.colour(*point)
            while not close(found, rgb, tolerance) and time.monotonic() < deadline:
                time.sleep(0.1)
                found = screen.colour(*point)
            if not close(found, rgb, tolerance):
                screen.save_png(os.path.join(out, "failed.png"))
                fail("%s: the screen at (%d, %d) is %02X%02X%02X, expected %02X%02X%02X"
                     % (what, point[0], point[1], *found, *rgb))

        screen.save_png(os.path.join(out, "1-gallery.png"))
        click(centre(gallery["thumb.0"]), wait=5)
        screen.save_png(os.path.join(out, "2-picture.png"))
        click(centre(picture["fill"]))
        mane = picture_point(*MANE)
        click(mane, wait=2)
        screen.save_png(os.path.join(out, "3-filled.png"))
        expect_screen(mane, PAINT, 24, "after the fill")
        key("ctrl+z")
        expect_screen(mane, (255, 255, 255), 8, "after Ctrl+Z")
        key("ctrl+y")
        expect_screen(mane, PAINT, 24, "after Ctrl+Y")
        # A brush stroke held down across a line: while the finger is still down, the live
        # stroke shows only in the region it began in, and so does the merged one after it.
        click(centre(picture["brush"]))
        start, inside, beyond = (picture_point(*p) for p in STROKE)
        xdo("mousemove", str(round(start[0])), str(round(start[1])))
        xdo("mousedown", "1")
        for step in range(1, 11):
            xdo("mousemove", str(round(start[0])), str(round(start[1] + (beyond[1] - start[1]) * step / 10)))
            time.sleep(0.05)
        time.sleep(0.5)
        screen.save_png(os.path.join(out, "3b-stroke-held.png"))
        expect_screen(inside, PAINT, 24, "the live stroke in the region it began in")
        expect_screen(beyond, (255, 255, 255), 8, "the live stroke past the line")
        xdo("mouseup", "1")
        time.sleep(1)
        expect_screen(inside, PAINT, 24, "the stroke in the region it began in")
        expect_screen(beyond, (255, 255, 255), 8, "the stroke past the line")
        # Rolling the wheel up zooms in: the picture grows over the screen's background beside it
        # (left of it on a tablet, above it on a phone, where it fills the width).
        c = picture["canvas"]
        beside = on_screen(c[0] - 8, c[1] + c[3] / 2) if c[0] > 16 else on_screen(c[0] + c[2] / 2, c[1] - 8)
        expect_screen(beside, BACKGROUND, 8, "beside the picture before zooming")
        for _ in range(3):
            xdo("click", "4")
            time.sleep(0.2)
        time.sleep(0.5)
        screen.save_png(os.path.join(out, "4-zoomed.png"))
        deadline = time.monotonic() + 5
        while close(screen.colour(*beside), BACKGROUND, 8) and time.monotonic() < deadline:
            time.sleep(0.1)
        if close(screen.colour(*beside), BACKGROUND, 8):
            fail("the wheel did not zoom the picture: the screen beside it is still the background")
        key("Escape", wait=3)
        screen.save_png(os.path.join(out, "5-back.png"))
        thumb = gallery["thumb.0"]
        expect_screen(on_screen(thumb[0] + MANE[0] * thumb[2] / PICTURE_POINTS, thumb[1] + MANE[1] * thumb[3] / PICTURE_POINTS),
                      PAINT, 40, "the mane on the gallery's thumbnail after Escape")
        # Tapping the coloured picture brings its Continue dialog; a drag begun at once, while the
        # dialog is still coming in, must neither carry it away nor leave the app deaf: Escape
        # then closes it, and the gallery shows undimmed again.
        start = centre(thumb)
        click(start, wait=0)
        xdo("mousedown", "1")
        for step in range(1, 9):
            xdo("mousemove", str(round(start[0])), str(round(start[1] + 25 * step)))
            time.sleep(0.02)
        xdo("mouseup", "1")
        time.sleep(1.5)
        screen.save_png(os.path.join(out, "6-dialog-after-drag.png"))
        key("Escape", wait=2)
        screen.save_png(os.path.join(out, "7-dialog-closed.png"))
        expect_screen(on_screen(thumb[0] + MANE[0] * thumb[2] / PICTURE_POINTS, thumb[1] + MANE[1] * thumb[3] / PICTURE_POINTS),
                      PAINT, 40, "the thumbnail after a drag during the dialog's entrance and Escape")
        app.terminate()
        status = app.wait(timeout=20)
        app = None
        if status != 0:
            fail("the app exited with status %d" % status)
    finally:
        if app:
            app.kill()
            app.wait()
        xvfb.terminate()
        xvfb.wait()

    # The saved picture, checked by the app's own driver. Without --scale the window runs at the
    # virtual display's scale, 1, and the files carry no scale in their names; with it, the line
    # art and the files are of that scale.
    scale = int(options[options.index("--scale") + 1]) if "--scale" in options else 1
    suffix = "@%dx" % scale if scale > 1 else ""
    mane = (MANE[0] * scale, MANE[1] * scale)
    with open(os.path.join(out, "check.script"), "w") as f:
        f.write("expect-pixel documents/Animals0%s.png %d %d %02X%02X%02X 8\n" % (suffix, *mane, *PAINT))
        f.write("expect-pixel documents/Animals0thumb%s.png %d %d %02X%02X%02X 8\n" % (suffix, *mane, *PAINT))
    r = run([binary, "--headless", *options, "--documents", "layout/documents", "--temp", "layout/temp",
             "--script", "check.script"], cwd=out, env=dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy"))
    if r.returncode != 0:
        fail("saved files: " + r.stderr.strip())
    print("real window: every check passed; screenshots in " + out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
