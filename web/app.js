// The page around the game: reads the query into the game's command line, checks that the
// browser can run the game, takes the store's lock, loads the module (shamble.js, made by the
// web build), keeps the store in the browser's IndexedDB, turns the browser's own gestures off,
// and gives tests and devtools `window.shamble`. docs/web.md describes the whole web build.
'use strict';

(function () {
  const NOT_SUPPORTED = 'This game needs a browser with WebGL 2 and WebAssembly';
  const ALREADY_OPEN = 'The game is already open in another tab';
  const STORAGE_REFUSED =
    'This browser does not keep the game\'s progress (private mode or no space). ' +
    'Play on: coins and levels last until the page closes.';

  const el = (id) => document.getElementById(id);
  const canvas = el('canvas');

  // ---- The cover: loading bar, and the page that replaces the game when it cannot run ----

  function setProgress(fraction, text) {
    el('bar-fill').style.width = (Math.max(0, Math.min(1, fraction)) * 100).toFixed(1) + '%';
    if (text !== undefined) {
      el('status').textContent = text;
    }
  }

  // Shows a message instead of the game; the game never starts (or has stopped).
  function showMessage(text) {
    el('loading').hidden = true;
    const message = el('message');
    message.textContent = text;
    message.hidden = false;
    const cover = el('cover');
    cover.classList.remove('gone');
    cover.hidden = false;
    document.body.dataset.page = 'message';
  }

  function hideCover() {
    const cover = el('cover');
    cover.classList.add('gone');
    setTimeout(() => {
      cover.hidden = true;
    }, 300);
  }

  // A notice over the game, said once; play goes on under it.
  const saidOnce = new Set();
  function notice(text) {
    if (saidOnce.has(text)) {
      return;
    }
    saidOnce.add(text);
    const banner = el('banner');
    banner.textContent = text;
    banner.hidden = false;
    setTimeout(() => {
      banner.hidden = true;
    }, 8000);
  }

  // ---- The command line from the query ----

  // The flags a page may set, by their command-line names. Flags whose value is a path (the
  // script, trace, state, screenshot, record and replay files, the data and asset folders) are
  // never taken from a link: a link could point them at the saved store. The page gives the
  // few it needs fixed paths of its own.
  const VALUE_FLAGS = ['seed', 'fps', 'seconds', 'clock', 'level', 'scene', 'levels', 'strategy', 'screen', 'soak-report'];
  const SWITCH_FLAGS = ['autoplay'];
  const PLAIN_NAME = /^[A-Za-z0-9_-]{1,64}$/;
  const RECORD_DIR = '/record';
  const TRACE_FILE = '/trace.jsonl';

  function readQuery(search) {
    const query = new URLSearchParams(search);
    const args = [];
    for (const name of VALUE_FLAGS) {
      const value = query.get(name);
      if (value !== null) {
        // The game checks every value and says what is wrong with a bad one.
        args.push('--' + name, value);
      }
    }
    for (const name of SWITCH_FLAGS) {
      if (query.has(name)) {
        args.push('--' + name);
      }
    }
    const data = query.has('data') ? query.get('data') : 'default';
    if (!PLAIN_NAME.test(data)) {
      return { error: 'The store name "' + data + '" may only have letters, digits, - and _ (at most 64).' };
    }
    args.push('--data-dir', '/data/' + data);
    const record = query.has('record');
    if (record) {
      args.push('--record', RECORD_DIR);
    }
    const trace = query.has('trace');
    if (trace) {
      args.push('--trace', TRACE_FILE);
    }
    return { args, data, record, trace };
  }

  // ---- What the browser must have ----

  function browserCanRun() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
      return false;
    }
    try {
      const probe = document.createElement('canvas');
      return !!probe.getContext('webgl2');
    } catch (e) {
      return false;
    }
  }

  // ---- One game per store ----

  // Resolves true when this page holds the store for its whole life, false when another page
  // of the site has it. The Web Locks API where there is one; otherwise a heartbeat in
  // localStorage that a live page renews every second.
  function holdStore(data) {
    const lockName = 'shamble-store-' + data;
    if (navigator.locks && typeof navigator.locks.request === 'function') {
      return new Promise((resolve) => {
        navigator.locks
          .request(lockName, { ifAvailable: true }, (lock) => {
            if (!lock) {
              resolve(false);
              return undefined;
            }
            resolve(true);
            // Never settles: the lock goes with the page.
            return new Promise(() => {});
          })
          .catch(() => resolve(holdStoreByHeartbeat(lockName)));
      });
    }
    return holdStoreByHeartbeat(lockName);
  }

  // A reload starts the new page while the old one may still hold the lock for a moment: a
  // refusal counts only when it holds for a second and a half.
  async function holdStoreSoon(data) {
    for (let attempt = 0; ; attempt++) {
      if (await holdStore(data)) {
        return true;
      }
      if (attempt === 5) {
        return false;
      }
      await new Promise((resolve) => setTimeout(resolve, 300));
    }
  }

  const HEARTBEAT_MS = 1000;
  const HEARTBEAT_STALE_MS = 3500;

  function holdStoreByHeartbeat(key) {
    let storage;
    try {
      storage = window.localStorage;
      storage.getItem(key);
    } catch (e) {
      // No storage to coordinate through: nothing else can be stopped either.
      return Promise.resolve(true);
    }
    const me = Math.random().toString(36).slice(2) + Date.now().toString(36);
    const read = () => {
      try {
        return JSON.parse(storage.getItem(key) || 'null');
      } catch (e) {
        return null;
      }
    };
    const held = read();
    if (held && held.id !== me && Date.now() - held.time < HEARTBEAT_STALE_MS) {
      return Promise.resolve(false);
    }
    const beat = () => storage.setItem(key, JSON.stringify({ id: me, time: Date.now() }));
    beat();
    // Two pages that started together both wrote: the later write wins, the other gives way.
    return new Promise((resolve) => {
      setTimeout(() => {
        const now = read();
        if (!now || now.id !== me) {
          resolve(false);
          return;
        }
        setInterval(beat, HEARTBEAT_MS);
        window.addEventListener('pagehide', () => {
          const last = read();
          if (last && last.id === me) {
            storage.removeItem(key);
          }
        });
        resolve(true);
      }, 250);
    });
  }

  // ---- The store in IndexedDB ----

  // The game's files under /data live in memory; FS.syncfs(false) copies them to IndexedDB.
  // The game asks for that after every commit (Module.shambleSync); one copy runs at a time, and
  // a request that comes while one runs makes one more copy after it, so the last commit always
  // reaches IndexedDB.
  function makeStoreSync(Module) {
    let loaded = false;
    let running = false;
    let again = false;
    let waiters = [];

    function settle() {
      const done = waiters;
      waiters = [];
      for (const resolve of done) {
        resolve();
      }
    }

    function run() {
      running = true;
      Module.FS.syncfs(false, (error) => {
        running = false;
        if (error) {
          notice(STORAGE_REFUSED);
          console.warn('shamble: the store could not be written to IndexedDB:', error);
        }
        if (again) {
          again = false;
          run();
        } else {
          settle();
        }
      });
    }

    return {
      // Before the first load the files in memory are empty: copying them would wipe the saves.
      markLoaded() {
        loaded = true;
      },
      request() {
        if (!loaded) {
          return;
        }
        if (running) {
          again = true;
        } else {
          run();
        }
      },
      // Resolves once every requested copy has reached IndexedDB.
      idle() {
        if (!running) {
          return Promise.resolve();
        }
        return new Promise((resolve) => waiters.push(resolve));
      },
    };
  }

  function mountStore(Module, sync, data) {
    const FS = Module.FS;
    FS.mkdir('/data');
    try {
      FS.mount(FS.filesystems.IDBFS, {}, '/data');
    } catch (error) {
      notice(STORAGE_REFUSED);
      console.warn('shamble: IndexedDB cannot be mounted:', error);
      FS.mkdir('/data/' + data);
      return;
    }
    Module.addRunDependency('syncfs');
    FS.syncfs(true, (error) => {
      if (error) {
        notice(STORAGE_REFUSED);
        console.warn('shamble: the saved store could not be read from IndexedDB:', error);
      } else {
        sync.markLoaded();
      }
      try {
        FS.mkdir('/data/' + data);
      } catch (e) {
        // Already there from an earlier visit.
      }
      Module.removeRunDependency('syncfs');
    });
  }

  // ---- The browser's own gestures, off on the game ----

  function turnOffGestures() {
    const onControl = (event) => event.target instanceof Element && event.target.closest('button, a');
    const stop = (event) => {
      if (!onControl(event) && event.cancelable) {
        event.preventDefault();
      }
    };
    // CSS says the same (touch-action, overscroll-behavior); these cover browsers that ignore it.
    document.addEventListener('touchmove', stop, { passive: false });
    document.addEventListener('gesturestart', stop, { passive: false });
    document.addEventListener('contextmenu', (event) => event.preventDefault());
    document.addEventListener('selectstart', (event) => event.preventDefault());
    document.addEventListener('dblclick', stop, { passive: false });

    // Full screen on the first tap where the browser allows it, then the portrait lock.
    onActivation(() => {
      const root = document.documentElement;
      if (document.fullscreenElement || typeof root.requestFullscreen !== 'function') {
        return true;
      }
      try {
        root
          .requestFullscreen({ navigationUI: 'hide' })
          .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('portrait'))
          .catch(() => {});
      } catch (e) {
        // A browser without full screen for pages: the game runs in the page.
      }
      return true;
    });
  }

  // Calls `act` at each event that lets a page start sound or go full screen (the browser's user
  // activation) until it returns true. A finger activates when it lifts, not when it lands: a
  // touch's pointerdown and touchstart do not count, so a page that waits for them on a phone
  // never gets the sound.
  function onActivation(act) {
    const events = ['pointerdown', 'pointerup', 'touchend', 'click', 'keydown'];
    const listener = (event) => {
      if (event.type === 'pointerdown' && event.pointerType !== 'mouse') {
        return;
      }
      if (event.type === 'pointerup' && event.pointerType === 'mouse') {
        return;
      }
      if (act()) {
        for (const type of events) {
          document.removeEventListener(type, listener, true);
        }
      }
    };
    for (const type of events) {
      document.addEventListener(type, listener, true);
    }
  }

  // ---- Saving a recording: a zip of the recording folder ----

  const CRC_TABLE = (() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) {
        c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      }
      table[n] = c >>> 0;
    }
    return table;
  })();

  function crc32(bytes) {
    let c = 0xffffffff;
    for (let i = 0; i < bytes.length; i++) {
      c = CRC_TABLE[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    }
    return (c ^ 0xffffffff) >>> 0;
  }

  // A zip of stored (uncompressed) entries: [{name, data: Uint8Array}], names with '/'.
  function zipStored(entries) {
    const encoder = new TextEncoder();
    const locals = [];
    const centrals = [];
    let offset = 0;
    // 1980-01-01 00:00, the zip format's first day: the same files give the same bytes.
    const dosTime = 0;
    const dosDate = (0 << 9) | (1 << 5) | 1;
    for (const entry of entries) {
      const name = encoder.encode(entry.name);
      const crc = crc32(entry.data);
      const size = entry.data.length;
      const local = new DataView(new ArrayBuffer(30));
      local.setUint32(0, 0x04034b50, true);
      local.setUint16(4, 20, true); // version needed: 2.0
      local.setUint16(6, 0x0800, true); // names are UTF-8
      local.setUint16(8, 0, true); // stored
      local.setUint16(10, dosTime, true);
      local.setUint16(12, dosDate, true);
      local.setUint32(14, crc, true);
      local.setUint32(18, size, true);
      local.setUint32(22, size, true);
      local.setUint16(26, name.length, true);
      local.setUint16(28, 0, true);
      locals.push(new Uint8Array(local.buffer), name, entry.data);

      const central = new DataView(new ArrayBuffer(46));
      central.setUint32(0, 0x02014b50, true);
      central.setUint16(4, (3 << 8) | 20, true); // made by: Unix, 2.0
      central.setUint16(6, 20, true);
      central.setUint16(8, 0x0800, true);
      central.setUint16(10, 0, true);
      central.setUint16(12, dosTime, true);
      central.setUint16(14, dosDate, true);
      central.setUint32(16, crc, true);
      central.setUint32(20, size, true);
      central.setUint32(24, size, true);
      central.setUint16(28, name.length, true);
      central.setUint16(30, 0, true); // extra
      central.setUint16(32, 0, true); // comment
      central.setUint16(34, 0, true); // disk
      central.setUint16(36, 0, true); // internal attributes
      // Unix mode in the high half: a folder 0755, a file 0644.
      const mode = entry.name.endsWith('/') ? 0o40755 : 0o100644;
      central.setUint32(38, (mode << 16) >>> 0 | (entry.name.endsWith('/') ? 0x10 : 0), true);
      central.setUint32(42, offset, true);
      centrals.push(new Uint8Array(central.buffer), name);

      offset += 30 + name.length + size;
    }
    const centralSize = centrals.reduce((sum, part) => sum + part.length, 0);
    const end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054b50, true);
    end.setUint16(8, entries.length, true);
    end.setUint16(10, entries.length, true);
    end.setUint32(12, centralSize, true);
    end.setUint32(16, offset, true);
    return new Blob([...locals, ...centrals, new Uint8Array(end.buffer)], { type: 'application/zip' });
  }

  // Every file and folder under `dir`, as zip entries below the folder name `top`.
  function folderEntries(FS, dir, top) {
    const entries = [{ name: top + '/', data: new Uint8Array(0) }];
    const walk = (path, name) => {
      for (const child of FS.readdir(path).sort()) {
        if (child === '.' || child === '..') {
          continue;
        }
        const childPath = path + '/' + child;
        const childName = name + '/' + child;
        const stat = FS.stat(childPath);
        if (FS.isDir(stat.mode)) {
          entries.push({ name: childName + '/', data: new Uint8Array(0) });
          walk(childPath, childName);
        } else if (FS.isFile(stat.mode)) {
          entries.push({ name: childName, data: FS.readFile(childPath) });
        }
      }
    };
    walk(dir, top);
    return entries;
  }

  const RECORDING_NAME = 'shamble-recording';

  let recordingFinished = false;
  function recordingZip(Module) {
    // The game closes the recording's files (the script's last frame, the command line that
    // replays it) so that the folder is whole; from then on it plays unrecorded.
    if (!recordingFinished) {
      recordingFinished = true;
      Module._shamble_record_finish();
    }
    const entries = folderEntries(Module.FS, RECORD_DIR, RECORDING_NAME);
    // The folder's command line names it where the game wrote it; unzipped it is RECORDING_NAME.
    const command = entries.find((entry) => entry.name === RECORDING_NAME + '/command.txt');
    if (command) {
      const text = new TextDecoder().decode(command.data).replace(/(--replay )\/record(?=\s|$)/g, '$1' + RECORDING_NAME);
      command.data = new TextEncoder().encode(text);
    }
    return zipStored(entries);
  }

  function offerDownload(blob, fileName) {
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = fileName;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  // ---- The service worker: the site from the cache, so that it starts without a network ----

  // The files whose change makes a new version of the site (sw.js is the browser's to watch).
  const SITE_FILES = ['index.html', 'app.js', 'style.css', 'manifest.webmanifest', 'shamble.js', 'shamble.wasm', 'shamble.data'];

  // The site's version: a hash of what the server says of each file (its ETag, date and length),
  // asked with HEAD past every cache. Any rebuild changes it, and the site needs nothing written
  // by its build for it.
  async function siteVersion() {
    const facts = await Promise.all(
      SITE_FILES.map(async (file) => {
        const response = await fetch(file, { method: 'HEAD', cache: 'no-store' });
        if (!response.ok) {
          throw new Error(file + ': HTTP ' + response.status);
        }
        const h = response.headers;
        return [file, h.get('ETag'), h.get('Last-Modified'), h.get('Content-Length')].join(' ');
      }),
    );
    const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(facts.join('\n')));
    return Array.from(new Uint8Array(digest).slice(0, 8), (b) => b.toString(16).padStart(2, '0')).join('');
  }

  // A new version installs a new worker with a new cache. Without a network the worker
  // registered before keeps serving.
  function registerServiceWorker() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext || navigator.onLine === false) {
      return;
    }
    siteVersion()
      .then((version) => navigator.serviceWorker.register('sw.js?v=' + version))
      .catch(() => {});
  }

  // ---- The game ----

  // Bytes loaded and expected of the two big downloads, for the loading bar.
  const downloads = { wasm: [0, 0], data: [0, 0] };
  function showDownloads() {
    const parts = [downloads.wasm, downloads.data].filter(([, total]) => total > 0);
    const loaded = parts.reduce((sum, [l, t]) => sum + Math.min(l, t), 0);
    const total = parts.reduce((sum, [, t]) => sum + t, 0);
    if (total > 0) {
      setProgress(0.02 + 0.93 * (loaded / total), 'Loading');
    }
  }

  // The game's code, compiled while it downloads (as the module itself would), with its bytes
  // counted on a second branch of the same stream for the loading bar.
  async function instantiateCounting(imports, receive, onProgress) {
    const response = await fetch('shamble.wasm', { credentials: 'same-origin' });
    if (!response.ok) {
      throw new Error('shamble.wasm: HTTP ' + response.status);
    }
    // A compressed transfer's length counts other bytes than the stream gives: no total then.
    const length = response.headers.get('Content-Encoding') ? 0 : Number(response.headers.get('Content-Length')) || 0;
    let result;
    if (response.body && typeof response.body.tee === 'function' && WebAssembly.instantiateStreaming && length > 0) {
      const [forCompile, forCount] = response.body.tee();
      downloads.wasm = [0, length];
      const counting = (async () => {
        const reader = forCount.getReader();
        for (;;) {
          const { done, value } = await reader.read();
          if (done) {
            break;
          }
          downloads.wasm[0] += value.length;
          onProgress();
        }
      })();
      const streamed = new Response(forCompile, { headers: { 'Content-Type': 'application/wasm' } });
      [result] = await Promise.all([WebAssembly.instantiateStreaming(streamed, imports), counting]);
    } else {
      result = await WebAssembly.instantiate(await response.arrayBuffer(), imports);
    }
    receive(result.instance, result.module);
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error('cannot load ' + src));
      document.body.appendChild(script);
    });
  }

  async function start() {
    turnOffGestures();
    const query = readQuery(location.search);
    if (query.error) {
      showMessage(query.error);
      return;
    }
    if (!browserCanRun()) {
      showMessage(NOT_SUPPORTED);
      return;
    }
    if (!(await holdStoreSoon(query.data))) {
      showMessage(ALREADY_OPEN);
      return;
    }
    registerServiceWorker();

    const sync = { request() {}, idle: () => Promise.resolve() };
    let stopped = false;
    const Module = {
      canvas,
      arguments: query.args,
      // The game's log lines, as the desktop writes them to standard output and standard error.
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      setStatus: (text) => {
        // "Downloading data... (loaded/total)" while the data file comes.
        const m = /\((\d+)\/(\d+)\)/.exec(text || '');
        if (m && Number(m[2]) > 0) {
          downloads.data = [Number(m[1]), Number(m[2])];
          showDownloads();
        }
      },
      instantiateWasm: (imports, receive) => {
        instantiateCounting(imports, receive, () => showDownloads()).catch((error) => {
          stopped = true;
          showMessage('The game could not be loaded (' + error.message + '). Check the connection and reload the page.');
        });
        return {};
      },
      monitorRunDependencies: (left) => {
        if (left === 0) {
          setProgress(1, 'Starting');
        }
      },
      preRun: [
        (M) => {
          Object.assign(sync, makeStoreSync(M));
          mountStore(M, sync, query.data);
        },
      ],
      postRun: [
        () => {
          document.body.dataset.page = 'game';
          window.shamble.running = true;
          hideCover();
        },
      ],
      shambleSync: () => sync.request(),
      onAbort: (what) => {
        stopped = true;
        showMessage('The game stopped: ' + what);
      },
      onExit: (status) => {
        stopped = true;
        sync.request();
        if (status !== 0) {
          showMessage('The game stopped (exit status ' + status + '). The browser console says why.');
        }
      },
    };

    window.addEventListener('pagehide', () => sync.request());
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden') {
        sync.request();
      }
    });
    // The browser starts sound only at a tap: the game's audio context (SDL's) resumes at the
    // first one that lets it, whichever screen is showing.
    onActivation(() => {
      const context = Module.SDL2 && Module.SDL2.audioContext;
      if (!context) {
        return false;
      }
      if (context.state === 'suspended') {
        context.resume().catch(() => {});
      }
      return context.state === 'running';
    });
    // The game wants the keyboard (Escape pauses) as soon as it runs.
    canvas.addEventListener('pointerdown', () => canvas.focus({ preventScroll: true }));

    setProgress(0.02, 'Loading');
    try {
      await loadScript('shamble.js');
    } catch (error) {
      showMessage('The game could not be loaded. Check the connection and reload the page.');
      return;
    }

    window.shamble = {
      module: Module,
      // True once the game's main has run: state() has a game to describe from then on.
      running: false,
      // The state snapshot at this moment (the same object as the desktop's --state file).
      state: () => JSON.parse(Module.UTF8ToString(Module._shamble_state())),
      // The trace so far, one object per record (with ?trace).
      trace: () => {
        if (!query.trace) {
          return [];
        }
        const text = new TextDecoder().decode(Module.FS.readFile(TRACE_FILE));
        return text.split('\n').filter((line) => line).map((line) => JSON.parse(line));
      },
      // Resolves once every commit so far has reached IndexedDB.
      synced: () => sync.idle(),
      recording: query.record ? () => recordingZip(Module) : null,
      zip: zipStored,
    };

    if (query.record) {
      const button = el('save-recording');
      button.hidden = false;
      // The recording ends at the first save (the game plays on unrecorded); a later press saves
      // the same folder again.
      button.addEventListener('click', () => {
        offerDownload(recordingZip(Module), RECORDING_NAME + '.zip');
        button.textContent = 'Save the recording again';
      });
    }

    try {
      await window.createShamble(Module);
    } catch (error) {
      if (!stopped) {
        showMessage('The game could not start: ' + error);
      }
    }
  }

  start();
})();
