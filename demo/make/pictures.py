"""Draws the demo pictures with ImageMagick's convert: abstract sporty graphics with text.

Each picture of the list is drawn at exactly the size the documents give it; JPEG for photos and
stills, PNG for banners. The output carries no metadata, so a run always gives the same bytes.
"""
import os
import subprocess
from concurrent.futures import ThreadPoolExecutor

BOLD = "Roboto-Black"
REGULAR = "Roboto-Bold"


def escaped(text):
    """Text for -annotate, where % starts an escape."""
    return text.replace("\\", "\\\\").replace("%", "%%")


def wrap(text, chars):
    lines, line = [], ""
    for word in text.split():
        if line and len(line) + 1 + len(word) > chars:
            lines.append(line)
            line = word
        else:
            line = f"{line} {word}".strip()
    if line:
        lines.append(line)
    return "\n".join(lines)


def background(w, h, c1, c2, angle=135):
    return ["-size", f"{w}x{h}", "-define", f"gradient:angle={angle}", f"gradient:{c1}-{c2}"]


def stripes(w, h, count, alpha=0.10):
    args = ["-fill", f"rgba(255,255,255,{alpha})", "-stroke", "none"]
    step = w / (count + 1)
    for i in range(count):
        x = int(step * (i + 0.5))
        band = int(step * 0.35)
        args += ["-draw", f"polygon {x},{h} {x + band},{h} {x + band + h // 2},0 {x + h // 2},0"]
    return args


def ball(cx, cy, r, color):
    """A basketball: a disc, its two straight seams and its two curved ones."""
    seam = max(2, r // 14)
    dx, dy = int(r * 0.56), int(r * 0.83)
    return ["-fill", color, "-stroke", "rgba(0,0,0,0.55)", "-strokewidth", str(seam),
            "-draw", f"circle {cx},{cy} {cx + r},{cy}",
            "-fill", "none",
            "-draw", f"line {cx - r},{cy} {cx + r},{cy}",
            "-draw", f"line {cx},{cy - r} {cx},{cy + r}",
            "-draw", f"path 'M {cx - dx},{cy - dy} Q {cx - r // 6},{cy} {cx - dx},{cy + dy}'",
            "-draw", f"path 'M {cx + dx},{cy - dy} Q {cx + r // 6},{cy} {cx + dx},{cy + dy}'",
            "-stroke", "none"]


def spot(name, w, h):
    """Where a picture's ball goes, different from one picture to the next."""
    seed = sum(ord(c) * (i + 1) for i, c in enumerate(name))
    return (int(w * (0.62 + (seed % 23) / 100)), int(h * (0.45 + (seed % 17) / 100)),
            int(h * (0.24 + (seed % 11) / 100)))


def court_lines(w, h):
    """The arc and the key of a half court, faint."""
    r = int(h * 0.55)
    return ["-fill", "none", "-stroke", "rgba(255,255,255,0.18)", "-strokewidth", "3",
            "-draw", f"circle {w - h // 3},{h // 2} {w - h // 3 + r},{h // 2}",
            "-draw", f"rectangle {w - h // 2},{h // 2 - h // 6} {w + 10},{h // 2 + h // 6}",
            "-stroke", "none"]


def text(x, y, size, content, font=BOLD, color="white", gravity="NorthWest"):
    return ["-gravity", gravity, "-font", font, "-pointsize", str(size), "-fill", color,
            "-annotate", f"+{x}+{y}", escaped(content), "-gravity", "NorthWest"]


def story(p):
    w, h = p["w"], p["h"]
    s = h / 360
    args = background(w, h, p["c1"], p["c2"]) + stripes(w, h, 5) + court_lines(w, h)
    args += ball(*spot(p["name"], w, h), "#e8751a")
    args += text(int(24 * s), int(22 * s), int(15 * s), "LIGA KORVA", REGULAR, "rgba(255,255,255,0.8)")
    args += text(int(24 * s), int(44 * s), int(30 * s), wrap(p["title"], 24))
    if p["sub"]:
        args += text(int(24 * s), int(88 * s), int(24 * s), p["sub"], REGULAR, "#ffd200")
    return args


def thumb(p):
    w, h = p["w"], p["h"]
    args = background(w, h, p["c1"], p["c2"]) + stripes(w, h, 2)
    args += ball(w // 2, int(h * 0.62), int(h * 0.28), "#e8751a")
    args += text(0, 16, 17, wrap(p["title"], 14), BOLD, "white", "North")
    return args


def poll(p):
    w, h = p["w"], p["h"]
    args = ["-size", f"{w}x{h}", "xc:#101418", "-fill", p["c1"],
            "-draw", f"polygon 0,0 {int(w * 0.62)},0 {int(w * 0.38)},{h} 0,{h}",
            "-fill", p["c2"], "-draw",
            f"polygon {int(w * 0.62) + 8},0 {w},0 {w},{h} {int(w * 0.38) + 8},{h}"]
    args += ball(w // 2, int(h * 0.38), int(h * 0.17), "#e8751a")
    args += text(0, 30, 34, p["title"], BOLD, "white", "North")
    args += text(40, int(h * 0.60), 26, "NORTE", BOLD, "rgba(255,255,255,0.85)")
    args += text(40, int(h * 0.60), 26, "SUR", BOLD, "rgba(255,255,255,0.85)", "NorthEast")
    return args


def ad(p):
    w, h = p["w"], p["h"]
    s = min(h / 100, 1.5)
    r = int(h * 0.3)
    args = ["-size", f"{w}x{h}", f"xc:{p['c1']}", "-fill", "rgba(255,255,255,0.12)",
            "-draw", f"polygon {int(w * 0.62)},0 {w},0 {w},{h} {int(w * 0.48)},{h}"]
    args += ball(w - r - 24, h // 2, r, p["c2"])
    args += text(24, int(h * 0.16), int(34 * s), p["title"], BOLD, p["c2"])
    args += text(24, int(h * 0.16 + 44 * s), int(17 * s), p["sub"], REGULAR, "white")
    return args


def live(p):
    w, h = p["w"], p["h"]
    args = background(w, h, "#0f0f0f", p["c1"], 90) + stripes(w, h, 4, 0.06)
    args += ["-fill", p["c2"], "-draw", f"rectangle 0,{h - 14} {w},{h}"]
    args += ["-fill", "#e00000", "-draw", "roundrectangle 24,24 172,62 8,8"]
    args += text(38, 28, 24, "KORVA TV", BOLD)
    args += text(24, 84, 52, p["title"], BOLD)
    args += text(24, 156, 24, p["sub"], REGULAR, "rgba(255,255,255,0.85)")
    return args


def video(p):
    w, h = p["w"], p["h"]
    s = h / 180
    args = background(w, h, p["c1"], p["c2"]) + stripes(w, h, 3)
    args += ball(*spot(p["name"], w, h), "#e8751a")
    args += text(int(12 * s), int(12 * s), max(8, int(20 * s)), wrap(p["title"], 22))
    if p["sub"] and w >= 200:
        args += text(int(12 * s), int(150 * s), int(14 * s), p["sub"], REGULAR, "#ffd200")
    return args


def player(p):
    w, h = p["w"], p["h"]
    cx = w // 2
    args = background(w, h, p["c1"], p["c3"], 180)
    args += ["-fill", p["c2"], "-draw", f"circle {cx},{int(h * 0.36)} {cx},{int(h * 0.16)}",
             "-draw", f"ellipse {cx},{h + 8} {int(w * 0.42)},{int(h * 0.42)} 180,360"]
    args += text(0, int(h * 0.66), 22, p["title"], BOLD, "white", "North")
    return args


STYLES = {"story": story, "hero": story, "thumb": thumb, "poll": poll, "ad": ad, "live": live,
          "video": video, "player": player}


def render(p, folder):
    out = os.path.join(folder, p["name"])
    args = STYLES[p["style"]](p)
    if out.endswith(".png"):
        args += ["-strip", "-define", "png:exclude-chunks=date,time", "-colors", "96", "-depth", "8",
                 out]
    else:
        args += ["-strip", "-sampling-factor", "4:2:0", "-quality", "80", f"jpeg:{out}"]
    subprocess.run(["convert"] + args, check=True)
    return out


def render_all(items, folder):
    os.makedirs(folder, exist_ok=True)
    with ThreadPoolExecutor(max_workers=4) as pool:
        list(pool.map(lambda p: render(p, folder), items))
    total = sum(os.path.getsize(os.path.join(folder, p["name"])) for p in items)
    print(f"{len(items)} pictures, {total // 1024} KB in {folder}")
