#!/usr/bin/env python3
"""Writes the seeds of the fuzzing targets (scripts/fuzz.sh): small valid
schedule files and a few damaged ones for load_fuzzer; JSON documents in the
form docs/json-format.md describes, valid and not, and a dictionary of the
form's words for json_import_fuzzer.

  fuzz_corpus.py [--tool MASKSCHEDULE] --load DIR --json DIR --json-dict FILE
                                                            (any of the three)

The schedule files are written by the tool itself ('maskschedule import
--format json', --tool names the program), from JSON documents; this script
does not know their byte layout. The damaged ones are the tool's files cut
short, or with bytes overwritten where two of its files first differ.
"""
import argparse
import json
import os
import subprocess
import tempfile


def document(rules, **extra):
    d = {"format": "maskschedule", "version": 1, "rules": rules}
    d.update(extra)
    return d


def import_schedules(tool, documents):
    """The schedule files the tool writes for the documents, by name."""
    if os.sep in tool:
        tool = os.path.abspath(tool)  # it runs in the working folder
    files = {}
    with tempfile.TemporaryDirectory() as work:
        for name, doc in documents.items():
            source = os.path.join(work, name + ".json")
            target = os.path.join(work, name + ".kws")
            with open(source, "w", encoding="utf-8") as f:
                json.dump(doc, f, ensure_ascii=False)
            try:
                result = subprocess.run([tool, "import", "--format", "json", source, target],
                                        cwd=work, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, text=True)
            except OSError as e:
                raise SystemExit("fuzz_corpus.py: cannot run %s: %s (see --tool)" % (tool, e))
            if result.returncode != 0:
                raise SystemExit("fuzz_corpus.py: %s import of %s failed: %s"
                                 % (tool, name, result.stderr.strip()))
            with open(target, "rb") as f:
                files[name] = f.read()
    return files


def count_field(fewer, more):
    """Where the count of a list lies in the file fewer, given a file more
    that holds the same with one item added to that list, fewer's list being
    empty and last in it: from the first byte where the two differ to the end
    of fewer (an empty list has nothing after its count)."""
    start = next(i for i, (a, b) in enumerate(zip(fewer, more)) if a != b)
    return start, len(fewer)


def overwritten(data, field, byte):
    start, end = field
    return data[:start] + bytes([byte]) * (end - start) + data[end:]


def flipped(data, at):
    return data[:at] + bytes([data[at] ^ 0x01]) + data[at + 1:]


def schedule_rule(units, special=False, first_id=100):
    r = {"mask": [1, 0, 1, 0, 1], "enable": [1, 1, 0, 0, 1],
         "time": {"year": 2024, "month": 5, "dayOfWeek": 3, "day": 15, "hour": 8, "minute": 30,
                  "second": 0, "milliseconds": 0},
         "units": [{"id": first_id + i, "name": name} for i, name in enumerate(units)]}
    if special:
        r["date"] = {"year": 2024, "month": 12, "dayOfWeek": 3, "day": 25, "hour": 0, "minute": 0,
                     "second": 0, "milliseconds": 0}
    else:
        r["days"] = [0, 1, 1, 1, 1, 1, 0]
    return r


def load_seeds(tool):
    files = import_schedules(tool, {
        "empty": document([]),
        "one_rule": document([schedule_rule(["Gate"])]),
        "three_rules": document([schedule_rule(["Gate"]),
                                 schedule_rule([], special=True, first_id=200),
                                 schedule_rule(["Hall", "Yard"], first_id=300)]),
        # one_rule's rule without its unit: where the two differ is the
        # rule's unit count.
        "no_units": document([schedule_rule([])]),
    })
    empty, full = files["empty"], files["three_rules"]
    rule_count = count_field(empty, files["one_rule"])
    unit_count = count_field(files["no_units"], files["one_rule"])
    return {
        "empty.kws": empty,
        "one_rule.kws": files["one_rule"],
        "three_rules.kws": full,
        "cut_in_unit.kws": full[:len(full) - 100],
        # 50 bytes into the first rule: what comes before the rules is what
        # the empty schedule's file holds.
        "cut_in_rule.kws": full[:len(empty) + 50],
        # All bytes 0xFF: -1; all 0x7F: far more than the file holds; all
        # 0x01: more rules than a schedule file may have.
        "negative_units.kws": overwritten(files["no_units"], unit_count, 0xFF),
        "huge_units.kws": overwritten(files["no_units"], unit_count, 0x7F),
        "bad_count.kws": overwritten(empty, rule_count, 0x01),
        # The text every schedule file starts with, changed at its last
        # character (before the first zero byte) and at its first.
        "bad_header.kws": flipped(empty, empty.index(0) - 1),
        "bad_header_start.kws": flipped(empty, 0),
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
    parser.add_argument("--tool", metavar="MASKSCHEDULE", default="maskschedule",
                        help="the maskschedule program that writes the schedule files")
    parser.add_argument("--load", metavar="DIR", help="schedule file seeds for load_fuzzer")
    parser.add_argument("--json", metavar="DIR", help="JSON seeds for json_import_fuzzer")
    parser.add_argument("--json-dict", metavar="FILE", help="libFuzzer dictionary for the JSON form")
    args = parser.parse_args()
    if not (args.load or args.json or args.json_dict):
        parser.error("nothing to write: give --load, --json or --json-dict")
    if args.load:
        write_all(args.load, load_seeds(args.tool))
    if args.json:
        write_all(args.json, json_seeds())
    if args.json_dict:
        os.makedirs(os.path.dirname(os.path.abspath(args.json_dict)), exist_ok=True)
        with open(args.json_dict, "w") as f:
            f.write(json_dictionary())


if __name__ == "__main__":
    main()
