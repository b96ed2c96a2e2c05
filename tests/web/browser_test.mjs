// The browser test: the web build's site (build-web/site/) in headless Chromium emulating a
// phone (390 x 844 CSS pixels at pixel ratio 3, touch). Each step says what it checks and, when
// it fails, what it saw. Run through tests/web/run.sh, which installs the driver.
//
//   node tests/web/browser_test.mjs [--site DIR] [--screenshot FILE [--screenshot-at S]] [--keep]
//
// The steps: the home screen draws; a tap starts the level and the music; a touch drag steers;
// a two-finger pinch zooms; a purchase survives the browser being killed; a second tab on the
// same store is refused and the first is unharmed; a recording zips into a folder the desktop
// replays; no error in the console from start to end.
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const siteDir = path.resolve(option('--site', path.join(root, 'build-web', 'site')));
const screenshotFile = option('--screenshot', null);
const keep = process.argv.includes('--keep');
const nodeDir = process.env.SHAMBLE_WEB_NODE || path.join(root, 'build-web', 'node');
const puppeteer = createRequire(path.join(nodeDir, 'package.json'))('puppeteer-core');

const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const PHONE_AGENT =
  'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0.0.0 Mobile Safari/537.36';
// The clock of the purchase's store: a first visit, then one four hours later (the offline
// earnings pay 828 coins for four hours away, enough for an upgrade at 100).
const CLOCK = 1_700_000_000;
const FOUR_HOURS = 4 * 3600;

// Console lines that are not errors of the game or the page, each with its reason.
const EXPECTED_CONSOLE = [
  // Once the page is full screen, headless Chromium hands touchstart over as not cancelable, and
  // the module's touch handler (SDL's) still cancels it; Chromium says it ignored that. Nothing
  // else follows: the page's touch-action keeps the browser's gestures off either way.
  /^Ignored attempt to cancel a touchstart event with cancelable=false/,
];

// ---- Small tools ----

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

class StepError extends Error {}
const fail = (message) => {
  throw new StepError(message);
};

async function until(what, probe, { timeout = 30000, every = 100 } = {}) {
  const end = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await probe();
      if (last) {
        return last;
      }
    } catch (error) {
      if (error instanceof StepError) {
        throw error;
      }
      last = error.message;
    }
    if (Date.now() > end) {
      fail(`${what}: not within ${timeout / 1000} s (last seen: ${JSON.stringify(last)?.slice(0, 400)})`);
    }
    await sleep(every);
  }
}

// A PNG (8-bit RGB or RGBA, not interlaced, as Chromium writes them) as {width, height, rgba}.
function decodePng(buffer) {
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 4;
  const idat = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('latin1', offset + 4, offset + 8);
    const data = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) {
        throw new Error('only 8-bit, non-interlaced PNGs are read here');
      }
      channels = { 2: 3, 6: 4 }[data[9]];
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? line[x - channels] : 0;
      const b = previous[x];
      const c = x >= channels ? previous[x - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c);
        const pb = Math.abs(a - c);
        const pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[x] = (line[x] + p) & 0xff;
    }
    for (let x = 0; x < width; x++) {
      out[(y * width + x) * 4] = line[x * channels];
      out[(y * width + x) * 4 + 1] = line[x * channels + 1];
      out[(y * width + x) * 4 + 2] = line[x * channels + 2];
      out[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    previous = line;
  }
  return { width, height, rgba: out };
}

// Colour figures of a picture: how many distinct colours (in 4-bit steps), and the share of
// grass-green pixels (the fields either side of the road, which a zoom in pushes out of view).
function pictureFigures(png) {
  const { rgba } = decodePng(png);
  const colours = new Set();
  let green = 0;
  const n = rgba.length / 4;
  for (let i = 0; i < rgba.length; i += 4) {
    const r = rgba[i];
    const g = rgba[i + 1];
    const b = rgba[i + 2];
    colours.add(((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
    if (g > r + 30 && g > b + 30) {
      green++;
    }
  }
  return { colours: colours.size, green: green / n };
}

// ---- The site, served on a free local port ----

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
};

function serve(dir) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    let file = path.normalize(path.join(dir, decodeURIComponent(url.pathname)));
    if (!file.startsWith(dir)) {
      response.writeHead(403).end();
      return;
    }
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) {
      file = path.join(file, 'index.html');
    }
    fs.readFile(file, (error, body) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Length': body.length,
        'Last-Modified': fs.statSync(file).mtime.toUTCString(),
        'Cache-Control': 'no-cache',
      });
      response.end(body);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---- The browser ----

function findChromium() {
  const candidates = [process.env.CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser'];
  for (const dir of (process.env.PATH || '').split(':')) {
    candidates.push(path.join(dir, 'chromium'));
  }
  return candidates.find((file) => file && fs.existsSync(file));
}

const consoleProblems = [];

async function launch(userDataDir) {
  const args = [
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    '--disable-quic',
    '--no-default-browser-check',
    '--hide-scrollbars',
    '--mute-audio',
  ];
  if (process.getuid?.() === 0) {
    args.push('--no-sandbox');
  }
  return puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    userDataDir,
    args,
    ignoreDefaultArgs: ['--enable-automation'],
    protocolTimeout: 60000,
  });
}

async function phonePage(browser, label) {
  const page = await browser.newPage();
  await page.emulate({ viewport: PHONE, userAgent: PHONE_AGENT });
  page.on('console', (message) => {
    if (message.type() !== 'error') {
      return;
    }
    const where = message.location()?.url;
    const text = message.text() + (where && /Failed to load/.test(message.text()) ? ` (${where})` : '');
    if (!EXPECTED_CONSOLE.some((pattern) => pattern.test(text))) {
      consoleProblems.push(`${label}, during "${currentStep}": console error: ${text}`);
    }
  });
  page.on('pageerror', (error) => consoleProblems.push(`${label}, during "${currentStep}": uncaught: ${error.message}`));
  page.cdp = await page.createCDPSession();
  return page;
}

// Runs `fn` in the page as the page's own script would: not as a user gesture (puppeteer's
// evaluate counts as one, and would let sound start and full screen open without any tap).
async function run(page, fn, ...args) {
  const reply = await page.cdp.send('Runtime.evaluate', {
    expression: `(${fn})(${args.map((a) => JSON.stringify(a)).join(', ')})`,
    awaitPromise: true,
    returnByValue: true,
    userGesture: false,
  });
  if (reply.exceptionDetails) {
    throw new Error(reply.exceptionDetails.exception?.description || reply.exceptionDetails.text);
  }
  return reply.result.value;
}

const state = (page) => run(page, () => window.shamble.state());
const top = (s) => s.stack[s.stack.length - 1];

async function waitForScreen(page, name, timeout = 60000) {
  const end = Date.now() + timeout;
  let stack = 'no game running';
  for (;;) {
    const seen = await run(page, () => ({
      state: window.shamble && window.shamble.running ? window.shamble.state() : null,
      message: document.body.dataset.page === 'message' ? document.getElementById('message').textContent : null,
    }));
    if (seen.message) {
      fail(`waiting for ${name}, the page says "${seen.message}" instead of the game`);
    }
    if (seen.state) {
      if (top(seen.state) === name) {
        return seen.state;
      }
      stack = seen.state.stack.join(', ');
    }
    if (Date.now() > end) {
      fail(`the screen ${name} is not on top within ${timeout / 1000} s (the screens: ${stack})`);
    }
    await sleep(100);
  }
}

// The canvas' scale from CSS pixels to the game's screen pixels, and its CSS height.
const canvasScale = (page) =>
  run(page, () => {
    const c = document.getElementById('canvas');
    return { sx: c.width / c.clientWidth, sy: c.height / c.clientHeight, width: c.width, height: c.height, cssHeight: c.clientHeight };
  });

// A state rectangle's centre (screen pixels from the bottom-left) in CSS pixels from the top-left.
async function centreOf(page, rect) {
  const k = await canvasScale(page);
  return { x: (rect[0] + rect[2] / 2) / k.sx, y: k.cssHeight - (rect[1] + rect[3] / 2) / k.sy };
}

// The home screen's offline check stores the time of the visit a moment after the screen shows;
// waits for that commit to be in IndexedDB.
async function visitStored(page) {
  await until('the time of the visit stored', async () => {
    const stamp = (await state(page)).prefs.LAST_OPEN_TIMESTAMP;
    return stamp !== undefined && stamp !== '0';
  });
  await run(page, () => window.shamble.synced());
}

let touchId = 1;
async function touch(page, type, points) {
  await page.cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

async function tap(page, at) {
  const id = touchId++;
  await touch(page, 'touchStart', [{ ...at, id }]);
  await sleep(80);
  await touch(page, 'touchEnd', []);
}

// Taps the button NAME once it is on screen and takes taps (a screen that slides in shows its
// buttons a moment after it is on top).
async function pressButton(page, name) {
  let seen = [];
  const button = await until(`the button ${name} on screen`, async () => {
    const s = await state(page);
    seen = Object.keys(s.buttons);
    const b = s.buttons[name];
    return b && b.interactable ? b : false;
  }, { timeout: 5000 }).catch((error) => fail(`${error.message}; buttons: ${seen.join(', ') || 'none'}`));
  await tap(page, await centreOf(page, button.rect));
}

// One finger down at `from`, moved by (dx, dy) CSS pixels in small steps, held, lifted.
async function drag(page, from, dx, dy, holdMs) {
  const id = touchId++;
  const steps = 15;
  await touch(page, 'touchStart', [{ ...from, id }]);
  for (let i = 1; i <= steps; i++) {
    await sleep(30);
    await touch(page, 'touchMove', [{ x: from.x + (dx * i) / steps, y: from.y + (dy * i) / steps, id }]);
  }
  await sleep(holdMs);
  await touch(page, 'touchEnd', []);
}

async function pinch(page, centre, fromGap, toGap) {
  const a = touchId++;
  const b = touchId++;
  const at = (gap) => [
    { x: centre.x - gap / 2, y: centre.y, id: a },
    { x: centre.x + gap / 2, y: centre.y, id: b },
  ];
  await touch(page, 'touchStart', at(fromGap));
  const steps = 20;
  for (let i = 1; i <= steps; i++) {
    await sleep(30);
    await touch(page, 'touchMove', at(fromGap + ((toGap - fromGap) * i) / steps));
  }
  await sleep(400);
  await touch(page, 'touchEnd', []);
}

// The picture of the game on the phone for the README: the built-in player a few seconds into
// the first level, its crowd grown at the first gates. The page's own pixels, 540 wide where
// ImageMagick is there to scale them.
async function savePicture(browser, base, file, seconds) {
  const page = await phonePage(browser, 'picture');
  await page.goto(`${base}?data=picture&seed=2&autoplay`, { waitUntil: 'load' });
  await waitForScreen(page, 'GameView');
  await sleep(seconds * 1000);
  const target = path.resolve(file);
  fs.writeFileSync(target, await shot(page));
  await page.close();
  const scaled = spawnSync('convert', [target, '-filter', 'Lanczos', '-resize', '540x', '-strip', target]);
  console.log(`wrote ${target}${scaled.status === 0 ? ' (540 pixels wide)' : ''}`);
}

const shot = (page) => page.screenshot({ type: 'png', captureBeyondViewport: false });

// ---- The steps ----

const results = [];
let currentStep = 'the start';
// Runs a step of `flow` (the steps that build on one another); after a failed step the rest of
// its flow is skipped, the other flows still run.
async function step(flow, name, body) {
  if (flow.failed) {
    results.push({ name, ok: false });
    console.log(`SKIP ${name} (after "${flow.failed}" failed)`);
    return;
  }
  const started = Date.now();
  currentStep = name;
  try {
    await body();
    results.push({ name, ok: true });
    console.log(`PASS ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (error) {
    results.push({ name, ok: false });
    flow.failed = name;
    console.log(`FAIL ${name}: ${error instanceof StepError ? error.message : error.stack}`);
  }
}

async function main() {
  if (!fs.existsSync(path.join(siteDir, 'shamble.js'))) {
    console.log(`FAIL the site: no ${path.join(siteDir, 'shamble.js')} (build it: ./scripts/web.sh --build-only)`);
    return 1;
  }
  if (!findChromium()) {
    console.log('FAIL the browser: no chromium on PATH, at /usr/bin/chromium or in $CHROMIUM');
    return 1;
  }
  const server = await serve(siteDir);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'shamble-web-'));
  const profile = path.join(work, 'profile');
  let browser = await launch(profile);
  try {
    // ---- Play: home screen, tap, music, drag, pinch ----
    const play = await phonePage(browser, 'play');

    const playing = {};
    await step(playing, 'the home screen draws', async () => {
      await play.goto(`${base}?data=play&seed=1&trace`, { waitUntil: 'load' });
      await waitForScreen(play, 'HomeView');
      // A few frames after the screen's entry, so that its first picture is on the canvas.
      await sleep(500);
      const k = await canvasScale(play);
      if (k.width !== PHONE.width * PHONE.deviceScaleFactor || k.height !== PHONE.height * PHONE.deviceScaleFactor) {
        fail(`the canvas is ${k.width} x ${k.height} pixels; a ${PHONE.width} x ${PHONE.height} screen at ratio 3 has ${PHONE.width * 3} x ${PHONE.height * 3}`);
      }
      if (!(await run(play, () => document.getElementById('cover').classList.contains('gone')))) {
        fail('the loading card still covers the game');
      }
      const figures = pictureFigures(await shot(play));
      if (figures.colours < 40) {
        fail(`the page shows only ${figures.colours} colours: the home screen was not drawn`);
      }
      const s = await state(play);
      if (!s.buttons['HomeView.startBtn']) {
        fail(`no start button on the home screen (buttons: ${Object.keys(s.buttons).join(', ')})`);
      }
    });

    await step(playing, 'a tap starts the level and the music', async () => {
      // As on a phone, the browser keeps sound off until a tap.
      const before = await run(play, () => window.shamble.module.SDL2?.audioContext?.state ?? 'none');
      if (before !== 'suspended') {
        fail(`the game's audio context is "${before}" before any tap, not "suspended"`);
      }
      await pressButton(play, 'HomeView.startBtn');
      await waitForScreen(play, 'GameView', 15000);
      const audio = await until('the browser\'s audio running after the tap', () =>
        run(play, () => {
          const context = window.shamble.module.SDL2?.audioContext;
          return context && context.state === 'running' ? { state: context.state, time: context.currentTime } : false;
        }),
      { timeout: 5000 });
      await sleep(300);
      const later = await run(play, () => window.shamble.module.SDL2.audioContext.currentTime);
      if (!(later > audio.time)) {
        fail(`the audio clock stands still at ${audio.time} s: nothing is playing`);
      }
      const music = (await run(play, () => window.shamble.trace())).filter((r) => r.kind === 'sound' && /music/i.test(r.clip));
      if (music.length === 0) {
        fail('the trace has no sound record of the music');
      }
    });

    await step(playing, 'a touch drag steers the lead character', async () => {
      const before = (await state(play)).leader;
      // Up and to the right, like the desktop's window test: forward and to the right.
      await drag(play, { x: 195, y: 650 }, 60, -90, 900);
      const middle = (await state(play)).leader;
      if (!(middle[2] > before[2] + 0.5)) {
        fail(`a drag up did not run the lead character forward: from ${before} to ${middle}`);
      }
      if (!(middle[0] > before[0] + 0.2)) {
        fail(`a drag to the right did not move the lead character right: from ${before} to ${middle}`);
      }
      await drag(play, { x: 195, y: 650 }, -60, -90, 900);
      const after = (await state(play)).leader;
      if (!(after[0] < middle[0] - 0.2)) {
        fail(`a drag to the left did not move the lead character left: from ${middle} to ${after}`);
      }
    });

    await step(playing, 'a two-finger pinch zooms', async () => {
      // The camera settles behind the crowd after the drags.
      await sleep(1500);
      const s0 = pictureFigures(await shot(play));
      await sleep(800);
      const s1 = pictureFigures(await shot(play));
      // Fingers apart: the camera comes closer, the fields beside the road leave the picture.
      await pinch(play, { x: 195, y: 420 }, 80, 330);
      await sleep(400);
      const s2 = pictureFigures(await shot(play));
      const drift = Math.abs(s1.green - s0.green);
      // The grass beside the road shrinks by a tenth at least (how much shows before depends on
      // where the drags left the crowd), and by more than the picture drifts without a pinch.
      const fell = s1.green - s2.green;
      if (!(fell > Math.max(0.004, s1.green / 10, 3 * drift))) {
        fail(`the picture did not zoom in: grass ${(100 * s1.green).toFixed(1)} % before the pinch, ` +
          `${(100 * s2.green).toFixed(1)} % after (${(100 * drift).toFixed(1)} % drift without one)`);
      }
    });

    if (screenshotFile) {
      await savePicture(browser, base, screenshotFile, Number(option('--screenshot-at', '6.5')));
    }

    // ---- A recording, saved from the page, replays on the desktop ----
    await step({}, 'a recording saves as a zip that the desktop replays', async () => {
      const rec = await phonePage(browser, 'record');
      await rec.goto(`${base}?data=record&seed=3&record`, { waitUntil: 'load' });
      await waitForScreen(rec, 'HomeView');
      await pressButton(rec, 'HomeView.startBtn');
      await waitForScreen(rec, 'GameView', 15000);
      await drag(rec, { x: 195, y: 650 }, 40, -80, 600);
      const bytes = await run(rec, async () => {
        const blob = window.shamble.recording();
        const data = new Uint8Array(await blob.arrayBuffer());
        let text = '';
        for (let i = 0; i < data.length; i += 0x8000) {
          text += String.fromCharCode(...data.subarray(i, i + 0x8000));
        }
        return btoa(text);
      });
      await rec.close();
      const zip = path.join(work, 'shamble-recording.zip');
      fs.writeFileSync(zip, Buffer.from(bytes, 'base64'));
      const unpack = path.join(work, 'unpacked');
      const unzip = spawnSync('python3', ['-c',
        'import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nbad = z.testzip()\nassert bad is None, bad\nz.extractall(sys.argv[2])\nprint("\\n".join(z.namelist()))',
        zip, unpack], { encoding: 'utf8' });
      if (unzip.status !== 0) {
        fail(`the zip does not unpack: ${unzip.stderr.trim()}`);
      }
      const folder = path.join(unpack, 'shamble-recording');
      if (!fs.existsSync(path.join(folder, 'script.txt'))) {
        fail(`the zip has no shamble-recording/script.txt: ${unzip.stdout.trim().split('\n').join(', ')}`);
      }
      const command = fs.readFileSync(path.join(folder, 'command.txt'), 'utf8');
      if (!command.includes('--replay shamble-recording')) {
        fail(`the zip's command.txt does not name the unzipped folder: ${command.trim()}`);
      }
      const desktop = [process.env.SHAMBLE_DESKTOP, path.join(root, 'build', 'app', 'shamble'), path.join(root, 'build', 'shamble')]
        .find((file) => file && fs.existsSync(file));
      if (desktop) {
        const replay = spawnSync(desktop, ['--replay', folder, '--assets', path.join(root, 'assets')], { encoding: 'utf8', timeout: 60000 });
        if (replay.status !== 0) {
          fail(`${desktop} --replay exited with ${replay.status}: ${(replay.stderr || '').trim().slice(0, 600)}`);
        }
        if (!(replay.stderr || '').includes('the replay matches the recording')) {
          fail(`${desktop} --replay did not match the browser's trace: ${(replay.stderr || '').trim().slice(-600)}`);
        }
      } else {
        console.log('  (no desktop build found: the replay on the desktop was not tried; SHAMBLE_DESKTOP=PATH names one)');
      }
    });
    await play.close();

    // ---- The browser's language picks the texts ----
    await step({}, 'a Russian browser shows the game in Russian', async () => {
      const russian = await phonePage(browser, 'russian');
      await russian.evaluateOnNewDocument(() => {
        Object.defineProperty(navigator, 'languages', { get: () => ['ru-RU', 'ru'] });
        Object.defineProperty(navigator, 'language', { get: () => 'ru-RU' });
      });
      await russian.goto(`${base}?data=russian`, { waitUntil: 'load' });
      const s = await waitForScreen(russian, 'HomeView');
      const texts = s.texts.map((t) => t.text);
      for (const wanted of ['Играть', 'Уровень 1', 'Толпа']) {
        if (!texts.includes(wanted)) {
          fail(`the home screen does not say "${wanted}" (its texts: ${texts.join(' | ')})`);
        }
      }
      await russian.close();
    });

    // ---- Once loaded, the site starts without a network ----
    await step({}, 'the site starts without a network', async () => {
      const offline = await phonePage(browser, 'offline');
      await offline.goto(`${base}?data=offline`, { waitUntil: 'load' });
      await until('the service worker in control', () => run(offline, () => !!navigator.serviceWorker.controller), { timeout: 30000 });
      // The worker caches the whole site on install: it is done once it is the active one.
      await until('the site cached', () => run(offline, async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return !!registration && !!registration.active && !registration.installing;
      }), { timeout: 30000 });
      await offline.setOfflineMode(true);
      await offline.reload({ waitUntil: 'load' });
      await waitForScreen(offline, 'HomeView');
      await offline.setOfflineMode(false);
      await offline.close();
    });

    // ---- A purchase survives the browser being killed ----
    let bought;
    const keeping = {};
    await step(keeping, 'a purchase survives the browser being killed', async () => {
      const shop = await phonePage(browser, 'shop');
      await shop.goto(`${base}?data=shop&clock=${CLOCK}`, { waitUntil: 'load' });
      await waitForScreen(shop, 'HomeView');
      await visitStored(shop);
      // Four hours later, the offline earnings pay for an upgrade.
      await shop.goto(`${base}?data=shop&clock=${CLOCK + FOUR_HOURS}`, { waitUntil: 'load' });
      await waitForScreen(shop, 'OfflineMoneyView');
      await sleep(700);
      await pressButton(shop, 'OfflineMoneyView.closeBtn');
      const paid = await until('the offline earnings paid and the home screen back', async () => {
        const s = await state(shop);
        return top(s) === 'HomeView' && s.money >= 100 ? s : false;
      });
      await sleep(500);
      await pressButton(shop, 'HomeView.upgradeBtns[0]');
      bought = await until('the upgrade bought', async () => {
        const s = await state(shop);
        return s.prefs.PREF_UpgradeLevel_0 === 2 ? s : false;
      }, { timeout: 5000 });
      if (bought.money !== paid.money - 100) {
        fail(`the upgrade cost ${paid.money - bought.money} coins, not 100`);
      }
      // Every commit is in IndexedDB; then the browser dies without a chance to clean up.
      await run(shop, () => window.shamble.synced());
      browser.process().kill('SIGKILL');
      await new Promise((resolve) => browser.process().once('exit', resolve));
      await Promise.resolve(browser.disconnect()).catch(() => {});
      browser = await launch(profile);
      const again = await phonePage(browser, 'shop again');
      await again.goto(`${base}?data=shop&clock=${CLOCK + FOUR_HOURS + 60}`, { waitUntil: 'load' });
      const s = await waitForScreen(again, 'HomeView');
      if (s.prefs.PREF_UpgradeLevel_0 !== 2 || s.money !== bought.money) {
        fail(`after the restart the upgrade is at level ${s.prefs.PREF_UpgradeLevel_0} with ${s.money} coins; ` +
          `bought: level 2 with ${bought.money} coins`);
      }
    });

    // ---- One game per store ----
    await step({}, 'a second tab on the same store is refused', async () => {
      // With the Web Locks API, and with the heartbeat that stands in where a browser lacks it.
      const withoutLocks = () => Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined });
      for (const [how, before] of [['Web Locks', null], ['the heartbeat', withoutLocks]]) {
        const open = async (label) => {
          const page = await phonePage(browser, `${label} (${how})`);
          if (before) {
            await page.evaluateOnNewDocument(before);
          }
          await page.goto(`${base}?data=tabs${before ? '-heartbeat' : ''}`, { waitUntil: 'load' });
          return page;
        };
        const first = await open('first tab');
        await waitForScreen(first, 'HomeView');
        await visitStored(first);
        if (before && !(await run(first, () => !navigator.locks && !!localStorage.getItem('shamble-store-tabs-heartbeat')))) {
          fail('without Web Locks the first tab keeps no heartbeat');
        }
        const before1 = await state(first);
        const second = await open('second tab');
        await until(`the refusal on the second tab (${how})`, () =>
          run(second, () => document.body.innerText.includes('The game is already open in another tab')),
        { timeout: 10000 });
        if (await run(second, () => typeof window.createShamble !== 'undefined' || !!window.shamble)) {
          fail(`the second tab loaded the game all the same (${how})`);
        }
        // Back to the first tab (a tab behind another runs no frames): its game goes on.
        await first.bringToFront();
        await sleep(500);
        const after = await state(first);
        if (JSON.stringify(after.prefs) !== JSON.stringify(before1.prefs)) {
          fail(`the first tab's store changed (${how}): ${JSON.stringify(before1.prefs)} → ${JSON.stringify(after.prefs)}`);
        }
        if (!(after.frames > before1.frames)) {
          fail(`the first tab stopped running frames (${how})`);
        }
        await second.close();
        await first.close();
      }
    });

    // ---- What the page cannot run, and storage the browser refuses ----
    await step({}, 'the page says what it cannot run, and plays on without storage', async () => {
      const cases = [
        {
          what: 'a browser without WebGL 2',
          url: '?data=nogl',
          before: () => {
            const getContext = HTMLCanvasElement.prototype.getContext;
            HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
              return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
            };
          },
          message: 'This game needs a browser with WebGL 2 and WebAssembly',
        },
        { what: 'a store name that is a path', url: '?data=..%2Fdefault', message: 'may only have letters, digits, - and _' },
      ];
      for (const c of cases) {
        const page = await phonePage(browser, c.what);
        if (c.before) {
          await page.evaluateOnNewDocument(c.before);
        }
        await page.goto(base + c.url, { waitUntil: 'load' });
        const seen = await until(`the page's message for ${c.what}`, () =>
          run(page, () => document.body.dataset.page === 'message' && document.getElementById('message').textContent));
        if (!seen.includes(c.message)) {
          fail(`for ${c.what} the page says "${seen}", not "${c.message}"`);
        }
        if (await run(page, () => !!window.shamble)) {
          fail(`for ${c.what} the page loaded the game all the same`);
        }
        await page.close();
      }
      // IndexedDB refused, as in some private modes: said on screen, and the game plays.
      const page = await phonePage(browser, 'no storage');
      await page.evaluateOnNewDocument(() => {
        IDBFactory.prototype.open = () => {
          throw new DOMException('refused for the test', 'QuotaExceededError');
        };
      });
      await page.goto(`${base}?data=nostorage`, { waitUntil: 'load' });
      await waitForScreen(page, 'HomeView');
      const banner = await run(page, () => {
        const b = document.getElementById('banner');
        return b.hidden ? null : b.textContent;
      });
      if (!banner || !/does not keep the game's progress/.test(banner)) {
        fail(`with IndexedDB refused the page shows no notice (banner: ${JSON.stringify(banner)})`);
      }
      await pressButton(page, 'HomeView.startBtn');
      await waitForScreen(page, 'GameView', 15000);
      await page.close();
    });

    await step({}, 'no error in the console', async () => {
      if (consoleProblems.length > 0) {
        fail(consoleProblems.join('\n  '));
      }
    });
  } catch (error) {
    if (!(error instanceof StepError)) {
      console.log(error.stack);
    }
    if (consoleProblems.length > 0) {
      console.log('console errors so far:\n  ' + consoleProblems.join('\n  '));
    }
  } finally {
    await browser.close().catch(() => {});
    server.close();
    if (!keep) {
      fs.rmSync(work, { recursive: true, force: true });
    } else {
      console.log(`kept ${work}`);
    }
  }
  const failed = results.filter((r) => !r.ok).length;
  console.log(failed === 0 ? `browser test: ${results.length} steps passed` : 'browser test: FAILED');
  return failed === 0 && results.length > 0 ? 0 : 1;
}

process.exitCode = await main();
