#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz harnesses into OUT (default build/fuzz/corpus):
small documents of each screen from demo/app_krv4 (lists cut to three entries, placeholders
filled), the raw demo texts, a few notification events, and hostile shapes (nesting around the
depth bound, a flood of keys)."""
import glob, json, os, re, sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
demo = os.path.join(root, "demo", "app_krv4")
out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "fuzz", "corpus")


def fill(text):
    text = text.replace("{{BASE}}", "http://league.test")
    return re.sub(r"\{\{DATE[^}]*\}\}", "LUN 21 DIC", text)


def cut(v):
    if isinstance(v, list):
        return [cut(x) for x in v[:3]]
    if isinstance(v, dict):
        return {k: cut(x) for k, x in v.items()}
    return v


def write(area, name, text):
    os.makedirs(os.path.join(out, area), exist_ok=True)
    with open(os.path.join(out, area, name), "w") as f:
        f.write(text)


for name in ["standingV2_json", "leaders_json", "teams_json", "tickets_json", "live_json",
             "home_jsonV24", "newsV6_json", "cal23_json", "team_json_2023", "config_json"]:
    with open(os.path.join(demo, name + ".json")) as f:
        write("builders", name + ".json", json.dumps(cut(json.loads(fill(f.read())))))
write("builders", "playlist_records.json", json.dumps([{
    "descrip": "Resumen", "img": "a.jpg", "imgURL": "http://league.test/files/fotos/a.jpg",
    "ww": 320, "hh": 180, "url": "https://v/1"}]))
for path in glob.glob(os.path.join(demo, "*.json")):
    with open(path) as f:
        write("placeholders", os.path.basename(path), f.read()[:1500])
# Pages: the demo's stories and the web view's fixture pages, whole.
pages = glob.glob(os.path.join(demo, "app_not", "*.html"))[:4]
pages += glob.glob(os.path.join(root, "tests", "web", "pages", "*.html"))
pages += glob.glob(os.path.join(root, "tools", "webcompare", "pages", "**", "*.*"), recursive=True)
for path in pages:
    with open(path) as f:
        write("page", os.path.basename(path), f.read())
events = [
    {"type": "remote", "custom": {"gcm.notification.custom": "{\"n\":\"123\"}"}},
    {"type": "remote", "jjparam": "456", "name": "x"},
    {"type": "remoteRegistration", "token": "T"},
    {"type": "remote", "data": [1, 2.5, True, None, {"a": "b"}]},
]
for i, e in enumerate(events):
    write("push", "e%d.json" % i, json.dumps(e))


# Hostile shapes: nesting just within the 256-level bound and past it, and a flood of keys.
def nested(levels, inner="0"):
    return "[" * levels + inner + "]" * levels


def many_keys(n, extra):
    members = ",".join('"key%d":%d' % (i, i) for i in range(n))
    return "{" + members + "," + extra + "}"


news = '{"title":"Titular","descrip":"Texto","img":"a.jpg","ww":640,"hh":360,"nr":"1"'
write("builders", "deep_within.json", '{"news":[' + news + ',"x":' + nested(250) + '}]}')
write("builders", "deep_past.json", '{"news":[' + news + ',"x":' + nested(300) + '}]}')
write("builders", "many_keys.json", '{"news":[' + many_keys(20000, news[1:]) + ']}')
remote = '"type":"remote","custom":{"gcm.notification.custom":"NR:123"}'
write("push", "deep_within.json", '{' + remote + ',"x":' + nested(250) + '}')
write("push", "deep_past.json", '{' + remote + ',"x":' + nested(300) + '}')
write("push", "many_keys.json", many_keys(20000, remote))

# The web view's whole page: pages, with stylesheets and pictures as further parts; the shapes
# that once broke it (a sheet importing itself, a chain of imports, deep trees, huge numbers).
CUT = "\n--8<--\n"
for path in pages[:6]:
    with open(path) as f:
        write("page_view", os.path.basename(path), f.read()[:20000])
write("page_view", "self_import.html",
      '<link rel=stylesheet href="s1.css"><p>x</p>' + CUT + '@import url("s1.css");\np{color:red}')
write("page_view", "import_chain.html", '<style>@import "s1.css";</style><h1>t</h1>' + CUT +
      CUT.join('@import "s%d.css"; h1{margin:%dpx}' % (i + 2, i) for i in range(8)))
write("page_view", "deep_divs.html", "<div>" * 3000 + "x")
write("page_view", "deep_tables.html", "<table><tr><td>" * 500 + "x")
write("page_view", "numbers.html", '<p style="font-size:2147483647pt">x</p>'
      '<iframe src="https://v.example/a" style="height:1e18px"></iframe>'
      '<td colspan=99999999>y')
write("page_view", "picture.html", '<img src="p1.png">' + CUT + open(
    os.path.join(root, "demo", "files", "fotos", sorted(os.listdir(
        os.path.join(root, "demo", "files", "fotos")))[0]), "rb").read().decode("latin-1"))

# The lint: parts whose first byte picks the file (lint_fuzz.cpp's list, in its order).
lint_files = ["home_jsonV24", "standingV2_json", "leaders_json", "teams_json", "tickets_json",
              "live_json", "newsV6_json", "cal23_json", "team_json_2023"]
for i, name in enumerate(lint_files):
    with open(os.path.join(demo, name + ".json")) as f:
        write("lint", name + ".json", chr(i) + json.dumps(cut(json.loads(fill(f.read())))))
write("lint", "pair.json", chr(0) + '{"news":[{"ww":0,"img":"a.jpg"}]}' + CUT + chr(15) +
      '[{"nr":"5","ioc":"ZEB"}]')

# The push inbox: payloads whole and in pieces.
for i, p in enumerate(['{"jjparam": "8001"}', '{"gcm.notification.custom": "nr=8001"}',
                       '{"jjparam": "1", "title": "Final", "type": "remote"}']):
    write("push_inbox", "p%d.json" % i, p)
write("push_inbox", "pieces.json", '{"jjpa' + CUT + 'ram": "8' + CUT + '001"}')

# Pictures: the demo's own, and whole files of sizes no decoder takes.
fotos = os.path.join(root, "demo", "files", "fotos")
for name in sorted(os.listdir(fotos))[:4]:
    with open(os.path.join(fotos, name), "rb") as f:
        data = f.read()
    os.makedirs(os.path.join(out, "pictures"), exist_ok=True)
    with open(os.path.join(out, "pictures", name), "wb") as f:
        f.write(data[:200000])
