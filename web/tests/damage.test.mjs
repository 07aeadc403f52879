// The page's frames drawn through the rectangles they changed, against whole redraws of the
// very same frames, after random play in every scene: a pixel apart is a stale pixel on a
// child's screen.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { openGame, root, startSite } from './page-player.mjs';

const site = process.env.SP_WEB_SITE || path.join(root, 'build-web/site');
let served, scratch;

before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'sugarplum-damage-'));
  served = await startSite(site, scratch);
});

after(async () => {
  await served?.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

/// Each scene from the home menu, by the play-through's taps: the mice, the kitchen, the soup,
/// the burger, the cake, dress-up, the table, the stickers.
const kScenes = [
  { name: 'Home', way: [] },
  { name: 'Selection1', way: ['tap 608 320', 'wait 2.5'] },
  { name: 'Play1', way: ['tap 608 320', 'wait 2.5', 'tap 638 480', 'wait 3'] },
  { name: 'Play2', way: ['tap 608 320', 'wait 2.5', 'tap 468 360', 'wait 2.5'] },
  { name: 'Play3', way: ['tap 608 320', 'wait 2.5', 'tap 468 360', 'wait 2.5', 'tap 198 270', 'wait 2.5'] },
  { name: 'Play4', way: ['tap 608 320', 'wait 2.5', 'tap 468 360', 'wait 2.5', 'tap 548 270', 'wait 3'] },
  { name: 'Play5', way: ['tap 608 320', 'wait 2.5', 'tap 468 360', 'wait 2.5', 'tap 898 270', 'wait 3'] },
  { name: 'Play6', way: ['tap 608 320', 'wait 2.5', 'tap 708 310', 'wait 3'] },
  { name: 'Play7', way: ['tap 608 320', 'wait 2.5', 'tap 528 170', 'wait 3'] },
  { name: 'Play9', way: ['tap 608 320', 'wait 2.5', 'tap 1008 80', 'wait 3'] },
];

/// Runs a frame, then draws it again whole: the pixels where the two differ, the first of
/// them, and whether the frame had been drawn whole anyway.
const checkedFrame = (game) => game.page.evaluate(() => {
  const gl = SugarplumWeb.state.gl;
  const w = gl.drawingBufferWidth, h = gl.drawingBufferHeight;
  const drawn = new Uint8Array(w * h * 4), whole = new Uint8Array(w * h * 4);
  Module.ccall('sp_web_step', 'number', ['number'], [1]);
  gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, drawn);
  const wasWhole = Module.ccall('sp_web_redraw_whole', 'number', [], []) === 1;
  gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, whole);
  let pixels = 0, first = null;
  for (let i = 0; i < drawn.length; i += 4) {
    if (drawn[i] !== whole[i] || drawn[i + 1] !== whole[i + 1] || drawn[i + 2] !== whole[i + 2]) {
      if (pixels++ === 0) first = [(i / 4) % w, h - 1 - Math.floor(i / 4 / w)];
    }
  }
  return { pixels, first, wasWhole, scene: Module.ccall('sp_web_scene', 'string', [], []) };
});

/// A random player of a small fixed generator: taps and drags anywhere on the design.
function player(seed) {
  let s = seed >>> 0;
  const pick = (n) => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s % n;
  };
  let dragFrames = 0, at = [0, 0], step = [0, 0];
  return async (game) => {
    if (dragFrames > 0) {
      at = [at[0] + step[0], at[1] + step[1]];
      await game.move(...at);
      if (--dragFrames === 0) await game.up();
      return;
    }
    if (pick(100) >= 15) return;
    at = [pick(1096), pick(640)];
    await game.down(...at);
    if (pick(2) === 0) {
      await game.up();
      return;
    }
    dragFrames = 2 + pick(20);
    const to = [pick(1096), pick(640)];
    step = [(to[0] - at[0]) / dragFrames, (to[1] - at[1]) / dragFrames];
  };
}

test('random play in every scene draws what a full redraw draws, on a wide screen and after a resize', async () => {
  const kFrames = 150;
  const wide = { width: 1280, height: 720, deviceScaleFactor: 1 };
  let partial = 0, frames = 0;
  for (const [n, { name, way }] of kScenes.entries()) {
    const game = await openGame(served.browser, served.base, wide);
    await game.wait(2.5);
    for (const line of way) await game.run(line);
    assert.equal(await game.scene(), name);
    const play = player(n + 1);
    for (let frame = 0; frame < kFrames; ++frame) {
      if (frame === kFrames / 2 && n % 3 === 0) {
        // A new size and density halfway: the canvas starts again.
        game.screen = { width: 1024, height: 768, deviceScaleFactor: 2 };
        await game.page.setViewport(game.screen);
      }
      await play(game);
      const d = await checkedFrame(game);
      ++frames;
      partial += d.wasWhole ? 0 : 1;
      assert.equal(d.pixels, 0, `${d.pixels} pixels stale in ${name} (running ${d.scene}) at ` +
                                `frame ${frame}, first at (${d.first}) from the bottom left`);
    }
    await game.close();
  }
  // A good share of the frames went through their changed rectangles, or little was tested.
  assert.ok(partial * 4 > frames, `only ${partial} of ${frames} frames drawn in part`);
});
