// The built page served and opened in headless Chromium, and played frame by frame with the
// script runner's commands (wait, tap, drag, back): the damage test and the page benchmark
// play it alike.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
const kDesignWidth = 1096, kDesignHeight = 640;

/// Serves `site` with web/serve.py and starts headless Chromium (SwiftShader WebGL) on a
/// profile in `scratch`. Returns { base, browser, close }.
export async function startSite(site, scratch) {
  if (!fs.existsSync(path.join(site, 'sugarplum.wasm'))) {
    throw new Error('build the web version first: ' + site);
  }
  const server = spawn('python3', [path.join(root, 'web/serve.py'), site, '--port', '0'],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  const base = await new Promise((resolve, reject) => {
    server.stdout.on('data', (chunk) => {
      const m = /serving (http:\S+)/.exec(String(chunk));
      if (m) resolve(m[1]);
    });
    server.on('exit', (code) => reject(new Error('the server stopped: ' + code)));
  });
  const browser = await puppeteer.launch({
    executablePath: process.env.SP_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: path.join(scratch, 'profile'),
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
           '--autoplay-policy=no-user-gesture-required'],
  });
  const close = async () => {
    await browser.close();
    server.kill();
  };
  return { base, browser, close };
}

/// The game on a fresh page of `screen` ({width, height, deviceScaleFactor}), seed 1, its
/// frames run by the caller; `query` adds to the page's parameters ("damage=0").
export async function openGame(browser, base, screen, query = '') {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(screen);
  page.on('pageerror', (e) => console.error('page error: ' + e.message));
  await page.goto(base + '?seed=1&frames=manual&offline=no&gate=off' + (query ? '&' + query : ''));
  await page.waitForFunction('window.sugarplumReady === true', { timeout: 90000 });
  return new Game(page, context, screen);
}

/// Runs `n` frames of the game on `page`, each waited for to the last pixel (a one-pixel
/// read-back), so its time holds the drawing itself and not only its submission: [ms, scene]
/// for each.
export function timedFrames(page, n) {
  return page.evaluate((count) => {
    const gl = SugarplumWeb.state.gl;
    const pixel = new Uint8Array(4);
    const out = [];
    for (let i = 0; i < count; ++i) {
      const start = performance.now();
      Module.ccall('sp_web_step', 'number', ['number'], [1]);
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
      out.push([performance.now() - start, Module.ccall('sp_web_scene', 'string', [], [])]);
    }
    return out;
  }, n);
}

/// A runner script's commands, without comments and blank lines.
export function scriptLines(text) {
  return text.split('\n').map((l) => l.trim()).filter((l) => l && !l.startsWith('#'));
}

/// A page running the game; `steps(n)` runs n frames (by default untimed, unchecked).
export class Game {
  constructor(page, context, screen) {
    this.page = page;
    this.context = context;
    this.screen = screen;
    this.steps = (n) => page.evaluate((k) => Module.ccall('sp_web_step', 'number', ['number'], [k]), n);
  }

  close() {
    return this.context.close();
  }

  scene() {
    return this.page.evaluate(() => Module.ccall('sp_web_scene', 'string', [], []));
  }

  /// Design points (y up) to page points, as the game fits its design to the screen.
  point(x, y) {
    const { width, height } = this.screen;
    const scale = Math.min(width / kDesignWidth, height / kDesignHeight);
    const left = (width - kDesignWidth * scale) / 2, top = (height - kDesignHeight * scale) / 2;
    return [left + x * scale, top + (kDesignHeight - y) * scale];
  }

  wait(seconds) {
    return this.steps(Math.round(seconds * 60));
  }

  async down(x, y) {
    await this.page.mouse.move(...this.point(x, y));
    await this.page.mouse.down();
  }

  async move(x, y) {
    await this.page.mouse.move(...this.point(x, y));
  }

  async up() {
    await this.page.mouse.up();
  }

  async tap(x, y) {
    await this.down(x, y);
    await this.up();
  }

  /// As the runner's drag: down, `frames` moves with a frame after each, up.
  async drag(x1, y1, x2, y2, frames = 10) {
    await this.down(x1, y1);
    for (let i = 1; i <= frames; ++i) {
      await this.move(x1 + ((x2 - x1) * i) / frames, y1 + ((y2 - y1) * i) / frames);
      await this.steps(1);
    }
    await this.up();
  }

  /// One command of a runner script.
  async run(line) {
    const [verb, ...words] = line.split(/\s+/);
    const n = words.map(Number);
    switch (verb) {
      case 'wait': return this.wait(n[0]);
      case 'tap': return this.tap(n[0], n[1]);
      case 'drag': return this.drag(n[0], n[1], n[2], n[3]);
      case 'back': return this.page.keyboard.press('Escape');
      default: throw new Error('the page player has no command ' + verb);
    }
  }
}
