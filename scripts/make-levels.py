#!/usr/bin/env python3
"""Writes the twelve level scenes and the build list from the level table below.

The table is the design: each level is a run of stretches along the track, and each stretch places rows of
enemies at a spacing, in some lanes, of some kinds. Placement inside a stretch is drawn from a random source
seeded by the level number, so the same table always gives the same scenes. After changing the table, run
this script, then `turretgrid --balance --levels 12 --seeds 20` to see what the change did to the curve.

    scripts/make-levels.py [assets-dir]
"""

import argparse
import json
import random
from pathlib import Path

LANES = (-2, 0, 2)
PLATFORM_SPEED = 3  # units per second: the platform's drive to the finish line
BOSS_BEHIND_LINE = 12

# Enemy kinds: prefab, health (for the comment) and a short name for the scene's object names.
KINDS = {
    "walker": ("prefabs/enemies/enemy.json", "Enemy"),
    "runner": ("prefabs/enemies/enemy_runner.json", "EnemyRunner"),
    "tough": ("prefabs/enemies/enemy_tough.json", "EnemyTough"),
    "shield": ("prefabs/enemies/enemy_shielded.json", "EnemyShielded"),
    "brute": ("prefabs/enemies/enemy_brute.json", "EnemyBrute"),
}

# Lane choices of a row: "mid" the middle lane only, "one" a random lane, "two" two random lanes, "all" all three.
# A stretch: (from z, to z, spacing between rows, lanes, {kind: weight}).
# A boss: (health, speed) or, for a pair, ("pair", health each, speed).
LEVELS = [
    dict(note="a few single-shot walkers in the middle lane: the three turrets handle them alone",
         finish=100, boss=(18, 0.8),
         stretches=[(40, 88, 9, "mid", {"walker": 1})]),
    dict(note="walkers in every lane and a boss that three turrets cannot stop in time: buy a turret",
         finish=106, boss=(75, 0.9),
         stretches=[(30, 60, 6, "one", {"walker": 1}), (64, 68, 3, "mid", {"tough": 1}), (72, 96, 5, "two", {"walker": 1})]),
    dict(note="tough walkers on the flanks and a stronger boss: a merged turret starts to pay",
         finish=112, boss=(85, 0.9),
         stretches=[(28, 60, 5, "two", {"walker": 3, "tough": 1}), (64, 102, 5, "two", {"walker": 2, "tough": 1})]),
    dict(note="the first runners dash in before the turrets have a second look",
         finish=118, boss=(95, 1.0),
         stretches=[(26, 60, 5, "two", {"walker": 2, "runner": 1}), (64, 108, 4.5, "two", {"walker": 2, "tough": 1, "runner": 1})]),
    dict(note="the first brutes: six bullets each, in the middle lane",
         finish=124, boss=(115, 1.0),
         stretches=[(26, 64, 4.2, "all", {"walker": 3, "tough": 1, "runner": 1}), (68, 74, 3, "mid", {"brute": 1}),
                    (78, 114, 4.5, "all", {"walker": 3, "tough": 1})]),
    dict(note="shielded walkers soak a lane's fire while runners slip past on the flanks",
         finish=130, boss=(125, 1.05),
         stretches=[(24, 62, 4.3, "all", {"walker": 3, "tough": 1, "runner": 1}), (66, 72, 6, "one", {"shield": 1}),
                    (76, 120, 4.5, "all", {"walker": 2, "tough": 1, "runner": 1})]),
    dict(note="a pair of bosses at the end, one on each flank: the middle lane cannot reach them",
         finish=136, boss=("pair", 52, 1.0),
         stretches=[(24, 70, 3.7, "all", {"walker": 3, "tough": 1, "runner": 1}),
                    (74, 126, 4.5, "two", {"walker": 2, "tough": 2, "brute": 1})]),
    dict(note="brute packs among walkers and runners in every lane",
         finish=142, boss=(140, 1.1),
         stretches=[(24, 66, 3.6, "all", {"walker": 3, "tough": 1, "runner": 1}),
                    (70, 132, 4.5, "all", {"walker": 2, "tough": 2, "brute": 1, "runner": 1})]),
    dict(note="shield walls: a shielded row across every lane, then a crowd behind it",
         finish=148, boss=(145, 1.1),
         stretches=[(24, 68, 3.75, "all", {"walker": 3, "tough": 1, "runner": 1}), (72, 74, 3, "all", {"shield": 1}),
                    (78, 138, 4.2, "all", {"walker": 2, "tough": 2, "brute": 1, "runner": 1})]),
    dict(note="the twin bosses again, tougher, after a long run of brutes among the crowd",
         finish=154, boss=("pair", 58, 1.05),
         stretches=[(24, 72, 3.9, "all", {"walker": 3, "tough": 1, "runner": 1}),
                    (76, 144, 4.4, "all", {"walker": 4, "tough": 2, "brute": 1, "runner": 1})]),
    dict(note="every kind at once, packed close from the start",
         finish=160, boss=(155, 1.15),
         stretches=[(24, 74, 3.5, "all", {"walker": 3, "tough": 1, "runner": 1}),
                    (78, 150, 4.1, "all", {"walker": 2, "tough": 2, "brute": 1, "shield": 1, "runner": 1})]),
    dict(note="the last level: the longest, densest run of the game and a boss of a hundred and seventy-five hits",
         finish=166, boss=(175, 1.2),
         stretches=[(24, 76, 3.2, "all", {"walker": 3, "tough": 1, "runner": 1}),
                    (80, 156, 3.6, "all", {"walker": 2, "tough": 2, "brute": 1, "shield": 1, "runner": 1})]),
]


def lanes_of_row(mode, rng):
    if mode == "mid":
        return [0]
    if mode == "one":
        return [rng.choice(LANES)]
    if mode == "two":
        return sorted(rng.sample(LANES, 2))
    return list(LANES)


def enemies_of(level_number, level):
    rng = random.Random(level_number)
    placed = []
    for start, end, spacing, mode, weights in level["stretches"]:
        kinds = list(weights)
        z = float(start)
        while z <= end + 1e-6:
            for lane in lanes_of_row(mode, rng):
                kind = rng.choices(kinds, [weights[k] for k in kinds])[0]
                placed.append((kind, lane, round(z, 2)))
            z += spacing
    return placed


def obj(**fields):
    return json.dumps(fields, separators=(", ", ": "))


def boss_objects(level):
    boss = level["boss"]
    z = level["finish"] + BOSS_BEHIND_LINE
    if boss[0] == "pair":
        _, health, speed = boss
        bosses = [("boss", "prefabs/boss_twin.json", "Boss Left", -2, health, speed),
                  ("boss2", "prefabs/boss_twin.json", "Boss Right", 2, health, speed)]
    else:
        health, speed = boss
        bosses = [("boss", "prefabs/boss.json", "Boss", 0, health, speed)]
    lines = []
    for oid, prefab, name, x, health, speed in bosses:
        lines.append("    " + obj(id=oid, prefab=prefab, name=name,
                                  transform={"position": [x, 0, z], "rotation": [0, 180, 0]},
                                  overrides=[{"path": "", "component": "EnemyBoss",
                                              "fields": {"_currentHealth": health, "_maximumHealth": health, "_speed": speed}},
                                             {"path": "HealthBar", "component": "BossHealthBar",
                                              "fields": {"_mainCamera": "#player/Camera Rig/Main Camera"}}]))
    return lines


def scene_text(number, level):
    finish = level["finish"]
    enemies = enemies_of(number, level)
    length = finish + BOSS_BEHIND_LINE + 40
    centre = length / 2 - 20
    seconds = finish / PLATFORM_SPEED
    head = [
        f"// Level {number}: {level['note']}. The platform drives {finish} units ({seconds:.0f} s) to the finish line;",
        f"// {len(enemies)} enemies stand in the turret lanes. Written by scripts/make-levels.py: change the table there.",
        "{",
        f'  "name": "Level{number}",',
        '  "objects": [',
    ]
    body = [
        "    " + obj(id="levelStart", name="Level Start", components=[{"type": "LevelStartOnFirstTouch"}]),
        "    " + obj(id="player", prefab="prefabs/player_platform.json", name="Player Platform",
                    transform={"position": [0, 0, 0]}),
    ]
    for i, x in enumerate(LANES, start=1):
        body.append("    " + obj(id=f"turret{i}", prefab="prefabs/turrets/turret_tier_1.json", parent="player/Turrets",
                                 transform={"position": [x, 0, -3]}))
    zs = [z for _, _, z in enemies]
    body.append("    " + obj(id="level", name="Level", components=[{"type": "Level", "fields": {
        "_path": "#track", "_enemyCount": len(enemies), "_enemy": "@prefabs/enemies/enemy.json",
        "_minEnemyStartPosition": min(zs), "_maxEnemyStartPosition": max(zs), "_maxOffsetBlend": 2}}]))
    # The ground takes the level's look; the water of the look lies beside it.
    body.append("    " + obj(id="ground", name="Ground", transform={"position": [0, -0.5, centre], "scale": [20, 1, length]},
                             components=[{"type": "MeshRenderer", "fields": {"mesh": "Cube", "sharedMaterial": "@materials/ground.json"}},
                                         {"type": "RecieveMaterialFromVisualSettings"}]))
    body.append("    " + obj(id="track", name="Track", transform={"position": [0, -0.45, centre], "scale": [8, 1, length]},
                             components=[{"type": "MeshRenderer", "fields": {"mesh": "Cube", "sharedMaterial": "@materials/track.json"}}]))
    for i, (kind, lane, z) in enumerate(enemies, start=1):
        prefab, name = KINDS[kind]
        body.append("    " + obj(id=f"enemy{i}", prefab=prefab, name=f"{name} {i}",
                                 transform={"position": [lane, 0, z], "rotation": [0, 180, 0]}))
    body.append("    " + obj(id="finish", prefab="prefabs/finish_line.json", name="Finish Line",
                             transform={"position": [0, 0, finish]}))
    body.extend(boss_objects(level))
    return "\n".join(head + [",\n".join(body), "  ]", "}", ""])


def main():
    parser = argparse.ArgumentParser(description="Writes the level scenes and build.json from the level table.")
    parser.add_argument("assets", nargs="?", type=Path,
                        default=Path(__file__).resolve().parent.parent / "assets",
                        help="the game's data folder (default: the repository's assets/)")
    assets = parser.parse_args().assets
    if not (assets / "scenes").is_dir():
        parser.error(f"{assets}: no scenes/ folder, so this is not the game's data folder")
    scenes = ["scenes/main.json"]
    for number, level in enumerate(LEVELS, start=1):
        path = assets / "scenes" / f"level_{number}.json"
        path.write_text(scene_text(number, level))
        scenes.append(f"scenes/level_{number}.json")
    build = "// Scenes in build order: the main scene first, then the levels in play order.\n"
    build += json.dumps({"scenes": scenes}, separators=(", ", ": ")).replace("{", "{ ", 1)[:-1] + " }\n"
    (assets / "build.json").write_text(build)


if __name__ == "__main__":
    main()
