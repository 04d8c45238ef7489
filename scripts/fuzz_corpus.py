#!/usr/bin/env python3
"""Writes the seeds of the fuzzing targets (scripts/fuzz.sh): small valid
schedule files and a few damaged ones for load_fuzzer; JSON documents in the
form docs/json-format.md describes, valid and not, and a dictionary of the
form's words for json_import_fuzzer.

  fuzz_corpus.py --load DIR --json DIR --json-dict FILE   (any of the three)
"""
import argparse
import json
import os
import struct

HEADER = b"KWS RUDU VEDERERU VERSION 0.0".ljust(260, b"\0")


def rule(units, special=False, seed=1):
    b = struct.pack("<5i", 1, 0, 1, 0, 1) + struct.pack("<5i", 1, 1, 0, 0, 1)
    b += struct.pack("<8H", 2024, 5, 3, 15, 8, 30, 0, 0)
    if special:
        b += struct.pack("<i", 1) + struct.pack("<8H", 2024, 12, 3, 25, 0, 0, 0, 0)
        b += struct.pack("<3i", 0, 0, 0)
    else:
        b += struct.pack("<i", 0) + struct.pack("<7i", 0, 1, 1, 1, 1, 1, 0)
    b += struct.pack("<i", len(units))
    for i, name in enumerate(units):
        b += struct.pack("<i", seed * 100 + i) + name.encode().ljust(260, b"\0")
    return b


def schedule(rules):
    return HEADER + struct.pack("<i", len(rules)) + b"".join(rules)


def load_seeds():
    full = schedule([rule(["Gate"]), rule([], special=True, seed=2), rule(["Hall", "Yard"], seed=3)])
    return {
        "empty.kws": schedule([]),
        "one_rule.kws": schedule([rule(["Gate"])]),
        "three_rules.kws": full,
        "cut_in_unit.kws": full[: len(full) - 100],
        "cut_in_rule.kws": full[: 264 + 50],
        "negative_units.kws": HEADER + struct.pack("<i", 1) + rule([])[:-4] + struct.pack("<i", -3),
        "huge_units.kws": HEADER + struct.pack("<i", 1) + rule([])[:-4] + struct.pack("<i", 0x7FFFFFFF),
        "bad_count.kws": HEADER + struct.pack("<i", 64001),
        "bad_header.kws": b"KWS RUDU VEDERERU VERSION 0.1".ljust(260, b"\0") + struct.pack("<i", 0),
    }


TIME = {"year": 0, "month": 0, "dayOfWeek": 0, "day": 0, "hour": 7, "minute": 5, "second": 0,
        "milliseconds": 0}
DATE = {"year": 2024, "month": 3, "dayOfWeek": 2, "day": 5, "hour": 0, "minute": 0, "second": 0,
        "milliseconds": 0}


def weekday_rule(**extra):
    r = {"mask": [1, 0, 0, 0, 0], "enable": [1, 1, 0, 0, 0], "time": TIME, "specialDay": 0,
         "weekdays": ["MON", "FRI"], "days": [0, 1, 0, 0, 0, 1, 0],
         "units": [{"id": 1, "name": "Gate"}, {"id": 2, "name": "Yard"}]}
    r.update(extra)
    return r


def special_rule(**extra):
    r = {"mask": [0, 0, 1, 0, 0], "enable": [0, 0, 1, 0, 0], "time": "12:30:00", "specialDay": 1,
         "date": DATE, "days": [198632, 327682, 0, 0, 0, 0, 0], "units": [{"id": 2, "name": "Yard"}]}
    r.update(extra)
    return r


def document(rules, **extra):
    d = {"format": "maskschedule", "version": 1, "rules": rules}
    d.update(extra)
    return d


def json_seeds():
    docs = {
        "empty.json": document([]),
        "two_rules.json": document([weekday_rule(), special_rule()]),
        "shorthands.json": document([
            {"mask": [1, 1, 1, 1, 1], "enable": [2, 0, 1, 0, -1], "time": "23:59:59",
             "weekdays": ["SUN", "SAT"], "units": []},
            {"mask": [-2147483648, 2147483647, 0, 0, 0], "enable": [1, 1, 1, 1, 1],
             "time": "00:00:00", "date": "2028-02-29", "units": [{"id": -7}]}]),
        "names.json": document([weekday_rule(units=[
            {"id": 3, "name": "Caf\u00e9 \u00ff"},
            {"id": 4, "nameHex": "476174650041424300ff"},
            {"id": 5, "name": "Gate", "nameHex": "4761746500"},
            {"id": 2147483647, "name": "x" * 259}])]),
        "days_only.json": document([weekday_rule(weekdays=None), special_rule(date=None)]),
        # Refused documents, one reason each.
        "bad_version.json": document([], version=2),
        "bad_format.json": document([], format="other"),
        "unknown_member.json": document([weekday_rule(colour="red")]),
        "missing_units.json": document([{k: v for k, v in weekday_rule().items() if k != "units"}]),
        "days_disagree.json": document([weekday_rule(days=[1, 0, 0, 0, 0, 0, 0])]),
        "date_disagrees.json": document([special_rule(date="2024-03-06")]),
        "bad_weekday.json": document([weekday_rule(weekdays=["MON", "FUN"], days=None)]),
        "out_of_range.json": document([weekday_rule(mask=[2147483648, 0, 0, 0, 0])]),
        "bad_time.json": document([weekday_rule(time="24:00:00")]),
        "bad_hex.json": document([weekday_rule(units=[{"id": 1, "nameHex": "4g"}])]),
        "name_too_long.json": document([weekday_rule(units=[{"id": 1, "name": "x" * 260}])]),
        "wrong_types.json": document([weekday_rule(mask="1,0,0,0,0", time=7, units={"id": 1})]),
    }
    seeds = {}
    for name, doc in docs.items():
        if "rules" in doc:
            doc["rules"] = [{k: v for k, v in r.items() if v is not None} for r in doc["rules"]]
        seeds[name] = json.dumps(doc, ensure_ascii=False).encode("utf-8")
    seeds["not_json.json"] = b'{"format": "maskschedule", "version": 1, "rules": [{"mask": [1,'
    seeds["deep.json"] = b"[" * 200 + b"]" * 200
    return seeds


def json_dictionary():
    words = ["format", "maskschedule", "version", "rules", "mask", "enable", "time", "specialDay",
             "date", "weekdays", "days", "units", "id", "name", "nameHex", "year", "month",
             "dayOfWeek", "day", "hour", "minute", "second", "milliseconds",
             "SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"]
    lines = ['"\\"%s\\""' % w for w in words]
    lines += ['"%s"' % t for t in ["true", "false", "null", "2147483647", "-2147483648",
                                   "4294967296", "65535", "12:30:00", "2024-03-05", "\\\\u00e9"]]
    return "".join("kw%d=%s\n" % (i, line) for i, line in enumerate(lines))


def write_all(folder, files):
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--load", metavar="DIR", help="schedule file seeds for load_fuzzer")
    parser.add_argument("--json", metavar="DIR", help="JSON seeds for json_import_fuzzer")
    parser.add_argument("--json-dict", metavar="FILE", help="libFuzzer dictionary for the JSON form")
    args = parser.parse_args()
    if not (args.load or args.json or args.json_dict):
        parser.error("nothing to write: give --load, --json or --json-dict")
    if args.load:
        write_all(args.load, load_seeds())
    if args.json:
        write_all(args.json, json_seeds())
    if args.json_dict:
        os.makedirs(os.path.dirname(os.path.abspath(args.json_dict)), exist_ok=True)
        with open(args.json_dict, "w") as f:
            f.write(json_dictionary())


if __name__ == "__main__":
    main()
