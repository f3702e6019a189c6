// The browser test of the web build: serves the built site on a free local port, opens it in
// Debian's Chromium (headless, through puppeteer-core) with a phone-sized touch screen and
// checks that the game loads, reaches the menu, drives level 1 to a result under one held
// touch, draws a frame that is not blank, keeps the level and the wallet across a reload, starts
// offline from its service worker's cache, and logs no console error. Prints the download size,
// the time to the menu and the drive's frame times. Usage: node browser_test.mjs [SITE_DIR] [--shots DIR]
import { existsSync, mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serve } from '../tools/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const shotsAt = args.indexOf('--shots');
const shots = shotsAt >= 0 ? path.resolve(args.splice(shotsAt, 2)[1]) : null;
const site = path.resolve(args[0] || path.join(here, '../../build/web/site'));
const VIEW = { width: 360, height: 640 };
const MENU_TIMEOUT = 180e3;   // ms; a cold software-rendered start on a busy machine is slow
const DRIVE_TIMEOUT = 240e3;

function findChromium() {
  if (process.env.CRESTRUN_CHROMIUM) return process.env.CRESTRUN_CHROMIUM;
  if (existsSync('/usr/lib/chromium/chromium')) return '/usr/lib/chromium/chromium';
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* try the next name */ }
  }
  throw new Error('no Chromium found (install the chromium package or set CRESTRUN_CHROMIUM)');
}

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

// Console lines of the page, each with the time it arrived; waitFor finds the next matching one.
class ConsoleLog {
  constructor() { this.lines = []; this.errors = []; this.waiters = []; }
  attach(page) {
    page.on('console', (m) => {
      const text = m.text();
      if (m.type() === 'error') this.errors.push(text);
      this.push(text);
    });
    page.on('pageerror', (e) => { this.errors.push(String(e)); this.push('page error: ' + e); });
  }
  push(text) {
    if (process.env.CRESTRUN_WEB_VERBOSE) console.log('  | ' + text);
    const line = { text, at: Date.now(), index: this.lines.length };
    this.lines.push(line);
    this.waiters = this.waiters.filter((w) => !(w.test(line) && (w.resolve(line), true)));
  }
  waitFor(pattern, timeout, after = 0) {
    const test = (l) => l.index >= after && pattern.test(l.text);
    const seen = this.lines.find(test);
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no console line like ${pattern} within ${timeout / 1000} s`)), timeout);
      this.waiters.push({ test, resolve: (l) => { clearTimeout(timer); resolve(l); } });
    });
  }
  get next() { return this.lines.length; }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// "progress: level 1, wallet 35" is what the game printed last about its stored progress.
function lastProgress(log) {
  for (let i = log.lines.length - 1; i >= 0; --i) {
    const m = /^progress: level (\d+), wallet (\d+)/.exec(log.lines[i].text);
    if (m) return { level: Number(m[1]), wallet: Number(m[2]) };
  }
  return null;
}

// Distinct colours and how different the frame's top, middle and bottom are, measured in the
// browser itself from the screenshot's PNG.
async function pictureStats(browser, png) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async (b64) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const px = g.getImageData(0, 0, c.width, c.height).data;
      const colours = new Set();
      const bands = [[0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0]];
      for (let y = 0; y < c.height; ++y) {
        const band = bands[Math.min(2, Math.floor((3 * y) / c.height))];
        for (let x = 0; x < c.width; ++x) {
          const i = 4 * (y * c.width + x);
          colours.add((px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | (px[i + 2] >> 3));
          band[0] += px[i]; band[1] += px[i + 1]; band[2] += px[i + 2]; band[3] += 1;
        }
      }
      const means = bands.map((b) => [b[0] / b[3], b[1] / b[3], b[2] / b[3]]);
      const dist = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
      return { colours: colours.size, spread: Math.max(dist(means[0], means[1]), dist(means[1], means[2]), dist(means[0], means[2])) };
    }, png.toString('base64'));
  } finally {
    await page.close();
  }
}

async function touch(cdp, type, x, y) {
  await cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
  });
}

function downloadSizes() {
  const sizes = {};
  for (const f of ['crestrun.wasm', 'crestrun.data', 'crestrun.js']) {
    const file = path.join(site, f);
    sizes[f] = { raw: statSync(file).size, gz: existsSync(file + '.gz') ? statSync(file + '.gz').size : statSync(file).size };
  }
  return sizes;
}

async function openGame(page, url, log) {
  const from = log.next;
  const started = Date.now();
  await page.goto(url, { waitUntil: 'load', timeout: 60e3 });
  const menu = await log.waitFor(/^menu: level \d+/, MENU_TIMEOUT, from);
  return { menuMs: menu.at - started, menu };
}

async function main() {
  if (!existsSync(path.join(site, 'index.html'))) throw new Error(`no built site in ${site} (run scripts/web build)`);
  const { server, url } = await serve(site, 0);
  const profile = mkdtempSync(path.join(os.tmpdir(), 'crestrun-chromium-'));
  const browserArgs = [
    `--user-data-dir=${profile}`, '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--no-first-run', '--no-default-browser-check', `--window-size=${VIEW.width},${VIEW.height}`,
  ];
  if (process.getuid && process.getuid() === 0) browserArgs.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args: browserArgs });
  const log = new ConsoleLog();
  try {
    const page = await browser.newPage();
    log.attach(page);
    await page.setViewport({ ...VIEW, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    const cdp = await page.createCDPSession();

    const first = await openGame(page, url, log);
    check(true, `the game reaches the menu (${(first.menuMs / 1000).toFixed(1)} s after the page was opened)`);
    const box = await (await page.$('#canvas')).boundingBox();
    check(box && box.height >= box.width && box.height > VIEW.height * 0.9, 'the canvas fills the screen in portrait');
    const loadingShown = await page.$eval('#loading', (e) => !e.hidden);
    check(!loadingShown, 'the loading bar is gone once the game runs');
    if (shots) { mkdirSync(shots, { recursive: true }); await page.screenshot({ path: path.join(shots, 'web_menu.png') }); }

    // Tap the play area, then hold a finger down: throttle on, no steering.
    const x = box.x + box.width * 0.5, y = box.y + box.height * 0.55;
    let drive = null;
    for (let attempt = 0; attempt < 10 && !drive; ++attempt) {
      const from = log.next;
      await touch(cdp, 'touchStart', x, y);
      await sleep(80);
      await touch(cdp, 'touchEnd', x, y);
      drive = await log.waitFor(/^drive: level \d+/, 3000, from).catch(() => null);
    }
    check(!!drive, 'a tap on the play area starts the drive');
    if (!drive) throw new Error('the drive did not start');
    const sound = await page.evaluate(() => {
      const sdl = window.Module.SDL2;
      return sdl && sdl.audioContext ? sdl.audioContext.state : 'no audio context';
    });
    check(sound === 'running', `the sound runs after the first touch (${sound})`);
    await sleep(300);
    const resultFrom = log.next;
    await touch(cdp, 'touchStart', x, y);
    // Frame times of the drive as the browser paints them.
    await page.evaluate(() => {
      window.__frames = [];
      const tick = (t) => { window.__frames.push(t); if (window.__frames.length < 100000) requestAnimationFrame(tick); };
      requestAnimationFrame(tick);
    });
    await sleep(3000);
    const png = await page.screenshot({ clip: box, encoding: 'binary' });
    if (shots) writeFileSync(path.join(shots, 'web_drive.png'), png);
    const stats = await pictureStats(browser, Buffer.from(png));
    check(stats.colours > 50 && stats.spread > 8,
          `the drive's frame is not blank (${stats.colours} colours, bands ${stats.spread.toFixed(0)} apart)`);
    let holding = true;
    const keepHolding = (async () => { while (holding) { await touch(cdp, 'touchMove', x, y); await sleep(250); } })();
    const result = await log.waitFor(/^result: (Finish|Crash|OffTrack)/, DRIVE_TIMEOUT, resultFrom).catch(() => null);
    holding = false;
    await keepHolding;
    const frames = await page.evaluate(() => window.__frames);
    await touch(cdp, 'touchEnd', x, y);
    check(!!result, `a held touch drives level 1 to a result (${result ? result.text : 'none'})`);
    if (shots && result) await page.screenshot({ path: path.join(shots, 'web_result.png') });

    // Let the result screen pay, then wait for the store to reach the browser's storage.
    await sleep(4000);
    await page.waitForFunction(() => window.Module && window.Module.crestrunSavesPending === 0, { timeout: 20e3 });
    const before = lastProgress(log);
    check(!!before, `the game reports its stored progress (${before ? `level ${before.level}, wallet ${before.wallet}` : 'none'})`);

    const second = await openGame(page, url, log);
    const after = lastProgress(log);
    check(before && after && after.level === before.level && after.wallet === before.wallet,
          `a reload keeps the level and the wallet (after: ${after ? `level ${after.level}, wallet ${after.wallet}` : 'none'})`);
    // The offline cache: once the service worker holds the game, it starts with no network.
    const cached = await page.waitForFunction(async () => {
      if (!navigator.serviceWorker || !(await navigator.serviceWorker.getRegistration())) return false;
      for (const key of await caches.keys()) {
        const cache = await caches.open(key);
        if (await cache.match('crestrun.data') && await cache.match('crestrun.wasm')) return true;
      }
      return false;
    }, { timeout: 60e3, polling: 500 }).then(() => true, () => false);
    check(cached, 'the service worker keeps the game for offline use');
    if (cached) {
      await page.setOfflineMode(true);
      const offline = await openGame(page, url, log).catch(() => null);
      await page.setOfflineMode(false);
      check(!!offline, `the game starts offline from the cache${offline ? ` (${(offline.menuMs / 1000).toFixed(1)} s to the menu)` : ''}`);
    }
    // A browser without WebGL2 gets a message, not a blank page.
    const plain = await browser.newPage();
    await plain.evaluateOnNewDocument(() => {
      const real = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
      };
    });
    await plain.goto(url, { waitUntil: 'load' });
    const message = await plain.$eval('#problem', (e) => (e.hidden ? '' : e.textContent.replace(/\s+/g, ' ').trim()));
    check(/WebGL 2/.test(message), `without WebGL2 the page says so ("${message.slice(0, 60)}…")`);
    await plain.close();
    check(log.errors.length === 0, `no console error${log.errors.length ? ': ' + log.errors.slice(0, 5).join(' | ') : ''}`);

    const gaps = [];
    for (let i = 1; i < frames.length; ++i) gaps.push(frames[i] - frames[i - 1]);
    gaps.sort((a, b) => a - b);
    const mean = gaps.reduce((s, g) => s + g, 0) / Math.max(1, gaps.length);
    const pct = (p) => gaps.length ? gaps[Math.min(gaps.length - 1, Math.floor(p * gaps.length))] : 0;
    const sizes = downloadSizes();
    const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
    console.log(`download: wasm ${mb(sizes['crestrun.wasm'].raw)} (${mb(sizes['crestrun.wasm'].gz)} gzip), ` +
                `data ${mb(sizes['crestrun.data'].raw)} (${mb(sizes['crestrun.data'].gz)} gzip), ` +
                `js ${mb(sizes['crestrun.js'].raw)} (${mb(sizes['crestrun.js'].gz)} gzip); total compressed ` +
                mb(sizes['crestrun.wasm'].gz + sizes['crestrun.data'].gz + sizes['crestrun.js'].gz));
    console.log(`time to the menu: ${(first.menuMs / 1000).toFixed(1)} s (first visit), ${(second.menuMs / 1000).toFixed(1)} s (reload)`);
    console.log(`drive frames: ${gaps.length}, mean ${mean.toFixed(1)} ms, median ${pct(0.5).toFixed(1)} ms, ` +
                `95th percentile ${pct(0.95).toFixed(1)} ms`);
  } finally {
    await browser.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

main().then(() => {
  if (failures.length) {
    console.log(`browser test: ${failures.length} check(s) failed`);
    process.exit(1);
  }
  console.log('browser test: passed');
}, (e) => {
  console.log(`browser test: FAIL: ${e.message}`);
  process.exit(1);
});
