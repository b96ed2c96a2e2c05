// Loads the site in headless Chromium as a phone and prints the console and the state.
import { createRequire } from 'module';
const require = createRequire(import.meta.url);
const root = new URL('../../', import.meta.url).pathname;
const puppeteer = require(root + 'build-web/node/node_modules/puppeteer-core');
const url = process.argv[2] || 'http://127.0.0.1:8123/';
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
});
const page = await browser.newPage();
await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
page.on('console', (m) => console.log('console.' + m.type() + ':', m.text()));
page.on('pageerror', (e) => console.log('pageerror:', e.message));
await page.goto(url);
await new Promise((r) => setTimeout(r, 6000));
const s = await page.evaluate(() => window.shamble && window.shamble.state ? JSON.stringify(window.shamble.state()).slice(0, 400) : 'no state');
console.log('state:', s);
const canvas = await page.evaluate(() => { const c = document.getElementById('canvas'); return [c.width, c.height, c.clientWidth, c.clientHeight]; });
console.log('canvas:', canvas);
await page.screenshot({ path: '/tmp/probe.png' });
await browser.close();
