// The web build played in headless Chromium, frame by frame as the script runner plays the
// native game, and compared with the native renderer's screenshots of the same frames.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { PNG } from 'pngjs';
import puppeteer from 'puppeteer-core';
import { timedFrames } from './page-player.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const site = process.env.SP_WEB_SITE || path.join(root, 'build-web/site');
const nativeBinary = process.env.SP_NATIVE_BINARY || path.join(root, 'build-test/sugarplum');
const chromium = process.env.SP_CHROMIUM || '/usr/bin/chromium';
const kWidth = 1096, kHeight = 640;

const kTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

/// Serves the built site on 127.0.0.1, and nothing outside it.
function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(dir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let server, browser, page, base, scratch;

/// Starts headless Chromium on the test's own profile (kept across a restart) and opens a page.
async function launchBrowser() {
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: path.join(scratch, 'profile'),
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
           '--autoplay-policy=no-user-gesture-required', `--window-size=${kWidth},${kHeight}`],
  });
  page = await newGamePage();
}

async function newGamePage() {
  const opened = await browser.newPage();
  await opened.setViewport({ width: kWidth, height: kHeight, deviceScaleFactor: 1 });
  opened.on('pageerror', (e) => console.error('page error: ' + e.message));
  return opened;
}

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'sugarplum.wasm')), 'build the web version first: ' + site);
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'sugarplum-web-'));
  server = await serve(site);
  base = `http://127.0.0.1:${server.address().port}/`;
  await launchBrowser();
});

after(async () => {
  await browser?.close();
  if (server?.listening) server.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

/// Opens the game with seed 1 (the script runner's) and frames run by the test.
async function open() {
  await page.goto(base + '?seed=1&frames=manual&offline=no');
  await page.waitForFunction('window.sugarplumReady === true', { timeout: 60000 });
}

const frames = (n) => page.evaluate((k) => Module.ccall('sp_web_step', 'number', ['number'], [k]), n);
const wait = (sec) => frames(Math.round(sec * 60));
const scene = () => page.evaluate(() => Module.ccall('sp_web_scene', 'string', [], []));
const sounds = () => page.evaluate(() => SugarplumWeb.state.soundLog.map((s) => s.file || s.ev));
const storedInt = (key) => page.evaluate((k) => Module.ccall('sp_web_stored_int', 'number', ['string'], [k]), key);
/// Waits until the page reports the write of `key` = `value` complete, and returns every
/// completed write so far.
async function writeCompleted(key, value) {
  await page.waitForFunction((k, v) => SugarplumWeb.state.storeLog.some((w) => w.key === k && w.value === v),
                             { timeout: 10000 }, key, String(value));
  return page.evaluate(() => SugarplumWeb.state.storeLog);
}
/// Forgets every saved value of the page, old and new.
const forgetProgress = () => page.evaluate(() => new Promise((resolve, reject) => {
  localStorage.clear();
  const deletion = indexedDB.deleteDatabase('sugarplum');
  deletion.onsuccess = () => resolve();
  deletion.onerror = () => reject(deletion.error);
}));

/// Design points (y up) to page pixels.
const pagePoint = (x, y) => [x, kHeight - y];

async function tap(x, y) {
  await page.mouse.move(...pagePoint(x, y));
  await page.mouse.down();
  await page.mouse.up();
}

/// As the runner's drag: down, `steps` moves with a frame after each, up.
async function drag(x1, y1, x2, y2, steps = 10) {
  await page.mouse.move(...pagePoint(x1, y1));
  await page.mouse.down();
  for (let i = 1; i <= steps; ++i) {
    await page.mouse.move(...pagePoint(x1 + ((x2 - x1) * i) / steps, y1 + ((y2 - y1) * i) / steps));
    await frames(1);
  }
  await page.mouse.up();
}

async function webScreenshot() {
  const canvas = await page.$('#game');
  return PNG.sync.read(Buffer.from(await canvas.screenshot({ type: 'png' })));
}

/// The native game's screenshot after the same script.
function nativeScreenshot(name, script) {
  const file = path.join(scratch, name + '.png');
  const scriptFile = path.join(scratch, name + '.script');
  fs.writeFileSync(scriptFile, script + `\nscreenshot ${file}\n`);
  const run = spawnSync(nativeBinary, ['--headless', '--script', scriptFile], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return PNG.sync.read(fs.readFileSync(file));
}

/// Mean difference of the colour channels, 0 (same) to 1.
function meanDifference(a, b) {
  assert.equal(a.width, b.width);
  assert.equal(a.height, b.height);
  let sum = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    for (let c = 0; c < 3; ++c) sum += Math.abs(a.data[i + c] - b.data[i + c]);
  }
  return sum / (a.width * a.height * 3 * 255);
}

const kToHome = 'wait 2.5';
const kToSoup = ['tap 608 320', 'wait 2.2', 'tap 468 330', 'wait 2.2', 'tap 198 270', 'wait 2.2'];

test('the splash gives way to the home menu, which matches the native frame', async () => {
  await page.goto(base + '?offline=no&seed=1&frames=manual');
  await forgetProgress();
  await open();
  assert.equal(await scene(), 'SplashScene');
  await wait(2.5);
  assert.equal(await scene(), 'Home');
  assert.ok((await sounds()).includes('m_bg.mp3'), 'the home music starts');
  const difference = meanDifference(await webScreenshot(), nativeScreenshot('home', kToHome));
  console.log(`home: mean difference from the native frame ${(100 * difference).toFixed(2)}%`);
  assert.ok(difference < 0.04, `home differs from the native frame by ${difference}`);
});

test('the music decodes in the browser to exactly its loop, in stereo, joining its own start', async () => {
  // The loop as written: every track of the tune has the same length, in eighth notes.
  const music = JSON.parse(fs.readFileSync(path.join(root, 'assets/sounds/music.json'), 'utf8'));
  const eighths = music.tracks[0].notes.join(' ').split(/\s+/).filter(Boolean)
    .reduce((sum, token) => sum + Number(token.split(':')[1] || 1), 0);
  const loopSec = (eighths * 60) / music.tempo / 2;
  // The page as the home menu left it: every sound was decoded as it loaded.
  const played = await page.evaluate(() => {
    const b = SugarplumWeb.state.sounds.get('m_bg.mp3');
    const edge = Math.round(b.sampleRate * 0.026); // one MP3 frame and then some: the padding
    const rms = (x, from) => {
      let sum = 0;
      for (let i = from; i < from + edge; ++i) sum += x[i] * x[i];
      return 20 * Math.log10(Math.sqrt(sum / edge) + 1e-12);
    };
    const channels = [];
    for (let c = 0; c < b.numberOfChannels; ++c) {
      const x = b.getChannelData(c);
      let nearby = 0;
      for (let i = 1; i < 4410; ++i) {
        nearby = Math.max(nearby, Math.abs(x[i] - x[i - 1]), Math.abs(x[x.length - i] - x[x.length - i - 1]));
      }
      channels.push({ head: rms(x, 0), tail: rms(x, x.length - edge), join: Math.abs(x[0] - x[x.length - 1]), nearby });
    }
    return { rate: b.sampleRate, length: b.length, channels };
  });
  assert.equal(played.channels.length, 2, 'stereo');
  assert.ok(loopSec >= 120, `the tune repeats after ${loopSec} s`);
  assert.ok(Math.abs(played.length - loopSec * played.rate) <= 2,
            `decoded ${played.length} samples at ${played.rate} Hz for a loop of ${loopSec} s`);
  for (const c of played.channels) {
    assert.ok(c.head > -50 && c.tail > -50, `no silence at the join: ${JSON.stringify(c)}`);
    assert.ok(c.join <= c.nearby, `no click at the join: ${JSON.stringify(c)}`);
  }
});

test('play reaches the chooser; a drag in the soup delivers the water; the coin survives a reload', async () => {
  await tap(608, 320);
  await wait(2.2);
  assert.equal(await scene(), 'Selection1');
  await tap(468, 330);
  await wait(2.2);
  assert.equal(await scene(), 'Play2');
  await tap(198, 270);
  await wait(2.2);
  assert.equal(await scene(), 'Play3');

  const soup = meanDifference(await webScreenshot(),
                              nativeScreenshot('soup', [kToHome, ...kToSoup].join('\n')));
  console.log(`soup: mean difference from the native frame ${(100 * soup).toFixed(2)}%`);
  fs.copyFileSync(path.join(scratch, 'soup.png'), path.join(os.tmpdir(), 'sugarplum-native-soup.png'));
  assert.ok(soup < 0.04, `the soup differs from the native frame by ${soup}`);

  await drag(138, 200, 548, 200);
  await wait(4.2);
  const played = await sounds();
  assert.ok(played.includes('m_falling.mp3'), 'the water pours into the pot: ' + played);
  await writeCompleted('coin', 2);

  await open();
  assert.equal(await storedInt('coin'), 2, 'the game reads the coin written before the reload');
});

test('the frame time of the soup in the browser (figure for the benchmark note)', async () => {
  await open();
  await wait(2.5);
  for (const line of kToSoup) {
    const [verb, ...args] = line.split(' ');
    if (verb === 'tap') await tap(Number(args[0]), Number(args[1]));
    else await wait(Number(args[0]));
  }
  // Each frame is waited for to the last pixel, so the figure holds the drawing itself and not
  // only its submission. The frames cover the water's drag and its pour.
  const timed = async (n) => (await timedFrames(page, n)).map(([ms]) => ms);
  const times = [];
  await page.mouse.move(...pagePoint(138, 200));
  await page.mouse.down();
  for (let i = 1; i <= 10; ++i) {
    await page.mouse.move(...pagePoint(138 + 41 * i, 200));
    times.push(...(await timed(1)));
  }
  await page.mouse.up();
  times.push(...(await timed(290)));
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  const p95 = times[Math.floor(times.length * 0.95)];
  console.log(`web soup frame: median ${median.toFixed(3)} ms, p95 ${p95.toFixed(3)} ms, ` +
              `worst ${times[times.length - 1].toFixed(3)} ms (update and draw, to the last pixel)`);
  assert.ok(times.length === 300);
});

/// The gate as the game has it (null without one).
const gateState = () => page.evaluate(() => JSON.parse(Module.ccall('sp_web_gate', 'string', [], [])));

/// A number in the gate's words ("three hundred and fifty", "seventy-four") as a grown-up reads it.
function wordsToNumber(text) {
  const ones = ['zero', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine', 'ten',
                'eleven', 'twelve', 'thirteen', 'fourteen', 'fifteen', 'sixteen', 'seventeen',
                'eighteen', 'nineteen'];
  const tens = ['', '', 'twenty', 'thirty', 'forty', 'fifty', 'sixty', 'seventy', 'eighty', 'ninety'];
  let total = 0;
  for (const word of text.replace(/-/g, ' ').split(/\s+/)) {
    if (word === 'hundred') total *= 100;
    else if (ones.includes(word)) total += ones.indexOf(word);
    else if (tens.includes(word) && word) total += 10 * tens.indexOf(word);
  }
  return total;
}

/// Types `number` (three digits) on the gate's pad, then runs a frame.
async function typeOnGate(number) {
  const { keys } = await gateState();
  for (const digit of String(number).padStart(3, '0')) await tap(...keys[Number(digit)]);
  await frames(1);
}

async function gateAnswer() {
  const [, a, b] = /What is (.+) plus (.+)\?/.exec((await gateState()).question);
  return wordsToNumber(a) + wordsToNumber(b);
}

test('a link opens only once a grown-up has typed the answer, and the game holds still meanwhile', async () => {
  await open();
  await wait(2.5);
  await page.evaluate(() => {
    window.openedLinks = [];
    window.open = (url) => { window.openedLinks.push(url); return null; };
  });
  const gateUp = async () => (await gateState()).open;
  const frame = () => page.evaluate(() => Module.ccall('sp_web_frame', 'number', [], []));
  const rateUs = async () => {
    await tap(978, 95);
    await frames(1);
    assert.ok(await gateUp(), 'the rate-us button raises the gate');
  };

  await rateUs();
  const held = await frame();
  await frames(30);
  assert.equal(await frame(), held, 'no frame runs while the gate is up');
  await tap(...(await gateState()).keys[11]);
  await frames(1);
  assert.equal(await gateUp(), false, 'the cancel button closes the gate');
  assert.equal(await frame(), held + 1, 'the game goes on from the same frame');

  await rateUs();
  await page.keyboard.press('Escape');
  await frames(1);
  assert.equal(await gateUp(), false, 'the back key closes the gate');
  assert.equal(await scene(), 'Home', 'and does not reach the game');

  await rateUs();
  await typeOnGate(((await gateAnswer()) + 1) % 1000);
  assert.equal(await gateUp(), true, 'a wrong answer asks again');
  assert.deepEqual(await page.evaluate(() => window.openedLinks), [], 'nothing opened so far');
  await typeOnGate(await gateAnswer());
  assert.equal(await gateUp(), false);
  const opened = await page.evaluate(() => window.openedLinks);
  assert.equal(opened.length, 1);
  assert.match(opened[0], /^https:\/\/play\.google\.com\/store\/apps\/details\?id=/);
});

test('the grown-ups\' corner opens behind the same gate, and its settings are heard and kept', async () => {
  await open();
  await wait(2.5);
  await tap(1056, 600);
  await frames(1);
  assert.equal((await gateState()).open, true, 'the corner button raises the gate');
  await typeOnGate(await gateAnswer());
  await wait(1);
  assert.equal(await scene(), 'Corner');
  // The voice slider dragged to a quarter: the page plays voices at that gain at once.
  await page.evaluate(() => { SugarplumWeb.state.soundLog.length = 0; });
  await drag(440, 350, 263.75, 350, 5);
  await frames(1);
  const volumes = await page.evaluate(() => SugarplumWeb.state.soundLog.filter((s) => s.ev === 'volume'));
  assert.ok(volumes.length > 0);
  const last = volumes[volumes.length - 1];
  assert.equal(last.soundClass, 1);
  assert.ok(Math.abs(last.gain - 0.25) < 0.01, 'gain ' + last.gain);
  assert.ok(Math.abs(await page.evaluate(() => SugarplumWeb.state.classGains[1]) - 0.25) < 0.01);
  // Twenty minutes of play, kept by the browser.
  await tap(810, 410);
  await frames(1);
  assert.equal(await page.evaluate(() => Module.ccall('sp_web_stored_int', 'number', ['string'],
                                                      ['corner_play_minutes'])), 20);
  // A reset keeps what the progress was aside in the browser's store before writing over it.
  await tap(300, 80);
  await wait(0.3);
  await tap(380, 170);
  await wait(0.3);
  assert.equal(await storedInt('coin'), 0, 'the progress is reset');
  const kept = await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('sugarplum');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const meta = open.result.transaction('meta').objectStore('meta');
      const keys = meta.getAllKeys();
      keys.onsuccess = () => {
        const copies = keys.result.map(String).filter((k) => k.startsWith('before-reset-')).sort();
        const last = meta.get(copies[copies.length - 1]);
        last.onsuccess = () => { open.result.close(); resolve({ copies, values: last.result }); };
      };
    };
  }));
  assert.ok(kept.copies.length >= 1, 'a copy is kept: ' + JSON.stringify(kept.copies));
  assert.equal(kept.values.corner_play_minutes, 'int:20', 'with every value as it was');
  await page.keyboard.press('Escape');
  await wait(1.2);
  assert.equal(await scene(), 'Home');
});

test('Escape and the browser back navigation are the back key', async () => {
  await open();
  await wait(2.5);
  await tap(608, 320);
  await wait(2.2);
  assert.equal(await scene(), 'Selection1');
  await page.keyboard.press('Escape');
  await wait(2.2);
  assert.equal(await scene(), 'Home', 'Escape leaves the chooser for home');

  await tap(608, 320);
  await wait(2.2);
  assert.equal(await scene(), 'Selection1');
  await page.evaluate(() => new Promise((done) => {
    window.addEventListener('popstate', () => setTimeout(done, 0), { once: true });
    history.back();
  }));
  await wait(2.2);
  assert.equal(await scene(), 'Home', 'the back navigation leaves the chooser for home');
  assert.equal(await page.evaluate(() => location.pathname), '/', 'and the page stays');
});

/// The reward show as the page has it: {shown, elapsed, duration, close, backdrop}.
const rewardShow = () => page.evaluate(() => JSON.parse(Module.ccall('sp_web_reward_show', 'string', [], [])));

/// From the home menu to the sticker shop's store panel (too few coins for the first sticker).
async function openStickerStore() {
  if ((await scene()) !== 'Play9') {
    await tap(608, 320);
    await wait(2.2);
    await tap(1008, 80);
    await wait(2.5);
    assert.equal(await scene(), 'Play9');
  }
  await tap(208, 300);
  await wait(1.3);
  await tap(476, 240);
  await wait(1.3);
}

/// Taps the store's video button; returns the show it brings.
async function pressVideo() {
  await tap(548, 470);
  await frames(1);
  return rewardShow();
}

test('the video button plays a reward show over the held game: watched it pays 100 coins, closed nothing, three take turns', async () => {
  await page.goto(base + '?offline=no&seed=1&frames=manual');
  await forgetProgress();
  await open();
  await wait(2.5);
  await openStickerStore();
  const frame = () => page.evaluate(() => Module.ccall('sp_web_frame', 'number', [], []));
  const first = await pressVideo();
  assert.equal(first.shown, true, 'the video button brings a show');
  assert.equal(first.backdrop, 'h_bg.jpg');
  assert.equal(await scene(), 'Reward_Video');
  assert.ok(first.duration >= 15 && first.duration <= 20, 'a show of 15 to 20 s: ' + first.duration);
  assert.ok((await sounds()).includes('music_pause'), 'the show\'s tune plays in the music\'s place');
  const held = await frame();
  await frames(120);
  assert.equal(await frame(), held, 'no frame of the game runs under the show');
  if (process.env.SUGARPLUM_REWARD_SHOTS) {
    await wait(6);
    fs.writeFileSync(path.join(process.env.SUGARPLUM_REWARD_SHOTS, 'web_show1_80.png'),
                     PNG.sync.write(await webScreenshot()));
  }

  // To the frame the show ends in, then the coins reach the counter's store within 0.2 s.
  const left = await rewardShow();
  await frames(Math.round((left.duration - left.elapsed) * 60) - 2);
  assert.equal((await rewardShow()).shown, true);
  while ((await rewardShow()).shown) await frames(1);
  assert.ok((await sounds()).includes('music_resume'), 'the music goes on after the show');
  assert.equal(await scene(), 'Play9');
  await frames(12);
  assert.equal(await storedInt('coin'), 100, 'a watched show pays 100 coins within 0.2 s');
  assert.equal(await storedInt('COINS'), 0);

  // Closed early: nothing paid.
  await wait(0.5);
  await openStickerStore();
  const second = await pressVideo();
  assert.equal(second.backdrop, 'p1_bg.jpg', 'the shows take turns');
  await wait(3);
  await tap(...second.close);
  await frames(1);
  assert.equal((await rewardShow()).shown, false, 'the close button ends the show');
  assert.equal(await scene(), 'Play9');
  await wait(1);
  assert.equal(await storedInt('coin'), 100, 'a show closed early pays nothing');

  // The turn survives a reload; the back key closes a show too.
  await open();
  await wait(2.5);
  await openStickerStore();
  const third = await pressVideo();
  assert.equal(third.backdrop, 'p6_bg.jpg');
  await page.keyboard.press('Escape');
  await frames(1);
  assert.equal((await rewardShow()).shown, false);
  assert.equal(await scene(), 'Play9');
  assert.equal(await storedInt('Reward_Show'), 0, 'the first show is next again');
});

test('the store panel, stored as its board with its dim filled around it, matches the native frame', async () => {
  await page.goto(base + '?offline=no&seed=1&frames=manual');
  await forgetProgress();
  await open();
  await wait(2.5);
  await openStickerStore();
  const toStore = [kToHome, 'tap 608 320', 'wait 2.2', 'tap 1008 80', 'wait 2.5', 'tap 208 300',
                   'wait 1.3', 'tap 476 240', 'wait 1.3'];
  const store = meanDifference(await webScreenshot(), nativeScreenshot('store', toStore.join('\n')));
  console.log(`store panel: mean difference from the native frame ${(100 * store).toFixed(2)}%`);
  assert.ok(store < 0.04, `the store panel differs from the native frame by ${store}`);
});

test('once loaded, the game starts again with the server gone', async () => {
  await page.goto(base + '?seed=1&frames=manual');
  await page.waitForFunction('window.sugarplumReady === true', { timeout: 60000 });
  // The offline cache is filled when its worker installs.
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    const cache = await caches.open('sugarplum-v1');
    for (let i = 0; i < 200 && (await cache.keys()).length < 7; ++i) {
      await new Promise((done) => setTimeout(done, 50));
    }
  });
  await new Promise((done) => {
    server.close(done);
    server.closeAllConnections();
  });
  await assert.rejects(fetch(base + 'index.html'), 'the server is gone');
  await page.reload();
  await page.waitForFunction('window.sugarplumReady === true', { timeout: 60000 });
  assert.equal(await scene(), 'SplashScene');
  await wait(2.5);
  assert.equal(await scene(), 'Home');
});

test('a purchase killed right after it is kept whole; old progress is carried over once; a second tab waits', async () => {
  // Coins of the page's earlier version, kept in localStorage.
  await forgetProgress();
  await page.evaluate(() => localStorage.setItem('sugarplum.coin', 'int:500'));
  await open();
  assert.equal(await storedInt('coin'), 500, 'the old progress is carried over');
  await wait(2.5);
  await tap(608, 320);
  await wait(2.2);
  await tap(1008, 80);
  await wait(2.5);
  assert.equal(await scene(), 'Play9');
  await tap(208, 300);
  await wait(1.3);
  await tap(476, 240);
  await frames(1);
  const log = await writeCompleted('sticker1', 500);
  const purchase = log.slice(-2).map((w) => `${w.key}=${w.value}`);
  assert.deepEqual(purchase, ['coin=0', 'sticker1=500'], 'one write, reported in its order');
  assert.equal(await page.evaluate(() => localStorage.getItem('sugarplum.coin')), 'int:500',
               'the old progress is left alone');

  // Killed at once, as a crash or a phone freeing memory would.
  const killed = new Promise((resolve) => browser.process().once('exit', resolve));
  browser.process().kill('SIGKILL');
  await killed;
  await launchBrowser();
  await open();
  assert.equal(await storedInt('coin'), 0, 'the coins paid stay paid');
  assert.equal(await storedInt('sticker1'), 500, 'and the sticker is owned');

  const second = await newGamePage();
  await second.goto(base + '?seed=1&frames=manual&offline=no');
  await second.waitForSelector('#open-elsewhere', { timeout: 20000 });
  const text = await second.$eval('#open-elsewhere', (card) => card.textContent);
  assert.match(text, /open in another tab/);
  assert.notEqual(await second.evaluate(() => window.sugarplumReady), true, 'the second tab holds still');
  await second.close();
});
