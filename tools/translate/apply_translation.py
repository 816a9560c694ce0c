#!/usr/bin/env python3
"""Writes a translated rules file from the English one and a table of strings.

The English rules file stays the single source of game data and formulas; a
translation only replaces what is shown:

  * the language label in [lang],
  * every entry's `name` (the English name is kept as the entry's `key`),
  * the texts of [ui] and [settings_names].

The string table is JSON:

  {"lang": "Français",
   "names": {"Aether Sense": "Sens de l'éther", ...},
   "ui": {"btn_load": "📂 Charger", ...},
   "settings_names": {"Frontier": "Frontière stellaire", ...},
   "comments": false}

Usage:
  apply_translation.py ENGLISH.toml TABLE.json OUT.toml   write the translation
  apply_translation.py --template ENGLISH.toml            print an empty table
  apply_translation.py --missing ENGLISH.toml TABLE.json  list untranslated texts

Texts missing from the table stay English (and are listed by --missing), so a
new key in the English file never breaks a translation; it only shows in English.
"""
import json
import re
import sys

SECTION = re.compile(r'^\s*\[\[?\s*([^\]]+?)\s*\]\]?\s*(#.*)?$')
KEY_VALUE = re.compile(r'^(\s*)([A-Za-z0-9_\-]+)(\s*=\s*)"((?:[^"\\]|\\.)*)"(\s*(#.*)?)$')


def toml_unescape(text):
    return json.loads('"' + text + '"')


def toml_escape(text):
    # JSON's escapes are a subset of TOML's basic-string escapes.
    return json.dumps(text, ensure_ascii=False)[1:-1]


def walk(lines):
    """Yields (section, line index, match) for each `key = "text"` line."""
    section = ""
    for i, line in enumerate(lines):
        m = SECTION.match(line)
        if m and not line.lstrip().startswith("#"):
            section = m.group(1)
            continue
        m = KEY_VALUE.match(line)
        if m:
            yield section, i, m


def kind_of(section, key):
    if section == "lang" and key == "label":
        return "lang"
    if section == "ui":
        return "ui"
    if section == "settings_names":
        return "settings_names"
    if key == "name":
        return "names"
    return None


def template(lines):
    table = {"lang": "", "names": {}, "ui": {}, "settings_names": {}}
    for section, _, m in walk(lines):
        kind = kind_of(section, m.group(2))
        text = toml_unescape(m.group(4))
        if kind == "lang":
            table["lang"] = text
        elif kind == "names":
            table["names"][text] = ""
        elif kind in ("ui", "settings_names"):
            table[kind][m.group(2)] = text
    return table


def translate(lines, table):
    out = list(lines)
    missing = []
    for section, i, m in walk(lines):
        indent, key, eq, raw, tail = m.group(1), m.group(2), m.group(3), m.group(4), m.group(5) or ""
        kind = kind_of(section, key)
        if kind is None:
            continue
        english = toml_unescape(raw)
        if kind == "lang":
            new = table.get("lang") or english
        elif kind == "names":
            new = table.get("names", {}).get(english) or ""
        else:
            new = table.get(kind, {}).get(key) or ""
        if not new:
            missing.append((kind, key if kind in ("ui", "settings_names") else english))
            new = english
        line = f'{indent}{key}{eq}"{toml_escape(new)}"{tail}'
        if kind == "names":
            line = f'{indent}key = "{raw}"\n' + line
        out[i] = line
    # Keys that the English file leaves out on purpose (each serves two places
    # with two English texts) but a translation gives: after the last [ui] text.
    seen_ui = {m.group(2) for section, _, m in walk(lines) if section == "ui"}
    last_ui = max((i for section, i, _ in walk(lines) if section == "ui"), default=None)
    extra = [k for k in table.get("ui", {}) if k not in seen_ui and table["ui"][k]]
    if extra and last_ui is not None:
        added = "\n".join(f'{k} = "{toml_escape(table["ui"][k])}"' for k in extra)
        out[last_ui] = out[last_ui] + "\n\n# Texts the English file leaves to the program (one key, two places)\n" + added
    return out, missing


def main(argv):
    if len(argv) == 3 and argv[1] == "--template":
        lines = open(argv[2], encoding="utf-8").read().split("\n")
        json.dump(template(lines), sys.stdout, ensure_ascii=False, indent=1)
        print()
        return 0
    if len(argv) == 4 and argv[1] == "--missing":
        lines = open(argv[2], encoding="utf-8").read().split("\n")
        table = json.load(open(argv[3], encoding="utf-8"))
        _, missing = translate(lines, table)
        for kind, what in missing:
            print(f"{kind}\t{what}")
        return 1 if missing else 0
    if len(argv) == 4:
        lines = open(argv[1], encoding="utf-8").read().split("\n")
        table = json.load(open(argv[2], encoding="utf-8"))
        out, missing = translate(lines, table)
        with open(argv[3], "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(out))
        if missing:
            print(f"{len(missing)} texts left in English (see --missing)", file=sys.stderr)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
