#!/usr/bin/env node
// Plays bench/playthrough.script in the page in headless Chromium (SwiftShader WebGL, as the
// web tests run it), in two pages side by side, one command on each in turn: damage tracking
// on, and off (?damage=0, every frame redrawn whole). Prints per scene the median, p95 and
// worst frame of each and the median's share.
//
//   node bench/page.mjs [--site build-web/site] [--screen 1096x640] [--scale 1]
//
// A frame is the page's own step (its update and drawing) waited for to the last pixel. Needs
// the web build (scripts/build-web.sh) and web/tests' node modules.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { openGame, root, scriptLines, startSite, timedFrames } from '../web/tests/page-player.mjs';

const { values } = parseArgs({
  options: {
    site: { type: 'string', default: path.join(root, 'build-web/site') },
    screen: { type: 'string', default: '1096x640' },
    scale: { type: 'string', default: '1' },
  },
});
const [width, height] = values.screen.split('x').map(Number);
const screen = { width, height, deviceScaleFactor: Number(values.scale) };

/// Runs the game's frames on `game` timed, each with the scene it ran in, into `log`.
function timeFrames(game, log) {
  game.steps = async (n) => log.push(...(await timedFrames(game.page, n)));
}

function figures(times) {
  const sorted = [...times].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * q))];
  return { median: at(0.5), p95: at(0.95), worst: sorted[sorted.length - 1] };
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'sugarplum-page-bench-'));
const site = await startSite(values.site, scratch);
try {
  const on = await openGame(site.browser, site.base, screen);
  const off = await openGame(site.browser, site.base, screen, 'damage=0');
  const logs = { on: [], off: [] };
  timeFrames(on, logs.on);
  timeFrames(off, logs.off);
  const script = fs.readFileSync(path.join(root, 'bench/playthrough.script'), 'utf8');
  for (const line of scriptLines(script)) {
    await on.run(line);
    await off.run(line);
  }
  const scenes = [...new Set(logs.on.map(([, scene]) => scene))];
  const row = (...cells) => console.log(cells.map((c, i) => String(c).padEnd(i ? 24 : 18)).join(''));
  console.log(`page ${width}x${height} at ${screen.deviceScaleFactor}x, ms per frame ` +
              '(median / p95 / worst)');
  row('scene', 'damage on', 'damage off', 'on / off (median)');
  const show = (f) => `${f.median.toFixed(2)} / ${f.p95.toFixed(2)} / ${f.worst.toFixed(2)}`;
  for (const name of [...scenes, 'all']) {
    const pick = (log) => log.filter(([, s]) => name === 'all' || s === name).map(([ms]) => ms);
    const a = pick(logs.on), b = pick(logs.off);
    if (!a.length || !b.length) continue;
    const fa = figures(a), fb = figures(b);
    row(`${name} (${a.length})`, show(fa), show(fb), (fa.median / fb.median).toFixed(2));
  }
} finally {
  await site.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
