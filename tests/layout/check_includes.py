#!/usr/bin/env python3
"""Checks the project's own #include lines against its architecture.

Every header and its source file count as one unit (Tube.h and Tube.cpp are "Tube").
The check fails when
  - units include each other in a circle, directly or through others, or
  - a folder includes from a folder it may not depend on (the table below, which the
    architecture section of docs/architecture.md describes).
With --list it also prints each unit's includes of the project's own files.
Usage: check_includes.py PROJECT_ROOT [--list]
"""
import os
import re
import sys

# What each folder may include of the project's own code, besides itself. Longer
# prefixes win. Generated headers (resources, JUCE's) are not the project's files and
# are not looked at.
TUBE_SHARED = ["Source/tube/FrameContext.h", "Source/tube/PhosphorChannels.h", "Source/tube/Interference.h"]
TUBE_PART = TUBE_SHARED + ["Source/pixels", "Source/broadcast", "Source/audio/CaptureRing.h"]
ALLOWED = {
    "Source/pixels": [],
    "Source/broadcast": [],
    "Source/audio": ["kyt"],
    "Source/tube": ["Source/tube", "Source/pixels", "Source/broadcast", "Source/audio"],
    "Source/tube/scope": TUBE_PART,
    "Source/tube/card": TUBE_PART,
    "Source/tube/effects": TUBE_PART,
    "Source/tube/glass": TUBE_PART,
    "Source/editor": ["Source/tube/Tube.h", "Source/audio", "Source/broadcast", "kyt"],
    "Source/standalone": [],
    "Source/lv2": [],
    "kyt": [],
    "tools/picture": ["Source", "kyt"],
}
SOURCES = ("Source", "kyt", "tools")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def own_files(root):
    for top in SOURCES:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith((".h", ".cpp", ".mm")):
                    yield os.path.relpath(os.path.join(folder, name), root)


def resolve(root, including, name):
    for base in (os.path.dirname(including), "Source", ""):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None  # generated or from a library


def unit(path):
    return os.path.splitext(path)[0]


def folder_rule(path):
    folder = os.path.dirname(path)
    while folder and folder not in ALLOWED:
        folder = os.path.dirname(folder)
    return folder


def allowed(path, target):
    folder = folder_rule(path)
    if folder == "":
        return True
    if target.startswith(folder + "/"):
        return True  # the folder's own files, its subfolders' included
    return any(target == rule or target.startswith(rule + "/") for rule in ALLOWED[folder])


def circles(graph):
    """The strongly connected components of more than one unit (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def main():
    root = sys.argv[1]
    listing = "--list" in sys.argv[2:]
    graph, problems = {}, []

    for path in sorted(own_files(root)):
        with open(os.path.join(root, path), encoding="utf-8") as f:
            text = f.read()
        targets = [t for t in (resolve(root, path, name) for name in INCLUDE.findall(text)) if t]
        if listing and targets:
            print(path + ": " + ", ".join(targets))
        for target in targets:
            if unit(target) != unit(path):
                graph.setdefault(unit(path), set()).add(unit(target))
            if not allowed(path, target):
                problems.append("%s may not include %s" % (path, target))

    for component in circles(graph):
        problems.append("these include each other in a circle: " + ", ".join(component))

    for problem in problems:
        print(problem)
    print("%d units, %d include arrows, %d problems" % (len(graph), sum(len(v) for v in graph.values()), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
