"""The league's stories: game reports written from the results, and feature stories."""
from common import MEDIA, SITE, TICKETS, date

QUOTES = [
    "Defendimos como un bloque durante cuarenta minutos y eso marcó la diferencia",
    "Sabíamos que el rebote iba a decidir el partido y el equipo respondió",
    "Estoy orgulloso de cómo reaccionamos cuando el rival apretó en el último cuarto",
    "La afición nos llevó en volandas; jugar así en casa es un privilegio",
    "Todavía tenemos mucho que mejorar, pero esta victoria nos da confianza",
    "Movimos bien el balón y encontramos siempre al jugador liberado",
]
ORDINAL = ["primer", "segundo", "tercer", "último"]


def count(n, singular, plural):
    return f"{n} {singular if n == 1 else plural}"


def cap(text):
    return text[:1].upper() + text[1:]


def slug(text):
    keep = []
    for ch in text.lower():
        ch = {"á": "a", "é": "e", "í": "i", "ó": "o", "ú": "u", "ñ": "n", "ü": "u"}.get(ch, ch)
        keep.append(ch if ch.isalnum() else "-")
    return "-".join(part for part in "".join(keep).split("-") if part)[:60]


def story(nr, day, cat, head, title, paragraphs, teams, summary, style_colors, video=None,
          link=None, game=None, with_title=True, tag=""):
    return {"nr": str(nr), "day": day, "tag": tag, "cat": cat, "head": head, "title": title,
            "paragraphs": paragraphs, "teams": teams, "descrip": summary, "colors": style_colors,
            "video": video, "link": link, "game": game, "with_title": with_title,
            "url": f"{SITE}/noticias/{nr}-{slug(title)}", "img": f"n_{nr}.jpg"}


def top_line(game, side):
    return max(game.lines[side], key=lambda l: (l["pts"], l["reb"]))


def game_report(nr, game, records, rng):
    winner, loser, ws, ls = game.winner_loser()
    wside = "V" if winner is game.visitor else "H"
    lside = "H" if wside == "V" else "V"
    margin = ws - ls
    if margin >= 15:
        title = f"{cap(winner.the)} arrollan a {loser.the} en {game.home.at_venue}"
    elif margin <= 4:
        title = f"{cap(winner.the)} ganan a {loser.the} en un final de infarto"
    else:
        title = f"{cap(winner.the)} vencen a {loser.the} en {game.home.city}"
    best = top_line(game, wside)
    rival = top_line(game, lside)
    wq = game.quarters[0] if wside == "V" else game.quarters[1]
    lq = game.quarters[1] if wside == "V" else game.quarters[0]
    q = max(range(4), key=lambda i: wq[i] - lq[i])
    wr, lr = records[winner.ioc], records[loser.ioc]
    paragraphs = [
        f"{cap(winner.the)} derrotaron {ws}-{ls} a {loser.the} en {game.home.at_venue}, en el "
        f"partido de la jornada {game.round_no + 1} de la Liga KORVA.",
        f"{best['player'].name} fue el mejor de {winner.the} con "
        f"{count(best['pts'], 'punto', 'puntos')}, {count(best['reb'], 'rebote', 'rebotes')} y "
        f"{count(best['ast'], 'asistencia', 'asistencias')} en {best['min']} minutos. Por "
        f"{loser.the}, {rival['player'].name} sumó {rival['pts']} puntos.",
        f"El partido se decidió en el {ORDINAL[q]} cuarto, que {winner.the} ganaron "
        f"{wq[q]}-{lq[q]}.",
        f"«{rng.choice(QUOTES)}», declaró {winner.coach}, entrenador de {winner.the}.",
        f"Con este resultado, {winner.the} quedan con {count(wr[0], 'victoria', 'victorias')} y "
        f"{count(wr[1], 'derrota', 'derrotas')}, "
        f"mientras que {loser.the} se quedan en {lr[0]}-{lr[1]}.",
    ]
    summary = f"{winner.short} {ws} - {ls} {loser.short}: {best['player'].name} anotó {best['pts']}."
    return story(nr, game.day, "CRONICAS", f"CRÓNICA · JORNADA {game.round_no + 1}", title,
                 paragraphs, [winner.ioc, loser.ioc], summary, (winner.color, winner.color2),
                 video=f"{MEDIA}/videos/cronica-{game.nr}.mp4", game=game.nr,
                 tag=f"{game.visitor.ioc} {game.vscore} - {game.hscore} {game.home.ioc}")


def preview(nr, game):
    v, h = game.visitor, game.home
    title = f"{cap(h.the)} reciben esta noche a {v.the}"
    paragraphs = [
        f"{cap(h.the)} y {v.the} cierran hoy la jornada {game.round_no + 1} en {h.at_venue} "
        f"(salto inicial a las {game.time}).",
        f"{h.coach} recupera a todo su plantel, mientras que {v.coach} confía en repetir la buena "
        f"defensa de la última semana.",
        "El partido se transmite en directo por KORVA TV y quedan entradas a la venta en taquilla "
        "y en la web de la liga.",
    ]
    return story(nr, 0, "CRONICAS", f"PREVIA · JORNADA {game.round_no + 1}", title, paragraphs,
                 [h.ioc, v.ioc], f"Previa: {h.short} - {v.short}, hoy a las {game.time}.",
                 (h.color, v.color), link=("Comprar entradas", f"{TICKETS}/juego/{game.nr}"),
                 game=game.nr, tag=f"{v.ioc} vs {h.ioc} · {game.time}")


def features(teams, leaders_pts):
    t = {team.ioc: team for team in teams}
    star = leaders_pts
    return [
        story(110, -6, "EQUIPOS", "LOBOS", "Los Lobos estrenan equipación para la segunda vuelta", [
            "Los Lobos de San Ciprián presentaron su nueva camiseta, gris y azul, que usarán a "
            "partir de la próxima jornada.",
            "El diseño recuerda a las montañas que rodean la ciudad y lleva cosido el escudo del "
            "club fundado hace cuarenta años.",
            f"«Queremos que la afición sienta la camiseta como suya», explicó {t['LOB'].coach}.",
        ], ["LOB"], "Gris y azul: así es la nueva camiseta de los Lobos.",
            (t["LOB"].color, t["LOB"].color2), link=("Tienda oficial", f"{SITE}/tienda/lobos")),
        story(111, -5, "ENTREVISTAS", "ENTREVISTA", f"{t['HAL'].coach}: «En Montealto se juega "
              "con el corazón»", [
            f"El entrenador de los Halcones, {t['HAL'].coach}, repasa la temporada de su equipo, "
            "uno de los más regulares del Grupo Norte.",
            "«Nuestro objetivo sigue siendo el mismo: jugar rápido, compartir el balón y competir "
            "cada noche», asegura.",
            "Sobre el Juego de Estrellas que acogerá su ciudad, afirma que será «una fiesta para "
            "todo el baloncesto del país».",
        ], ["HAL"], "El técnico de los Halcones habla de la temporada.",
            (t["HAL"].color, t["HAL"].color2), video=f"{MEDIA}/videos/entrevista-halcones.mp4"),
        story(112, -4, "EQUIPOS", "TIBURONES", "Récord de asistencia en la Arena Bahía Azul", [
            "Más de 7.800 aficionados llenaron la Arena Bahía Azul, la mejor entrada de la "
            "temporada en la Liga KORVA.",
            "El club prepara nuevas gradas para la segunda vuelta y un sector familiar con "
            "precios reducidos.",
        ], ["TIB"], "7.800 aficionados, la mejor entrada del año.",
            (t["TIB"].color, t["TIB"].color1), with_title=False,
            link=("Entradas de los Tiburones", f"{TICKETS}/tiburones")),
        story(113, -2, "LIGA", "JUGADOR DE LA SEMANA",
              f"{star['player'].name}, jugador de la semana", [
            f"{star['player'].name} ({star['team'].short}) es el jugador de la semana tras "
            f"promediar {star['avg']} puntos por partido.",
            "El reconocimiento lo vota un jurado de periodistas y entrenadores de la liga.",
        ], [star["team"].ioc], f"{star['player'].name} lidera la anotación de la liga.",
            (star["team"].color, star["team"].color2),
            video=f"{MEDIA}/videos/jugador-de-la-semana.mp4"),
        story(114, -3, "LIGA", "LIGA KORVA", "Abren las inscripciones del campus de verano", [
            "La Liga KORVA organiza en julio su campus de verano para chicos y chicas de 8 a 16 "
            "años, en cinco sedes del país.",
            "Los jugadores de los diez equipos participarán en los entrenamientos y en las "
            "charlas sobre hábitos saludables.",
        ], [], "Cinco sedes y plazas limitadas para el campus de julio.", ("#0b3d91", "#f7971e"),
            link=("Inscripciones", f"{SITE}/campus")),
        story(115, -1, "LIGA", "ARBITRAJE", "La liga estrena la revisión en video en los finales "
              "ajustados", [
            "A partir de esta jornada, los árbitros podrán revisar en video las jugadas de los "
            "dos últimos minutos cuando la diferencia sea de cinco puntos o menos.",
            "Cada entrenador tendrá además una solicitud de revisión por partido.",
        ], [], "Los dos últimos minutos, con ayuda del video.", ("#2b2b2b", "#ffd200"),
            link=("Reglamento completo", f"{SITE}/reglamento")),
        story(116, 0, "LIGA", "JUEGO DE ESTRELLAS", "Montealto recibirá el Juego de Estrellas", [
            "El Palacio de los Deportes de Montealto será la sede del Juego de Estrellas de la "
            "Liga KORVA, con el concurso de triples y el de mates.",
            "La afición elige a los quintetos titulares con sus votos en la app hasta el domingo.",
            "Las entradas salen a la venta el lunes a las 10:00.",
        ], [], "La gran fiesta del baloncesto llega a Montealto.", ("#3c1053", "#f7971e"),
            video=f"{MEDIA}/videos/juego-de-estrellas.mp4",
            link=("Comprar entradas", f"{TICKETS}/juego-de-estrellas")),
    ]


STYLE = """body{margin:0;background:#0f0f0f;color:#e6e6e6;font-family:sans-serif;font-size:16px;line-height:1.5}
.head{color:#f7971e;font-size:13px;font-weight:bold;padding:16px 16px 0 16px}
h1{font-size:24px;line-height:1.25;margin:6px 16px 8px 16px;color:#ffffff}
h2{font-size:18px;margin:20px 16px 8px 16px;color:#ffffff}
.fecha{color:#9a9a9a;font-size:13px;margin:0 16px 12px 16px}
img.foto{width:100%;display:block}
p{margin:12px 16px}
a{color:#7fdbff}
a.boton{display:block;margin:16px;padding:12px;background:#c8102e;color:#ffffff;text-align:center;text-decoration:none;font-weight:bold}
a.otro{background:#2b2b2b}
table{border-collapse:collapse;margin:8px 16px;font-size:14px}
td,th{padding:4px 6px;text-align:right;border-bottom:1px solid #333333}
td.n,th.n{text-align:left}"""


def page(title, body):
    return ("<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            f"<title>{title}</title>\n<style>\n{STYLE}\n</style>\n</head>\n<body>\n{body}\n"
            "</body>\n</html>\n")


def story_page(s, related):
    parts = [f"<div class=\"head\">{s['head']}</div>", f"<h1>{s['title']}</h1>",
             f"<div class=\"fecha\">Publicado el {date(s['day'], '%-d de %B de %Y')}</div>",
             f"<img class=\"foto\" src=\"{{{{BASE}}}}/files/fotos/{s['img']}\" alt=\"\">"]
    parts += [f"<p>{p}</p>" for p in s["paragraphs"]]
    if s["video"]:
        parts.append(f"<a class=\"boton\" href=\"appcall://{s['video']}\">Ver el video</a>")
    if s["link"]:
        label, url = s["link"]
        parts.append(f"<a class=\"boton otro\" href=\"appcall://{url}\">{label}</a>")
    if related:
        parts.append("<h2>Más noticias</h2>")
        parts += [f"<p><a href=\"{{{{BASE}}}}/app_krv4/app_not.asp?r={r['nr']}\">{r['title']}</a></p>"
                  for r in related]
    return page(s["title"], "\n".join(parts))


def missing_story_page():
    return page("Liga KORVA", "\n".join([
        "<div class=\"head\">LIGA KORVA</div>", "<h1>Esta noticia ya no está disponible</h1>",
        "<p>Puede que se haya retirado o que el enlace esté incompleto. Encuentra toda la "
        "actualidad de la liga en la sección de noticias.</p>",
        f"<a class=\"boton otro\" href=\"appcall://{SITE}/noticias\">Ir a la web de la liga</a>"]))
