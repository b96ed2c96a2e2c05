#!/bin/sh
# The browser test: the web build's site in headless Chromium as a phone (tests/web/browser_test.mjs).
#   tests/web/run.sh [--screenshot FILE] [--keep]
# Needs the site (./scripts/web.sh --build-only makes build-web/site/) and Debian's Chromium
# (on PATH, at /usr/bin/chromium, or named by $CHROMIUM); installs its driver, puppeteer-core
# as pinned by tests/web/package-lock.json, into build-web/node/. No browser is downloaded.
set -eu
cd "$(dirname "$0")/../.."
node_dir=build-web/node
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    echo "FAIL: the browser test needs node and npm (scripts/web.sh installs them)" >&2
    exit 1
fi
# The site's icons are copies of the desktop's: a new icon must reach both.
for size in 48 128 256; do
    if ! cmp -s "packaging/icons/${size}x${size}/shamble.png" "web/icons/shamble-$size.png"; then
        echo "FAIL: web/icons/shamble-$size.png differs from packaging/icons/${size}x${size}/shamble.png (copy it again)" >&2
        exit 1
    fi
done
# The driver, installed again only when the pinned versions change.
mkdir -p "$node_dir"
if ! cmp -s tests/web/package-lock.json "$node_dir/package-lock.json" ||
    [ ! -d "$node_dir/node_modules/puppeteer-core" ]; then
    cp tests/web/package.json tests/web/package-lock.json "$node_dir/"
    # --ignore-scripts: no install step may fetch a browser.
    if ! PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix "$node_dir" --ignore-scripts --no-audit --no-fund --loglevel=error; then
        echo "FAIL: the browser test's driver could not be installed from the npm registry (npm ci in $node_dir)" >&2
        exit 1
    fi
fi
exec node tests/web/browser_test.mjs "$@"
