#!/usr/bin/env python3
"""Renders pages through the app's web view and through headless Chromium, side by side.

For whoever changes the web view (src/web): prints the laid-out height of each page in both and
their ratio, and with --shots writes each page's two renderings side by side. Not part of CI.

    tools/webcompare/compare.py --demo                    # the demo league's stories and stats
    tools/webcompare/compare.py --pages tools/webcompare/pages --pages tests/web/pages
    tools/webcompare/compare.py --demo --shots --out /tmp/webcompare

Both renderers use the same fonts: a fontconfig file that makes Roboto the sans serif and
DejaVu Sans Mono the monospace face (the view's own choices) is given to both. Needs a release
build (korva-page-shot, korva-demo-server), Debian's chromium and, for --shots, ImageMagick.
"""

import argparse
import functools
import html
import http.server
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
# Headless Chromium will not make a window narrower than 500 pixels: each page is laid out in a
# frame of the view's width inside an outer page, and tells that page its height once loaded.
HEIGHT_SCRIPT = (
    "<script>window.addEventListener('load',function(){"
    "parent.document.title='korva-height:'+Math.ceil(document.documentElement.scrollHeight);});"
    "</script>")
FRAME_PAGE = ('<!DOCTYPE html><html><head><title></title></head><body style="margin:0">'
              '<iframe src="%s" scrolling="no" style="border:0;display:block;width:%dpx;'
              'height:%dpx"></iframe></body></html>')
FONTS_CONF = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <alias binding="strong"><family>sans-serif</family><prefer><family>Roboto</family></prefer></alias>
  <alias binding="strong"><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
</fontconfig>
"""
CHROMIUM_FONTS = ('{"webkit": {"webprefs": {"fonts": {"sansserif": {"Zyyy": "Roboto"}, '
                  '"standard": {"Zyyy": "Roboto"}}}}}')


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve_folder(folder):
    """Serves a folder on 127.0.0.1 in a thread; returns its base address."""
    handler = functools.partial(QuietHandler, directory=str(folder))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return "http://127.0.0.1:%d" % server.server_address[1]


def make_pictures(folder):
    """The pictures the sample pages name, drawn when missing (ImageMagick)."""
    img = folder / "img"
    if not any(folder.glob("*.html")) or shutil.which("convert") is None:
        return
    img.mkdir(exist_ok=True)
    for name, size, colours in (("portada.jpg", "1200x675", "#002b5c-#c8102e"),
                                ("galeria1.jpg", "1024x576", "#1e6b3a-#f7971e"),
                                ("galeria2.jpg", "1024x683", "#3a1e6b-#1ec8c8")):
        if not (img / name).exists():
            subprocess.run(["convert", "-size", size, "gradient:" + colours, str(img / name)],
                           check=True)


def start_demo(build, out):
    port = free_port()
    server = subprocess.Popen(
        [str(build / "tools/demo_server/korva-demo-server"), "--root", str(ROOT / "demo"),
         "--port", str(port)], stdout=subprocess.DEVNULL, stderr=open(out / "demo.log", "w"))
    base = "http://127.0.0.1:%d" % port
    for _ in range(50):
        try:
            urllib.request.urlopen(base + "/app_krv4/app_not.asp", timeout=1).read()
            break
        except OSError:
            time.sleep(0.1)
    stories = sorted(ROOT.glob("demo/app_krv4/app_not/r=*.html"))
    urls = [base + "/app_krv4/app_not.asp?r=" + p.stem[2:] for p in stories]
    urls += [base + "/app_krv4/stats_html.asp?nr=1041", base + "/app_krv4/stats_html.asp?nr=1001"]
    return server, urls


def view_heights(build, urls, args, env, out):
    cmd = [str(build / "tools/webcompare/korva-page-shot"), "--width", str(args.width),
           "--scale", str(args.scale)]
    if args.shots:
        (out / "view").mkdir(exist_ok=True)
        cmd += ["--png", str(out / "view")]
    result = subprocess.run(cmd + urls, env=env, capture_output=True, text=True, timeout=600)
    heights = {}
    for line in result.stdout.splitlines():
        value, _, url = line.partition("\t")
        heights[url] = None if value == "error" else float(value)
    return heights


def chromium_command(args, profile):
    cmd = [args.chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync",
           "--hide-scrollbars", "--user-data-dir=" + str(profile),
           "--force-device-scale-factor=" + str(args.scale)]
    if os.geteuid() == 0:
        cmd.append("--no-sandbox")  # Chromium refuses to run as root otherwise
    return cmd


def chromium_height(url, index, args, env, out, profile, served):
    """The page's height in Chromium: a copy of the page with a <base> and a script that writes
    the document's scroll height into the outer page's title once everything has loaded."""
    page = urllib.request.urlopen(url, timeout=10).read().decode("utf-8", "replace")
    base = '<base href="%s">' % html.escape(url, quote=True)
    page = re.sub(r"(<head[^>]*>)", r"\1" + base, page, count=1, flags=re.I) \
        if re.search(r"<head[^>]*>", page, re.I) else base + page
    page = re.sub(r"</body>", HEIGHT_SCRIPT + "</body>", page, count=1, flags=re.I) \
        if re.search(r"</body>", page, re.I) else page + HEIGHT_SCRIPT
    folder = out / "chromium"
    (folder / ("%03d.html" % index)).write_text(page, encoding="utf-8")

    def outer(height):
        name = "%03d_frame.html" % index
        (folder / name).write_text(FRAME_PAGE % ("%03d.html" % index, args.width, height))
        return served + "/" + name

    cmd = chromium_command(args, profile) + [
        "--window-size=500,200", "--virtual-time-budget=10000", "--dump-dom", outer(1)]
    dom = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=120).stdout
    found = re.search(r"korva-height:(\d+)", dom)
    if not found:
        return None
    height = float(found.group(1))
    if args.shots:
        # A shot of a frame is sometimes taken before the frame has painted: tried again then.
        shot = folder / ("%03d.png" % index)
        for _ in range(4):
            subprocess.run(chromium_command(args, profile) + [
                "--window-size=500,%d" % height, "--virtual-time-budget=10000",
                "--run-all-compositor-stages-before-draw", "--screenshot=" + str(shot),
                outer(int(height))], env=env, capture_output=True, timeout=120)
            if not shot.exists() or shutil.which("identify") is None:
                break
            colours = subprocess.run(["identify", "-format", "%k", str(shot)],
                                     capture_output=True, text=True).stdout
            if colours.strip().isdigit() and int(colours) > 2:
                break
        if shot.exists() and shutil.which("convert"):
            crop = "%dx%d+0+0" % (args.width * args.scale, height * args.scale)
            subprocess.run(["convert", str(shot), "-crop", crop, "+repage", str(shot)])
    return height


def side_by_side(out, index):
    view, chrome = out / "view" / ("%03d.png" % index), out / "chromium" / ("%03d.png" % index)
    if view.exists() and chrome.exists() and shutil.which("convert"):
        subprocess.run(["convert", str(view), "-background", "#ff00ff", "-splice", "8x0",
                        str(chrome), "+append", str(out / ("side_%03d.png" % index))])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pages", action="append", default=[], help="a folder of .html pages")
    parser.add_argument("--demo", action="store_true", help="the demo league's stories and stats")
    parser.add_argument("--width", type=int, default=371, help="view width in points (371)")
    parser.add_argument("--scale", type=float, default=2, help="pixels per point (2)")
    parser.add_argument("--build", default=str(ROOT / "build/release"), help="a release build")
    parser.add_argument("--chromium", default="/usr/bin/chromium")
    parser.add_argument("--out", default=None, help="folder for shots and copies")
    parser.add_argument("--shots", action="store_true", help="write the renderings side by side")
    args = parser.parse_args()
    if not args.pages and not args.demo:
        args.demo = True
    build = Path(args.build)
    out = Path(args.out or tempfile.mkdtemp(prefix="korva-webcompare-"))
    (out / "chromium").mkdir(parents=True, exist_ok=True)
    profile = Path(tempfile.mkdtemp(prefix="korva-chromium-"))
    # Chromium takes its generic faces from its preferences, not from a fontconfig alias: its
    # sans serif and standard face are set to Roboto, the face of the view and of the window's
    # engine.
    (profile / "Default").mkdir(parents=True, exist_ok=True)
    (profile / "Default" / "Preferences").write_text(CHROMIUM_FONTS)
    (out / "fonts.conf").write_text(FONTS_CONF)
    env = dict(os.environ, FONTCONFIG_FILE=str(out / "fonts.conf"))

    urls, demo = [], None
    try:
        if args.demo:
            demo, demo_urls = start_demo(build, out)
            urls += demo_urls
        for i, folder in enumerate(args.pages):
            copy = out / ("pages%d" % i)
            shutil.copytree(folder, copy, dirs_exist_ok=True)
            make_pictures(copy)
            base = serve_folder(copy)
            urls += [base + "/" + p.name for p in sorted(copy.glob("*.html"))]

        ours = view_heights(build, urls, args, env, out)
        served = serve_folder(out / "chromium")
        rows, ratios = [], []
        for i, url in enumerate(urls, 1):
            theirs = chromium_height(url, i, args, env, out, profile, served)
            mine = ours.get(url)
            ratio = mine / theirs if mine and theirs else None
            if ratio:
                ratios.append(ratio)
            rows.append((i, url, mine, theirs, ratio))
            if args.shots:
                side_by_side(out, i)
    finally:
        if demo:
            demo.terminate()
        shutil.rmtree(profile, ignore_errors=True)

    print("%-4s %-62s %8s %8s %6s" % ("#", "page", "view", "chromium", "ratio"))
    for i, url, mine, theirs, ratio in rows:
        name = re.sub(r"^http://127\.0\.0\.1:\d+", "", url)
        print("%-4d %-62s %8s %8s %6s" % (i, name[-62:], "%.0f" % mine if mine else "-",
                                         "%.0f" % theirs if theirs else "-",
                                         "%.3f" % ratio if ratio else "-"))
    if ratios:
        print("ratio view/chromium: min %.3f, max %.3f, over %d pages" %
              (min(ratios), max(ratios), len(ratios)))
    print("output in", out)
    return 0 if len(ratios) == len(rows) else 1


if __name__ == "__main__":
    sys.exit(main())
