#!/usr/bin/env python3
"""The layer check catches a wrong include and lets a right one pass.

Each case plants one file with one include at a place in the tree and runs
scripts/check_layers.py over the real tree plus that file. The real tree passes by itself (the
"layers" test), so the verdict is the planted include's.

Usage: check_layers_test.py SOURCE_DIR LAYERS_TXT
"""

import os
import subprocess
import sys
import tempfile

# (where the file is planted, the include line, the words the complaint must contain or None
# when the include keeps the rules)
CASES = [
    ("engine/core/Planted.cpp", '#include "input/GlobalTouchManager3.h"', "target input, which engine does not link"),
    ("engine/core/Planted.h", '#include "level/ZombiesControl.h"', "target level, which engine does not link"),
    ("ui/framework/Planted.cpp", '#include "ui/screens/WinView.h"', "target ui_screens, which ui_framework"),
    ("effects/Planted.cpp", '#include "level/ZombiesControl.h"', "target level, which effects does not link"),
    ("engine/core/Planted.cpp", "#include <SDL.h>", "SDL2::SDL2, which engine does not link"),
    ("engine/core/Planted.cpp", "#include <btBulletDynamicsCommon.h>", "only engine/physics/ sees bullet"),
    ("engine/physics/Planted.cpp", "#include <sqlite3.h>", "only engine/prefs/ sees SQLite::SQLite3"),
    ("level/Planted.cpp", "#include <sqlite3.h>", "SQLite::SQLite3, which level does not link"),
    ("level/Planted.cpp", '#include "input/GlobalTouchManager3.h"', None),
    ("engine/physics/Planted.cpp", "#include <btBulletDynamicsCommon.h>", None),
    ("engine/platform/Planted.cpp", "#include <SDL.h>", None),
    ("tests/level/Planted.cpp", '#include "app/GameHost.h"', None),
]


def main():
    root, graph = sys.argv[1], sys.argv[2]
    checker = os.path.join(root, "scripts", "check_layers.py")
    failures = 0
    with tempfile.TemporaryDirectory(prefix="shamble-layers-") as work:
        for number, (where, line, complaint) in enumerate(CASES):
            planted = os.path.join(work, f"planted{number}.cpp")
            with open(planted, "w", encoding="utf-8") as out:
                out.write("// planted\n" + line + "\n")
            run = subprocess.run(
                [sys.executable, checker, "--root", root, "--graph", graph, "--as", f"{where}={planted}"],
                capture_output=True, text=True)
            name = f"{where}: {line}"
            if complaint is None:
                if run.returncode != 0:
                    print(f"FAIL {name}: refused\n{run.stdout}{run.stderr}")
                    failures += 1
                continue
            expected = f"{where}:2: {line}: "
            if run.returncode != 1 or expected not in run.stdout or complaint not in run.stdout:
                print(f"FAIL {name}: expected a complaint with '{complaint}', got status "
                      f"{run.returncode}\n{run.stdout}{run.stderr}")
                failures += 1
    print(f"{len(CASES) - failures} of {len(CASES)} cases as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
