#!/usr/bin/env python3
"""Writes every master table of the game from the design file.

Usage:
  generate.py [--design content/design/zentrel.toml] [--out content/csv]
  generate.py --report        prints the pacing model used by content/DESIGN.md

The tables are committed; run this after changing the design file. Output is
deterministic: the same design always gives byte-identical tables.
"""

import argparse
import decimal
import math
import os
import sys
import tomllib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
# Hit points and effect prices are read through a double and then held as a
# signed 64-bit integer, so they must stay below 2^63 as doubles.
REAL_INT64_LIMIT = 2.0**63


def fits_int64_through_real(text):
    return float(text) < REAL_INT64_LIMIT


# ------------------------------------------------------------------ output --

class Tables:
    """Collects tables by name and writes them in the master-table format."""

    def __init__(self):
        self.tables = {}

    def add(self, name, comment, columns, rows):
        for row in rows:
            if len(row) != len(columns):
                raise ValueError(f"{name}: row {row} does not match {columns}")
            for cell in row:
                text = str(cell)
                if "," in text or "\n" in text:
                    raise ValueError(f"{name}: cell {text!r} holds a comma or a line break")
        self.tables[name] = (comment, columns, rows)

    def write(self, out_dir):
        for name, (comment, columns, rows) in sorted(self.tables.items()):
            path = os.path.join(out_dir, name + ".csv")
            os.makedirs(os.path.dirname(path), exist_ok=True)
            lines = ["# " + comment, ",".join(columns)]
            lines += [",".join(str(c) for c in row) for row in rows]
            with open(path, "w", encoding="utf-8", newline="\n") as f:
                f.write("\n".join(lines) + "\n")


def whole(x):
    """A large whole amount as exact decimal text, kept to four significant
    digits so that designers read round figures rather than float noise."""
    if abs(x) < 10000:
        return str(int(round(x)))
    return str(int(decimal.Decimal(f"{x:.4g}")))


def pct(x):
    """A percentage without a needless ".0"."""
    return str(int(x)) if float(x).is_integer() else f"{x:.1f}"


def geometric(base, growth, step):
    return base * growth ** step


# ---------------------------------------------------------- battle curves --

def stage_gold(d, stage):
    """Gold of an ordinary enemy of a main stage."""
    s = d["stages"]
    return geometric(s["gold_base"], s["gold_growth"], stage - 1)


def stage_rows(d):
    s = d["stages"]
    rows = []
    for main in range(1, s["count"] + 1):
        for sub in range(1, s["enemies"] + 1):
            boss = sub == s["enemies"]
            hp = geometric(s["hp_base"], s["hp_growth"], main - 1) * s["hp_sub_step"] ** (sub - 1)
            gold = stage_gold(d, main)
            crystals = 0
            jewels = 0
            if boss:
                hp *= s["boss_hp_factor"]
                gold *= s["boss_gold_factor"]
                crystals = 1 + main // s["boss_crystals_every"]
                if main % s["jewel_boss_every"] == 0:
                    jewels = s["jewel_boss_amount"]
                ss = s["boss_ss_first"] + ((main - 1) // 3) % s["boss_kinds"]
            else:
                ss = s["enemy_ss_first"] + ((main - 1) * 2 + sub - 1) % s["enemy_kinds"]
            hp = max(1, int(round(hp)))
            if not fits_int64_through_real(hp):
                raise ValueError(f"stage {main}-{sub}: enemy_hp {hp} beyond 64 bits")
            bg = 1 + (main - 1) // s["background_every"]
            bgm = 1 + (main - 1) // s["bgm_every"]
            rows.append([main, sub, hp, whole(gold), crystals, jewels, ss, bg, bgm])
    return rows


def reincarnation_rows(d):
    r = d["reincarnation"]
    rows = []
    for stage in range(1, d["stages"]["count"] + 1):
        value = 0
        if stage >= r["first_stage"]:
            k = stage - r["first_stage"]
            value = int(r["base"] * r["growth"] ** k + r["per_stage"] * k)
        rows.append([stage, value])
    return rows


def hero_atk(h, n):
    return h["atk_base"] * h["atk_growth"] ** (n - 1)


def hero_price(h, n, level):
    price = h["price_base"] * h["price_growth"] ** (n - 2)
    if level == 1:
        price *= h["hero_price_factor"]
    return price


def hero_rows(d):
    h = d["heroes"]
    rows = []
    for index, name in enumerate(h["names"]):
        hero = index + 1
        for level in range(1, h["levels"] + 1):
            n = index * h["levels"] + level
            price = 0 if n == 1 else hero_price(h, n, level)
            rows.append([hero, level, name, whole(hero_atk(h, n)), whole(price), hero, hero])
    return rows


# ------------------------------------------------------------ businesses --

def business(d, j):
    """Unlock stage, first price, income of level 1 and run time of business j (1-based)."""
    b = d["businesses"]
    name, seconds = b["list"][j - 1]
    unlock = 1 + b["unlock_every"] * (j - 1)
    gold = stage_gold(d, unlock)
    return name, unlock, gold * b["price_kills"], gold * b["income_per_second"] * seconds, seconds


def business_level(d, j, level):
    """(income per run, run time, price) of business j at a level."""
    b = d["businesses"]
    _, _, price, income, seconds = business(d, j)
    reached = sum(1 for m in b["milestones"] if level >= m)
    run = max(1, int(round(seconds * b["time_cut"] ** reached)))
    return income * level * 2**reached, run, price * b["price_growth"] ** (level - 1)


def business_tables(d, t):
    b = d["businesses"]
    master = []
    for j in range(1, len(b["list"]) + 1):
        name, _, price, _, _ = business(d, j)
        master.append([j, name, whole(price * b["auto_price_kills"] / b["price_kills"]),
                       b["auto_jewels"][j - 1]])
        rows = []
        for level in range(1, b["levels"] + 1):
            income, run, cost = business_level(d, j, level)
            rows.append([level, whole(income), run, whole(cost)])
        t.add(f"quest/quest_{j}", f"{name}のレベル", ["quest_lv", "get_currency_id1",
              "quest_second", "currency_id1"], rows)
    t.add("quest_master", "クエスト", ["quest_id", "quest_name", "autoquest_currency_id1",
          "autoquest_currency_id3"], master)


# --------------------------------------------------------- effect entries --

WORDS = {
    1: "攻撃力", 2: "攻撃速度", 3: "クリティカル率", 4: "クリティカルダメージ", 5: "勇者の価格",
    6: "獲得ゴールド", 7: "獲得クリスタル", 9: "クエストのゴールド", 10: "クエストの速さ",
    11: "クエストの価格", 12: "転生クリスタル", 13: "全ゴールド", 14: "全ての速さ",
    15: "24時間営業のゴールド", 35: "特別な転生のクリスタル",
}


def effect_text(config, value, turn, special, skill_damage=True):
    """The first text line of a level: what the entry does at this value.
    skill_damage: whether the store's type-16 value sets the damage of the
    skill attack (items only); elsewhere a type-16 entry only triggers it."""
    if "+" in config:
        return f"ランダムな効果 ×{value / 100:.2f}"
    number = int(config)
    if number in special:
        cid = special[number][0]
        if cid.startswith("chara_atk_levelup_"):
            return f"Lv{turn}ごとに攻撃力+{pct(value - 100)}%"
        if cid.startswith("chara_getcurrencyid1_use_"):
            return f"条件中ゴールド+{pct(value - 100)}%"
        if cid.startswith("chara_atk_use_"):
            return f"条件中攻撃力+{pct(value - 100)}%"
        return f"効果 ×{value / 100:.2f}"
    if number == 8:
        return f"毎撃 最大HPの{pct(round(100 - value, 1))}%追加"
    if number == 16:
        if not skill_damage:
            return f"{turn}秒ごとに必殺技が発動"
        return f"{turn}秒ごとに必殺技 ×{value / 100:.1f}"
    if number == 34:
        return f"{turn}秒ごとにクエスト即完了"
    if number in (5, 11):
        return f"{WORDS[number]}-{pct(round(100 - value, 1))}%"
    return f"{WORDS[number]} ×{value / 100:.2f}"


def condition_text(e):
    parts = []
    if e.get("duration"):
        parts.append(f"{e['duration'] // 60}分間")
    if e.get("probability"):
        parts.append(f"確率{e['probability']}%")
    if e.get("stage_start") or e.get("stage_end"):
        parts.append(f"ステージ{e.get('stage_start', 0)}〜{e.get('stage_end', 0)}")
    turn = e.get("turn", 0)
    if turn > 1 and e["config"] not in ("16", "34") and int(e["config"].split("+")[0]) < 100:
        parts.append(f"{turn}体ごとに発動")
    return " ".join(parts) if parts else "効果は永続"


def level_rows(e, currency, special, skill_damage=True):
    rows = []
    for level in range(1, e["levels"] + 1):
        price = geometric(e["price_base"], e["price_growth"], level - 1)
        value = round(e["value_base"] + e["value_step"] * (level - 1), 2)
        turn = max(0, e.get("turn", 0) + e.get("turn_step", 0) * (level - 1))
        price = whole(price)
        if not fits_int64_through_real(price):
            raise ValueError(f"{e.get('name', e['config'])} level {level}: price {price} "
                             "beyond 64 bits")
        rows.append([level, currency, price, pct(value), turn, e.get("probability", 0),
                     e.get("stage_start", 0), e.get("stage_end", 0),
                     effect_text(e["config"], value, turn, special, skill_damage),
                     condition_text(e)])
    return rows


LEVEL_COLUMNS = ["item_lv", "item_get_currency_id", "item_get_currency", "item_value",
                 "item_turn", "item_probability", "item_stage_start", "item_stage_end",
                 "item_txt1", "item_txt2"]


def config_table(d, t):
    c = d["configs"]
    rows = c["ordinary"] + [[no, key, info, 0, 0] for no, key, info in c["special"]]
    t.add("item_config", "効果の設定", ["item_config_no", "item_config_id", "item_info",
          "item_turn", "item_turn_type"], rows)
    return {no: (key, info) for no, key, info in c["special"]}


def item_tables(d, t, special):
    master = []
    for e in d["items"]:
        master.append([e["id"], e["name"], e["config"], e.get("duration", 0)])
        t.add(f"item/item_{e['id']}", f"{e['name']}のレベル", LEVEL_COLUMNS,
              level_rows(e, e["currency"], special))
    t.add("item_master", "アイテム", ["item_id", "item_name", "item_config_no", "item_duration"],
          master)


def magic_tables(d, t, special):
    master = []
    for e in d["magic"]:
        master.append([e["id"], e["name"], e["config"]])
        t.add(f"magic/magic_{e['id']}", f"{e['name']}のレベル", LEVEL_COLUMNS,
              level_rows(e, 2, special, skill_damage=False))
    t.add("magic_master", "転生ショップ", ["magic_id", "magic_name", "item_config_no"], master)


def default_turn(d, config):
    """The turn of an entry the design gives none: 1 for a mix of
    configurations, else the turn its configuration shows."""
    if "+" in config:
        return 1
    return next((row[3] for row in d["configs"]["ordinary"] if str(row[0]) == config), 0)


def single_level(d, config, value, currency, price, special):
    e = {"config": config, "levels": 1, "price_base": price, "price_growth": 1,
         "value_base": value, "value_step": 0, "turn": default_turn(d, config)}
    return level_rows(e, currency, special, skill_damage=False)


def companion_tables(d, t, special):
    c = d["companions"]
    for a, members in enumerate(c["list"], start=1):
        master = []
        for k, (name, config, value, currency, price) in enumerate(members, start=1):
            master.append([k, name, config, c["ss_first"] + (a - 1) * len(members) + k - 1])
            t.add(f"summons/summons{a}_{k}", f"{name}のレベル", LEVEL_COLUMNS,
                  single_level(d, config, value, currency, price, special))
        t.add(f"summons{a}_master", f"{c['attributes'][a - 1]}属性のお供",
              ["summons_id", "summons_name", "item_config_no", "chara_ss_id"], master)


def formation_tables(d, t, special):
    master = []
    for f, (name, config, value, members) in enumerate(d["formations"]["list"], start=1):
        master.append([f, name, config] + members)
        # Formations are never bought; the level rows still name a real currency.
        t.add(f"party/party_{f}", f"{name}のレベル", LEVEL_COLUMNS,
              single_level(d, config, value, 1, 0, special))
    t.add("party_master", "陣形", ["party_id", "item_name", "item_config_no"] +
          [f"summons{a}_id" for a in range(1, 6)], master)


# Effect types whose value no pet applies: a pet of type 16 only triggers the
# skill attack (items set its damage), one of type 34 only hurries a business.
PET_TIMER_ONLY = ("16", "34")


def gacha_tables(d, t, special):
    g = d["gacha"]
    master = []
    for p, (name, config, star, *turn_step) in enumerate(g["list"], start=1):
        ss = g["ss_first"] + p - 1
        master.append([p, name, config, ss, ss, star, g["rarity_weight"][star - 1]])
        e = {"config": config, "levels": g["rarity_levels"][star - 1], "price_base": 0,
             "price_growth": 1, "value_base": g["rarity_value_base"][star - 1],
             "value_step": g["rarity_value_step"][star - 1], "turn": default_turn(d, config),
             "turn_step": turn_step[0] if turn_step else 0}
        if config in PET_TIMER_ONLY:
            # The value would be a promise nothing keeps: written neutral.
            e["value_base"], e["value_step"] = 100, 0
        t.add(f"gacha/gacha_{p}", f"{name}のレベル", LEVEL_COLUMNS,
              level_rows(e, 3, special, skill_damage=False))
    t.add("gacha_master", "ガチャキャラ", ["gacha_id", "item_name", "item_config_no", "chara_img",
          "chara_ss_id", "gacha_star", "gacha_probability"], master)


# ------------------------------------------------------------ other tables --

def mixing_tables(d, t):
    m = d["mixing"]
    t.add("mix_materials", "素材", ["item_id", "item_name", "item_txt", "item_img",
          "item_buy_currency_id", "item_buy_currency", "drop_quest_id", "drop_second"],
          [[f"m{k:02d}", name, text, f"m{k:02d}", 2, price, quest, minutes]
           for k, (name, text, quest, minutes, price) in enumerate(m["materials"], start=1)])
    t.add("mix_items", "合成アイテム", ["item_id", "item_name", "item_txt", "item_img",
          "item_buy_currency_id", "item_buy_currency", "mix1", "mix2", "mix3", "mix_method",
          "mix_hints"],
          [[f"i{k:02d}", name, text, f"i{k:02d}", currency, price] + recipe + [method, hint]
           for k, (name, text, recipe, method, hint, currency, price)
           in enumerate(m["items"], start=1)])


def mission_tables(d, t):
    master = []
    for m in d["missions"]:
        master.append([m["id"], m["name"], m["unit"], m["text"]])
        rows = [[level, target, present, amount] for level, (target, (present, amount))
                in enumerate(zip(m["targets"], m["rewards"]), start=1)]
        t.add(f"mission/mission_{m['id']}", f"{m['name']}のレベル",
              ["mission_level", "mission_clear", "present", "no"], rows)
    t.add("mission_master", "ミッション", ["mission_id", "mission_name", "mission_unit",
          "mission_txt"], master)


def arena_tables(d, t):
    a = d["arena"]
    rows = []
    for r in range(1, a["rounds"] + 1):
        hp = int(round(geometric(a["hp_base"], a["hp_growth"], r - 1)))
        if not fits_int64_through_real(hp):
            raise ValueError(f"arena round {r}: enemy_hp beyond 64 bits")
        rows.append([r, hp, a["ss_first"] + (r - 1) % a["ss_kinds"]])
    t.add("arena", "武闘会", ["stage_ID", "enemy_hp", "enemy_ss_id"], rows)
    t.add("arena_ranking", "武闘会の順位報酬 (1位 2位 3位 4-10位 11-50位)",
          ["mission_present", "mission_present2"], a["ranking"])
    t.add("arena_join", "武闘会の参加報酬", ["arena_win", "mission_present", "mission_present2"],
          a["join"])


def unit_rows():
    """Suffixes for every group of three digits a double can reach: the k-th
    stands for 10^(3k), and the last one passes the largest double (~1.8e308)."""
    letters = "abcdefghijklmnopqrstuvwxyz"
    units = ["K", "M", "B", "T"] + [first + second for first in letters for second in letters]
    return [[u] for u in units[:308 // 3 + 1]]


def build(d):
    t = Tables()
    b = d["battle"]
    t.add("config", "基本設定 (1行目 クリティカル率 2行目 クリティカル倍率 3行目 攻撃間隔)",
          ["config_id", "config_key", "config_no"],
          [[1, "critical_ratio", b["critical_ratio"]],
           [2, "critical_attack_ratio", b["critical_attack_ratio"]],
           [3, "attack_speed", b["attack_speed"]]])
    t.add("get_currency_id2", "撃破時のクリスタル追加 (下の行から判定)", ["probability", "no"],
          b["crystal_bonus"])
    t.add("get_currency_id3", "撃破時のジュエル追加 (下の行から判定)", ["probability", "no"],
          b["jewel_bonus"])
    t.add("stage_master", "ステージ (各ステージの最後がボス)",
          ["stage_main", "stage_sub", "enemy_hp", "get_currency_id1", "get_currency_id2",
           "get_currency_id3", "enemy_ss_id", "stage_bg", "stage_bgm"], stage_rows(d))
    t.add("reste_get_currencyid1", "転生で獲得するクリスタル", ["STAGE", "currency_id_2"],
          reincarnation_rows(d))
    t.add("chara_master", "勇者", ["chara_id", "chara_lv", "chara_name", "chara_atk",
          "currency_id1", "chara_img", "chara_ss_id"], hero_rows(d))
    business_tables(d, t)
    special = config_table(d, t)
    item_tables(d, t, special)
    magic_tables(d, t, special)
    companion_tables(d, t, special)
    formation_tables(d, t, special)
    gacha_tables(d, t, special)
    mixing_tables(d, t)
    mission_tables(d, t)
    arena_tables(d, t)
    t.add("shop_master", "ジュエルショップ", ["shop_id", "shop_name", "shop_info",
          "get_currency_id3", "en"],
          [[k] + row for k, row in enumerate(d["shop"]["list"], start=1)])
    t.add("loginbonus", "ログインボーナス (7日周期)", ["day", "present", "no"],
          [[k, p, n] for k, (p, n) in enumerate(d["login"]["days"], start=1)])
    t.add("local_notification", "ローカル通知", ["id", "text", "time"],
          d["notifications"]["list"])
    t.add("tutorial", "チュートリアル", ["tutorial_id", "tutorial_title", "tutorial_txt",
          "tutorial_head", "tutorial_comment"], d["tutorial"]["list"])
    t.add("unit", "桁の単位 (3桁ごと)", ["unit_id"], unit_rows())
    return t


# ------------------------------------------------------------ pacing model --

def item_value(e, level):
    return 1.0 if level == 0 else (e["value_base"] + e["value_step"] * (level - 1)) / 100


def item_price(e, level):
    return geometric(e["price_base"], e["price_growth"], level - 1)


def next_magic(magic, level):
    """The reincarnation-shop entry bought next, the attack one (1) and the
    gold one (2) alternately, and the price of its next level."""
    k = 1 if level[1] <= level[2] else 2
    return k, item_price(magic[k], level[k] + 1)


MARKED_STAGES = (25, 50, 100, 150, 200, 250, 300)


def report(d):
    """A rough model of a player who fights, levels the hero, runs businesses
    and reincarnates once a stage takes longer than ten minutes. Prints what
    content/DESIGN.md quotes."""
    h, s = d["heroes"], d["stages"]
    stages = stage_rows(d)
    crystals_for = dict(reincarnation_rows(d))
    max_n = len(h["names"]) * h["levels"]
    magic = {e["id"]: e for e in d["magic"]}
    magic_level = {1: 0, 2: 0}
    items = {e["id"]: e for e in d["items"]}
    item_level = {4: 0, 6: 0, 5: 0}
    gold = 1e10
    crystals = 0.0
    total_time = 0.0
    print("run  reached  hero  sword/coin/gauntlet  shop  run time  crystals"
          "  seconds of stage 25/50/100/150/200/250/300")
    for run in range(1, 41):
        n, stage, t = 1, 1, 0.0
        levels = [0] * len(d["businesses"]["list"])
        marks = {}
        while True:
            atk = hero_atk(h, n) * item_value(magic[1], magic_level[1]) \
                * item_value(items[4], item_level[4]) * item_value(items[5], item_level[5])
            rows = stages[(stage - 1) * s["enemies"]:stage * s["enemies"]]
            seconds = sum(math.ceil(r[2] / atk) + 2 for r in rows) * d["battle"]["attack_speed"]
            income = sum(pay / run for pay, run, _ in
                         (business_level(d, j + 1, lv) for j, lv in enumerate(levels) if lv > 0))
            gold += (sum(float(r[3]) for r in rows) * item_value(magic[2], magic_level[2])
                     * item_value(items[6], item_level[6]) + income * seconds)
            t += seconds
            if stage in MARKED_STAGES:
                marks[stage] = seconds
            # Spend on whatever is cheapest: the next hero level or business level.
            while True:
                options = []
                if n < max_n:
                    level = n % h["levels"] + 1
                    options.append((hero_price(h, n + 1, level), "hero", 0))
                for j, lv in enumerate(levels):
                    if lv < d["businesses"]["levels"] and stage >= business(d, j + 1)[1]:
                        options.append((business_level(d, j + 1, lv + 1)[2], "quest", j))
                for k in (4, 6):
                    if item_level[k] < items[k]["levels"]:
                        options.append((item_price(items[k], item_level[k] + 1), "item", k))
                if not options:
                    break
                price, kind, j = min(options)
                if price > gold:
                    break
                gold -= price
                if kind == "hero":
                    n += 1
                elif kind == "item":
                    item_level[j] += 1
                else:
                    levels[j] += 1
            if seconds > 600 or stage == s["count"] or t > 3 * 86400:
                break
            stage += 1
        gained = crystals_for.get(stage, 0)
        crystals += gained
        total_time += t
        # Crystals go to the gauntlet first while it is cheaper, then to the two
        # main reincarnation-shop entries, alternately.
        while item_level[5] < items[5]["levels"]:
            price = item_price(items[5], item_level[5] + 1)
            if price > min(crystals, next_magic(magic, magic_level)[1]):
                break
            crystals -= price
            item_level[5] += 1
        while True:
            k, price = next_magic(magic, magic_level)
            if magic_level[k] >= magic[k]["levels"] or price > crystals:
                break
            crystals -= price
            magic_level[k] += 1
        times = " ".join(f"{marks.get(k, 0):6.0f}" for k in MARKED_STAGES)
        print(f"{run:3d}  {stage:7d} n{n:5d} i{item_level[4]:2d}/{item_level[6]:2d}/{item_level[5]:2d}"
              f" m{sum(magic_level.values()):3d}  {t / 3600:6.1f} h  {gained:8.0f}  {times}"
              f"   total {total_time / 86400:.1f} d")
        if stage == s["count"]:
            break


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--design", default=os.path.join(ROOT, "content", "design", "zentrel.toml"))
    parser.add_argument("--out", default=os.path.join(ROOT, "content", "csv"))
    parser.add_argument("--report", action="store_true")
    args = parser.parse_args()
    with open(args.design, "rb") as f:
        design = tomllib.load(f)
    if args.report:
        report(design)
        return 0
    build(design).write(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
