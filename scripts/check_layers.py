#!/usr/bin/env python3
"""The layer check: compares every file's #include lines with the links of its target.

A source file belongs to the targets that compile it; a header to the targets whose sources
share its folder (or the nearest folder above it that has some). It may include
  - a project header (a path from the project root) of its own target, of a target it links,
    or of a target that those pass on through their public links;
  - a header of a walled third-party library (below) only if its target links that library
    itself; inside engine/, only in the folder that wraps the library.
Headers of folders that belong to no target, and other third-party headers (the standard
library, GLM, JSON, GoogleTest), are free to use.

The link graph comes from the build folder's layers.txt (cmake/Layers.cmake). Exit status 0
when every include keeps the rules, 1 with one line per broken include otherwise.

--as PATH=FILE checks FILE as though it were PATH below the root (a planted file for tests).
"""

import argparse
import os
import re
import sys

# Walled libraries: the link target, the header patterns that belong to it and, for files in
# engine/, the one engine folder that wraps it.
WALLED = [
    ("SDL2_mixer::SDL2_mixer", re.compile(r"^SDL2?/SDL_mixer\.h$|^SDL_mixer\.h$"), "engine/platform"),
    ("SDL2::SDL2", re.compile(r"^SDL2?/|^SDL(_[a-z0-9_]+)?\.h$"), "engine/platform"),
    ("PkgConfig::EPOXY", re.compile(r"^epoxy/|^GL/"), "engine/platform"),
    ("PkgConfig::STB", re.compile(r"^stb/|^stb_[a-z_]+\.h$"), "engine/platform"),
    ("bullet", re.compile(r"^bt[A-Z]\w*\.h$|^(BulletCollision|BulletDynamics|LinearMath)/"), "engine/physics"),
    ("recastnavigation", re.compile(r"^(recastnavigation/)?(Recast|Detour)\w*\.h$"), "engine/nav"),
    ("SQLite::SQLite3", re.compile(r"^sqlite3\.h$"), "engine/prefs"),
]

# Folders that are not part of this build: the fuzz targets are a CMake project of their own.
SKIPPED = ("build", "fuzz", ".git")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_ENDINGS = (".cpp", ".cc", ".h", ".hpp")


class Target:
    def __init__(self, name, directory, sources, links, interface):
        self.name = name
        self.directory = directory
        self.sources = sources
        self.links = links
        self.interface = interface


def split_list(text):
    return [item for item in text.split(",") if item]


def read_graph(path, root):
    targets = {}
    with open(path, encoding="utf-8") as graph:
        for line in graph:
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 6:
                continue
            name, _, directory, sources, links, interface = fields
            sources = [os.path.normpath(os.path.join(directory, s)) for s in split_list(sources)]
            # A private link of a static library shows in its interface as $<LINK_ONLY:...>:
            # that passes on the library's code, not its headers.
            interface = [i for i in split_list(interface) if not i.startswith("$<LINK_ONLY:")]
            targets[name] = Target(name, directory, sources, split_list(links), interface)
    owners = {"files": {}, "folders": {}}
    for target in targets.values():
        for source in target.sources:
            rel = os.path.relpath(source, root)
            owners["files"].setdefault(rel, []).append(target.name)
            owners["folders"].setdefault(os.path.dirname(rel), []).append(target.name)
    return targets, owners


def owners_of(rel_path, owners):
    """The targets that compile the file or, for a header, those of the nearest folder at or
    above it that has sources."""
    if rel_path in owners["files"]:
        return owners["files"][rel_path]
    folder = os.path.dirname(rel_path)
    while True:
        if folder in owners["folders"]:
            return owners["folders"][folder]
        if not folder:
            return []
        folder = os.path.dirname(folder)


def visible(target, targets):
    """The targets whose headers `target` may include: itself, its links, and what they pass on."""
    seen = {target.name}
    todo = list(target.links)
    while todo:
        name = todo.pop()
        if name in seen:
            continue
        seen.add(name)
        if name in targets:
            todo.extend(targets[name].interface)
    return seen


def check_file(rel_path, text, root, targets, owners):
    problems = []
    names = sorted(set(owners_of(rel_path, owners)))
    if not names:
        return problems
    # A header shared by several targets of one folder may use what any of them sees.
    name = " / ".join(names)
    allowed = set().union(*(visible(targets[n], targets) for n in names))
    links = set().union(*(targets[n].links for n in names))
    in_engine = rel_path.startswith("engine/")
    for number, line in enumerate(text.splitlines(), start=1):
        match = INCLUDE.match(line)
        if not match:
            continue
        header = match.group(2)
        close = ">" if match.group(1) == "<" else '"'
        where = f"{rel_path}:{number}: #include {match.group(1)}{header}{close}"
        project_header = os.path.join(root, header)
        if match.group(1) == '"' and os.path.isfile(project_header):
            others = owners_of(header, owners)
            if others and not allowed.intersection(others):
                problems.append(f"{where}: a header of target {' / '.join(sorted(set(others)))}, "
                                f"which {name} does not link")
            continue
        for library, pattern, wrapper in WALLED:
            if not pattern.search(header):
                continue
            if library not in links:
                problems.append(f"{where}: a header of {library}, which {name} does not link")
            elif in_engine and not rel_path.startswith(wrapper + "/"):
                problems.append(f"{where}: only {wrapper}/ sees {library} headers in the engine")
            break
    return problems


def project_files(root):
    for directory, subdirs, files in os.walk(root):
        rel_dir = os.path.relpath(directory, root)
        if rel_dir == ".":
            subdirs[:] = [d for d in subdirs if not d.startswith(SKIPPED)]
            rel_dir = ""
        subdirs.sort()
        for file in sorted(files):
            if file.endswith(SOURCE_ENDINGS):
                yield os.path.join(rel_dir, file)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the project's source folder")
    parser.add_argument("--graph", required=True, help="layers.txt from the build folder")
    parser.add_argument("--as", dest="planted", action="append", default=[], metavar="PATH=FILE",
                        help="also check FILE as though it were PATH below the root")
    args = parser.parse_args()
    root = os.path.realpath(args.root)
    targets, owners = read_graph(args.graph, root)
    if not targets:
        print(f"{args.graph}: no targets", file=sys.stderr)
        return 1

    files = [(rel, os.path.join(root, rel)) for rel in project_files(root)]
    for planted in args.planted:
        rel, _, path = planted.partition("=")
        files.append((rel, path))

    problems = []
    for rel, path in files:
        with open(path, encoding="utf-8", errors="replace") as source:
            problems.extend(check_file(rel, source.read(), root, targets, owners))
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) break the layers (docs/architecture.md)", file=sys.stderr)
        return 1
    print(f"layers hold: {len(files)} files, {len(targets)} targets")
    return 0


if __name__ == "__main__":
    sys.exit(main())
