"""Documents of the games side: calendar, box scores, team pages, standings, leaders, live, tickets."""
from common import BASE, TICKETS, TV, avg, date, pct3, story_link
from stories import page

CARD = (640, 360)
BANNER = (640, 100)
PHOTO = (96, 96)


def bright(team):
    """The team colour that stands out on the dark grey rows: the first light enough of its
    colours, else white."""
    def luminance(c):
        r, g, b = (int(c[i:i + 2], 16) / 255 for i in (1, 3, 5))
        return 0.2126 * r + 0.7152 * g + 0.0722 * b
    return next((c for c in (team.color, team.color2, team.color1) if luminance(c) >= 0.35),
                "#ffffff")


def score_texts(g):
    return (str(g.vscore), str(g.hscore)) if g.scored else ("0", "0")


def news_item(s):
    item = {"nr": s["nr"], "url": s["url"], "img": s["img"], "ww": CARD[0], "hh": CARD[1],
            "head": s["head"], "descrip": s["descrip"]}
    if s["with_title"]:
        item["title"] = s["title"]
    return item


def related_item(s):
    # The related-news rows of box scores and team pages show `title` only (a news card falls
    # back to `descrip`, they do not), so every related story carries one.
    return dict(news_item(s), title=s["title"])


def game_link(g):
    """The row's button: tickets for a game to come, the stream while it is played."""
    if g.state == "future":
        return f"{TICKETS}/juego/{g.nr}"
    return f"{TV}/en-vivo/{g.nr}" if g.live else ""


def calendar_game(g, previews):
    vs, hs = score_texts(g)
    return {"day": g.day, "nr": g.nr, "v": g.visitor.ioc, "h": g.home.ioc, "vs": vs, "hs": hs,
            "t": {"final": "FINAL", "live": "EN VIVO"}.get(g.state, g.time),
            "vn": g.venue if g.round_no >= 0 else f"{g.stage.split(' · ')[-1].capitalize()} · {g.venue}",
            "tv": {0: "S", 4: "2"}.get(g.slot, "") if g.round_no >= 0 else "",
            "lv": "Y" if g.live else "N", "url": game_link(g),
            "url2": story_link(previews[g.nr]) if g.nr in previews else ""}


def calendar(games, previews):
    """The season's months; `dia` 0 selects the device's day of the month on arrival."""
    ordered = sorted(games, key=lambda g: (g.day, g.time))
    return {"ads": 1, "adsImg": "ad_banner.png", "aw": BANNER[0], "ah": BANNER[1],
            "aurl": "https://www.ligakorva.example/patrocinadores/seguros-faro", "dia": 0,
            "all": {"$calendar": {"mes": "%^B %Y", "label": "%A %-d de %B", "date": "%Y-%m-%d",
                                  "games": [calendar_game(g, previews) for g in ordered]}}}


def home_game(g):
    vs, hs = score_texts(g)
    return {"nr": g.nr, "v": g.visitor.ioc, "h": g.home.ioc, "vs": vs, "hs": hs,
            "f": date(g.day, "%^a %-d %^b"), "t": g.time, "s1": "Y" if g.live else "N",
            "url": f"{TV}/en-vivo/{g.nr}" if g.live else ""}


def box_rows(lines, side):
    rows = []
    for line in sorted(lines, key=lambda l: (not l["starter"], -l["min"])):
        p = line["player"]
        rows.append({"grupo": side, "num": p.num, "name": p.name, "s": "1" if line["starter"] else "0",
                     "jj": str(line["min"]), "pts": str(line["pts"]), "reb": str(line["reb"]),
                     "ast": str(line["ast"])})
    rows.append({"grupo": side, "num": "999", "name": "TOTALES", "s": "0",
                 "jj": str(sum(l["min"] for l in lines)), "pts": str(sum(l["pts"] for l in lines)),
                 "reb": str(sum(l["reb"] for l in lines)), "ast": str(sum(l["ast"] for l in lines))})
    return rows


def box_score(g, videos, related):
    vq, hq = g.quarters
    header = {"vioc": g.visitor.ioc, "hioc": g.home.ioc, "vscore": str(g.vscore),
              "hscore": str(g.hscore), "vnick": g.visitor.name, "hnick": g.home.name,
              "color1": bright(g.home), "color2": bright(g.visitor),
              "stats": f"{BASE}/app_krv4/stats_html.asp?nr={g.nr}", "lv": "Y" if g.live else "N"}
    for i in range(4):
        header[f"vp{i + 1}"] = str(vq[i])
        header[f"hp{i + 1}"] = str(hq[i])
    doc = {"header": header, "stats": box_rows(g.lines["V"], "V") + box_rows(g.lines["H"], "H"),
           "img": "", "video": [], "news": [related_item(s) for s in related]}
    if g.nr in videos:
        v = videos[g.nr]
        doc["img"] = v["medium"]
        doc["video"] = [{"vurl": v["watch"], "img": v["medium"], "ww": 320, "hh": 180}]
    return doc


def stats_page(g):
    state = {"final": "Final", "live": "En juego · 3er cuarto"}[g.state]
    parts = [f"<div class=\"head\">ESTADÍSTICAS · {g.stage}</div>",
             f"<h1>{g.visitor.short} {g.vscore} - {g.hscore} {g.home.short}</h1>",
             f"<div class=\"fecha\">{state} · {g.venue} · {date(g.day, '%-d de %B de %Y')}</div>"]
    for side, team in (("V", g.visitor), ("H", g.home)):
        parts.append(f"<h2>{team.name}</h2>")
        parts.append("<table>\n<tr><th class=\"n\">Jugador</th><th>MIN</th><th>PTS</th><th>TC</th>"
                     "<th>T3</th><th>TL</th><th>REB</th><th>AST</th></tr>")
        for l in g.lines[side]:
            fg = f"{l['fg2'] + l['fg3']}/{l['fga2'] + l['fga3']}"
            parts.append(f"<tr><td class=\"n\">{l['player'].num} {l['player'].name}</td>"
                         f"<td>{l['min']}</td><td>{l['pts']}</td><td>{fg}</td>"
                         f"<td>{l['fg3']}/{l['fga3']}</td><td>{l['ft']}/{l['fta']}</td>"
                         f"<td>{l['reb']}</td><td>{l['ast']}</td></tr>")
        parts.append("</table>")
    return page(f"Estadísticas {g.visitor.ioc} - {g.home.ioc}", "\n".join(parts))


def stats_default_page():
    return page("Estadísticas", "<div class=\"head\">ESTADÍSTICAS</div>\n<h1>Estadísticas no "
                "disponibles</h1>\n<p>Las estadísticas detalladas se publican al comenzar cada "
                "partido.</p>")


def team_stats(team, games_played):
    rows = []
    played = [p for p in team.players if p.totals["jj"]]
    for p in sorted(played, key=lambda p: -p.totals["pts"] / p.totals["jj"]):
        t = p.totals
        rows.append({"grupo": "A", "num": p.num, "name": p.name, "jj": str(t["jj"]),
                     "pts": str(t["pts"]), "pct1": avg(t["pts"], t["jj"]), "reb": str(t["reb"]),
                     "pct2": avg(t["reb"], t["jj"]), "ast": str(t["ast"]),
                     "pct3": avg(t["ast"], t["jj"])})
    total = {k: sum(p.totals[k] for p in team.players) for k in ("pts", "reb", "ast")}
    rows.append({"grupo": "A", "num": "999", "name": "TOTAL EQUIPO", "jj": str(games_played),
                 "pts": str(total["pts"]), "pct1": avg(total["pts"], games_played),
                 "reb": str(total["reb"]), "pct2": avg(total["reb"], games_played),
                 "ast": str(total["ast"]), "pct3": avg(total["ast"], games_played),
                 "pct4": f"{100 * team.fgm / team.fga:.1f}" if team.fga else "0",
                 "pct5": f"{100 * team.fg3m / team.fg3a:.1f}" if team.fg3a else "0"})
    return rows


def roster(team, pictures):
    rows = []
    for p in team.players:
        row = {"grupo": "A", "st": 1 if p.active else 0, "n": p.first, "a": p.last, "num": p.num,
               "pos": p.pos, "alt": f"{p.height // 100}.{p.height % 100:02d}", "img": "", "ww": 0,
               "hh": 0}
        if p.photo:
            name = f"p_{team.ioc}_{p.num}.jpg"
            pictures.add(name, *PHOTO, "player", p.num, p.last, team.color, team.color2,
                         team.color1)
            row.update({"img": name, "ww": PHOTO[0], "hh": PHOTO[1]})
        rows.append(row)
    return rows


def team_page(team, games, record, latest_story, pictures):
    own = [g for g in games if team in (g.visitor, g.home)]
    next_game = next((g for g in own if g.state == "future"), None)
    cal = []
    for i, g in enumerate(own):
        vs, hs = score_texts(g)
        cal.append({"grupo": 1 if g.scored else 2, "d": i + 1, "f": date(g.day, "%-d %^b"),
                    "t": {"final": "FINAL", "live": "EN VIVO"}.get(g.state, g.time),
                    "v": g.visitor.ioc,
                    "h": g.home.ioc, "vs": vs, "hs": hs, "n": 1 if g is next_game else 0,
                    "nr": g.nr})
    hurt = [p for p in team.players if not p.active]
    msg = (f"Baja: {hurt[0].name} (lesión de tobillo), fuera de las canchas tres semanas."
           if hurt else "")
    return {"nr": team.nr, "descrip": team.name, "name": team.short, "nick2": team.nick2,
            "ioc": team.ioc, "color": team.color, "win": str(record["win"]),
            "lose": str(record["lose"]), "coach": team.coach,
            "stats": team_stats(team, record["win"] + record["lose"]),
            "roster": roster(team, pictures), "msg": msg, "cmsg": "#f1c40f", "cal": cal,
            "grupo": ["RESULTADOS", "PRÓXIMOS JUEGOS"],
            "dias": [date(g.day, "%^a") for g in own],
            "news": [related_item(latest_story)] if latest_story else [],
            "ads": 1, "adsOrder": 2, "adsImg": "ad_banner.png", "aw": BANNER[0], "ah": BANNER[1],
            "aurl": "https://www.ligakorva.example/patrocinadores/seguros-faro"}


def ordered_standings(teams, table):
    groups = []
    for team in teams:
        if team.group not in groups:
            groups.append(team.group)
    out = []
    for group in groups:
        rows = [table[t.ioc] for t in teams if t.group == group]
        rows.sort(key=lambda r: (-(r["win"] / max(1, r["win"] + r["lose"])), -r["win"], -r["diff"]))
        out.append((group, rows))
    return out


def standings_doc(teams, table):
    rows = []
    for group, group_rows in ordered_standings(teams, table):
        for pos, r in enumerate(group_rows, 1):
            t = r["team"]
            rows.append({"grupo": group, "pos": str(pos), "ioc": t.ioc, "nr": t.nr,
                         "win": str(r["win"]), "lose": str(r["lose"]),
                         "pct": pct3(r["win"], r["lose"]), "hwin": str(r["hwin"]),
                         "hlose": str(r["hlose"]), "vwin": str(r["vwin"]),
                         "vlose": str(r["vlose"])})
    return {"standing": rows, "ads": 1, "adsImg": "ad_banner.png", "aw": BANNER[0],
            "ah": BANNER[1], "aurl": "https://www.ligakorva.example/patrocinadores/seguros-faro"}


def leader_rows(teams):
    """The five best averages in points, rebounds and assists (at least five games)."""
    players = [(p, t) for t in teams for p in t.players if p.totals["jj"] >= 5]
    rows, best = [], {}
    for code, key in (("P", "pts"), ("R", "reb"), ("A", "ast")):
        ranked = sorted(players, key=lambda pt: -pt[0].totals[key] / pt[0].totals["jj"])[:5]
        best[code] = {"player": ranked[0][0], "team": ranked[0][1],
                      "avg": avg(ranked[0][0].totals[key], ranked[0][0].totals["jj"])}
        for pos, (p, t) in enumerate(ranked, 1):
            rows.append({"grupo": code, "pos": str(pos), "ioc": t.ioc, "name": p.name,
                         "jj": str(p.totals["jj"]), "num": str(p.totals[key]),
                         "pct": avg(p.totals[key], p.totals["jj"])})
    return rows, best


def days_from_today(day):
    """'Mañana', 'En 3 días': a date as a picture can carry it."""
    return "Mañana" if day == 1 else f"En {day} días"


def live_doc(games, pictures):
    live = [g for g in games if g.live]
    tonight = [g for g in games if g.day == 0 and g.state == "future"]
    upcoming = [g for g in games if 0 < g.day <= 7]
    items = []

    def add(heading, name, title, sub, team, url, nr, is_live, days):
        pictures.add(name, 640, 240, "live", title, sub, team.color if team else "#1f252a",
                     team.color2 if team else "#c8102e")
        items.append({"ma": heading, "img": name, "ww": 640, "hh": 240, "url": url, "nr": nr,
                      "live": "Y" if is_live else "N", "days": days})

    for g in live:
        add("EN VIVO AHORA", f"live_{g.nr}.jpg", f"{g.visitor.ioc} vs {g.home.ioc}",
            "KORVA TV · " + ("3er cuarto" if g.scored else "1er cuarto"), g.home,
            f"{TV}/en-vivo/{g.nr}", g.nr, True, "1")
    add("EN VIVO AHORA", "live_radio.jpg", "RADIO KORVA", "Todos los partidos, en directo", None,
        f"{TV}/radio", "9101", True, "1")
    for g in tonight:
        add("HOY", f"live_{g.nr}.jpg", f"{g.visitor.ioc} vs {g.home.ioc}", f"Hoy · {g.time}", g.home,
            f"{TV}/partido/{g.nr}", g.nr, False, "1")
    for g in upcoming:
        # A picture is drawn once, so its date is told relative to today: it stays true as the
        # served documents move with the calendar.
        add("PRÓXIMAS TRANSMISIONES", f"live_{g.nr}.jpg", f"{g.visitor.ioc} vs {g.home.ioc}",
            f"{days_from_today(g.day)} · {g.time}", g.home, f"{TV}/partido/{g.nr}", g.nr,
            False, "")
    return items


def tickets_doc(games):
    offers = []
    for g in [g for g in games if g.state == "future"][:6]:
        offers.append({"ioc": g.home.ioc, "nr": g.nr, "grupo": f"JORNADA {g.round_no + 1}",
                       # Two short lines beside the row's arrow (the row shows no more): the
                       # match, then the day, the time and the home team's city.
                       "descrip": f"{g.home.short} vs {g.visitor.short}\n"
                                  f"{date(g.day, '%a %-d %b')}, {g.time} · {g.home.city}",
                       "url": f"{TICKETS}/juego/{g.nr}"})
    offers[1]["descrip"] = "AGOTADO · " + offers[1]["descrip"]
    offers[1]["url"] = ""
    first = next(g for g in games if g.state == "future").home
    offers.append({"ioc": first.ioc, "nr": "9201", "grupo": "ABONOS",
                   "descrip": f"Abono de {first.the}\n"
                              "Segunda vuelta desde 45 €",
                   "url": f"{TICKETS}/abonos"})
    offers.append({"ioc": "HAL", "nr": "9202", "grupo": "ESPECIAL",
                   "descrip": "Juego de Estrellas\nPreventa para abonados",
                   "url": f"{TICKETS}/juego-de-estrellas"})
    return offers
