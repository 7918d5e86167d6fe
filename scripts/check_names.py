#!/usr/bin/env python3
"""Checks the naming rules of CONTRIBUTING.md ("One dialect") that clang-tidy cannot tell.

Enumerations: unscoped, `: int`, each enumerator with the prefix of its enumeration and `_` (the
initials of the enumeration's name, or the prefix CONTRIBUTING.md pairs with it as "`X_` for
`Name`"), two to four letters, unique among the enumerations, and a `///<` (or a `///` line before
it) each. Accessors: a reader `x() const` beside a `setX(...)` is named `getX`, `isX` or `hasX`.
Deprecated names (`[[deprecated]]`) are the old names kept, and are not checked.

Usage: check_names.py --rules CONTRIBUTING.md HEADER_OR_DIRECTORY...
Prints one line per offending declaration, `file:line: what`, and exits with 1 if there is one.
"""
import argparse
import os
import re
import sys

ENUM = re.compile(r"\benum\s+(class\s+|struct\s+)?([A-Za-z_]\w*)\s*(?::\s*([\w:]+))?\s*\{")
ENUMERATOR = re.compile(r"^\s*([A-Za-z_]\w*)\s*(\[\[[^\]]*\]\])?\s*(=[^,]*)?,?")
SETTER = re.compile(r"\bset([A-Z]\w*)\s*\(")
READER = re.compile(r"\b([a-z]\w*)\s*\(\s*\)\s*const\b")
PAIR = re.compile(r"`([A-Z][A-Z0-9]*)_` for `([A-Za-z_]\w*)`")


def without_comments(line):
    return line.split("//", 1)[0]


def initials(name):
    return "".join(c for c in name if c.isupper())


def enumerations(lines):
    """Yields (line number, name, scoped, base, [(line number, enumerator, deprecated, documented)])."""
    text = "\n".join(without_comments(line) for line in lines)
    for match in ENUM.finditer(text):
        start = text.count("\n", 0, match.start())
        end = text.index("}", match.end())
        first = text.count("\n", 0, match.end())
        last = text.count("\n", 0, end)
        members = []
        for number in range(first, last + 1):
            code = without_comments(lines[number])
            if number == first:
                code = code[code.index("{") + 1:]
            if number == last:
                code = code[:code.rfind("}")] if "}" in code else code
            found = ENUMERATOR.match(code)
            if not found or not code.strip():
                continue
            before = lines[number - 1].strip() if number > 0 else ""
            documented = "///<" in lines[number] or before.startswith("///")
            members.append((number + 1, found.group(1), bool(found.group(2) and "deprecated" in found.group(2)),
                            documented))
        yield start + 1, match.group(2), bool(match.group(1)), match.group(3), members


def check_file(path, pairs, prefixes, problems):
    with open(path, encoding="utf-8") as source:
        lines = source.read().split("\n")
    for line, name, scoped, base, members in enumerations(lines):
        where = "%s:%d: enumeration `%s`" % (path, line, name)
        if scoped:
            problems.append(where + " is scoped: the rule is an unscoped enumeration")
        if base != "int":
            problems.append(where + " has no `: int`")
        prefix = pairs.get(name, initials(name))
        if not 2 <= len(prefix) <= 4:
            problems.append(where + ": its initials `%s` are not two to four letters; pair it with a prefix in "
                            "CONTRIBUTING.md" % prefix)
        if prefix in prefixes and prefixes[prefix] != name:
            problems.append(where + ": the prefix `%s_` is `%s`'s already" % (prefix, prefixes[prefix]))
        prefixes.setdefault(prefix, name)
        for number, enumerator, deprecated, documented in members:
            if deprecated:
                continue
            if not enumerator.startswith(prefix + "_"):
                problems.append("%s:%d: enumerator `%s` of `%s` does not begin with `%s_`"
                                % (path, number, enumerator, name, prefix))
            if not documented:
                problems.append("%s:%d: enumerator `%s` of `%s` has no `///<` comment" % (path, number, enumerator,
                                                                                       name))
    setters = set()
    for line in lines:
        setters.update(SETTER.findall(without_comments(line)))
    for number, line in enumerate(lines, 1):
        code = without_comments(line)
        if "deprecated" in code:
            continue
        for reader in READER.findall(code):
            if reader.startswith(("get", "is", "has")):
                continue
            if reader[0].upper() + reader[1:] in setters:
                problems.append("%s:%d: reader `%s()` beside `set%s`: name it `get%s` (or `is`/`has` for a truth)"
                                % (path, number, reader, reader[0].upper() + reader[1:],
                                   reader[0].upper() + reader[1:]))


def headers(paths):
    for path in paths:
        if os.path.isdir(path):
            for root, _, files in os.walk(path):
                for name in sorted(files):
                    if name.endswith(".h"):
                        yield os.path.join(root, name)
        else:
            yield path


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rules", required=True, help="CONTRIBUTING.md, whose pairs of prefix and enumeration count")
    parser.add_argument("paths", nargs="+")
    arguments = parser.parse_args()
    with open(arguments.rules, encoding="utf-8") as rules:
        pairs = {name: prefix for prefix, name in PAIR.findall(rules.read())}
    problems, prefixes, count = [], {}, 0
    for path in headers(arguments.paths):
        count += 1
        check_file(path, pairs, prefixes, problems)
    if count == 0:
        print("check_names: no header given", file=sys.stderr)
        return 1
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
