#!/usr/bin/env python3
"""The game installed as a player gets it: `cmake --install` into a scratch prefix puts the
program, the assets, the desktop entry, the software-centre entry, the manual page, the
copyright and the icons in their places, and the installed program runs from another folder
without --assets (its version, the home screen, a level of autoplay that saves to the player's
data folder), while --assets still wins. The program is hardened (read from its ELF headers).
Then the Debian package that packaging/make_deb.sh makes from the same build, twice: the same
bytes both times, its fields, its files, owners and times and, where the tools are installed,
desktop-file-validate, appstreamcli and lintian without complaint.

    install_test.py CMAKE BUILD_DIR VERSION SOURCE_DIR
"""
import fcntl
import gzip
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile
import xml.etree.ElementTree as ElementTree

CMAKE, BUILD, VERSION, SOURCE = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3], os.path.abspath(sys.argv[4])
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


def tool(name):
    if shutil.which(name):
        return True
    print(f"skip: {name} is not installed (scripts/install-deps.sh test installs it)")
    return False


def check_desktop_entry(path):
    if tool("desktop-file-validate"):
        valid = run(["desktop-file-validate", path])
        check(valid.returncode == 0 and not valid.stdout.strip(), "desktop-file-validate passes the entry",
              valid.stdout + valid.stderr)


def validate_metainfo(path, what):
    if tool("appstreamcli"):
        valid = run(["appstreamcli", "validate", "--no-net", path])
        check(valid.returncode == 0, "appstreamcli validate passes " + what, valid.stdout + valid.stderr)


def check_metainfo(share):
    folder = os.path.join(share, "metainfo")
    files = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    if not check(len(files) == 1 and files[0].endswith(".metainfo.xml"), "one metainfo file in share/metainfo",
                 str(files)):
        return
    path = os.path.join(folder, files[0])
    root = ElementTree.parse(path).getroot()
    component_id = root.findtext("id")
    check(files[0] == f"{component_id}.metainfo.xml" and component_id.count(".") >= 2,
          "the metainfo is named after its reverse-domain id", files[0])
    check(root.findtext("launchable") == "shamble.desktop" and root.find("launchable").get("type") == "desktop-id",
          "the metainfo launches the installed desktop entry")
    check(root.findtext("name") == "shamble" and len(root.findtext("summary", "")) > 10
          and len(root.findall("description/p")) >= 1, "the metainfo has a name, a summary and a description")
    check(root.find("content_rating").get("type", "").startswith("oars-"), "the metainfo has a content rating")
    releases = [r.get("version") for r in root.findall("releases/release")]
    check(releases[:1] == [VERSION], "the newest release is this version", str(releases))
    validate_metainfo(path, "the installed metainfo")

    # With a web folder for the screenshots set, the pictures of docs/screenshots are listed.
    with tempfile.TemporaryDirectory(prefix="shamble-metainfo-") as work:
        listed = os.path.join(work, "listed.metainfo.xml")
        made = run([CMAKE, f"-DSOURCE_DIR={SOURCE}", f"-DOUTPUT={listed}", f"-DPROJECT_VERSION={VERSION}",
                    "-DSHAMBLE_RELEASE_DATE=2026-12-24", f"-DSHAMBLE_APPSTREAM_ID={component_id}",
                    "-DSHAMBLE_HOMEPAGE=https://shamble.invalid/",
                    "-DSHAMBLE_SCREENSHOTS_URL=https://shamble.invalid/screenshots/",
                    "-P", os.path.join(SOURCE, "packaging", "metainfo.cmake")])
        if check(made.returncode == 0, "the metainfo with screenshots is made", made.stderr):
            shots = ElementTree.parse(listed).getroot()
            images = [i.text for i in shots.findall("screenshots/screenshot/image")]
            # The desktop game's pictures; web-*.png show the browser build in a phone's page.
            pictures = sorted(f for f in os.listdir(os.path.join(SOURCE, "docs", "screenshots"))
                              if f.endswith(".png") and not f.startswith("web-"))
            check(sorted(os.path.basename(i) for i in images) == pictures
                  and all(i.startswith("https://shamble.invalid/screenshots/") for i in images)
                  and shots.findtext("url") == "https://shamble.invalid/",
                  "every picture of docs/screenshots is listed under the given web folder", str(images))
            validate_metainfo(listed, "the metainfo with screenshots and homepage")


def check_manual(path, program):
    if not check(os.path.isfile(path), "the manual page is PREFIX/share/man/man6/shamble.6.gz"):
        return
    with open(path, "rb") as f:
        head = f.read(10)
    # gzip -n: no file name (flag bit 3) and no time stamp (bytes 4 to 7).
    check(head[:2] == b"\x1f\x8b" and not head[3] & 0x08 and head[4:8] == b"\0\0\0\0",
          "the manual page is compressed without name or time")
    page = gzip.decompress(open(path, "rb").read()).decode()
    check(".TH SHAMBLE 6 " in page, "the manual page is section 6", page[:200])
    check(f'"shamble {VERSION}"' in page, "the manual page names the version")
    roff = page.replace("\\-", "-")
    helped = run([program, "--help"]).stdout
    flags = sorted(set(re.findall(r"^  (--[a-z-]+)", helped, re.M)))
    missing = [flag for flag in flags if flag not in roff]
    check(len(flags) > 10 and not missing, "the manual page has every flag of --help", str(missing))
    for section in ("CONTROLS", "FILES", "ENVIRONMENT", "EXIT STATUS"):
        check(f".SH {section}" in page, f"the manual page has {section}")
    if shutil.which("man"):
        shown = run(["man", "--warnings", "-l", "-Tutf8", path], env=dict(os.environ, MANWIDTH="80"))
        check(shown.returncode == 0 and not shown.stderr.strip(), "man shows the page without a warning",
              shown.stderr)


def check_copyright(path):
    with open(path) as f:
        text = f.read()
    paragraphs = [p for p in text.split("\n\n") if p.strip()]
    fields = [dict(re.findall(r"^([A-Za-z-]+): *(.*)$", p, re.M)) for p in paragraphs]
    check(fields[0].get("Format") == "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
          "the copyright file is in the machine-readable format", text[:200])
    files = [f for f in fields if "Files" in f]
    licences = {f["License"] for f in fields if "License" in f and "Files" not in f}
    check(files and files[0]["Files"] == "*" and files[0].get("Copyright") and files[0].get("License") in licences,
          "every file has a copyright and a licence whose text is given", str(fields))


def readelf(*args):
    return run(["readelf", "--wide", *args]).stdout


def check_hardened(program):
    if not tool("readelf"):
        return
    dynamic = readelf("--dynamic", program)
    check(re.search(r"\(FLAGS\).*\bNOW\b", dynamic) or "BIND_NOW" in dynamic, "the program binds now (BIND_NOW)",
          dynamic)
    check("GNU_RELRO" in readelf("--program-headers", program), "the program has RELRO")
    check("DYN (" in readelf("--file-header", program), "the program is position-independent")
    symbols = readelf("--dyn-syms", program)
    check("__stack_chk_fail" in symbols, "the program has the stack protector")
    check(re.search(r"__\w+_chk@", symbols), "the program calls FORTIFY's checked functions")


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
    check(not os.path.exists(os.path.join(share, "games", "shamble", ".make_levels-stamp.json")),
          "the level generator's stamp stays in the source tree")
    check_desktop_entry(os.path.join(share, "applications", "shamble.desktop"))
    check_metainfo(share)
    check_manual(os.path.join(share, "man", "man6", "shamble.6.gz"), program)
    check_copyright(os.path.join(share, "doc", "shamble", "copyright"))
    check_hardened(program)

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


def make_deb(out):
    made = run([os.path.join(SOURCE, "packaging", "make_deb.sh"), BUILD, out])
    debs = [name for name in os.listdir(out) if name.endswith(".deb")] if os.path.isdir(out) else []
    check(made.returncode == 0 and len(debs) == 1, "make_deb.sh makes one .deb", made.stdout + made.stderr)
    return os.path.join(out, debs[0]) if len(debs) == 1 else None


def check_package(work):
    deb = make_deb(os.path.join(work, "package"))
    again = make_deb(os.path.join(work, "again"))
    if not deb or not again:
        return
    with open(deb, "rb") as a, open(again, "rb") as b:
        check(a.read() == b.read(), "two packages of one build are the same bytes")
    name = os.path.basename(deb)
    check(name.startswith(f"shamble_{VERSION}_"), "the package is named after its version", name)

    info = run(["dpkg-deb", "--info", deb]).stdout
    fields = {}
    for line in info.splitlines():
        if line.startswith(" ") and not line.startswith("  ") and ":" in line:
            key, value = line[1:].split(":", 1)
            fields[key] = value.strip()
    check(fields.get("Package") == "shamble" and fields.get("Version") == VERSION, "name and version", info)
    maintainer = fields.get("Maintainer", "")
    check(fields.get("Section") == "games" and re.fullmatch(r"[^<>]+ <[^<>@ ]+@[^<>@ ]+>", maintainer)
          and "example." not in maintainer, "section and a maintainer as NAME <ADDRESS>, no made-up one", info)
    check("Homepage" not in fields or fields["Homepage"].startswith("https://"), "no homepage unless one is set",
          info)
    depends = [d.strip().split(" ")[0] for d in fields.get("Depends", "").split(",")]
    wanted = ["libsdl2-2.0-0", "libsdl2-mixer-2.0-0", "libepoxy0", "libsqlite3-0", "libgl1", "fonts-dejavu-core"]
    check(all(w in depends for w in wanted) and any(d.startswith("libbullet") for d in depends)
          and any(d.startswith("librecast") for d in depends), "the runtime libraries are dependencies",
          fields.get("Depends", ""))
    check(not any(d.endswith("-dev") for d in depends), "no -dev package is a dependency", fields.get("Depends", ""))
    suggests = [d.strip() for d in fields.get("Suggests", "").split(",")]
    check("fonts-noto-cjk | fonts-wqy-microhei" in suggests and not any("cjk" in d or "wqy" in d for d in depends),
          "a CJK font is suggested, not required", info)
    check("Description" in fields and "zombie" in info, "the package has a description", info)
    # Without maintainer scripts, removing or purging the package cannot touch the player's data.
    members = {line.split()[-1] for line in info.splitlines() if " bytes, " in line and " lines " in line}
    check("control" in members and not members & {"preinst", "postinst", "prerm", "postrm"},
          "no maintainer scripts", info)

    files = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], capture_output=True, check=True).stdout
    tar_path = os.path.join(work, "data.tar")
    with open(tar_path, "wb") as f:
        f.write(files)
    with tarfile.open(tar_path) as tar:
        members = tar.getmembers()
        paths = {m.name.lstrip(".") for m in members}
        for path in ["/usr/games/shamble", "/usr/share/games/shamble/Scene/MyGame.json",
                     "/usr/share/applications/shamble.desktop", "/usr/share/icons/hicolor/256x256/apps/shamble.png",
                     "/usr/share/doc/shamble/copyright", "/usr/share/doc/shamble/changelog.gz",
                     "/usr/share/man/man6/shamble.6.gz"]:
            check(path in paths, "the package holds " + path)
        check(any(p.startswith("/usr/share/metainfo/") and p.endswith(".metainfo.xml") for p in paths),
              "the package holds the metainfo")
        entry = tar.extractfile("./usr/share/applications/shamble.desktop").read().decode()
        check("\nExec=/usr/games/shamble\n" in entry, "the packaged desktop entry starts /usr/games/shamble", entry)
        check(all(m.uname == "root" and m.gname == "root" and m.uid == 0 and m.gid == 0 for m in members),
              "every file belongs to root", "\n".join(f"{m.uname}/{m.gname} {m.name}" for m in members
                                                      if m.uname != "root" or m.gname != "root"))
        epoch = int(run(["git", "-C", SOURCE, "log", "-1", "--format=%ct"]).stdout.strip() or "0")
        check(all(m.mtime == epoch for m in members), "every file has the time of the last commit",
              str(sorted({m.mtime for m in members})))
        names = [m.name for m in members]
        check(names == sorted(names, key=lambda n: n.rstrip("/").split("/")) or names == sorted(names),
              "the file list is sorted")
        program = tar.extractfile("./usr/games/shamble").read()
        check(BUILD.encode() not in program and SOURCE.encode() not in program,
              "the packaged program holds no build or source path")

    if tool("lintian"):
        # The default maintainer is the builder's login at this machine (cmake/Package.cmake), which
        # lintian wants to be a public address; only a publisher can give one (SHAMBLE_MAINTAINER).
        lint = run(["lintian", "--fail-on", "error,warning", "--suppress-tags",
                    "root-in-contact,bogus-mail-host,bogus-mail-host-in-debian-changelog", deb])
        check(lint.returncode == 0, "lintian finds no errors or warnings", lint.stdout + lint.stderr)


# The install writes into the build folder (the configured desktop entry), so two runs of the
# suite side by side take turns here.
with open(os.path.join(BUILD, ".install-test.lock"), "w") as lock:
    fcntl.flock(lock, fcntl.LOCK_EX)
    with tempfile.TemporaryDirectory(prefix="shamble-install-") as work:
        check_installed(work)
        check_package(work)
if failures:
    print(f"{len(failures)} failed")
    sys.exit(1)
