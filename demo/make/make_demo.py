#!/usr/bin/env python3
"""Writes the demo league's documents (and, unless --no-pictures, its pictures) into demo/.

    python3 demo/make/make_demo.py [--no-pictures]

The generated folders (app_krv4/, app_mardo/, files/fotos/) are replaced as a whole, so edits made
by hand in them are lost on the next run.
"""
import json
import os
import random
import shutil
import sys

sys.dont_write_bytecode = True  # keep demo/make free of caches

import docs_feed  # noqa: E402
import docs_games
import model
import stories as st
from common import Pictures

DEMO = model.DEMO


def write(relative, content):
    path = os.path.join(DEMO, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        if isinstance(content, str):
            f.write(content)
        else:
            json.dump(content, f, ensure_ascii=False, indent=1)
            f.write("\n")


def records_after(games):
    """Each final game's number -> the win-loss records of all teams just after it."""
    wins, snapshots = {}, {}
    for g in sorted((g for g in games if g.state == "final"), key=lambda g: (g.day, g.slot)):
        winner, loser, _, _ = g.winner_loser()
        wins.setdefault(winner.ioc, [0, 0])[0] += 1
        wins.setdefault(loser.ioc, [0, 0])[1] += 1
        snapshots[g.nr] = {k: tuple(v) for k, v in wins.items()}
    return snapshots


def main():
    pictures_too = "--no-pictures" not in sys.argv[1:]
    rng = random.Random(99)
    teams, games, cup, table = model.build()
    records = records_after(games)
    leaders, best = docs_games.leader_rows(teams)

    today_round = model.TODAY_ROUND
    reported = [g for g in games if g.round_no == today_round - 1] + [
        g for g in games if g.state == "final" and g.round_no == today_round]
    tonight = [g for g in games if g.day == 0 and not g.scored]
    stories = [st.game_report(101 + i, g, records[g.nr], rng) for i, g in enumerate(reported)]
    stories += [st.preview(101 + len(stories) + i, g) for i, g in enumerate(tonight)]
    stories += st.features(teams, best["P"])
    assert [s["nr"] for s in stories] == [str(n) for n in range(101, 117)], "stories 101 to 116"
    by_game = {s["game"]: s for s in stories if s["game"] and s["head"].startswith("CRÓNICA")}
    previews = {s["game"]: s["nr"] for s in stories if s["head"].startswith("PREVIA")}
    hero = next(s for s in stories if s["nr"] == "116")

    pictures = Pictures()
    for s in stories:
        pictures.add(s["img"], *docs_games.CARD, "story", s["head"], s["tag"], *s["colors"])
    pictures.add("ad_home.png", *docs_feed.AD_HOME, "ad", "BRISA SPORT",
                 "La bebida oficial de la Liga KORVA", "#00a6a6", "#ffffff")
    pictures.add("ad_banner.png", *docs_games.BANNER, "ad", "SEGUROS FARO",
                 "Te cubrimos en cada jugada", "#0b3d91", "#ffd200")

    folders = ["app_krv4", "app_mardo"] + ([os.path.join("files", "fotos")] if pictures_too else [])
    for folder in folders:
        shutil.rmtree(os.path.join(DEMO, folder), ignore_errors=True)

    playlist, videos = docs_feed.playlist(games, teams, pictures)
    write("app_krv4/playlist_json.json", playlist)
    write("app_krv4/home_jsonV24.json", docs_feed.home(games, stories, hero, pictures))
    for key, doc in docs_feed.news_docs(stories, teams).items():
        write("app_krv4/newsV6_json.json" if not key else f"app_krv4/newsV6_json/filter={key}.json",
              doc)
    for s in stories:
        related = [r for r in sorted(stories, key=lambda r: -r["day"]) if r is not s][:3]
        write(f"app_krv4/app_not/r={s['nr']}.html", st.story_page(s, related))
    write("app_krv4/app_not.html", st.missing_story_page())
    write("app_krv4/app_vote.json", docs_feed.VOTE)

    write("app_krv4/cal23_json.json", docs_games.calendar(games + cup, previews))
    scored = [g for g in games + cup if g.scored]
    latest_final = max((g for g in scored if g.state == "final"), key=lambda g: (g.day, g.slot))
    newest = sorted(stories, key=lambda s: (-s["day"], -int(s["nr"])))

    def related(g):
        """A game's report; today's final also has the two newest stories of its teams."""
        report = by_game.get(g.nr)
        if not report:
            return []
        if g is not latest_final:
            return [report]
        teams_of = {g.visitor.ioc, g.home.ioc}
        return [report] + [s for s in newest if s is not report and teams_of & set(s["teams"])][:2]

    for g in scored:
        write(f"app_krv4/box_jsonV23/nr={g.nr}.json", docs_games.box_score(g, videos, related(g)))
        write(f"app_krv4/stats_html/nr={g.nr}.html", docs_games.stats_page(g))
    write("app_krv4/box_jsonV23.json", docs_games.box_score(latest_final, videos,
                                                           related(latest_final)))
    write("app_krv4/stats_html.html", docs_games.stats_default_page())

    for t in teams:
        latest = next((s for s in newest if t.ioc in s["teams"]), None)
        doc = docs_games.team_page(t, games, table[t.ioc], latest, pictures)
        write(f"app_krv4/team_json_2023/team={t.nr}.json", doc)
        if t.nr == "1":
            write("app_krv4/team_json_2023.json", doc)
    write("app_krv4/standingV2_json.json", docs_games.standings_doc(teams, table))
    write("app_krv4/leaders_json.json", leaders)
    write("app_krv4/teams_json.json", docs_feed.teams_doc(teams))
    write("app_krv4/live_json.json", docs_games.live_doc(games, pictures))
    write("app_krv4/tickets_json.json", docs_games.tickets_doc(games))
    write("app_krv4/config_json.json", docs_feed.config_doc(teams))
    for nr, html in docs_feed.sister_pages(pictures).items():
        write("app_mardo/app_html.html" if nr is None else f"app_mardo/app_html/nr={nr}.html", html)

    print(f"{len(scored)} box scores, {len(stories)} stories, {len(pictures.items)} pictures")
    if pictures_too:
        import pictures as render
        render.render_all(list(pictures.items.values()), os.path.join(DEMO, "files", "fotos"))


if __name__ == "__main__":
    main()
