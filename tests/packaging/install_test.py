#!/usr/bin/env python3
"""The game installed as a player gets it: `cmake --install` into a scratch prefix puts the
program, the assets, the desktop entry and the icons in their places, and the installed program
runs from another folder without --assets (its version, the home screen, a level of autoplay
that saves to the player's data folder), while --assets still wins. Then the Debian package
that CPack makes from the same build: its fields, its files and, where lintian is installed,
no lintian errors.

    install_test.py CMAKE CPACK BUILD_DIR VERSION
"""
import fcntl
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

CMAKE, CPACK, BUILD, VERSION = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3]), sys.argv[4]
failures = []


def check(ok, what, detail=""):
    print(("ok: " if ok else "FAIL: ") + what + ("" if ok or not detail else ":\n" + detail))
    if not ok:
        failures.append(what)
    return ok


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=300, **kwargs)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def check_installed(work):
    # A relative prefix, as a player may type it: the desktop entry must still name the program
    # by its full path.
    prefix = os.path.join(work, "prefix")
    done = run([CMAKE, "--install", BUILD, "--prefix", "prefix"], cwd=work)
    if not check(done.returncode == 0, "cmake --install", done.stdout + done.stderr):
        return
    program = os.path.join(prefix, "games", "shamble")
    share = os.path.join(prefix, "share")
    check(os.access(program, os.X_OK), "the program is PREFIX/games/shamble")
    check(os.path.isfile(os.path.join(share, "games", "shamble", "Scene", "MyGame.json")),
          "the assets are in PREFIX/share/games/shamble")
    check(os.path.isfile(os.path.join(share, "doc", "shamble", "copyright")), "the licence is installed")
    with open(os.path.join(share, "applications", "shamble.desktop")) as f:
        entry = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
    check(entry.get("Exec") == program and entry.get("Icon") == "shamble" and "Game;" in entry.get("Categories", ""),
          "the desktop entry starts the installed program", str(entry))
    for size in (48, 128, 256):
        icon = os.path.join(share, "icons", "hicolor", f"{size}x{size}", "apps", "shamble.png")
        check(os.path.isfile(icon) and png_size(icon) == (size, size), f"the {size} px icon")

    # A player's session: another working folder, the data folder from HOME, no --assets.
    elsewhere = os.path.join(work, "elsewhere")
    home = os.path.join(work, "home")
    os.makedirs(elsewhere)
    env = {k: v for k, v in os.environ.items() if k != "XDG_DATA_HOME"}
    env.update(HOME=home, SDL_VIDEODRIVER="offscreen", ASAN_OPTIONS="detect_leaks=0")

    version = run([program, "--version"], cwd=elsewhere, env=env)
    check(version.returncode == 0 and version.stdout == f"shamble {VERSION}\n", "--version names the package's version",
          version.stdout + version.stderr)

    shot = os.path.join(elsewhere, "home.png")
    home_run = run([program, "--headless", "--seconds", "1", "--state", "home.json", "--screenshot", "home.png"],
                   cwd=elsewhere, env=env)
    if check(home_run.returncode == 0, "the installed program starts on the home screen", home_run.stderr):
        with open(os.path.join(elsewhere, "home.json")) as f:
            state = json.load(f)
        check(state["stack"] == ["HomeView"] and "HomeView.startBtn" in state["buttons"], "the home screen is up",
              str(state["stack"]))
        check(png_size(shot) == (540, 960), "the home screen's picture")

    level = run([program, "--headless", "--autoplay", "--levels", "1", "--state", "level.json"], cwd=elsewhere, env=env)
    if check(level.returncode == 0, "the installed program plays a level", level.stderr):
        with open(os.path.join(elsewhere, "level.json")) as f:
            state = json.load(f)
        store = os.path.join(home, ".local", "share", "shamble", "prefs.sqlite3")
        check(state["level"] == 2 and state["scene_loads"] == 2, "the level is won", str(state["level"]))
        check(os.path.isfile(store), "progress is saved in the player's data folder")

    empty = os.path.join(work, "no-assets")
    os.makedirs(empty)
    override = run([program, "--headless", "--seconds", "0", "--assets", empty], cwd=elsewhere, env=env)
    check(override.returncode == 1 and empty in override.stderr, "--assets wins over the installed assets",
          override.stderr)


def check_package(work):
    out = os.path.join(work, "package")
    made = run([CPACK, "-G", "DEB", "-B", out], cwd=BUILD)
    debs = [name for name in os.listdir(out) if name.endswith(".deb")] if os.path.isdir(out) else []
    if not check(made.returncode == 0 and len(debs) == 1, "cpack makes one .deb", made.stdout + made.stderr):
        return
    deb = os.path.join(out, debs[0])
    check(debs[0].startswith(f"shamble_{VERSION}_"), "the package is named after its version", debs[0])

    info = run(["dpkg-deb", "--info", deb]).stdout
    fields = {}
    for line in info.splitlines():
        if line.startswith(" ") and not line.startswith("  ") and ":" in line:
            key, value = line[1:].split(":", 1)
            fields[key] = value.strip()
    check(fields.get("Package") == "shamble" and fields.get("Version") == VERSION, "name and version", info)
    check(fields.get("Section") == "games" and fields.get("Maintainer", "") != "", "section and maintainer", info)
    depends = [d.strip().split(" ")[0] for d in fields.get("Depends", "").split(",")]
    wanted = ["libsdl2-2.0-0", "libsdl2-mixer-2.0-0", "libepoxy0", "libsqlite3-0", "libgl1", "fonts-dejavu-core"]
    check(all(w in depends for w in wanted) and any(d.startswith("libbullet") for d in depends)
          and any(d.startswith("librecast") for d in depends), "the runtime libraries are dependencies",
          fields.get("Depends", ""))
    check(not any(d.endswith("-dev") for d in depends), "no -dev package is a dependency", fields.get("Depends", ""))
    check("Description" in fields and "zombie" in info, "the package has a description", info)
    # Without maintainer scripts, removing or purging the package cannot touch the player's data.
    members = {line.split()[-1] for line in info.splitlines() if " bytes, " in line and " lines " in line}
    check("control" in members and not members & {"preinst", "postinst", "prerm", "postrm"},
          "no maintainer scripts", info)

    contents = run(["dpkg-deb", "--contents", deb]).stdout
    paths = {line.split()[-1].lstrip("."): line.split()[1] for line in contents.splitlines() if line.strip()}
    for path in ["/usr/games/shamble", "/usr/share/games/shamble/Scene/MyGame.json",
                 "/usr/share/applications/shamble.desktop", "/usr/share/icons/hicolor/256x256/apps/shamble.png",
                 "/usr/share/doc/shamble/copyright", "/usr/share/doc/shamble/changelog.gz"]:
        check(path in paths, "the package holds " + path)
    files = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], capture_output=True, check=True).stdout
    entry = subprocess.run(["tar", "-xO", "./usr/share/applications/shamble.desktop"], input=files,
                           capture_output=True).stdout.decode()
    check("\nExec=/usr/games/shamble\n" in entry, "the packaged desktop entry starts /usr/games/shamble", entry)
    check(all(owner == "root/root" for owner in paths.values()), "every file belongs to root",
          "\n".join(f"{o} {p}" for p, o in paths.items() if o != "root/root"))

    if shutil.which("lintian"):
        lint = run(["lintian", "--fail-on", "error", deb])
        check(lint.returncode == 0, "lintian finds no errors", lint.stdout + lint.stderr)
    else:
        print("skip: lintian is not installed")


# The install and CPack write into the build folder (the configured desktop entry, CPack's
# staging tree), so two runs of the suite side by side take turns here.
with open(os.path.join(BUILD, ".install-test.lock"), "w") as lock:
    fcntl.flock(lock, fcntl.LOCK_EX)
    with tempfile.TemporaryDirectory(prefix="shamble-install-") as work:
        check_installed(work)
        check_package(work)
if failures:
    print(f"{len(failures)} failed")
    sys.exit(1)
