"""Helpers shared by the document builders: placeholders, links and the picture list."""

BASE = "{{BASE}}"
SITE = "https://www.ligakorva.example"
TICKETS = "https://entradas.ligakorva.example"
TV = "https://tv.ligakorva.example"
MEDIA = "https://media.ligakorva.example"
YOUTUBE = "https://www.youtube.com"


def date(offset, fmt="%Y-%m-%d"):
    """The date placeholder for `offset` days from today."""
    return "{{DATE:%+d:%s}}" % (offset, fmt)


def story_link(nr):
    """The address of a story page on the demo server."""
    return f"{BASE}/app_krv4/app_not.asp?r={nr}"


def photo(name):
    return f"{BASE}/files/fotos/{name}"


class Pictures:
    """Every picture the documents name, with its size and what to draw on it."""

    def __init__(self):
        self.items = {}

    def add(self, name, w, h, style, title="", sub="", c1="#1f252a", c2="#c8102e", c3="#ffffff"):
        if name in self.items:
            old = self.items[name]
            assert (old["w"], old["h"]) == (w, h), f"{name} named with two sizes"
            return name
        # Pictures are drawn once and served as they are: a placeholder would show unfilled.
        for text in (title, sub):
            assert "{{" not in text, f"{name}: unfilled placeholder in {text!r}"
        self.items[name] = {"name": name, "w": w, "h": h, "style": style, "title": title,
                            "sub": sub, "c1": c1, "c2": c2, "c3": c3}
        return name


def pct3(win, lose):
    """'.667' as standings write it."""
    games = win + lose
    if not games:
        return ".000"
    value = f"{win / games:.3f}"
    return value[1:] if value.startswith("0") else value


def avg(total, games):
    return f"{total / games:.1f}" if games else "0.0"
