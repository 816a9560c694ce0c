#!/usr/bin/env python3
"""Writes the hostile inputs of the JSON and rules-file fuzz targets.

    fuzz/make_hostile_seeds.py [--large] OUT_FOLDER

Without --large: small files (deep nesting, duplicate keys, numbers out of range,
non-finite rules values, long key paths, modifier tables the rules skip), the ones
kept in fuzz/seeds/json and fuzz/seeds/rules. With --large also the big ones that
once took quadratic time: a character file of 200,000 attributes, a JSON object and
a TOML table of 100,000 keys (run the targets on them with -max_len=20000000).
"""

import argparse
import pathlib

NAMES_ONLY = pathlib.Path(__file__).resolve().parent.parent / "tests/fixtures/rules/names_only_eng.toml"


def small(out: pathlib.Path) -> None:
    json_dir = out / "json"
    rules_dir = out / "rules"
    json_dir.mkdir(parents=True, exist_ok=True)
    rules_dir.mkdir(parents=True, exist_ok=True)

    (json_dir / "deep_arrays.json").write_text("[" * 600 + "]" * 600)
    (json_dir / "deep_objects.json").write_text('{"a":' * 600 + "1" + "}" * 600)
    (json_dir / "duplicate_keys.json").write_text(
        "{" + ", ".join(f'"k{i % 20}": {i}' for i in range(60)) + "}")
    (json_dir / "numbers.json").write_text(
        "[1e400, -1e400, 18446744073709551616, -9223372036854775809, 0.1e-400, 1E+2, -0]")
    (json_dir / "strings.json").write_bytes(
        b'\xef\xbb\xbf["\\ud83d\\ude00", "\\u0000", "\xc3\xa9", "\\"\\\\\\/\\b\\f\\n\\r\\t"]')
    (json_dir / "nul_after_content.json").write_bytes(b'{"arsenal": [{"name": "Blade"}]}\x00garbage{[')
    (json_dir / "character_300.json").write_text(
        '{"name": "Many", "attributes": ['
        + ",".join(f'{{"name": "A{i}", "base_cost": {i % 3}, "level": "{i % 5}"}}' for i in range(300))
        + "]}")

    base = NAMES_ONLY.read_text()
    (rules_dir / "names_only.toml").write_text(base)
    (rules_dir / "non_finite.toml").write_text(
        base.replace("weight = 0.5", "weight = nan").replace("per_level = 2.5", "per_level = -inf"))
    (rules_dir / "skipped_modifiers.toml").write_text(
        base.replace('Reinforced = { stat = "HP", per_level = 2.5 }',
                     'Reinforced = {}\nTelepathy = { stat = "Luck", per_level = 1 }'))
    (rules_dir / "long_key.toml").write_text("a." * 127 + "b = 1\n" + "c." * 200 + "d = 1\n")
    (rules_dir / "many_ui_keys.toml").write_text(
        base.replace("[ui]\n", "[ui]\n" + "".join(f'k{i} = "{i}"\n' for i in range(1000))))
    (rules_dir / "nested_arrays.toml").write_text("a = " + "[" * 300 + "]" * 300 + "\n")
    # Inline tables one in another under keys of a hundred dotted segments: 26 KB
    # nesting thirteen thousand levels deep, which overflowed the reader's stack.
    (rules_dir / "nested_inline_dotted.toml").write_text(
        "x = " + ("{" + "a." * 99 + "a = ") * 128 + "1" + "}" * 128 + "\n")
    (rules_dir / "nested_header_and_keys.toml").write_text(
        "[" + "t." * 100 + "u]\n" + "k." * 20 + "v = " + "[{w.x = " * 10 + "1" + "}]" * 10 + "\n")
    (rules_dir / "nul_byte.toml").write_bytes(b"[lang]\nlabel = \"x\"\n\x00[ui]\n")
    # Quotes inside words, which the TOML reader does not take as strings, and
    # multi-line strings with characters outside ASCII where its whitespace test looks.
    (rules_dir / "quotes_in_words.toml").write_bytes(
        "a = [1'''é\nb = 1'é'\nc = 1.\"é\"\nd = true\"é\"\n".encode())
    (rules_dir / "multi_line_strings.toml").write_bytes(
        ("\ufeffm = \"\"\"a \\\n   é😀\"\"\"\"\"\nn = '''é''''\no = \"\"\"\\é\"\"\"\n"
         "p = \"\"\"a\\  é\"\"\"\nq = '''\né x\n").encode())


def large(out: pathlib.Path) -> None:
    (out / "json").mkdir(parents=True, exist_ok=True)
    (out / "rules").mkdir(parents=True, exist_ok=True)
    (out / "json" / "character_200000.json").write_text(
        '{"name": "Many", "attributes": ['
        + ",".join(f'{{"name": "A{i}", "base_cost": 1, "level": "1"}}' for i in range(200000))
        + "]}")
    (out / "json" / "object_100000.json").write_text(
        "{" + ",".join(f'"k{i}": {i}' for i in range(100000)) + "}")
    (out / "rules" / "ui_100000.toml").write_text(
        NAMES_ONLY.read_text().replace("[ui]\n", "[ui]\n" + "".join(f'k{i} = "{i}"\n' for i in range(100000))))


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("out", type=pathlib.Path)
    parser.add_argument("--large", action="store_true")
    args = parser.parse_args()
    small(args.out)
    if args.large:
        large(args.out)


if __name__ == "__main__":
    main()
