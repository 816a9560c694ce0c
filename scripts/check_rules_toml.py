#!/usr/bin/env python3
"""Sanity checks for a ZARN 2nd rules file, beyond what the program demands.

The program refuses a file it cannot apply; this script also catches what it
would accept but a player would trip over: a skill priced in only some
settings, a modifier naming an entry that does not exist, a name used by two
sections, a cost curve that falls as the level rises, too little content.

    scripts/check_rules_toml.py language_files/zarn2nd_config_eng.toml
    scripts/check_rules_toml.py FILE --reference language_files/zarn2nd_config_eng.toml

With --reference, FILE must carry exactly the reference file's keys and
interface text keys (the check for a translation). Exit status 0 when all is
well, 1 with one line per problem otherwise.
"""

import argparse
import ast
import builtins
import math
import sys
import tomllib

STATS = {"CV", "ACV", "DCV", "HP", "EP", "SP", "SV"}
CALLS = {"abs", "int", "max", "min", "float", "round"}
WORDS = {"True", "False", "None"}
SAFE_NODES = {
    "Module", "Expression", "Expr", "FunctionDef", "arguments", "arg",
    "Constant", "Name", "Load", "BinOp", "Add", "Sub", "Mult", "Div",
    "FloorDiv", "Mod", "Pow", "UnaryOp", "USub", "UAdd", "Not", "Compare",
    "Eq", "NotEq", "Lt", "LtE", "Gt", "GtE", "BoolOp", "And", "Or", "IfExp",
    "Call", "Return", "If", "Pass",
}

# Content a complete rules file is expected to offer.
MINIMUM = {
    "attributes": 40,
    "defects": 25,
    "weapon_advantages": 12,
    "weapon_defects": 10,
    "mecha_attributes": 1,
    "mecha_defects": 1,
    "skills": 25,
    "combat_skills": 8,
    "settings": 3,
}
REQUIRED_KEYS = {
    "attributes": ["Unique Attribute"],
    "defects": ["Unique Defect"],
    "weapon_advantages": ["Devastating"],
    "weapon_defects": ["Ineffective"],
}


# Interface text keys that the program shows in two places with two different
# English texts. The English file leaves them out so that both places keep their
# own English text; a translation gives each one text that serves both places.
SHARED_PLACE_KEYS = {"btn_save", "btn_add_weapon", "label_cost_lv", "label_health_points", "label_total_sp"}

def is_int(x):
    return isinstance(x, int) and not isinstance(x, bool)


def is_num(x):
    return isinstance(x, (int, float)) and not isinstance(x, bool)


def entry_key(e):
    k = e.get("key")
    return k if isinstance(k, str) and k else e.get("name", "")


class Checker:
    def __init__(self, doc):
        self.doc = doc
        self.problems = []

    def bad(self, msg):
        self.problems.append(msg)

    # ── helpers ────────────────────────────────────────────────────────────
    def array_of_tables(self, section, parent=None):
        src = parent if parent is not None else self.doc
        val = src.get(section)
        if not isinstance(val, list) or not all(isinstance(e, dict) for e in val):
            self.bad(f"[{section}] must be an array of tables")
            return []
        return val

    def table(self, section, required=True):
        val = self.doc.get(section)
        if val is None and not required:
            return {}
        if not isinstance(val, dict):
            self.bad(f"[{section}] must be a table")
            return {}
        return val

    def keyed(self, section, entries):
        keys = []
        for i, e in enumerate(entries):
            k = entry_key(e)
            if not isinstance(k, str) or not k:
                self.bad(f"{section} #{i + 1}: no key and no name")
                continue
            if not isinstance(e.get("name", ""), str):
                self.bad(f"{section} '{k}': name must be text")
            if k in keys:
                self.bad(f"{section} '{k}': given twice")
            keys.append(k)
        return keys

    def costs(self, section, entries):
        for e in entries:
            c = e.get("costs")
            ok = (is_int(c) and c > 0) or (
                isinstance(c, list) and c and all(is_int(x) and x > 0 for x in c))
            if not ok:
                self.bad(f"{section} '{entry_key(e)}': costs must be a positive "
                         f"integer or a non-empty list of them, got {c!r}")

    # ── formulas ───────────────────────────────────────────────────────────
    def formula(self, section, e, params):
        key = entry_key(e)
        text = e.get("expression")
        if not isinstance(text, str):
            self.bad(f"{section} '{key}': expression must be text")
            return None
        text = text.strip()
        # Attribute formulas are always one expression; a stat formula on
        # several lines (or opening with "if") is a block of statements.
        body = params == ["v"] and ("\n" in text or text.startswith("if"))
        try:
            tree = ast.parse(text, mode="exec" if body else "eval")
        except SyntaxError as err:
            self.bad(f"{section} '{key}': syntax error {err.msg} "
                     f"(line {err.lineno}, col {err.offset})")
            return None
        for node in ast.walk(tree):
            kind = type(node).__name__
            if kind not in SAFE_NODES:
                self.bad(f"{section} '{key}': forbidden construct {kind}")
                return None
            if isinstance(node, ast.Name) and node.id not in CALLS | WORDS | set(params):
                self.bad(f"{section} '{key}': unknown name {node.id}")
                return None
            if isinstance(node, ast.Call) and not (
                    isinstance(node.func, ast.Name) and node.func.id in CALLS):
                self.bad(f"{section} '{key}': forbidden call")
                return None
        if body and not any(line.lstrip().startswith("return")
                            for line in text.splitlines()):
            self.bad(f"{section} '{key}': a multi-line formula needs a return")
            return None
        allowed = {n: getattr(builtins, n) for n in CALLS}
        if body:
            src = "def _f(%s):\n%s" % (", ".join(params), "\n".join(
                "    " + line for line in text.splitlines()))
            scope = {"__builtins__": {}, **allowed}
            exec(compile(src, key, "exec"), scope)
            return scope["_f"]
        code = compile(tree, key, "eval")
        return lambda *args: eval(code, {"__builtins__": {}, **allowed},
                                  dict(zip(params, args)))

    def stat_formulas(self):
        entries = self.array_of_tables("entries", self.table("stat_formulas"))
        keys = self.keyed("stat_formulas", entries)
        if not entries:
            self.bad("stat_formulas: no formula")
        for e in entries:
            fn = self.formula("stat_formulas", e, ["v"])
            if fn is None:
                continue
            costs = [fn(v) for v in range(0, 13)]
            if any(not is_num(c) for c in costs):
                self.bad(f"stat formula '{entry_key(e)}': not a number for "
                         f"some v in 0..12: {costs}")
            elif any(b < a for a, b in zip(costs, costs[1:])) or costs[0] < 0:
                self.bad(f"stat formula '{entry_key(e)}': cost falls or is "
                         f"negative: {costs}")
        return keys

    def attr_formulas(self):
        entries = self.array_of_tables("entries", self.table("attr_formulas"))
        keys = self.keyed("attr_formulas", entries)
        if "Default" not in keys:
            self.bad("attr_formulas: no \"Default\" formula")
        for e in entries:
            fn = self.formula("attr_formulas", e, ["base_cost", "level"])
            if fn is None:
                continue
            for base in range(1, 8):
                costs = [fn(base, lvl) for lvl in range(1, 21)]
                if any(not is_num(c) for c in costs):
                    self.bad(f"attribute formula '{entry_key(e)}': not a number "
                             f"for base cost {base}")
                    break
                if costs[0] < 1 or any(b < a for a, b in zip(costs, costs[1:])):
                    self.bad(f"attribute formula '{entry_key(e)}': cost below 1 "
                             f"or falling for base cost {base}: {costs}")
                    break
        return keys

    # ── the whole file ─────────────────────────────────────────────────────
    def run(self):
        d = self.doc
        lang = d.get("lang", {})
        if not isinstance(lang, dict) or not isinstance(lang.get("label", ""), str):
            self.bad("[lang] must be a table with a text label")
        ui = self.table("ui", required=False)
        for k, v in ui.items():
            if not isinstance(v, str):
                self.bad(f"ui '{k}': must be text")

        self.stat_formulas()
        self.attr_formulas()

        keys = {}
        for section in ("attributes", "defects", "mecha_attributes", "mecha_defects"):
            entries = self.array_of_tables(section)
            keys[section] = self.keyed(section, entries)
            self.costs(section, entries)
        for section in ("weapon_advantages", "weapon_defects"):
            entries = self.array_of_tables(section)
            keys[section] = self.keyed(section, entries)
            for e in entries:
                if not is_num(e.get("weight")) or not math.isfinite(e["weight"]) or e["weight"] < 0:
                    self.bad(f"{section} '{entry_key(e)}': weight must be a finite number >= 0")
                if not isinstance(e.get("levelled"), bool):
                    self.bad(f"{section} '{entry_key(e)}': levelled must be true or false")

        for section, owners in (("attr_modifies", ("attributes", "mecha_attributes")),
                                ("defect_modifies", ("defects", "mecha_defects"))):
            known = {k for o in owners for k in keys[o]}
            touched = set()
            for k, m in self.table(section).items():
                if k not in known:
                    self.bad(f"{section} '{k}': names no {' or '.join(owners)} entry")
                # The program skips an empty table and ignores a stat outside
                # STATS; both are most likely mistakes of the file's author.
                if isinstance(m, dict) and not m:
                    self.bad(f"{section} '{k}': empty table, ignored by the program")
                    continue
                if not isinstance(m, dict) or not isinstance(m.get("stat"), str) \
                        or not is_num(m.get("per_level")) or not math.isfinite(m["per_level"]):
                    self.bad(f"{section} '{k}': needs stat (one of {sorted(STATS)}) "
                             f"and a finite numeric per_level")
                    continue
                if m["stat"] not in STATS:
                    self.bad(f"{section} '{k}': stat '{m['stat']}' is not one of "
                             f"{sorted(STATS)}; the program ignores this modifier")
                    continue
                touched.add(m["stat"])
            if section == "attr_modifies" and touched != STATS:
                self.bad(f"attr_modifies: no modifier for {sorted(STATS - touched)}")

        banned = self.table("mecha").get("banned_attributes")
        if not isinstance(banned, list) or not all(isinstance(b, str) for b in banned):
            self.bad("mecha.banned_attributes must be an array of texts")
        else:
            for b in banned:
                if b not in keys["attributes"]:
                    self.bad(f"mecha.banned_attributes: '{b}' names no attribute")

        settings = self.table("skills_config").get("settings")
        if not isinstance(settings, list) or not settings \
                or not all(isinstance(s, str) and s for s in settings):
            self.bad("skills_config.settings must be a non-empty array of texts")
            settings = []
        keys["settings"] = list(settings)
        for s, n in self.table("settings_names", required=False).items():
            if s not in settings:
                self.bad(f"settings_names '{s}': not a setting")
            if not isinstance(n, str) or not n:
                self.bad(f"settings_names '{s}': must be non-empty text")
        for s in settings:
            if s not in self.table("settings_names", required=False):
                self.bad(f"settings_names: no display name for '{s}'")

        for section in ("skills", "combat_skills"):
            subs = list(self.table(section).values())
            if not all(isinstance(e, dict) for e in subs):
                self.bad(f"[{section}] must hold one sub-table per skill")
                subs = [e for e in subs if isinstance(e, dict)]
            keys[section] = self.keyed(section, subs)
            for e in subs:
                for s in settings:
                    if not is_int(e.get(s)) or e.get(s) < 0:
                        self.bad(f"{section} '{entry_key(e)}': no integer cost "
                                 f"for setting '{s}'")
                if section == "combat_skills" and not isinstance(e.get("is_attack"), bool):
                    self.bad(f"combat_skills '{entry_key(e)}': is_attack must be true or false")
            if section == "combat_skills":
                kinds = {e.get("is_attack") for e in subs}
                if kinds != {True, False}:
                    self.bad("combat_skills: need both attack and defence skills")

        # One name table serves every section, so a key must mean one thing.
        seen = {}
        for section, ks in keys.items():
            for k in ks:
                if k in seen and seen[k] != section:
                    self.bad(f"'{k}' is used by both {seen[k]} and {section}")
                seen.setdefault(k, section)

        for section, least in MINIMUM.items():
            if len(keys[section]) < least:
                self.bad(f"{section}: {len(keys[section])} entries, expected at least {least}")
        for section, needed in REQUIRED_KEYS.items():
            for k in needed:
                if k not in keys[section]:
                    self.bad(f"{section}: '{k}' is missing")
        self.keys = keys
        return self.problems


def key_sets(doc, checker):
    sets = {s: set(ks) for s, ks in checker.keys.items()}
    for section in ("stat_formulas", "attr_formulas"):
        sets[section] = {entry_key(e) for e in doc[section]["entries"]}
    sets["ui"] = set(doc.get("ui", {}))
    return sets


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("file")
    ap.add_argument("--reference", help="a rules file whose keys FILE must match")
    args = ap.parse_args()

    def load(path):
        try:
            with open(path, "rb") as f:
                return tomllib.load(f)
        except (OSError, tomllib.TOMLDecodeError) as err:
            sys.exit(f"{path}: {err}")

    doc = load(args.file)
    checker = Checker(doc)
    problems = checker.run()
    if args.reference and not problems:
        ref = load(args.reference)
        ref_checker = Checker(ref)
        if ref_checker.run():
            sys.exit(f"{args.reference}: reference file has problems of its own")
        mine, theirs = key_sets(doc, checker), key_sets(ref, ref_checker)
        for section in sorted(theirs):
            for k in sorted(theirs[section] - mine.get(section, set())):
                problems.append(f"{section}: '{k}' is missing (present in the reference)")
            for k in sorted(mine.get(section, set()) - theirs[section]):
                if section == "ui" and k in SHARED_PLACE_KEYS:
                    continue
                problems.append(f"{section}: '{k}' is not in the reference")

    for p in problems:
        print(p)
    if problems:
        return 1
    counts = ", ".join(f"{len(v)} {k}" for k, v in checker.keys.items())
    print(f"OK: {counts}, {len(doc.get('ui', {}))} interface texts")
    return 0


if __name__ == "__main__":
    sys.exit(main())
