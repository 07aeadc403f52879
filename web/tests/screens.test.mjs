// The page on emulated touch tablets, served as scripts/web.sh serves it (precompressed): the
// picture keeps its shape and fills the screen at every aspect, the pixel-density set follows
// the screen, portrait shows the turn-the-device card over the paused game, the edge swipe and
// the home button lead home, the web app manifest is found and valid, and what a first visit
// downloads stays within its budget.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { PNG } from 'pngjs';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const site = process.env.SP_WEB_SITE || path.join(root, 'build-web/site');
const chromium = process.env.SP_CHROMIUM || '/usr/bin/chromium';
const shots = process.env.SP_SCREEN_SHOTS || '';
const MB = 1024 * 1024;

let server, browser, base, scratch;

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'sugarplum.wasm')), 'build the web version first: ' + site);
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'sugarplum-screens-'));
  server = spawn('python3', [path.join(root, 'web/serve.py'), site, '--port', '0'],
                 { stdio: ['ignore', 'pipe', 'inherit'] });
  base = await new Promise((resolve, reject) => {
    server.stdout.on('data', (chunk) => {
      const m = /serving (http:\S+)/.exec(String(chunk));
      if (m) resolve(m[1]);
    });
    server.on('exit', (code) => reject(new Error('the server stopped: ' + code)));
  });
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: path.join(scratch, 'profile'),
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
           '--autoplay-policy=no-user-gesture-required'],
  });
});

after(async () => {
  await browser?.close();
  server?.kill();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

const kTablet4x3 = { width: 1024, height: 768, deviceScaleFactor: 1 };
const kTablet16x10At2x = { width: 1280, height: 800, deviceScaleFactor: 2 };
const kWide2x1 = { width: 1280, height: 640, deviceScaleFactor: 1 };
const kPortrait = { width: 768, height: 1024, deviceScaleFactor: 1 };

/// A fresh page (nothing cached) on a touch screen of `screen`, its downloads counted as they
/// came over the wire; with `manual` the test runs the frames.
async function openTablet(screen, manual = true) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ ...screen, isMobile: true, hasTouch: true });
  page.on('pageerror', (e) => console.error('page error: ' + e.message));
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  const downloads = new Map(); // url -> bytes as transferred
  const urls = new Map();
  cdp.on('Network.requestWillBeSent', (e) => urls.set(e.requestId, e.request.url));
  cdp.on('Network.loadingFinished', (e) => downloads.set(urls.get(e.requestId), e.encodedDataLength));
  await page.goto(base + '?seed=1&offline=no' + (manual ? '&frames=manual' : ''));
  await page.waitForFunction('window.sugarplumReady === true', { timeout: 90000 });
  return { page, context, downloads, screen };
}

const frames = (page, n) =>
  page.evaluate((k) => Module.ccall('sp_web_step', 'number', ['number'], [k]), n);
const wait = (page, sec) => frames(page, Math.round(sec * 60));
const scene = (page) => page.evaluate(() => Module.ccall('sp_web_scene', 'string', [], []));

/// Design points (y up) to page points, as the game fits its design to the screen.
function pagePoint(screen, x, y) {
  const scale = Math.min(screen.width / 1096, screen.height / 640);
  const left = (screen.width - 1096 * scale) / 2, top = (screen.height - 640 * scale) / 2;
  return [left + x * scale, top + (640 - y) * scale];
}

async function touchTap(t, x, y) {
  const [px, py] = pagePoint(t.screen, x, y);
  await t.page.touchscreen.tap(px, py);
}

async function screenshot(t, name) {
  const png = PNG.sync.read(Buffer.from(await t.page.screenshot({ type: 'png' })));
  if (shots) {
    fs.mkdirSync(shots, { recursive: true });
    fs.writeFileSync(path.join(shots, name + '.png'), PNG.sync.write(png));
  }
  return png;
}

const pixel = (png, x, y) => {
  const i = (Math.round(y) * png.width + Math.round(x)) * 4;
  return { r: png.data[i], g: png.data[i + 1], b: png.data[i + 2] };
};
const black = (c) => c.r + c.g + c.b < 40;

/// The share of black pixels along the screenshot's four borders: black bars show there.
function blackAtTheBorders(png) {
  let dark = 0, all = 0;
  for (let x = 0; x < png.width; x += 4) {
    for (const y of [1, png.height - 2]) {
      dark += black(pixel(png, x, y)) ? 1 : 0;
      ++all;
    }
  }
  for (let y = 0; y < png.height; y += 4) {
    for (const x of [1, png.width - 2]) {
      dark += black(pixel(png, x, y)) ? 1 : 0;
      ++all;
    }
  }
  return dark / all;
}

/// Width over height of the home menu's round play button, in screenshot pixels: a chord of
/// its green face across, below the play sign, over the chord as far from its centre upright.
/// A circle gives 1 however large it is drawn; a stretched picture does not.
function playButtonShape(png, screen) {
  const ratio = png.width / screen.width;
  const scale = ratio * Math.min(screen.width / 1096, screen.height / 640);
  const green = (x, y) => {
    const c = pixel(png, x, y);
    return c.g > 150 && c.r < 170 && c.b < 150;
  };
  // The green run through (x, y) along (dx, dy): its two ends.
  const run = (x, y, dx, dy) => {
    let a = 0, b = 0;
    while (green(x - (a + 1) * dx, y - (a + 1) * dy) && a < 400 * scale) ++a;
    while (green(x + (b + 1) * dx, y + (b + 1) * dy) && b < 400 * scale) ++b;
    return [a, b];
  };
  const d = Math.round(55 * scale);
  let [cx, cy] = pagePoint(screen, 608, 320).map((v) => Math.round(v * ratio));
  for (let i = 0; i < 3; ++i) {
    const [l, r] = run(cx, cy + d, 1, 0);
    cx = Math.round(cx + (r - l) / 2);
    const [u, w] = run(cx + d, cy, 0, 1);
    cy = Math.round(cy + (w - u) / 2);
  }
  const [l, r] = run(cx, cy + d, 1, 0);
  const [u, w] = run(cx + d, cy, 0, 1);
  assert.ok(l + r > 20 * scale && u + w > 20 * scale, 'the play button shows');
  return (l + r + 1) / (u + w + 1);
}

const total = (downloads) => [...downloads.values()].reduce((a, b) => a + b, 0);
const fetched = (downloads, file) => [...downloads.keys()].some((u) => u.endsWith('/' + file));

for (const [name, screen, scale, budget] of [
  ['4:3 tablet', kTablet4x3, 1, 6 * MB],
  ['16:10 tablet at 2x', kTablet16x10At2x, 2, 12 * MB],
  ['2:1 screen', kWide2x1, 1, 6 * MB],
]) {
  test(`${name}: the home menu keeps its shape, fills the screen, at its density, within budget`,
       async () => {
    const t = await openTablet(screen);
    try {
      await wait(t.page, 3.5);
      assert.equal(await scene(t.page), 'Home');
      const png = await screenshot(t, 'web-home-' + name.replace(/[^a-z0-9]+/gi, '-'));
      assert.equal(png.width, screen.width * screen.deviceScaleFactor);
      assert.ok(blackAtTheBorders(png) < 0.01, 'no black bars');
      const shape = playButtonShape(png, screen);
      assert.ok(Math.abs(shape - 1) <= 0.02, `the round button stays round: ${shape.toFixed(3)}`);
      // The set of the screen's density, decoded at its size: the background's design width,
      // or that with the scenery it keeps beyond it (92 points each side).
      const [pictureScale, width] = await t.page.evaluate(() => [SugarplumWeb.state.pictureScale,
        SugarplumWeb.state.pictures.get('h_bg.jpg').width]);
      assert.equal(pictureScale, scale);
      assert.ok([1096 * scale, 1280 * scale].includes(width), `h_bg.jpg ${width} pixels wide`);
      assert.ok(fetched(t.downloads, `pictures-${scale}x.data`));
      assert.ok(!fetched(t.downloads, `pictures-${3 - scale}x.data`), 'only one set is downloaded');
      const bytes = total(t.downloads);
      console.log(`${name}: first visit ${(bytes / MB).toFixed(2)} MB`);
      assert.ok(bytes <= budget, `${(bytes / MB).toFixed(2)} MB downloaded`);
    } finally {
      await t.context.close();
    }
  });
}

test('portrait: the turn-the-device card over the paused game, back where it was when turned',
     async () => {
  const t = await openTablet(kTablet4x3, false);
  try {
    const frame = () => t.page.evaluate(() => Module.ccall('sp_web_frame', 'number', [], []));
    await t.page.waitForFunction(() => Module.ccall('sp_web_frame', 'number', [], []) > 30);
    await t.page.setViewport({ ...kPortrait, isMobile: true, hasTouch: true });
    await t.page.waitForFunction(() => getComputedStyle(document.getElementById('turn')).display === 'flex');
    const card = await screenshot({ ...t, screen: kPortrait }, 'web-portrait-card');
    const middle = pixel(card, card.width / 2, card.height / 2);
    assert.ok(middle.b > middle.r, 'the device picture shows in the middle'); // its blue screen
    const held = await frame();
    await new Promise((r) => setTimeout(r, 600));
    assert.equal(await frame(), held, 'no frame runs behind the card');
    await t.page.setViewport({ ...kTablet4x3, isMobile: true, hasTouch: true });
    await t.page.waitForFunction(() => getComputedStyle(document.getElementById('turn')).display === 'none');
    await t.page.waitForFunction((f) => Module.ccall('sp_web_frame', 'number', [], []) > f + 10, {}, held);
  } finally {
    await t.context.close();
  }
});

/// To the soup by touch, from the launch.
async function toSoup(t) {
  await wait(t.page, 2.5);
  for (const [x, y] of [[608, 320], [468, 330], [198, 270]]) {
    await touchTap(t, x, y);
    await wait(t.page, 2.2);
  }
  assert.equal(await scene(t.page), 'Play3');
}

test('a swipe in from the screen\'s edge leads home from a cooking game, in the page too',
     async () => {
  const t = await openTablet(kWide2x1);
  try {
    await toSoup(t);
    const [, y] = pagePoint(t.screen, 0, 320);
    await t.page.touchscreen.touchStart(3, y);
    for (const x of [30, 60, 90, 130]) {
      await t.page.touchscreen.touchMove(x, y);
      await frames(t.page, 1);
    }
    await t.page.touchscreen.touchEnd();
    await wait(t.page, 1.2);
    assert.equal(await scene(t.page), 'Home');
  } finally {
    await t.context.close();
  }
});

test('a tap in the margin reaches nothing; the home button leads home from a cooking game',
     async () => {
  const t = await openTablet(kTablet4x3);
  try {
    await toSoup(t);
    await screenshot(t, 'web-soup-4-3');
    await t.page.touchscreen.tap(512, 20); // above the design rectangle
    await wait(t.page, 1.2);
    assert.equal(await scene(t.page), 'Play3');
    await touchTap(t, 818, 560);
    await wait(t.page, 1.2);
    assert.equal(await scene(t.page), 'Home');
  } finally {
    await t.context.close();
  }
});

test('the web app manifest is found, valid and kept for offline play', async () => {
  const t = await openTablet(kTablet4x3);
  try {
    const href = await t.page.evaluate(() => document.querySelector('link[rel=manifest]').href);
    const response = await fetch(href, { headers: { 'Accept-Encoding': 'br' } });
    assert.equal(response.headers.get('content-type'), 'application/manifest+json');
    const manifest = await response.json();
    assert.equal(manifest.name, 'Sugarplum');
    assert.ok(['fullscreen', 'standalone'].includes(manifest.display));
    assert.equal(manifest.orientation, 'landscape');
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
    assert.match(manifest.background_color, /^#[0-9a-f]{6}$/);
    assert.ok(manifest.start_url);
    const sizes = new Set();
    for (const icon of manifest.icons) {
      const png = PNG.sync.read(Buffer.from(await (await fetch(new URL(icon.src, href))).arrayBuffer()));
      assert.equal(`${png.width}x${png.height}`, icon.sizes, icon.src);
      sizes.add(icon.sizes + ' ' + icon.purpose);
    }
    for (const want of ['192x192 any', '512x512 any', '512x512 maskable']) {
      assert.ok(sizes.has(want), want);
    }
    const worker = fs.readFileSync(path.join(site, 'offline.js'), 'utf8');
    for (const icon of manifest.icons) assert.ok(worker.includes(`'${icon.src}'`), icon.src);
    assert.ok(worker.includes("'manifest.webmanifest'"));
    // Served precompressed, as the browser asks.
    const page = await fetch(base, { headers: { 'Accept-Encoding': 'gzip, br' } });
    assert.equal(page.headers.get('vary'), 'Accept-Encoding');
    const raw = await fetch(base + 'sugarplum.wasm', { headers: { 'Accept-Encoding': 'br' } });
    assert.equal(raw.headers.get('content-encoding'), 'br');
    assert.equal(raw.headers.get('content-type'), 'application/wasm');
  } finally {
    await t.context.close();
  }
});
