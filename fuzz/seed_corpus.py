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
