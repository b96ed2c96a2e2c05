// The web build's figures in headless Chromium (software GL: SwiftShader), beside the desktop's:
//   node bench/web/figures.mjs [--port N] [--seconds S] [--crowds LIST] [--site DIR] [--no-idle]
//                              [--no-desktop] [--desktop PROGRAM] [--chromium-flag FLAG ...]
// (--crowds: the crowd sizes, comma-separated, "default" for the level's own; default
// default,300,1000. --site: another build of the site, to compare two builds. --desktop: the
// desktop program, build/shamble by default. --chromium-flag: one more switch for the browser,
// such as --disable-gpu-vsync; the browser test's own switches are always there.)
// - the site's size, gzip-compressed, file by file;
// - the first frame: seconds from the start of the page's load to the game's first drawn frame,
//   on a phone's screen, for a first visit and from the service worker's cache (goal: 2 s);
// - the idle home screen's CPU: the page's main thread (the game) and every Chromium process
//   together (SwiftShader draws on the CPU, a phone's GPU would not), as a share of one core;
// - autoplay at the default crowd, 300 and 1000 members at 540 x 960: the frame rate and the
//   game's own frame figures (update and draw per frame, from its "shamble: frames ..." line);
//   the desktop's line for the same run in a 540 x 960 window under Xvfb beside it;
// - for each crowd run, where the browser's processor time went per frame: the page's process
//   (the game's WebAssembly step and its GL calls), the GPU process (SwiftShader drawing) and the
//   rest of Chromium, in milliseconds per frame, and the whole browser's against the desktop's
//   whole process.
// Needs ./scripts/web.sh --build-only (the site), the release build (build/shamble), xvfb-run
// and the browser test's driver (tests/web/run.sh installs it into build-web/node).
import { execFileSync, spawn, spawnSync } from 'child_process';
import { createRequire } from 'module';
import fs from 'fs';
import os from 'os';
import path from 'path';
import zlib from 'zlib';

const root = path.resolve(new URL('../../', import.meta.url).pathname);
const require = createRequire(import.meta.url);
const puppeteer = require(path.join(root, 'build-web/node/node_modules/puppeteer-core'));
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const port = Number(option('--port', '8765'));
const seconds = Number(option('--seconds', '20'));
const site = path.resolve(option('--site', path.join(root, 'build-web/site')));
const crowds = option('--crowds', 'default,300,1000')
  .split(',')
  .map((c) => (c === 'default' ? c : Number(c)));
const withIdle = !args.includes('--no-idle');
const withDesktop = !args.includes('--no-desktop');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- Size ----
let total = 0;
const sizes = [];
const walk = (dir) => {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const file = path.join(dir, entry.name);
    if (entry.isDirectory()) {
      walk(file);
    } else {
      const raw = fs.readFileSync(file);
      const packed = zlib.gzipSync(raw, { level: 9 }).length;
      total += packed;
      sizes.push([path.relative(site, file), raw.length, packed]);
    }
  }
};
walk(site);
sizes.sort((a, b) => b[2] - a[2]);
console.log('site, gzip -9:');
for (const [name, raw, packed] of sizes.slice(0, 6)) {
  console.log(`  ${name}: ${(raw / 1e6).toFixed(2)} MB, ${(packed / 1e6).toFixed(2)} MB compressed`);
}
console.log(`  whole site: ${(total / 1e6).toFixed(2)} MB compressed (goal at most 3 MB)`);

// ---- The browser ----
const server = spawn('python3', [path.join(root, 'scripts/web_serve.py'), '--port', String(port), '--directory', site], {
  stdio: 'ignore',
});
await sleep(800);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'shamble-figures-'));
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  userDataDir: profile,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required',
         ...args.flatMap((a, i) => (args[i - 1] === '--chromium-flag' ? [a] : []))],
});

// CPU seconds of the browser's processes (user + system), from /proc.
const ticks = os.constants && 100;
function browserCpu() {
  const pids = new Set([browser.process().pid]);
  let grew = true;
  const all = fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p));
  const parent = new Map();
  for (const p of all) {
    try {
      const stat = fs.readFileSync(`/proc/${p}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(p), [Number(fields[1]), Number(fields[11]) + Number(fields[12])]);
    } catch {}
  }
  while (grew) {
    grew = false;
    for (const [p, [pp]] of parent) {
      if (!pids.has(p) && pids.has(pp)) {
        pids.add(p);
        grew = true;
      }
    }
  }
  let sum = 0;
  for (const p of pids) {
    sum += parent.has(p) ? parent.get(p)[1] : 0;
  }
  return sum / ticks;
}

// CPU seconds of the browser's processes by kind: the page ("renderer"), the GPU process, and
// the rest (the browser process and its helpers).
function browserCpuByKind() {
  const pids = new Set([browser.process().pid]);
  const all = fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p));
  const info = new Map();
  for (const p of all) {
    try {
      const stat = fs.readFileSync(`/proc/${p}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmdline = fs.readFileSync(`/proc/${p}/cmdline`, 'utf8');
      const type = /--type=([a-z-]+)/.exec(cmdline);
      info.set(Number(p), [Number(fields[1]), (Number(fields[11]) + Number(fields[12])) / ticks, type ? type[1] : 'browser']);
    } catch {}
  }
  for (let grew = true; grew; ) {
    grew = false;
    for (const [p, [pp]] of info) {
      if (!pids.has(p) && pids.has(pp)) {
        pids.add(p);
        grew = true;
      }
    }
  }
  const sums = { renderer: 0, 'gpu-process': 0, other: 0 };
  for (const p of pids) {
    if (info.has(p)) {
      const [, cpu, type] = info.get(p);
      sums[type in sums ? type : 'other'] += cpu;
    }
  }
  return sums;
}

async function openPage(query, viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  await page.goto(`http://127.0.0.1:${port}/${query}`);
  await page.waitForFunction(() => window.shamble && window.shamble.running, { timeout: 60000 });
  return { page, lines };
}

// Seconds from the start of the page's load until the game has drawn a frame.
async function firstFrame(label) {
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await page.goto(`http://127.0.0.1:${port}/?data=bench-first`, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(
    () => {
      try {
        return window.shamble && window.shamble.running && window.shamble.state().frames >= 1;
      } catch {
        return false;
      }
    },
    { timeout: 60000, polling: 10 },
  );
  const seconds = (await page.evaluate(() => performance.now())) / 1000;
  console.log(`first frame, ${label}: ${seconds.toFixed(2)} s after the page began to load (goal at most 2 s, ` +
              `${seconds <= 2 ? 'met' : 'MISS'}, load ${os.loadavg()[0].toFixed(1)})`);
  await page.close();
}

async function idle(viewport, label) {
  const { page } = await openPage('?data=bench-idle', viewport);
  await sleep(4000);
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const metric = async () => {
    const { metrics } = await session.send('Performance.getMetrics');
    return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
  };
  const a = await metric();
  const cpuA = browserCpu();
  const wall = 10;
  await sleep(wall * 1000);
  const b = await metric();
  const cpuB = browserCpu();
  const frames = 0;
  const mainThread = (b.TaskDuration - a.TaskDuration) / (b.Timestamp - a.Timestamp);
  const everything = (cpuB - cpuA) / wall;
  console.log(`idle home screen, ${label}: page main thread ${(100 * mainThread).toFixed(1)} % of a core, ` +
              `all of Chromium (SwiftShader drawing included) ${(100 * everything).toFixed(0)} %`);
  await page.close();
  return frames;
}

// A store with `crowd` members bought, made in the browser: the game starts once on it, the
// file is taken out, changed with sqlite3 and put back.
async function seedStore(name, crowd) {
  const { page } = await openPage(`?data=${name}&seconds=0`, { width: 540, height: 960, deviceScaleFactor: 1 });
  await sleep(1500);
  // The game keeps its store open: the file and its write-ahead log together are the store.
  const files = await page.evaluate((file) => {
    const FS = window.shamble.module.FS;
    const read = (f) => (FS.analyzePath(f).exists ? Array.from(FS.readFile(f)) : null);
    return [read(file), read(file + '-wal')];
  }, `/data/${name}/prefs.sqlite3`);
  const temp = path.join(profile, `${name}.sqlite3`);
  fs.writeFileSync(temp, Buffer.from(files[0]));
  if (files[1]) {
    fs.writeFileSync(temp + '-wal', Buffer.from(files[1]));
  }
  execFileSync('sqlite3', [temp, `insert or replace into prefs values('PREF_UpgradeLevel_0','int',${crowd})`]);
  const changed = Array.from(fs.readFileSync(temp));
  await page.evaluate(
    (file, data) =>
      new Promise((resolve, reject) => {
        const FS = window.shamble.module.FS;
        for (const companion of ['-wal', '-shm']) {
          try {
            FS.unlink(file + companion);
          } catch {}
        }
        FS.writeFile(file, new Uint8Array(data));
        FS.syncfs(false, (error) => (error ? reject(String(error)) : resolve()));
      }),
    `/data/${name}/prefs.sqlite3`,
    changed,
  );
  await page.close();
}

const statsLine = (lines) => lines.find((l) => l.startsWith('shamble: frames ')) || '(no figures)';

async function crowdRun(crowd) {
  const name = `bench-${crowd}`;
  let query = `?data=${name}&autoplay&seed=1&level=1&seconds=${seconds}`;
  if (crowd !== 'default') {
    await seedStore(name, crowd);
  }
  const { page, lines } = await openPage(query, { width: 540, height: 960, deviceScaleFactor: 1 });
  // From the first frame on: the page's load and the shaders' compiles are left out.
  const before = browserCpuByKind();
  const deadline = Date.now() + (seconds * 4 + 60) * 1000;
  while (!lines.some((l) => l.startsWith('shamble: frames ')) && Date.now() < deadline) {
    await sleep(500);
  }
  const after = browserCpuByKind();
  await page.close();
  const line = statsLine(lines);
  const frames = Number((/frames (\d+)/.exec(line) || [0, 0])[1]);
  const perFrame = (kind) => (frames > 0 ? (1000 * (after[kind] - before[kind])) / frames : 0);
  const whole = perFrame('renderer') + perFrame('gpu-process') + perFrame('other');
  return { line, whole, split: `page ${perFrame('renderer').toFixed(1)}, GPU process ${perFrame('gpu-process').toFixed(1)}, ` +
    `the rest ${perFrame('other').toFixed(1)}: the whole browser ${whole.toFixed(1)} ms of processor time a frame` };
}

function desktopRun(crowd) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'shamble-figures-desktop-'));
  const game = path.resolve(option('--desktop', path.join(root, 'build/shamble')));
  const common = ['--data-dir', dir, '--assets', path.join(root, 'assets')];
  if (crowd !== 'default') {
    execFileSync(game, ['--headless', '--seconds', '0', ...common], { stdio: 'ignore' });
    execFileSync('sqlite3', [path.join(dir, 'prefs.sqlite3'), `insert or replace into prefs values('PREF_UpgradeLevel_0','int',${crowd})`]);
  }
  const run = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 540x960x24', '/usr/bin/time', '-f', 'cpu %U %S', game, '--autoplay',
                                      '--seed', '1', '--level', '1', '--seconds', String(seconds), '--screen', '540x960', ...common],
                        { env: { ...process.env, SHAMBLE_FRAME_STATS: '1' }, encoding: 'utf8' });
  const out = String(run.stderr || '');
  fs.rmSync(dir, { recursive: true, force: true });
  const line = out.split('\n').find((l) => l.startsWith('shamble: frames ')) || '(no figures)';
  const cpu = /cpu ([\d.]+) ([\d.]+)/.exec(out);
  const frames = Number((/frames (\d+)/.exec(line) || [0, 0])[1]);
  const whole = cpu && frames > 0 ? (1000 * (Number(cpu[1]) + Number(cpu[2]))) / frames : 0;
  return { line, whole };
}

try {
  console.log(`load average: ${os.loadavg().map((l) => l.toFixed(1)).join(' ')}, ${os.cpus().length} cores`);
  await firstFrame('first visit');
  await firstFrame('from the cache');
  if (withIdle) {
    await idle({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, '390 x 844 at pixel ratio 3');
    await idle({ width: 540, height: 960, deviceScaleFactor: 1 }, '540 x 960');
  }
  for (const crowd of crowds) {
    console.log(`crowd ${crowd}, ${seconds} s of autoplay at 540 x 960 (load ${os.loadavg()[0].toFixed(1)}):`);
    const web = await crowdRun(crowd);
    console.log(`  browser: ${web.line}`);
    console.log(`  browser processor time: ${web.split}`);
    if (withDesktop) {
      const desktop = desktopRun(crowd);
      console.log(`  desktop: ${desktop.line}`);
      if (desktop.whole > 0) {
        console.log(`  crowd ${crowd}, the whole frame's processor time, browser / desktop: ${web.whole.toFixed(1)} / ${desktop.whole.toFixed(1)} ms ` +
                    `= ${(web.whole / desktop.whole).toFixed(2)} (goal at most 1.6)`);
      }
    }
  }
  console.log(`load average after: ${os.loadavg().map((l) => l.toFixed(1)).join(' ')}`);
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(profile, { recursive: true, force: true });
}
