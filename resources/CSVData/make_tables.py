#!/usr/bin/env python3
"""Writes the game's static tables under resources/CSVData/Main/.

The numbers come from the curves below; resources/README.md ("Game data") explains them. Run it
after changing a curve and commit the tables it writes:  python3 resources/CSVData/make_tables.py
Every table gets a second line of column notes, which the game never reads.
"""

import math
import os
import random

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "Main")

CHAPTERS = 6
LEVELS_PER_CHAPTER = 40
THEME_OF_CHAPTER = {1: 1, 2: 1, 3: 1, 4: 2, 5: 2, 6: 2}
BATTLE_POSITIONS_LAID_OUT = {1: 9, 2: 12, 3: 11, 4: 11, 5: 11, 6: 11}
CARD_LEVELS = 10
BUILDER_LEVELS = 15
SPACE_LEVELS = 10
# The monsters of the last chapter have this share of the curve's hit points: the curve assumes
# tower cards at levels 9 and 10 there, while the boxes of a played-through game bring them to
# about level 4, so at full strength its bosses and last levels could be beaten only by luck.
LAST_CHAPTER_HP_SHARE = 0.5


def write(name, header, notes, rows):
    assert len(header) == len(notes), name
    with open(os.path.join(OUT, name + ".csv"), "w", newline="") as f:
        f.write(",".join(header) + "\n")
        f.write(",".join(notes) + "\n")
        for row in rows:
            text = [fmt(v) for v in row]
            assert len(text) == len(header), (name, row)
            assert all("," not in t for t in text), (name, row)
            f.write(",".join(text) + "\n")


def fmt(value):
    if isinstance(value, bool):
        return "TRUE" if value else "FALSE"
    if isinstance(value, float):
        text = ("%.4f" % value).rstrip("0").rstrip(".")
        return text if text not in ("", "-0") else "0"
    return str(value)


def nice(value):
    """Rounds to two significant digits (three above 1000) so prices read like prices."""
    if value < 100:
        return int(round(value))
    digits = 2 if value < 1000 else 3
    scale = 10 ** (int(math.floor(math.log10(value))) - digits + 1)
    return int(round(value / scale) * scale)


def big(value):
    """A big number as (mantissa, units): mantissa below 1000, three decimals."""
    units = 0
    while value >= 1000:
        value /= 1000.0
        units += 1
    return round(value, 3), units


# --- towers ---------------------------------------------------------------------------------------
# type: (attack_type, atk, cooldown, range, dot atk, dot interval, dot time, slow, slow time,
#        radius, crit prob, crit multiple, amplify, amplify time)
TOWERS = {
    1: (1, 10.0, 0.40, 0.42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),             # Doom Cannon
    2: (1, 6.0, 0.90, 0.40, 4.0, 0.5, 3.0, 0, 0, 0, 0, 0, 0, 0),         # Poison Bottle
    3: (1, 7.0, 0.80, 0.40, 0, 0, 0, 0.35, 1.5, 0, 0, 0, 0, 0),          # Ice-Pot
    4: (3, 12.0, 1.20, 0.45, 0, 0, 0, 0, 0, 0.12, 0, 0, 0, 0),           # Arcane Jewelry
    5: (1, 18.0, 1.00, 0.55, 0, 0, 0, 0, 0, 0, 0.20, 2.5, 0, 0),         # Mortal Glove
    6: (1, 8.0, 0.90, 0.40, 0, 0, 0, 0, 0, 0, 0, 0, 0.25, 3.0),          # Purple Chomper
    7: (2, 8.0, 0.70, 0.45, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),               # Threepeater
    8: (4, 9.0, 1.00, 0.30, 0, 0, 0, 0, 0, 0.30, 0, 0, 0, 0),            # Magnet Sunflower
}
CARD_ATK_GROWTH = 1.25  # attack per tower card level


def tower_tables():
    write("TowerBasicData", ["ID", "tower_ID", "tower_type", "tower_rare"],
          ["row", "turret id", "tower type", "rarity"],
          [(t, 1000 + t, t, 1) for t in TOWERS])
    rows = []
    for t, v in TOWERS.items():
        kind, atk, cd, rge, dot, dotf, dott, sd, sdt, rad, crit, critm, amp, ampt = v
        for level in range(1, CARD_LEVELS + 1):
            g = CARD_ATK_GROWTH ** (level - 1)
            a, au = big(atk * g)
            d, du = big(dot * g) if dot else (0, 0)
            up = level - 1
            rows.append((len(rows) + 1, 1000 + t, level, kind, a, au, cd, rge, d, du, dotf, dott,
                         round(sd + 0.01 * up, 2) if sd else 0, sdt, rad, 0,
                         round(crit + 0.01 * up, 2) if crit else 0, critm,
                         round(amp + 0.01 * up, 2) if amp else 0, ampt))
    write("TowerQuality",
          ["ID", "tower_ID", "tower_level", "attack_type", "tower_atk", "tower_atk_units",
           "tower_fpq", "tower_rge", "tower_dot_atk", "tower_dot_atk_units", "tower_dot_fpq",
           "tower_dot_time", "tower_sd", "tower_sd_time", "tower_atk_radius", "tower_bo_time",
           "tower_crit_prob", "tower_crit_multiple", "tower_amplify_dmg",
           "tower_amplify_dmg_time"],
          ["row", "turret id", "card level", "shot kind", "attack", "attack units", "cooldown s",
           "range", "poison tick", "poison units", "tick s", "poison s", "slow share", "slow s",
           "blast radius", "unused", "crit chance", "crit factor", "amplify share", "amplify s"],
          rows)
    write("TowerLevelup", ["tower_rare", "tower_level", "levelup_cost_card", "levelup_cost_currency"],
          ["rarity", "card level reached", "cards", "card currency"],
          [(1, level, 0 if level == 1 else [2, 4, 8, 14, 24, 40, 64, 100, 150][level - 2],
            0 if level == 1 else nice(20 * 1.8 ** (level - 2)))
           for level in range(1, CARD_LEVELS + 1)])
    write("BaseTowerLevelup",
          ["ID", "basetower_level", "buy_tower_level", "levelup_cost_card", "levelup_cost_currency"],
          ["row", "builder level", "level of bought towers", "builder cards", "card currency"],
          [(level, level, level, 0 if level == 1 else 3 * (level - 1),
            0 if level == 1 else nice(50 * 1.7 ** (level - 2)))
           for level in range(1, BUILDER_LEVELS + 1)])
    write("MergeSpaceLevelup",
          ["ID", "mergespace_level", "mergespace_num", "levelup_cost_card", "levelup_cost_currency"],
          ["row", "merge-space level", "merge positions", "space cards", "card currency"],
          [(level, level, 5 + level, 0 if level == 1 else 2 * (level - 1),
            0 if level == 1 else nice(40 * 1.6 ** (level - 2)))
           for level in range(1, SPACE_LEVELS + 1)])
    write("PedestalCost", ["pedestal_ID", "unlock_cost"], ["battle position - 100", "coins"],
          [(p, 0 if p <= 3 else nice(50 * 1.6 ** (p - 4))) for p in range(1, 13)])
    write("ChapterUserTower", ["chapter_ID", "tower_ID"], ["chapter", "turret ids"],
          [(1, "1001;1002;1003"), (2, "1001;1003;1004;1002"), (3, "1004;1007;1003;1001"),
           (4, "1005;1007;1004;1006"), (5, "1008;1007;1005;1004"), (6, "1008;1006;1007;1005")])


# --- the player's expected strength, from which the waves are sized -------------------------------

def chapter_of(level):
    return (level - 1) // LEVELS_PER_CHAPTER + 1


def index_in_chapter(level):
    return (level - 1) % LEVELS_PER_CHAPTER + 1


def builder_required(level):
    c, i = chapter_of(level), index_in_chapter(level)
    return 2 * (c - 1) + (1 if i <= 20 else 2)


def space_required(level):
    c, i = chapter_of(level), index_in_chapter(level)
    if c == 1:
        return 1 + (i - 1) // 10
    if c in (2, 3):
        return 2 * c + 1 + (1 if i > 20 else 0)
    return min(SPACE_LEVELS, 5 + c)


def battle_positions(level):
    c, i = chapter_of(level), index_in_chapter(level)
    if c == 1:
        return min(9, 3 + (i - 1) // 5)
    if c == 2:
        return min(12, 9 + (i - 1) // 8)
    return BATTLE_POSITIONS_LAID_OUT[c]


def tower_price(level):
    return nice(10 * 1.032 ** (level - 1))


def assumed_tower_dps(level):
    """A cannon on a battle position as a player at this level is expected to have it: one merge
    level more every 16 levels (towers stay from chapter to chapter), never below the builder
    level plus one, and its card levelled every 25 levels."""
    merge_level = max(builder_required(level) + 1, 2 + (level - 1) / 16.0)
    card_level = min(CARD_LEVELS, 1 + (level - 1) // 25)
    atk = 10.0 * CARD_ATK_GROWTH ** (card_level - 1) * 2.1 ** (merge_level - 1)
    return atk / 0.40


def slack(level, boss):
    """How many times the expected damage exceeds what a level needs: generous on the first
    levels, tighter toward a chapter's end, and every chapter tighter than the one before."""
    c, i = chapter_of(level), index_in_chapter(level)
    if boss:
        return 1.35 - 0.03 * c if i < LEVELS_PER_CHAPTER else 1.15 - 0.02 * c
    start = 6.0 if c == 1 else 2.2 - 0.1 * (c - 1)
    end = 1.6 - 0.05 * (c - 1)
    return start + (end - start) * (i - 1) / (LEVELS_PER_CHAPTER - 1)


# --- monsters -------------------------------------------------------------------------------------
# variant: (name, image, hp share, speed, coin share, skill kind)
VARIANTS = {
    1: ("walker", 1, 1.0, 0.100, 0.40, None),
    2: ("runner", 2, 0.6, 0.150, 0.30, None),
    3: ("brute", 3, 2.5, 0.070, 0.80, None),
    4: ("stopper", 4, 1.2, 0.110, 0.50, "stop"),
    5: ("blinker", 2, 0.9, 0.090, 0.50, "flash"),
    6: ("splitter", 3, 1.4, 0.080, 0.50, "split"),
    7: ("split child", 1, 0.35, 0.120, 0.15, None),
    8: ("summoner", 4, 1.6, 0.075, 0.60, "summon"),
    9: ("minion", 2, 0.3, 0.140, 0.08, None),
    10: ("doll", 4, 1.3, 0.085, 0.50, "doll"),
    11: ("doll child", 1, 0.45, 0.110, 0.15, None),
    12: ("jammer", 4, 1.2, 0.090, 0.60, "disarm"),
}
CHILD_OF = {6: (7, 2), 8: (9, 2), 10: (11, 3)}  # parent variant: (child variant, count)
SKILL_TYPE = {"stop": 1, "flash": 2, "split": 3, "summon": 4, "doll": 5, "disarm": 6}
# Which variants a chapter sends, and from which level of the chapter.
VARIANT_START = {1: (1, 1), 2: (1, 3), 3: (1, 8), 4: (1, 21), 6: (2, 1), 8: (3, 1), 5: (4, 1),
                 10: (5, 1), 12: (6, 1)}
TIER_LEVELS = 5  # monster rows are shared by five levels in a row


def tier_of(level):
    return (level - 1) // TIER_LEVELS + 1


def monster_id(tier, variant):
    return tier * 100 + variant


def boss_id(tier, final):
    return tier * 100 + (51 if final else 50)


def allowed_variants(level):
    c, i = chapter_of(level), index_in_chapter(level)
    return [v for v, (sc, si) in sorted(VARIANT_START.items()) if c > sc or (c == sc and i >= si)]


def wave_plan(level):
    """(track texts, normal-equivalent hp count) of a level, before hit points are known."""
    rnd = random.Random(level * 7919)
    c, i = chapter_of(level), index_in_chapter(level)
    boss = i % 10 == 0
    tier = tier_of(level)
    count = 6 + i // 3 + 2 * (c - 1)
    if boss:
        count = max(4, count // 2)
    tracks = 1 if (c == 1 and i <= 3) else 2 if (c == 1 and i <= 10) else 3
    spacing = max(0.8, 2.0 - 0.15 * c - 0.01 * i)
    variants = allowed_variants(level)
    weights = [6 if v == 1 else 3 if v in (2, 3) else 2 for v in variants]
    texts = [[] for _ in range(3)]
    hp_units = 0.0
    for k in range(count):
        track = k % tracks
        slot = len(texts[track])
        variant = 1 if k < 2 else rnd.choices(variants, weights)[0]
        delay = round(slot * spacing + (0.5 * track), 1)
        mid = monster_id(tier, variant)
        texts[track].append(str(mid) if delay == 0 else "%s#%d" % (fmt(delay), mid))
        hp_units += VARIANTS[variant][2]
        if variant in CHILD_OF:
            child, n = CHILD_OF[variant]
            hp_units += n * VARIANTS[child][2] * (3 if variant == 8 else 1)
    if boss:
        final = i == LEVELS_PER_CHAPTER
        texts[0].append("%s#%d" % (fmt(round(len(texts[0]) * spacing + 3.0, 1)),
                                   boss_id(tier, final)))
    spread = max(len(t) for t in texts) * spacing
    return [";".join(t) for t in texts], hp_units, spread, tracks


def monster_tables():
    monsters, skills = [], []
    last_walker, last_boss = 0.0, 0.0
    for tier in range(1, CHAPTERS * LEVELS_PER_CHAPTER // TIER_LEVELS + 1):
        first = (tier - 1) * TIER_LEVELS + 1
        mid = first + TIER_LEVELS // 2
        c = chapter_of(first)
        # Hit points of a "walker": the expected damage over the wave, shared by its monsters.
        _, units, spread, tracks = wave_plan(mid)
        capacity = battle_positions(mid) * assumed_tower_dps(mid) * (spread + 8.0) * 0.5
        # Never below the tier before: a later level is never easier.
        walker_hp = max(capacity / units / slack(mid, False), last_walker * 1.03)
        last_walker = walker_hp
        price = tower_price(first)
        speed_up = 1 + 0.03 * (c - 1)
        for variant, (name, image, share, speed, coin, skill) in VARIANTS.items():
            skill_id = 0
            if skill == "stop":
                skill_id = 1
            elif skill == "flash":
                skill_id = 2
            elif skill == "disarm":
                skill_id = 6 if c < 6 or tier % 2 else 7
            elif skill:
                child, n = CHILD_OF[variant]
                skill_id = 1000 + tier * 10 + SKILL_TYPE[skill]
                entries = ";".join("%s#%d" % (fmt(0.3 * k), monster_id(tier, child))
                                   for k in range(n))
                skills.append((skill_id, SKILL_TYPE[skill], 1,
                               6.0 if skill == "summon" else 0, entries))
            if c == CHAPTERS:
                share *= LAST_CHAPTER_HP_SHARE
            hp, hpu = big(walker_hp * share)
            monsters.append((monster_id(tier, variant), image, hp, hpu,
                             round(speed * speed_up, 3), skill_id if skill else "",
                             max(1, int(round(price * coin)))))
        level = first + TIER_LEVELS - 1  # a boss level closes its tier
        if level % 10 == 0:
            final = index_in_chapter(level) == LEVELS_PER_CHAPTER
            boss_capacity = (battle_positions(level) * assumed_tower_dps(level)
                             * (2 * 0.42 / 0.055) * 0.6)
            boss_hp = boss_capacity / slack(level, True)
            boss_hp = max(boss_hp, last_boss * (1.1 if final else 1.03))
            if not final:
                last_boss = boss_hp
            else:
                last_boss = max(last_boss, boss_hp / 1.1)
            if c == CHAPTERS:
                boss_hp *= LAST_CHAPTER_HP_SHARE
            hp, hpu = big(boss_hp)
            monsters.append((boss_id(tier, final), 99 + c, hp, hpu,
                             round(0.055 * speed_up, 3), "", tower_price(level) * 20))
    skills[:0] = [(1, 1, 1, 3.0, "1"), (2, 2, 1, 4.0, "0.25"), (6, 6, 1, 8.0, "2#1"),
                  (7, 6, 1, 6.0, "3#2")]
    write("MonsterInfo",
          ["monster_ID", "monster_image", "monster_hp", "monster_hp_units", "monster_speed",
           "monster_skill_ID", "monster_coins"],
          ["monster id", "look (100 and up: boss)", "hit points", "hp units", "speed",
           "skill id", "coins"], monsters)
    write("MonsterSkill",
          ["monster_skill_ID", "skill_type", "skill_condition", "skill_condition_value",
           "skill_property_parameter"],
          ["skill id", "kind", "unused", "seconds", "parameter"], skills)


# --- rewards --------------------------------------------------------------------------------------

class Rewards:
    def __init__(self):
        self.rows = []
        self.next_group = 1

    def group(self, *entries):
        gid = self.next_group
        self.next_group += 1
        for text, weight in entries:
            self.rows.append((len(self.rows) + 1, gid, text, weight))
        return gid


NEW_TOWER_AT = {10: 1002, 20: 1003, 30: 1004, 40: 1007, 50: 1005, 60: 1006, 80: 1008}
TOWER_UNLOCK_LEVEL = {1001: 1, 1002: 10, 1003: 20, 1004: 30, 1007: 40, 1005: 50, 1006: 60,
                      1008: 80}


def boss_reward(rewards, level):
    c, i = chapter_of(level), index_in_chapter(level)
    final = i == LEVELS_PER_CHAPTER
    ids = [rewards.group(("1:2:%d|%d" % (10 + 5 * c, 20 + 8 * c), 1))]
    ids.append(rewards.group(("1:3:%d|%d" % (20 * c, 35 * c), 1)))
    owned = [t for t, at in sorted(TOWER_UNLOCK_LEVEL.items()) if at < level]
    ids.append(rewards.group(*[("2:%d:%d|%d" % (t, 1 + c // 2, 2 + c), 10) for t in owned]))
    ids.append(rewards.group(("3:%d:1|%d" % (1 if c < 3 else 2, 1 + c // 2), 1)))
    if level in NEW_TOWER_AT:
        ids.append(rewards.group(("2:%d:1" % NEW_TOWER_AT[level], 1)))
    if final:
        ids.append(rewards.group(("2:101:%d|%d" % (2 + c, 4 + c), 1),
                                 ("2:102:%d|%d" % (2 + c, 4 + c), 1)))
    return ";".join(map(str, ids))


def map_reward(rewards, chapter):
    ids = [rewards.group(("1:2:%d|%d" % (30 * chapter, 50 * chapter), 1)),
           rewards.group(("1:3:%d|%d" % (60 * chapter, 90 * chapter), 1)),
           rewards.group(("2:101:%d" % (3 + chapter), 1)),
           rewards.group(("2:102:%d" % (2 + chapter), 1)),
           rewards.group(("3:3:%d|%d" % (2, 2 + chapter), 1))]
    return ";".join(map(str, ids))


# --- chapters -------------------------------------------------------------------------------------

def chapter_tables(rewards):
    themes = {1: [], 2: []}
    for level in range(1, CHAPTERS * LEVELS_PER_CHAPTER + 1):
        c, i = chapter_of(level), index_in_chapter(level)
        theme = THEME_OF_CHAPTER[c]
        boss = i % 10 == 0
        texts, _, _, _ = wave_plan(level)
        rows = themes[theme]
        rows.append((len(rows) + 1, theme, c, level, battle_positions(level), tower_price(level),
                     boss, texts[0], texts[1], texts[2], 1 if boss else 0,
                     boss_reward(rewards, level) if boss else "", "",
                     builder_required(level), space_required(level)))
    header = ["ID", "theme_ID", "chapter_ID", "level_ID", "unlock_pedestal_ID", "buy_tower_cost",
              "if_boss", "monster_order0", "monster_order1", "monster_order2", "pass_reward_type",
              "reward_ID", "vip_reward_ID", "base_tower_level", "tower_space_level"]
    notes = ["row", "theme", "chapter", "level", "battle positions", "tower price", "boss",
             "middle track", "left track", "right track", "unused", "box reward groups", "unused",
             "builder level", "merge-space level"]
    for theme, rows in themes.items():
        write("ChapterInfo%d" % theme, header, notes, rows)
    write("MapBoxReward", ["ID", "map_box_ID", "theme_ID", "chapter_ID", "reward_ID"],
          ["row", "unused", "unused", "finished chapter", "reward groups"],
          [(c, 100 + c, THEME_OF_CHAPTER[c], c, map_reward(rewards, c))
           for c in range(1, CHAPTERS)])
    write("Compensation",
          ["Edition", "levelID", "basetowetlevel", "mergespacelevel", "diamond", "cardcurrency",
           "card1001", "card1002", "card1003", "card1004", "card1007", "card1008"],
          ["unused", "new level", "builder level", "unused", "gems", "card currency",
           "cards 1001", "cards 1002", "cards 1003", "cards 1004", "cards 1007", "cards 1008"],
          [(1, level, builder_required(level), space_required(level), 20 + level // 2,
            10 * level, 2 + level // 20,
            *[(1 + level // 30) if level > TOWER_UNLOCK_LEVEL[t] else 0
              for t in (1002, 1003, 1004, 1007, 1008)])
           for level in range(1, CHAPTERS * LEVELS_PER_CHAPTER + 1)])


# --- attribute cards, shop ------------------------------------------------------------------------
ATTRIBUTE_CARDS = [
    # id, name, description, effect column, effect per level, tower condition, map condition
    (2001, "Sharp Shells", "Tower attack +{p}%.", "effect_atk", 0.05, 1001, 1),
    (2002, "Quick Hands", "Tower fire rate +{p}%.", "effect_fpq", 0.04, 1001, 1),
    (2003, "Deep Frost", "Slows are {p}% stronger.", "effect_sd", 0.05, 1003, 1),
    (2004, "Wide Blast", "Blast radius +{p}%.", "effect_atk_radius", 0.06, 1004, 1),
    (2005, "Bargain", "Towers cost {p}% less.", "effect_buy_tower_cost", 0.03, 1001, 1),
    (2006, "Night Shift", "Offline earnings +{p}%.", "effect_offline_earning", 0.10, 1001, 1),
    (2007, "Lucky Purse", "Free bonus coins +{p}%.", "effect_freebonus_coins", 0.10, 1001, 1),
    (2008, "Extra Crate", "Free bonus towers +{p}%.", "effect_freebonus_tower_num", 0.10, 1001, 2),
]
EFFECTS = ["effect_atk", "effect_fpq", "effect_sd", "effect_atk_radius", "effect_buy_tower_cost",
           "effect_offline_earning", "effect_freebonus_coins", "effect_freebonus_tower_num"]
CARD_COST = [0, 2, 3, 5, 8, 12, 18, 26, 38, 55]


def card_tables():
    rows = []
    for cid, name, des, column, step, _, _ in ATTRIBUTE_CARDS:
        for level in range(1, CARD_LEVELS + 1):
            value = round(step * level, 2)
            effects = [value if e == column else 0 for e in EFFECTS]
            rows.append((cid, level, CARD_COST[level - 1],
                         des.format(p=int(round(value * 100))), *effects))
    write("CardInfo", ["card_ID", "card_level", "card_level_cost", "card_dec"] + EFFECTS,
          ["attribute card", "level", "cards to reach it", "note"] + ["bonus share"] * 8, rows)
    write("CardName", ["ID", "card_ID", "card_name", "card_dec"],
          ["row", "attribute card", "name", "description"],
          [(k + 1, cid, name, des.format(p="x").replace("x%", "some"))
           for k, (cid, name, des, _, _, _, _) in enumerate(ATTRIBUTE_CARDS)])
    pool_rows = []
    for pool in (1, 2, 3):
        for cid, _, _, _, _, tower, chapter in ATTRIBUTE_CARDS:
            economy = cid >= 2005
            weight = 10 if pool == 1 else (6 if economy else 12) if pool == 2 else (12 if economy
                                                                                    else 6)
            pool_rows.append((len(pool_rows) + 1, pool, cid, weight, tower, chapter))
    write("CardPool", ["ID", "card_pool_ID", "card_ID", "weight", "tower_condition", "map_condition"],
          ["row", "pool", "attribute card", "weight", "needs tower card", "from chapter"], pool_rows)
    shop_rows = []
    for pool, cap in ((1, 3), (2, 5), (3, 8)):
        for cid, _, _, _, _, tower, chapter in ATTRIBUTE_CARDS:
            shop_rows.append((len(shop_rows) + 1, pool, cid, "1|%d" % cap,
                              8 if cid in (2001, 2002) else 5, chapter, tower))
    write("RewardPool",
          ["ID", "reward_pool_ID", "card_ID", "card_num_range", "card_weight", "map_condition",
           "tower_condition"],
          ["row", "pool", "attribute card", "first|cap", "weight", "from chapter",
           "needs tower card"], shop_rows)
    write("ShopBox",
          ["ID", "box_ID", "box_name", "box_price", "box_reward_coins", "box_reward_cardcurrency",
           "box_reward_num", "reward_pool_ID", "box_reward_range"],
          ["row", "box kind", "name", "gems", "coins x tower price", "card currency",
           "attribute cards", "pool", "kinds"],
          [(1, 101, "Free Box", 0, 5, "5|10", 3, 1, "1|2"),
           (2, 102, "Rare Box", 60, 10, "20|40", 8, 2, "2|3"),
           (3, 103, "Epic Box", 200, 30, "80|120", 20, 3, "3|4")])
    write("ShopBrush", ["ID", "Price", "CurrencyNum", "Name"],
          ["pack", "gems", "card currency", "name"],
          [(1, 20, 50, "Handful of Brushes"), (2, 90, 250, "Bag of Brushes"),
           (3, 300, 900, "Chest of Brushes")])


def units_table():
    names = ["K", "M", "B", "T"]
    rows = [(k + 1, n, "") for k, n in enumerate(names)]
    letters = "abcdefghijklmnopqrstuvwxyz"
    for k in range(26):
        rows.append((len(rows) + 1, "a", letters[k]))
    write("Units", ["id", "first_part", "second_part"], ["power of 1000", "suffix", "suffix"], rows)


def main():
    os.makedirs(OUT, exist_ok=True)
    rewards = Rewards()
    tower_tables()
    monster_tables()
    chapter_tables(rewards)
    write("RewardInfo", ["ID", "reward_ID", "reward_info", "reward_weight"],
          ["row = position", "group", "type:child:amount", "weight"], rewards.rows)
    card_tables()
    units_table()


if __name__ == "__main__":
    main()
