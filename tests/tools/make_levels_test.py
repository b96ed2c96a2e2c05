#!/usr/bin/env python3
"""tools/make_levels.py keeps a designer's work: `--help` writes nothing; a file edited by hand since
the script last wrote it stops the run with the file's name and nothing is written, until
`--force`; a file the script wrote last is replaced freely (the generator changed).

    make_levels_test.py SOURCE_DIR
"""
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

SOURCE = os.path.abspath(sys.argv[1])
failures = []


def check(ok, what, detail=""):
    print(("ok: " if ok else "FAIL: ") + what + ("" if ok or not detail else ":\n" + detail))
    if not ok:
        failures.append(what)
    return ok


def read(path):
    with open(path, "rb") as source:
        return source.read()


with tempfile.TemporaryDirectory(prefix="shamble-make-levels-") as work:
    # The script beside a copy of the screens' objects, so that its default folder is work/assets.
    tools = os.path.join(work, "tools")
    os.makedirs(tools)
    for name in ("make_levels.py", "scene_ui.json"):
        shutil.copy(os.path.join(SOURCE, "tools", name), tools)
    script = os.path.join(tools, "make_levels.py")
    out = os.path.join(work, "assets")

    def make(*args):
        return subprocess.run([sys.executable, script, *args], capture_output=True, text=True, timeout=300, cwd=work)

    shown = make("--help")
    check(shown.returncode == 0 and "--force" in shown.stdout and not os.path.exists(out),
          "--help shows the options and writes nothing", shown.stdout + shown.stderr)

    made = make()
    check(made.returncode == 0 and os.path.isfile(os.path.join(out, "Map", "Map_3.json")),
          "a first run writes the assets", made.stderr)
    shipped = read(os.path.join(SOURCE, "assets", "Map", "Map_3.json"))
    check(read(os.path.join(out, "Map", "Map_3.json")) == shipped, "the script writes the shipped maps")
    again = make()
    check(again.returncode == 0, "a second run over its own files goes through", again.stderr)

    # A designer's edit: the run names it and writes nothing, not even a missing file.
    edited_map = os.path.join(out, "Map", "Map_3.json")
    with open(edited_map, "ab") as f:
        f.write(b" ")
    edited = read(edited_map)
    os.remove(os.path.join(out, "Map", "Map_1.json"))
    refused = make()
    check(refused.returncode == 1 and edited_map in refused.stderr and "--force" in refused.stderr,
          "a map edited by hand stops the run, named", refused.stderr)
    check(read(edited_map) == edited and not os.path.exists(os.path.join(out, "Map", "Map_1.json")),
          "a refused run writes nothing")

    forced = make("--force")
    check(forced.returncode == 0 and read(edited_map) == shipped
          and os.path.isfile(os.path.join(out, "Map", "Map_1.json")), "--force overwrites the edit", forced.stderr)

    # A file as the script last wrote it (an older generator's map) is replaced without --force.
    stamp_path = os.path.join(out, ".make_levels-stamp.json")
    older = b'{"name": "Map_3"}\n'
    with open(edited_map, "wb") as f:
        f.write(older)
    with open(stamp_path, encoding="utf-8") as f:
        stamp = json.load(f)
    stamp["Map/Map_3.json"] = hashlib.sha256(older).hexdigest()
    with open(stamp_path, "w", encoding="utf-8") as f:
        json.dump(stamp, f)
    replaced = make()
    check(replaced.returncode == 0 and read(edited_map) == shipped,
          "a file the script wrote last is replaced without --force", replaced.stderr)

if failures:
    print("%d failed" % len(failures))
    sys.exit(1)
