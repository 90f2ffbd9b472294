"""The demo league: teams, rosters, the season's schedule and the simulated results.

Everything is drawn from one seeded generator, so a run always gives the same league.
Days are offsets from today: the documents write them as date placeholders.
"""
import json
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
DEMO = os.path.dirname(HERE)

# Extra facts of the ten teams of league.json, by code.
TEAM_FACTS = {
    "ZEB": ("las", "Ramón Echeverría", "Pabellón Las Rayas", "Las Rayas", "GRUPO NORTE", 84),
    "TOR": ("los", "Marta Villalobos", "Coliseo del Norte", "La Estampida", "GRUPO NORTE", 88),
    "HAL": ("los", "Julián Ferreyra", "Palacio de Montealto", "Los Alados",
            "GRUPO NORTE", 86),
    "LOB": ("los", "Iñaki Arrieta", "Pabellón Municipal de San Ciprián", "La Manada",
            "GRUPO NORTE", 81),
    "PIR": ("los", "Sergio Balmaceda", "Arena Bahía Vieja", "Los Bucaneros", "GRUPO SUR", 83),
    "CON": ("los", "Lucía Carvajal", "Polideportivo Sierra Alta", "Los Reyes del Cielo",
            "GRUPO NORTE", 79),
    "JAG": ("los", "Andrés Quiñones", "Domo Río Claro", "La Selva", "GRUPO SUR", 87),
    "TIB": ("los", "Fabián Montenegro", "Arena Bahía Azul", "Los Escualos", "GRUPO SUR", 85),
    "ATL": ("los", "Elena Sarmiento", "Pabellón Villaverde", "Los Colchoneros", "GRUPO SUR", 80),
    "GUE": ("los", "Hernán Rivadeneira", "Coliseo Costa Brava", "La Legión", "GRUPO SUR", 82),
}

FIRST = ("Javier Mateo Diego Andrés Tomás Nicolás Santiago Alejandro Gabriel Iván Rodrigo Emilio "
         "Joaquín Martín Hugo Óscar Raúl Adrián Bruno Gonzalo Lucas Marcos Pablo Sergio Álvaro "
         "Daniel Fernando Ignacio Julián Rafael Samuel Víctor Cristian Esteban Félix Germán Héctor "
         "Leandro Manuel Ricardo Kevin Jonathan Brandon Elías Ulises Renato Franco Axel Dante "
         "Enzo").split()
LAST = ("Martínez García López Fernández Rodríguez Sánchez Pérez Gómez Díaz Torres Ramírez Flores "
        "Rivera Morales Ortiz Castillo Romero Herrera Medina Aguilar Vargas Castro Ruiz Mendoza "
        "Navarro Domínguez Vega Ríos Soto Delgado Cabrera Campos Guerrero Luna Salazar Peña "
        "Paredes Ibarra Fuentes Carrasco Montoya Escobar Quiroga Bustos Maldonado Valdés Santana "
        "Acosta Benítez Cordero Espinoza Figueroa Gallardo Lozano Miranda Ochoa Palacios Quintana "
        "Roldán Sepúlveda Toledo Urrutia Villalba Zamora Arce Bravo Cáceres Duarte Echeverri "
        "Farías Garrido Hidalgo Jiménez Lagos Molina Núñez Olmedo Prieto Reyes Solís Trujillo "
        "Ugarte Vidal Yáñez Zúñiga Alarcón Barrios Cuevas Durán Estrada Gutiérrez").split()

# Positions of a roster of ten, starters first; (position, height range in cm, points weight,
# rebounds weight, assists weight).
ROLES = [("B", (178, 190), 1.25, 0.5, 2.6), ("E", (188, 197), 1.35, 0.7, 1.2),
         ("A", (196, 203), 1.15, 1.0, 0.8), ("AP", (201, 207), 1.0, 1.5, 0.6),
         ("P", (206, 214), 1.0, 1.9, 0.5), ("B", (178, 190), 0.8, 0.4, 1.8),
         ("E", (188, 197), 0.8, 0.5, 0.8), ("A", (196, 203), 0.7, 0.8, 0.5),
         ("AP", (201, 207), 0.6, 1.1, 0.4), ("P", (206, 214), 0.55, 1.3, 0.3)]

# Four legs of nine rounds, one round a week: one game on the first day and four on the next
# (the days are counted from today, so their weekdays follow it). Round 18
# (index 17) is played yesterday and today, so the season reaches about four months either way.
LEGS = 4
ROUNDS_PER_LEG = 9
TODAY_ROUND = 17
TIMES_SATURDAY = ["20:30"]
TIMES_SUNDAY = ["13:00", "18:30", "20:00", "21:00"]
# A one-day pre-season tournament of eight teams a week before round 1: quarter-finals,
# semi-finals and final, seven short games (four quarters of five minutes) in one arena.
CUP_DAY = -1 + 7 * (0 - TODAY_ROUND) - 7
CUP_TIMES = ["10:00", "11:30", "13:00", "14:30", "17:00", "18:30", "21:00"]
CUP_STAGES = ["CUARTOS DE FINAL"] * 4 + ["SEMIFINAL"] * 2 + ["FINAL"]
CUP_NAME = "TORNEO DE PRETEMPORADA"

class Player:
    def __init__(self, first, last, num, pos, height, weights, active=True, injured_from=None):
        self.first, self.last, self.num, self.pos = first, last, num, pos
        self.height = height
        self.w_pts, self.w_reb, self.w_ast = weights
        self.active = active
        self.injured_from = injured_from   # round from which the player no longer plays
        self.photo = True
        self.totals = {"jj": 0, "pts": 0, "reb": 0, "ast": 0}

    @property
    def name(self):
        return f"{self.first} {self.last}"

    def plays(self, round_no):
        return self.injured_from is None or round_no < self.injured_from


class Team:
    def __init__(self, raw, rng):
        self.nr, self.ioc, self.name = raw["nr"], raw["ioc"], raw["name"]
        self.short, self.city = raw["short"], raw["city"]
        self.color, self.color1, self.color2 = raw["color"], raw["color1"], raw["color2"]
        (self.article, self.coach, self.venue, self.nick2, self.group,
         self.rating) = TEAM_FACTS[self.ioc]
        self.players = []
        self.fga = self.fgm = self.fg3a = self.fg3m = 0

    @property
    def at_venue(self):
        """'el Coliseo del Norte', 'la Arena Bahía Azul'."""
        return ("la " if self.venue.startswith("Arena") else "el ") + self.venue

    @property
    def the(self):
        """'los Toros', 'las Cebras'."""
        return f"{self.article} {self.short}"


class Game:
    def __init__(self, nr, round_no, day, time, visitor, home, slot, venue=None, stage=None):
        self.nr, self.round_no, self.day, self.time = str(nr), round_no, day, time
        self.visitor, self.home, self.slot = visitor, home, slot
        self.venue = venue or home.venue
        self.stage = stage or f"JORNADA {round_no + 1}"
        # "final", "live" (third quarter), "tipoff" (live, no points yet) or "future"
        self.state = "future"
        self.quarters = None       # ([visitor q1..q4], [home q1..q4])
        self.ot = (0, 0)           # visitor and home points in overtime
        self.lines = None          # {"V": [...], "H": [...]} player lines

    @property
    def vscore(self):
        return sum(self.quarters[0]) + self.ot[0] if self.quarters else 0

    @property
    def hscore(self):
        return sum(self.quarters[1]) + self.ot[1] if self.quarters else 0

    @property
    def scored(self):
        return self.state in ("final", "live")

    @property
    def live(self):
        return self.state in ("live", "tipoff")

    def winner_loser(self):
        if self.vscore > self.hscore:
            return self.visitor, self.home, self.vscore, self.hscore
        return self.home, self.visitor, self.hscore, self.vscore


def load_teams(rng):
    with open(os.path.join(DEMO, "league.json"), encoding="utf-8") as f:
        raw = json.load(f)
    teams = [Team(t, rng) for t in raw["teams"]]
    used = set()
    for team in teams:
        numbers = rng.sample([0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 20, 21, 22,
                              23, 24, 30, 31, 32, 33, 34, 35, 41, 44, 55], 10)
        for i, (pos, (lo, hi), wp, wr, wa) in enumerate(ROLES):
            while True:
                first, last = rng.choice(FIRST), rng.choice(LAST)
                if (first, last) not in used:
                    used.add((first, last))
                    break
            height = rng.randint(lo, hi)
            team.players.append(Player(first, last, str(numbers[i]), pos, height,
                                       (wp * rng.uniform(0.8, 1.25), wr, wa)))
        # Two players of each team have no photo yet.
        for p in rng.sample(team.players[5:], 2):
            p.photo = False
    # One player with a long name, as leagues have them.
    long = next(t for t in teams if t.ioc == "TIB").players[1]
    long.first, long.last = "Juan Sebastián", "Valderrama"
    # Four teams have a bench player out injured since round 4.
    for team in teams[1::3]:
        hurt = team.players[6 + int(team.nr) % 3]
        hurt.active, hurt.injured_from = False, 4
    return teams


def schedule(teams):
    """Circle method for the first leg; the legs after it alternate home and away."""
    n = len(teams)
    order = list(range(n))
    first_leg = []
    for r in range(n - 1):
        pairs = []
        for i in range(n // 2):
            a, b = order[i], order[n - 1 - i]
            pairs.append((a, b) if (r + i) % 2 == 0 else (b, a))
        first_leg.append(pairs)
        order = [order[0]] + [order[-1]] + order[1:-1]
    # Home court goes to the team with fewer home games so far, then to last round's visitor.
    homes, last_home = [0] * n, [False] * n
    balanced = []
    for pairs in first_leg:
        fixed = []
        for a, b in pairs:
            v, h = (b, a) if (homes[a], last_home[a]) < (homes[b], last_home[b]) else (a, b)
            homes[h] += 1
            last_home[h], last_home[v] = True, False
            fixed.append((v, h))
        balanced.append(fixed)
    rounds = [fixed if leg % 2 == 0 else [(h, v) for v, h in fixed]
              for leg in range(LEGS) for fixed in balanced]
    games = []
    for r, pairs in enumerate(rounds):
        saturday = -1 + 7 * (r - TODAY_ROUND)
        for k, (v, h) in enumerate(pairs):
            day = saturday if k < 1 else saturday + 1
            time = TIMES_SATURDAY[k] if k < 1 else TIMES_SUNDAY[k - 1]
            games.append(Game(1001 + 5 * r + k, r, day, time, teams[v], teams[h], k))
    return games


def split(total, weights, rng, jitter=0.35):
    """Whole numbers summing to total, in proportion to jittered weights."""
    w = [max(0.0, x) * rng.uniform(1 - jitter, 1 + jitter) for x in weights]
    s = sum(w) or 1.0
    raw = [total * x / s for x in w]
    out = [int(x) for x in raw]
    rest = sorted(range(len(raw)), key=lambda i: raw[i] - out[i], reverse=True)
    for i in rest[: total - sum(out)]:
        out[i] += 1
    return out


def shooting(points, rng):
    """Made and attempted two- and three-point shots and free throws for a points total."""
    fg3 = rng.randint(0, points // 6) if points >= 3 else 0
    ft = rng.randint(0, min(8, points - 3 * fg3))
    if (points - 3 * fg3 - ft) % 2:
        ft = ft + 1 if ft + 1 <= points - 3 * fg3 else ft - 1
    fg2 = (points - 3 * fg3 - ft) // 2
    fga2 = fg2 + int(round(fg2 * rng.uniform(0.7, 1.2)))
    fga3 = fg3 + int(round(fg3 * rng.uniform(1.1, 1.8))) + (rng.randint(0, 1) if fg3 == 0 else 0)
    fta = ft + int(round(ft * rng.uniform(0.1, 0.4)))
    return {"fg2": fg2, "fga2": fga2, "fg3": fg3, "fga3": fga3, "ft": ft, "fta": fta}


def player_lines(team, round_no, score, minutes_total, rng):
    players = [p for p in team.players if p.plays(round_no)]
    starters, bench = players[:5], players[5:]
    minutes = [rng.randint(26, 33) * minutes_total // 200 for _ in starters]
    rest = minutes_total - sum(minutes)
    minutes += split(rest, [1.0 + 0.3 * (len(bench) - i) for i in range(len(bench))], rng, 0.5)
    rebounds = rng.randint(32, 44) * minutes_total // 200
    assists = rng.randint(13, 23) * minutes_total // 200
    pts = split(score, [p.w_pts * m for p, m in zip(players, minutes)], rng)
    reb = split(rebounds, [p.w_reb * m for p, m in zip(players, minutes)], rng)
    ast = split(assists, [p.w_ast * m for p, m in zip(players, minutes)], rng)
    lines = []
    for i, p in enumerate(players):
        line = {"player": p, "starter": i < 5, "min": minutes[i], "pts": pts[i], "reb": reb[i],
                "ast": ast[i]}
        line.update(shooting(pts[i], rng))
        lines.append(line)
    return lines


def quarters(total, rng):
    return split(total, [1, 1, 1, 1], rng, 0.18)


def play(g, rng, minutes=200):
    """Scores and player lines of a game; `minutes` is the team's playing time (200 a game)."""
    scale = minutes / 200
    vs = int(round(rng.gauss((g.visitor.rating - 1.5) * scale, 8 * scale)))
    hs = int(round(rng.gauss((g.home.rating + 1.5) * scale, 8 * scale)))
    vs, hs = max(int(62 * scale), min(116, vs)), max(int(62 * scale), min(116, hs))
    if vs == hs:
        hs += rng.choice([-3, -2, 2, 3])
    vq, hq = quarters(vs, rng), quarters(hs, rng)
    if g.state == "live":
        vq[3] = hq[3] = 0
        minutes = minutes * 3 // 4
    g.quarters = (vq, hq)
    round_no = max(0, g.round_no)
    g.lines = {"V": player_lines(g.visitor, round_no, sum(vq), minutes, rng),
               "H": player_lines(g.home, round_no, sum(hq), minutes, rng)}


def overtime(g):
    """The game tied at 100 after a high fourth quarter; five more minutes decided it, for the
    same winner, so that the strip shows three-digit scores and the box score a total beyond its
    quarters. Its own random generator leaves the other games as they were."""
    rng = random.Random(int(g.nr))
    home_won = g.hscore > g.vscore
    vq, hq = g.quarters
    vq[3] += 100 - sum(vq)
    hq[3] += 100 - sum(hq)
    g.ot = (9, 12) if home_won else (12, 9)
    round_no = max(0, g.round_no)
    g.lines = {"V": player_lines(g.visitor, round_no, g.vscore, 225, rng),
               "H": player_lines(g.home, round_no, g.hscore, 225, rng)}


def simulate(games, rng):
    """Plays every game up to today's 13:00 game; today's 18:30 game is in its third quarter and
    the 20:00 game has just tipped off."""
    for g in games:
        if g.day < 0 or (g.day == 0 and g.slot == 1):
            g.state = "final"
        elif g.day == 0 and g.slot == 2:
            g.state = "live"
        elif g.day == 0 and g.slot == 3:
            g.state = "tipoff"
            continue
        else:
            continue
        play(g, rng)
        if g.state == "final" and g.day == -1 and g.slot == 0:
            overtime(g)
        if g.state == "final":
            for side, team in (("V", g.visitor), ("H", g.home)):
                for line in g.lines[side]:
                    t = line["player"].totals
                    t["jj"] += 1
                    for key in ("pts", "reb", "ast"):
                        t[key] += line[key]
                    team.fgm += line["fg2"] + line["fg3"]
                    team.fga += line["fga2"] + line["fga3"]
                    team.fg3m += line["fg3"]
                    team.fg3a += line["fga3"]


def cup(teams, rng):
    """The pre-season tournament: the eight best-rated teams, seeded 1-8, 4-5, 2-7, 3-6, the
    better seed at home; the winners meet in the semi-finals and the final. Its games count in
    no standings or statistics."""
    seeds = sorted(teams, key=lambda t: -t.rating)[:8]
    venue = next(t for t in teams if t.ioc == "HAL").venue
    games = []

    def game(visitor, home):
        k = len(games)
        g = Game(1201 + k, -1, CUP_DAY, CUP_TIMES[k], visitor, home, k, venue,
                 f"{CUP_NAME} · {CUP_STAGES[k]}")
        g.state = "final"
        play(g, rng, minutes=100)
        games.append(g)
        return g.winner_loser()[0]

    def paired(a, b):
        """The better seed at home."""
        return (b, a) if seeds.index(a) < seeds.index(b) else (a, b)

    quarter = [game(*paired(seeds[i], seeds[j])) for i, j in ((0, 7), (3, 4), (1, 6), (2, 5))]
    semi = [game(*paired(quarter[0], quarter[1])), game(*paired(quarter[2], quarter[3]))]
    game(*paired(semi[0], semi[1]))
    return games


def standings(teams, games):
    rows = {t.ioc: {"team": t, "win": 0, "lose": 0, "hwin": 0, "hlose": 0, "vwin": 0, "vlose": 0,
                    "diff": 0, "pf": 0} for t in teams}
    for g in games:
        if g.state != "final":
            continue
        for team, own, other, home in ((g.visitor, g.vscore, g.hscore, False),
                                       (g.home, g.hscore, g.vscore, True)):
            r = rows[team.ioc]
            won = own > other
            r["win" if won else "lose"] += 1
            r[("h" if home else "v") + ("win" if won else "lose")] += 1
            r["diff"] += own - other
            r["pf"] += own
    return rows


def build(seed=2024):
    rng = random.Random(seed)
    teams = load_teams(rng)
    games = schedule(teams)
    simulate(games, rng)
    return teams, games, cup(teams, random.Random(seed + 1)), standings(teams, games)
