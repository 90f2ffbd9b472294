"""Documents of the home side: home feed, news, playlist, teams, settings, sister pages."""
import random

from common import SITE, YOUTUBE, date, photo
from model import TODAY_ROUND
from docs_games import CARD, home_game, news_item
from stories import page

HERO = (750, 480)
THUMB = (200, 200)
AD_HOME = (640, 200)


def video_id(rng):
    chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-"
    return "".join(rng.choice(chars) for _ in range(11))


def playlist(games, teams, pictures):
    """Playlist entries in the shape of YouTube's playlist-item listing, and the game videos."""
    rng = random.Random(77)
    final = [g for g in games if g.state == "final"][::-1]
    hal = next(t for t in teams if t.ioc == "HAL")
    entries = [(f"Resumen: {g.visitor.short} {g.vscore} - {g.hscore} {g.home.short}",
                f"Lo mejor del partido de la jornada {g.round_no + 1}.", g.day, g, g.home)
               for g in final[:4]]
    entries.insert(2, (f"Top 10 jugadas de la jornada {TODAY_ROUND + 1}", "Mates, tapones y triples sobre la "
                       "bocina.", -1, None, None))
    entries += [("Juego de Estrellas: así puedes votar", "Elige a los quintetos desde la app.",
                 -2, None, None),
                (f"Entrevista: {hal.coach}", "El técnico de los Halcones, a fondo.", -5, None, hal),
                ("Los mejores mates del mes", "Una selección para no perderse.", -8, None, None)]
    items, videos = [], {}
    for position, (title, description, day, game, team) in enumerate(entries):
        vid = video_id(rng)
        c1, c2 = (team.color, team.color2) if team else ("#3c1053", "#f7971e")
        d = pictures.add(f"yt_{vid}_d.jpg", 120, 90, "video", title, "", c1, c2)
        m = pictures.add(f"yt_{vid}_m.jpg", 320, 180, "video", title, "LIGA KORVA TV", c1, c2)
        published = date(day, "%Y-%m-%dT22:30:00Z")
        items.append({
            "kind": "youtube#playlistItem", "etag": f"e{vid}", "id": f"UExLT1JWQS{vid}",
            "snippet": {
                "publishedAt": published, "channelId": "UCkorvaLigaOficial00001",
                "title": title, "description": description,
                "thumbnails": {"default": {"url": photo(d), "width": 120, "height": 90},
                               "medium": {"url": photo(m), "width": 320, "height": 180}},
                "channelTitle": "Liga KORVA", "playlistId": "PLkorvaDestacados2024",
                "position": position, "resourceId": {"kind": "youtube#video", "videoId": vid},
                "videoOwnerChannelTitle": "Liga KORVA",
                "videoOwnerChannelId": "UCkorvaLigaOficial00001"},
            "contentDetails": {"videoId": vid, "videoPublishedAt": published}})
        if game:
            videos[game.nr] = {"medium": m, "watch": f"{YOUTUBE}/watch?v={vid}"}
    # A video made private keeps its place in the list but loses its thumbnails.
    hidden = video_id(rng)
    items.insert(5, {"kind": "youtube#playlistItem", "etag": f"e{hidden}",
                     "id": f"UExLT1JWQS{hidden}",
                     "snippet": {"publishedAt": date(-3, "%Y-%m-%dT20:00:00Z"),
                                 "channelId": "UCkorvaLigaOficial00001", "title": "Private video",
                                 "description": "This video is private.", "thumbnails": {},
                                 "channelTitle": "Liga KORVA", "playlistId": "PLkorvaDestacados2024",
                                 "position": 5,
                                 "resourceId": {"kind": "youtube#video", "videoId": hidden}},
                     "contentDetails": {"videoId": hidden}})
    for position, item in enumerate(items):
        item["snippet"]["position"] = position
    doc = {"kind": "youtube#playlistItemListResponse", "etag": "korvaPlaylistDemo",
           "items": items, "pageInfo": {"totalResults": len(items), "resultsPerPage": 50}}
    return doc, videos


def polls():
    plain = {"tipo": "P", "nr": "9001", "url": "", "img": "", "ww": CARD[0], "hh": CARD[1],
             "descrip": "¿Quién ganará la Liga KORVA esta temporada?", "p1": "Jaguares de Río Claro",
             "p2": "Toros del Norte", "p3": "Guerreros de Costa Brava",
             "p4": "Otro equipo", "v1": 412, "v2": 388, "v3": 251, "v4": 97}
    picture = {"tipo": "K", "nr": "9002", "url": "", "img": "k_9002.jpg", "ww": 640, "hh": 640,
               "head": "JUEGO DE ESTRELLAS", "descrip": "¿Quién gana el concurso de mates?",
               "p1": "Equipo Norte", "p2": "Equipo Sur", "p3": "", "p4": "", "v1": 530, "v2": 474,
               "v3": 0, "v4": 0, "st": "Y", "c1": "#0b3d91", "c2": "#000000", "c3": "#ffffff",
               "c4": "#ffffff", "exp": "La votación cierra el domingo a las 23:59"}
    return plain, picture


def home(games, stories, hero, pictures):
    by_nr = {s["nr"]: s for s in stories}
    today = [g for g in games if g.day in (-1, 0)]
    plain, picture = polls()
    pictures.add("k_9002.jpg", 640, 640, "poll", "CONCURSO DE MATES", "", "#0b3d91", "#f7971e")
    matchday = TODAY_ROUND + 1
    pictures.add(f"v_jornada{matchday}.jpg", *CARD, "story", f"RESUMEN JORNADA {matchday}", "VIDEO",
                 "#8b0000",
                 "#ffd200")
    pictures.add("f_aficion.jpg", 640, 427, "story", "LA AFICIÓN", "FOTO DEL DÍA", "#005f87",
                 "#7fdbff")
    pictures.add("e_youtube.jpg", *CARD, "story", "KORVA TV EN YOUTUBE", "EN DIRECTO", "#1f252a",
                 "#e74c3c")
    for nr in ("109", "114"):
        s = by_nr[nr]
        pictures.add(f"w200_{s['img']}", *THUMB, "thumb", s["head"], "", *s["colors"])

    def card(nr, tipo="N"):
        item = news_item(by_nr[nr])
        item["tipo"] = tipo
        return item

    def small(nr):
        s = by_nr[nr]
        return {"tipo": "Z", "nr": s["nr"], "url": s["url"], "img0": s["img"], "ww": THUMB[0],
                "hh": THUMB[1], "head": s["head"], "descrip": s["title"]}

    news = [card("108"), plain, card("113"),
            {"tipo": "V", "nr": "9301",
             "url": f"https://media.ligakorva.example/videos/jornada-{matchday}.mp4",
             "img": f"v_jornada{matchday}.jpg", "ww": CARD[0], "hh": CARD[1],
             "descrip": f"Resumen de la jornada {matchday}"},
            {"tipo": "F", "nr": "9302", "url": "", "img": "f_aficion.jpg", "ww": 640, "hh": 427,
             "head": "FOTO DEL DÍA", "descrip": "La afición de Bahía Azul, récord de la temporada"},
            {"tipo": "T", "nr": "0", "url": "#f7971e", "img": "", "ww": CARD[0], "hh": 34,
             "descrip": "MÁS NOTICIAS"},
            small("109"), small("114"), picture,
            {"tipo": "E", "nr": "9303", "url": f"{YOUTUBE}/@ligakorva/live", "img": "e_youtube.jpg",
             "ww": CARD[0], "hh": CARD[1], "descrip": "YOUTUBE", "live": "Y"},
            card("107"), card("115")]
    boxsc = next(g for g in games if g.day == 0 and g.state == "final")
    return {
        "ver": "V24", "nm": 20, "ng": 24, "ntime": 4000, "ext": 1, "live": "Y",
        "hoy": date(0, "%Y-%m-%d"), "pcolor1": "#c8102e", "pcolor2": "#f7971e",
        "pcolor3": "#7fdbff", "mod": "demo", "isAlert": 0, "animformat": 2,
        "img": pictures.add(f"hero_{hero['nr']}.jpg", *HERO, "hero", hero["head"], "",
                            *hero["colors"]),
        "ww": HERO[0], "hh": HERO[1], "nr": hero["nr"], "surl": hero["url"],
        "descrip": hero["title"], "head": hero["head"],
        "ads": 1, "adsOrder": 3, "adsImg": "ad_home.png", "aw": AD_HOME[0], "ah": AD_HOME[1],
        "aurl": "https://www.ligakorva.example/patrocinadores/brisa-sport",
        "cal": [home_game(g) for g in today], "news": news,
        "anot": [{"nr": "8001", "title": "Juego de Estrellas",
                  "descrip": "Vota a los quintetos titulares antes del domingo", "type": "HTML1",
                  "url": "1", "sn": "1"},
                 {"nr": "8002",
                  "title": f"Final: {boxsc.visitor.ioc} {boxsc.vscore} - {boxsc.hscore} "
                           f"{boxsc.home.ioc}",
                  "descrip": "Consulta el boxscore completo del partido", "type": "BOXSC",
                  "url": boxsc.nr, "sn": "1"}],
        "aopen": "0", "hnr": hero["nr"], "aweb": [1, 0]}


CATEGORIES = [{"id": "", "name": "Todas las noticias", "nick": "NOTICIAS"},
              {"id": "CRONICAS", "name": "Crónicas", "nick": "Crónicas"},
              {"id": "LIGA", "name": "La liga", "nick": "La liga"},
              {"id": "EQUIPOS", "name": "Equipos", "nick": "Equipos"},
              {"id": "ENTREVISTAS", "name": "Entrevistas", "nick": "Entrevistas"}]


def news_docs(stories, teams):
    """The news list and its variants by category id and by team code."""
    ordered = sorted(stories, key=lambda s: (-s["day"], -int(s["nr"])))
    docs = {"": {"news": [news_item(s) for s in ordered], "cats": CATEGORIES}}
    for cat in CATEGORIES[1:]:
        docs[cat["id"]] = {"news": [news_item(s) for s in ordered if s["cat"] == cat["id"]],
                           "cats": CATEGORIES}
    for t in teams:
        docs[t.ioc] = {"news": [news_item(s) for s in ordered if t.ioc in s["teams"]],
                       "cats": CATEGORIES}
    return docs


def teams_doc(teams):
    return [{"ioc": t.ioc, "descrip": t.name, "nr": t.nr, "grupo": t.group} for t in teams]


def config_doc(teams):
    rows = [{"cod": "KRV1", "nr": "0", "ioc": "KRV", "descrip": "Noticias de la Liga KORVA",
             "grupo": "GENERAL", "tipo": "B", "onoff": 0, "onoff2": 0},
            {"cod": "KRVRES", "nr": "0", "ioc": "KRV", "descrip": "Resultados al final de cada "
             "partido", "grupo": "GENERAL", "tipo": "B", "onoff": 0, "onoff2": 0}]
    # A team's row uses the team code as its topic code, as `fav` does, so that a lit star
    # names a shipped logo for the home screen's favourite button.
    rows += [{"cod": t.ioc, "nr": t.nr, "ioc": t.ioc, "descrip": t.name,
              "grupo": "EQUIPOS", "tipo": "T", "onoff": 0, "onoff2": 0} for t in teams]
    return rows


def sister_pages(pictures):
    """The sister service's notification pages: a default one and one per notification number."""
    allstar = ["<div class=\"head\">JUEGO DE ESTRELLAS</div>",
               "<h1>Elige a los titulares del Juego de Estrellas</h1>",
               f"<div class=\"fecha\">Votaciones abiertas hasta el {date(5, '%A %-d de %B')}</div>",
               "<img class=\"foto\" src=\"{{BASE}}/files/fotos/hero_116.jpg\" alt=\"\">",
               "<p>Cada aficionado puede votar una vez al día por cinco jugadores de cada grupo. "
               "Los más votados serán titulares en Montealto.</p>",
               "<p>El concurso de triples y el de mates se celebran la víspera, con entrada "
               "gratuita para los abonados.</p>",
               f"<a class=\"boton\" href=\"appcall://{SITE}/juego-de-estrellas/votar\">Votar "
               "ahora</a>"]
    campus = ["<div class=\"head\">LIGA KORVA</div>", "<h1>Campus de verano KORVA</h1>",
              "<p>Del 1 al 15 de julio, en Valdoria, Montealto, Bahía Azul, Río Claro y Costa "
              "Brava. Plazas limitadas.</p>",
              f"<a class=\"boton\" href=\"appcall://{SITE}/campus\">Inscribirse</a>"]
    default = ["<div class=\"head\">LIGA KORVA</div>", "<h1>Avisos de la liga</h1>",
               "<p>No hay avisos nuevos. Te avisaremos de los resultados y de las novedades de tu "
               "equipo.</p>"]
    return {None: page("Avisos de la Liga KORVA", "\n".join(default)),
            "1": page("Juego de Estrellas", "\n".join(allstar)),
            "2": page("Campus de verano KORVA", "\n".join(campus))}


VOTE = {"ok": 1, "msg": "Gracias por tu voto"}
