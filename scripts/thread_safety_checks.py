#!/usr/bin/env python3
"""Writes the Ninja file of scripts/thread_safety.sh: one check per unit of a
compile_commands.json (clang -fsyntax-only with only the thread-safety
analysis on), its object output replaced by a stamp and a depfile named after
the source (checks/<path>.stamp).

Only the units that can hold a finding get a check: the analysis reads the
capability attributes, which come from common/thread_annotations.h alone, so a
unit whose sources and headers never include it, nor spell an attribute out,
has nothing to check. The include graph is read from the quoted includes of
the tree's own files (and the build tree's generated headers); a name that
resolves to no file (a system header) adds nothing.

Usage: thread_safety_checks.py <source root> <build tree> <out.ninja>
"""
import json
import os
import re
import sys

ANNOTATIONS = "common/thread_annotations.h"
# An attribute spelt out without the header's macros.
SPELT_OUT = re.compile(r"\b(guarded_by|requires_capability|acquire_capability|capability)\s*\(")
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)


def main(root, tree, out_path):
    root = os.path.realpath(root)
    tree = os.path.realpath(tree)
    with open(os.path.join(tree, "compile_commands.json")) as f:
        entries = json.load(f)

    texts = {}

    def text(path):
        if path not in texts:
            try:
                with open(path, errors="replace") as f:
                    texts[path] = f.read()
            except OSError:
                texts[path] = None
        return texts[path]

    # Generated headers (paths of test data and the like) live in the build
    # tree and are found by their include directories: index them by name.
    generated = {}
    for directory, _, names in os.walk(tree):
        for name in names:
            if name.endswith(".h"):
                generated.setdefault(name, os.path.join(directory, name))

    def resolve(including, name):
        for candidate in (os.path.join(os.path.dirname(including), name), os.path.join(root, name)):
            candidate = os.path.normpath(candidate)
            if os.path.isfile(candidate):
                return candidate
        return generated.get(os.path.basename(name))

    includes = {}

    def includes_of(path):
        if path not in includes:
            body = text(path) or ""
            if path.endswith(ANNOTATIONS) or SPELT_OUT.search(body):
                includes[path] = None  # the file itself brings annotations
            else:
                includes[path] = [p for p in (resolve(path, n) for n in INCLUDE.findall(body)) if p]
        return includes[path]

    def needs_check(source):
        # Whether the annotations are reachable from the unit's source through
        # its includes: a walk of its own per unit, so cycles of #pragma once
        # headers cannot hide a path.
        seen, todo = {source}, [source]
        while todo:
            found = includes_of(todo.pop())
            if found is None:
                return True
            for path in found:
                if path not in seen:
                    seen.add(path)
                    todo.append(path)
        return False

    def escape(s):
        return s.replace("$", "$$")

    lines = [
        "builddir = checks",
        "rule check",
        "  command = cd $dir && $cmd -fsyntax-only -Wno-everything -Wthread-safety"
        " -Werror=thread-safety -MD -MF $out.d && touch $out",
        "  depfile = $out.d",
        "  deps = gcc",
        "  description = thread safety $in",
    ]
    seen = {}
    checked = skipped = 0
    for entry in entries:
        source = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if not needs_check(source):
            skipped += 1
            continue
        checked += 1
        command = entry.get("command") or " ".join(entry["arguments"])
        command = re.sub(r" -o [^ ]+", "", command, count=1)
        stamp = os.path.relpath(source, root) if source.startswith(root + os.sep) else os.path.relpath(source, tree)
        # A source built into two targets (tests/threads/) is checked in each.
        seen[stamp] = seen.get(stamp, 0) + 1
        if seen[stamp] > 1:
            stamp = "%s.%d" % (stamp, seen[stamp])
        lines.append("build checks/%s.stamp: check %s" % (escape(stamp), escape(source)))
        lines.append("  dir = %s" % escape(entry["directory"]))
        lines.append("  cmd = %s" % escape(command))
    with open(out_path, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("thread safety: %d units to check, %d without annotations" % (checked, skipped))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
