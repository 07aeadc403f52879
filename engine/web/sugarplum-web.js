// The browser side of the web backend: WebGL drawing, pictures and fonts decoded by the
// browser, Web Audio, pointer and key input, and the settings kept in IndexedDB. The C++
// side (engine/web) calls in through small EM_JS stubs; everything here is plain JavaScript so
// the page can also use it before the game has started.
'use strict';

var SugarplumWeb = (function () {
  const state = {
    canvas: null,
    gl: null,
    program: null,
    buffer: null,
    attribs: null,
    sizeUniform: null,
    textures: [null], // id -> { texture, width, height }; 0 is never used
    canvasFresh: true, // the canvas shows no frame of the game's: the next one draws it all
    frameWidth: 0, // the canvas's size at the last frame
    frameHeight: 0,
    freeIds: [],
    pictures: new Map(), // asset name -> ImageBitmap
    sounds: new Map(), // asset name -> AudioBuffer
    fontFamilies: new Map(), // font file name -> CSS family
    textCanvas: null,
    textContext: null,
    audio: null,
    effects: new Set(),
    music: null,
    voice: null, // the voice line playing: one at a time, on its own channel
    classGains: [1, 1, 1], // music, voice, effect
    classNodes: [null, null, null],
    tune: null, // the platform's tune playing in the music's place
    pausedMusic: null, // {file, loop, offset} while the tune plays
    input: null, // (kind, x, y, key) -> void, set by the game once it runs
    activePointer: null,
    soundLog: [],
    pictureScale: 1, // the picture set drawn: 1x, or 2x from 1.5 pixels a design point
    portrait: false, // the screen is taller than wide: the turn-the-device card is up
    away: false, // hidden or in portrait: the game is told it went to the background
    wakeLock: null,
    fullscreenAsked: false,
    started: false, // the game runs
    ended: false, // the game ended itself (the exit dialog's yes)
  };

  // --- loading ------------------------------------------------------------------------

  function baseName(path) {
    return path.substring(path.lastIndexOf('/') + 1);
  }

  function fontFamilyOf(file) {
    return 'sp-' + file.replace(/[^A-Za-z0-9]/g, '-');
  }

  /// Decodes every picture, sound and font of the assets folder in the in-memory file system.
  /// `progress(done, total)` follows along; resolves once all are ready (a file the browser
  /// cannot decode is reported and left out: the game draws its placeholder, or stays silent).
  async function loadMedia(fs, dir, progress) {
    const files = fs.readdir(dir).filter((f) => f !== '.' && f !== '..');
    // The page's language has its own files under lang/<code>/ with the English names; they
    // stand in for the English ones, which serve where it has none.
    const code = ((typeof navigator !== 'undefined' && navigator.language) || '').split(/[-_]/)[0].toLowerCase();
    const exists = (path) => Boolean(fs.analyzePath && fs.analyzePath(path).exists);
    const own = /^[a-z]{2,3}$/.test(code) && code !== 'en' ? dir + '/lang/' + code : null;
    const pathOf = (f) => (own && exists(own + '/' + f) ? own + '/' + f : dir + '/' + f);
    const pictures = pictureFiles(fs, dir, files);
    const sounds = files.filter((f) => /\.(mp3|ogg|wav)$/i.test(f));
    const fonts = files.filter((f) => /\.(ttf|otf)$/i.test(f));
    const total = pictures.length + sounds.length + fonts.length;
    let done = 0;
    const step = () => progress && progress(++done, total);
    ensureAudio();

    const jobs = [];
    for (const path of pictures) {
      const f = baseName(path);
      const bytes = fs.readFile(pathOf(path));
      const blob = new Blob([bytes], { type: pictureType(f, bytes) });
      jobs.push(
        createImageBitmap(blob, { premultiplyAlpha: 'none', colorSpaceConversion: 'none' })
          .then((bitmap) => state.pictures.set(f, bitmap))
          .catch((e) => console.error('sugarplum: cannot decode picture ' + f + ': ' + e))
          .finally(step));
    }
    for (const f of sounds) {
      const bytes = fs.readFile(pathOf(f));
      const copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
      jobs.push(
        state.audio.decodeAudioData(copy)
          .then((buffer) => state.sounds.set(f, buffer))
          .catch((e) => console.error('sugarplum: cannot decode sound ' + f + ': ' + e))
          .finally(step));
    }
    for (const f of fonts) {
      const family = fontFamilyOf(f);
      const face = new FontFace(family, fs.readFile(dir + '/' + f));
      jobs.push(
        face.load()
          .then((loaded) => {
            document.fonts.add(loaded);
            state.fontFamilies.set(f, family);
          })
          .catch((e) => console.error('sugarplum: cannot load font ' + f + ': ' + e))
          .finally(step));
    }
    await Promise.all(jobs);
  }

  /// The pictures to decode: those of the density folder the page downloaded (see
  /// choosePictureScale), else those beside the other assets; by path from `dir`.
  function pictureFiles(fs, dir, files) {
    const isPicture = (f) => /\.(png|jpe?g)$/i.test(f);
    if (state.pictureScale === 2 && files.includes('2x')) {
      const dense = fs.readdir(dir + '/2x').filter(isPicture);
      if (dense.length) return dense.map((f) => '2x/' + f);
    }
    return files.filter(isPicture);
  }

  /// A picture's type by its content: the page's pictures are WebP where that is smaller, under
  /// their own names.
  function pictureType(file, bytes) {
    const tag = (at) => String.fromCharCode(...bytes.subarray(at, at + 4));
    if (bytes.length > 12 && tag(0) === 'RIFF' && tag(8) === 'WEBP') return 'image/webp';
    return /\.png$/i.test(file) ? 'image/png' : 'image/jpeg';
  }

  /// The picture set for this screen: 2x from 1.5 canvas pixels a design point (a 2x tablet),
  /// as the window chooses. Decided once, before the pictures are downloaded.
  function choosePictureScale() {
    const ratio = window.devicePixelRatio || 1;
    const w = Math.max(window.innerWidth, window.innerHeight);
    const h = Math.min(window.innerWidth, window.innerHeight);
    const pixelsPerPoint = ratio * Math.min(w / 1096, h / 640);
    state.pictureScale = pixelsPerPoint >= 1.5 ? 2 : 1;
    return state.pictureScale;
  }

  // --- drawing ------------------------------------------------------------------------

  const kVertexShader = `
    attribute vec2 aPosition;
    attribute vec2 aUv;
    attribute vec4 aColor;
    uniform vec2 uSize;
    varying vec2 vUv;
    varying vec4 vColor;
    void main() {
      vec2 clip = aPosition / uSize * 2.0 - 1.0;
      gl_Position = vec4(clip.x, -clip.y, 0.0, 1.0);
      vUv = aUv;
      vColor = aColor;
    }`;
  const kFragmentShader = `
    precision mediump float;
    uniform sampler2D uTexture;
    varying vec2 vUv;
    varying vec4 vColor;
    void main() { gl_FragColor = texture2D(uTexture, vUv) * vColor; }`;

  function compile(gl, type, source) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) {
      throw new Error('shader: ' + gl.getShaderInfoLog(shader));
    }
    return shader;
  }

  function initCanvas(canvas) {
    state.canvas = canvas;
    const gl = canvas.getContext('webgl', {
      alpha: false,
      antialias: false,
      premultipliedAlpha: false,
      // Kept so a screenshot taken between frames shows the last frame.
      preserveDrawingBuffer: true,
    });
    if (!gl) {
      throw new Error('this browser cannot draw with WebGL');
    }
    state.gl = gl;
    const program = gl.createProgram();
    gl.attachShader(program, compile(gl, gl.VERTEX_SHADER, kVertexShader));
    gl.attachShader(program, compile(gl, gl.FRAGMENT_SHADER, kFragmentShader));
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
      throw new Error('shader program: ' + gl.getProgramInfoLog(program));
    }
    gl.useProgram(program);
    state.program = program;
    state.attribs = {
      position: gl.getAttribLocation(program, 'aPosition'),
      uv: gl.getAttribLocation(program, 'aUv'),
      color: gl.getAttribLocation(program, 'aColor'),
    };
    state.sizeUniform = gl.getUniformLocation(program, 'uSize');
    state.buffer = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, state.buffer);
    const stride = 8 * 4;
    gl.enableVertexAttribArray(state.attribs.position);
    gl.vertexAttribPointer(state.attribs.position, 2, gl.FLOAT, false, stride, 0);
    gl.enableVertexAttribArray(state.attribs.uv);
    gl.vertexAttribPointer(state.attribs.uv, 2, gl.FLOAT, false, stride, 8);
    gl.enableVertexAttribArray(state.attribs.color);
    gl.vertexAttribPointer(state.attribs.color, 4, gl.FLOAT, false, stride, 16);
    gl.enable(gl.BLEND);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
    // A restored context starts blank: the next frame redraws all of it.
    canvas.addEventListener('webglcontextrestored', () => { state.canvasFresh = true; });
    state.textCanvas = document.createElement('canvas');
    state.textContext = state.textCanvas.getContext('2d', { willReadFrequently: false });
  }

  /// The canvas's backing store follows its size on the page, so the picture stays sharp.
  function outputSize() {
    const canvas = state.canvas;
    const ratio = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(canvas.clientWidth * ratio));
    const h = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    return [w, h];
  }

  function addTexture(source, width, height, smooth) {
    const gl = state.gl;
    const texture = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, texture);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, source);
    const filter = smooth ? gl.LINEAR : gl.NEAREST;
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, filter);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, filter);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    const entry = { texture, width, height };
    if (state.freeIds.length) {
      const id = state.freeIds.pop();
      state.textures[id] = entry;
      return id;
    }
    state.textures.push(entry);
    return state.textures.length - 1;
  }

  function releaseTexture(id) {
    const entry = state.textures[id];
    if (!entry) {
      return;
    }
    state.gl.deleteTexture(entry.texture);
    state.textures[id] = null;
    state.freeIds.push(id);
  }

  /// A texture of the decoded picture `name`: [id, width, height], or null when it is missing.
  function pictureTexture(name) {
    const bitmap = state.pictures.get(name);
    if (!bitmap) {
      return null;
    }
    return [addTexture(bitmap, bitmap.width, bitmap.height, true), bitmap.width, bitmap.height];
  }

  function pictureSize(name) {
    const bitmap = state.pictures.get(name);
    return bitmap ? [bitmap.width, bitmap.height] : null;
  }

  /// The mean colours along the top, bottom, left and right sides of the picture `name`, four
  /// RGBA bytes each (alpha-weighted, so see-through pixels lend no colour; the alpha that of
  /// the pixels not see-through), as the window computes them: what fills the
  /// margin beyond a full-screen picture. Zeros for a picture the page does not have.
  function pictureEdges(name) {
    const out = new Uint8Array(16);
    const bitmap = state.pictures.get(name);
    if (!bitmap) return out;
    const w = bitmap.width, h = bitmap.height;
    // One row or column at a time: a canvas the size of a 2x background would be made for each.
    const canvas = document.createElement('canvas');
    const ctx = canvas.getContext('2d', { willReadFrequently: true });
    const sides = [[0, 0, w, 1], [0, h - 1, w, 1], [0, 0, 1, h], [w - 1, 0, 1, h]];
    sides.forEach(([x, y, sw, sh], i) => {
      canvas.width = sw; // clears it
      canvas.height = sh;
      ctx.drawImage(bitmap, x, y, sw, sh, 0, 0, sw, sh);
      const px = ctx.getImageData(0, 0, sw, sh).data;
      let r = 0, g = 0, b = 0, a = 0, seen = 0;
      for (let k = 0; k < px.length; k += 4) {
        r += px[k] * px[k + 3];
        g += px[k + 1] * px[k + 3];
        b += px[k + 2] * px[k + 3];
        a += px[k + 3];
        seen += px[k + 3] > 0 ? 1 : 0;
      }
      if (a > 0) {
        out.set([r / a, g / a, b / a, a / seen].map(Math.round), i * 4);
      }
    });
    return out;
  }

  /// A texture of raw RGBA pixels (the placeholder checker, the particle dot).
  function pixelTexture(width, height, rgba, smooth) {
    const gl = state.gl;
    const texture = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, texture);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE,
                  rgba);
    const filter = smooth ? gl.LINEAR : gl.NEAREST;
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, filter);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, filter);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    state.textures.push({ texture, width, height });
    return state.textures.length - 1;
  }

  /// Sizes the canvas for a frame: [width, height, fresh], fresh when the canvas lost what it
  /// showed (a new size clears it; so does a lost and restored context).
  function beginFrame() {
    const [w, h] = outputSize();
    const gl = state.gl;
    const fresh = state.canvasFresh || w !== state.frameWidth || h !== state.frameHeight;
    state.canvasFresh = false;
    state.frameWidth = w;
    state.frameHeight = h;
    gl.viewport(0, 0, w, h);
    gl.uniform2f(state.sizeUniform, w, h);
    return [w, h, fresh];
  }

  /// Draws a frame's batches (8 ints each: texture, additive, first vertex, vertex count, and
  /// the canvas pixels it may touch as x, y, width, height, y down) from its vertices (8 floats
  /// each: x, y, u, v, r, g, b, a). With `rects` (4 ints each, as the batches' boxes) only
  /// inside those, each cleared first and drawn by the batches that touch it; the canvas keeps
  /// its other pixels. Without, the whole canvas.
  function drawFrame(vertices, batches, rects) {
    const gl = state.gl;
    gl.bufferData(gl.ARRAY_BUFFER, vertices, gl.STREAM_DRAW);
    gl.clearColor(0, 0, 0, 1);
    let additive = null;
    const drawBatch = (k) => {
      const entry = state.textures[batches[k]];
      if (!entry) {
        return;
      }
      gl.bindTexture(gl.TEXTURE_2D, entry.texture);
      const add = batches[k + 1] !== 0;
      if (add !== additive) {
        additive = add;
        if (add) {
          gl.blendFuncSeparate(gl.SRC_ALPHA, gl.ONE, gl.ZERO, gl.ONE);
        } else {
          gl.blendFuncSeparate(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA, gl.ONE,
                               gl.ONE_MINUS_SRC_ALPHA);
        }
      }
      gl.drawArrays(gl.TRIANGLES, batches[k + 2], batches[k + 3]);
    };
    if (!rects) {
      gl.disable(gl.SCISSOR_TEST);
      gl.clear(gl.COLOR_BUFFER_BIT);
      for (let k = 0; k < batches.length; k += 8) {
        drawBatch(k);
      }
      return;
    }
    // Scissored triangles rasterise and sample as whole ones: the pixels inside match a full
    // redraw's exactly.
    gl.enable(gl.SCISSOR_TEST);
    const height = state.frameHeight;
    for (let r = 0; r < rects.length; r += 4) {
      const x = rects[r], y = rects[r + 1], w = rects[r + 2], h = rects[r + 3];
      gl.scissor(x, height - y - h, w, h); // GL counts rows from the bottom
      gl.clear(gl.COLOR_BUFFER_BIT);
      for (let k = 0; k < batches.length; k += 8) {
        const bx = batches[k + 4], by = batches[k + 5];
        if (bx < x + w && bx + batches[k + 6] > x && by < y + h && by + batches[k + 7] > y) {
          drawBatch(k);
        }
      }
    }
    gl.disable(gl.SCISSOR_TEST);
  }

  // --- text ---------------------------------------------------------------------------

  function cssFont(fontPath, pixels) {
    const family = state.fontFamilies.get(baseName(fontPath)) ||
                   state.fontFamilies.get('Arial.ttf') || 'sans-serif';
    return pixels + 'px "' + family + '"';
  }

  /// [width, height] of `text` as a label draws it: the advance of the text and the font's
  /// line height (ascent plus descent), in pixels of the font's size.
  function measureText(fontPath, pixels, text) {
    const ctx = state.textContext;
    ctx.font = cssFont(fontPath, pixels);
    const m = ctx.measureText(text || 'x');
    const height = Math.ceil(m.fontBoundingBoxAscent + m.fontBoundingBoxDescent);
    return [text ? Math.ceil(m.width) : 0, height];
  }

  /// The text drawn white on transparent (labels tint it), as a texture: [id, width, height].
  function textTexture(fontPath, pixels, text) {
    const [w, h] = measureText(fontPath, pixels, text);
    const canvas = state.textCanvas;
    canvas.width = Math.max(1, w);
    canvas.height = Math.max(1, h);
    const ctx = state.textContext;
    ctx.font = cssFont(fontPath, pixels);
    ctx.textBaseline = 'alphabetic';
    ctx.fillStyle = '#ffffff';
    ctx.clearRect(0, 0, canvas.width, canvas.height);
    const ascent = ctx.measureText(text).fontBoundingBoxAscent;
    ctx.fillText(text, 0, ascent);
    return [addTexture(canvas, canvas.width, canvas.height, true), canvas.width, canvas.height];
  }

  // --- sound --------------------------------------------------------------------------

  function ensureAudio() {
    if (!state.audio) {
      const Context = window.AudioContext || window.webkitAudioContext;
      state.audio = new Context();
    }
    return state.audio;
  }

  /// Browsers start sound only after a gesture: the first touch or key resumes it.
  function resumeAudio() {
    if (state.audio && state.audio.state === 'suspended') {
      state.audio.resume();
    }
  }

  /// Every sound of a class goes through its gain node, so a new gain reaches those playing.
  function classNode(soundClass) {
    const ctx = ensureAudio();
    if (!state.classNodes[soundClass]) {
      const g = ctx.createGain();
      g.gain.value = state.classGains[soundClass];
      g.connect(ctx.destination);
      state.classNodes[soundClass] = g;
    }
    return state.classNodes[soundClass];
  }

  function setClassGain(soundClass, gain) {
    state.classGains[soundClass] = gain;
    state.soundLog.push({ ev: 'volume', soundClass, gain });
    if (state.classNodes[soundClass]) state.classNodes[soundClass].gain.value = gain;
  }

  function startSound(file, loop, pitch, pan, gain, soundClass, offset) {
    const buffer = state.sounds.get(file);
    if (!buffer) {
      return null;
    }
    const ctx = ensureAudio();
    const source = ctx.createBufferSource();
    source.buffer = buffer;
    source.loop = loop;
    source.playbackRate.value = pitch > 0 ? pitch : 1;
    let node = source;
    if (gain !== 1) {
      const g = ctx.createGain();
      g.gain.value = gain;
      node.connect(g);
      node = g;
    }
    if (pan !== 0 && ctx.createStereoPanner) {
      const p = ctx.createStereoPanner();
      p.pan.value = Math.max(-1, Math.min(1, pan));
      node.connect(p);
      node = p;
    }
    node.connect(classNode(soundClass));
    source.start(0, offset || 0);
    source.file = file;
    source.startedAt = ctx.currentTime - (offset || 0);
    return source;
  }

  const kMusic = 0, kVoice = 1;

  function playEffect(file, loop, pitch, pan, gain, soundClass) {
    state.soundLog.push({ ev: 'sound', file, loop });
    if (soundClass === kVoice && state.voice) {
      // A new voice line takes the voice channel from the one before.
      try {
        state.voice.stop();
      } catch (e) {
        // already ended
      }
    }
    const source = startSound(file, loop, pitch, pan, gain, soundClass);
    if (source) {
      state.effects.add(source);
      if (soundClass === kVoice) state.voice = source;
      source.onended = () => {
        state.effects.delete(source);
        if (state.voice === source) state.voice = null;
      };
    }
  }

  function stopEffects() {
    state.soundLog.push({ ev: 'stop_effects' });
    for (const source of state.effects) {
      try {
        source.stop();
      } catch (e) {
        // already ended
      }
    }
    state.effects.clear();
  }

  function playMusic(file, loop) {
    stopMusic();
    state.soundLog.push({ ev: 'music', file, loop });
    state.music = startSound(file, loop, 1, 0, 1, kMusic);
  }

  function stopMusic() {
    stopTune();
    state.pausedMusic = null;
    if (state.music) {
      try {
        state.music.stop();
      } catch (e) {
        // already ended
      }
      state.music = null;
    }
  }

  // --- the reward show's tune, in the music's place -----------------------------------

  function stopTune() {
    if (state.tune) {
      try {
        state.tune.stop();
      } catch (e) {
        // already ended
      }
      state.tune = null;
    }
  }

  /// The platform's tune over the held game: the music stops where it is and `file` loops in
  /// its place at the music's level; nothing when no music plays.
  function pauseMusicFor(file) {
    const music = state.music;
    if (!music || state.pausedMusic || !file) {
      return;
    }
    const ctx = ensureAudio();
    const length = music.buffer.duration;
    const played = ctx.currentTime - music.startedAt;
    state.pausedMusic = { file: music.file, loop: music.loop,
                          offset: music.loop ? played % length : Math.min(played, length) };
    try {
      music.stop();
    } catch (e) {
      // already ended
    }
    state.music = null;
    state.soundLog.push({ ev: 'music_pause', tune: file });
    // The tune is the music class's: the corner's music slider and mute reach it too.
    state.tune = startSound(file, true, 1, 0, 1, kMusic);
  }

  function resumeMusic() {
    const paused = state.pausedMusic;
    if (!paused) {
      return;
    }
    stopTune();
    state.pausedMusic = null;
    state.soundLog.push({ ev: 'music_resume' });
    state.music = startSound(paused.file, paused.loop, 1, 0, 1, kMusic, paused.offset);
  }

  // --- input --------------------------------------------------------------------------

  /// Page coordinates to the canvas's pixels (y down); the game maps them to design points as
  /// it draws them.
  function canvasPoint(event) {
    const canvas = state.canvas;
    const box = canvas.getBoundingClientRect();
    const x = ((event.clientX - box.left) / box.width) * canvas.width;
    const y = ((event.clientY - box.top) / box.height) * canvas.height;
    return [x, y];
  }

  const kDown = 0, kMove = 1, kUp = 2, kBack = 3, kKey = 4, kBackground = 5, kForeground = 6;

  function send(kind, x, y, key) {
    if (state.input) {
      state.input(kind, x, y, key || '');
    }
  }

  function keyName(event) {
    if (event.key === 'Escape' || event.key === 'Backspace' || event.key === 'BrowserBack') {
      return 'back';
    }
    if (event.key === ' ') {
      return 'space';
    }
    if (event.key === 'Enter') {
      return 'enter';
    }
    // Keyboard and switch play move a highlight with these.
    const moves = { Tab: 'tab', ArrowLeft: 'left', ArrowRight: 'right', ArrowUp: 'up', ArrowDown: 'down' };
    if (moves[event.key]) {
      return moves[event.key];
    }
    return event.key.length === 1 ? event.key.toLowerCase() : null;
  }

  function initInput() {
    const canvas = state.canvas;
    // One touch at a time, as the game takes them; a second finger is ignored.
    canvas.addEventListener('pointerdown', (event) => {
      resumeAudio();
      if (state.activePointer !== null) {
        return;
      }
      state.activePointer = event.pointerId;
      canvas.setPointerCapture(event.pointerId);
      const [x, y] = canvasPoint(event);
      send(kDown, x, y);
      event.preventDefault();
    });
    canvas.addEventListener('pointermove', (event) => {
      if (event.pointerId !== state.activePointer) {
        return;
      }
      const [x, y] = canvasPoint(event);
      send(kMove, x, y);
      event.preventDefault();
    });
    const end = (event) => {
      if (event.pointerId !== state.activePointer) {
        return;
      }
      state.activePointer = null;
      const [x, y] = canvasPoint(event);
      send(kUp, x, y);
      event.preventDefault();
    };
    canvas.addEventListener('pointerup', end);
    canvas.addEventListener('pointercancel', end);
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());

    window.addEventListener('keyup', (event) => {
      resumeAudio();
      const name = keyName(event);
      if (name === 'back') {
        send(kBack, 0, 0);
      } else if (name) {
        send(kKey, 0, 0, name);
      }
    });
    window.addEventListener('keydown', (event) => {
      // Backspace and space must not scroll or leave the page.
      if (keyName(event)) {
        event.preventDefault();
      }
    });
    // The browser's back navigation is the back key: one page of history is kept in front of
    // the game, and put back each time it is used.
    history.pushState({ sugarplum: true }, '');
    window.addEventListener('popstate', () => {
      history.pushState({ sugarplum: true }, '');
      send(kBack, 0, 0);
    });
    document.addEventListener('visibilitychange', updateAway);
  }

  // --- the screen: orientation, fullscreen, wake lock -----------------------------------

  /// Hidden, or in portrait: the game is paused as in the background, and back where it was
  /// when the page shows again in landscape.
  function updateAway() {
    const away = document.hidden || state.portrait;
    if (away !== state.away && state.started) {
      state.away = away;
      send(away ? kBackground : kForeground, 0, 0);
    }
    updateWakeLock();
  }

  /// In portrait a card shows a device turning to landscape instead of a squashed game.
  function updateOrientation() {
    const portrait = window.innerHeight > window.innerWidth;
    state.portrait = portrait;
    const card = document.getElementById('turn');
    if (card) card.style.display = portrait ? 'flex' : 'none';
    updateAway();
  }

  /// The screen stays awake while a scene is being played and the page is seen (where the
  /// browser has a wake lock); the browser lets it go by itself when the page is hidden.
  async function updateWakeLock() {
    const wanted = !state.away && !state.ended && state.started;
    if (!('wakeLock' in navigator)) return;
    try {
      if (wanted && !state.wakeLock) {
        state.wakeLock = 'asking';
        const lock = await navigator.wakeLock.request('screen');
        state.wakeLock = lock;
        lock.addEventListener('release', () => {
          if (state.wakeLock === lock) state.wakeLock = null;
        });
      } else if (!wanted && state.wakeLock && state.wakeLock !== 'asking') {
        const lock = state.wakeLock;
        state.wakeLock = null;
        await lock.release();
      }
    } catch (e) {
      state.wakeLock = null; // refused (no gesture yet, low battery): asked again later
    }
  }

  /// The first touch takes the page to fullscreen where the browser allows it (an installed
  /// app already is); a refusal is not asked again.
  function askFullscreen() {
    if (state.fullscreenAsked || document.fullscreenElement) return;
    state.fullscreenAsked = true;
    const root = document.documentElement;
    if (root.requestFullscreen) {
      root.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
    }
  }

  function initScreen() {
    window.addEventListener('resize', updateOrientation);
    window.addEventListener('orientationchange', updateOrientation);
    document.addEventListener('pointerdown', () => {
      askFullscreen();
      updateWakeLock();
    }, true);
    updateOrientation();
  }

  // --- settings -----------------------------------------------------------------------
  //
  // The settings live in IndexedDB, one record a key ("int:7", "float:0.5", "bool:1"), read into
  // memory once before the game starts. Each write of the game, one key or several, is one
  // transaction with strict durability where the browser offers it: it lands whole or not at
  // all, and is reported (in `storeLog`) once it has completed. A write whose transaction had
  // not completed when the tab or the browser died may be lost, whole.

  const kDatabase = 'sugarplum', kValues = 'settings', kMeta = 'meta';
  const kField = String.fromCharCode(0x1f), kRecord = String.fromCharCode(0x1e);

  const store = {
    db: null,
    values: new Map(), // key -> "type:value", as the game last wrote it
    unsaved: new Map(), // key -> "type:value" whose transaction has not completed yet
    failed: false, // the last transaction did not complete: the next write says so
    copies: 0, // progress kept aside before resets, as "before-reset-N" in the meta store
  };
  state.storeLog = []; // { key, type, value } of every completed write, in order

  function request(req) {
    return new Promise((resolve, reject) => {
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
    });
  }

  function completion(tx) {
    return new Promise((resolve, reject) => {
      tx.oncomplete = () => resolve();
      tx.onabort = tx.onerror = () => reject(tx.error || new Error('transaction aborted'));
    });
  }

  function writeTransaction(db, names) {
    try {
      return db.transaction(names, 'readwrite', { durability: 'strict' });
    } catch (e) {
      return db.transaction(names, 'readwrite');
    }
  }

  /// The progress the page kept in localStorage before it used IndexedDB, as key -> record.
  function oldLocalProgress() {
    const out = new Map();
    try {
      for (let i = 0; i < localStorage.length; ++i) {
        const name = localStorage.key(i);
        if (name && name.startsWith('sugarplum.')) {
          out.set(name.substring('sugarplum.'.length), localStorage.getItem(name) || '');
        }
      }
    } catch (e) {
      // No localStorage: nothing to carry over.
    }
    return out;
  }

  /// Opens the database and reads every value into memory; old localStorage progress is carried
  /// over once, in one transaction with the mark that it was, and left alone from then on.
  async function openStore() {
    try {
      const open = indexedDB.open(kDatabase, 1);
      open.onupgradeneeded = () => {
        open.result.createObjectStore(kValues);
        open.result.createObjectStore(kMeta);
      };
      const db = await request(open);
      // Another page deleting or upgrading the database is not kept waiting.
      db.onversionchange = () => db.close();
      const read = db.transaction([kValues, kMeta], 'readonly');
      const [keys, records, carried, metaKeys] = await Promise.all([
        request(read.objectStore(kValues).getAllKeys()),
        request(read.objectStore(kValues).getAll()),
        request(read.objectStore(kMeta).get('localStorageCarried')),
        request(read.objectStore(kMeta).getAllKeys()),
      ]);
      keys.forEach((key, i) => store.values.set(String(key), String(records[i])));
      store.copies = metaKeys.filter((k) => String(k).startsWith('before-reset-')).length;
      if (!carried) {
        const old = oldLocalProgress();
        const tx = writeTransaction(db, [kValues, kMeta]);
        for (const [key, record] of old) {
          if (!store.values.has(key)) {
            tx.objectStore(kValues).put(record, key);
            store.values.set(key, record);
          }
        }
        tx.objectStore(kMeta).put(true, 'localStorageCarried');
        await completion(tx);
      }
      store.db = db;
    } catch (e) {
      console.error('sugarplum: cannot open the saved progress: ' + e);
    }
  }

  /// Every stored value as [key, type, value] triples.
  function loadStore() {
    const out = [];
    for (const [key, text] of store.values) {
      const colon = text.indexOf(':');
      if (colon >= 0) {
        out.push([key, text.substring(0, colon), text.substring(colon + 1)]);
      }
    }
    return out;
  }

  /// The stored values as records of key, type and value, for the C++ side.
  function storeRecords() {
    return loadStore().map((r) => r.join(kField)).join(kRecord);
  }

  /// Records of key, type and value from the C++ side, written as one transaction together with
  /// whatever an earlier transaction failed to keep. False when the browser refused the last
  /// one (storage full or switched off): the game keeps its values and writes them again.
  function storeWrite(records) {
    const written = records.split(kRecord).filter((r) => r).map((r) => r.split(kField));
    for (const [key, type, value] of written) {
      store.values.set(key, type + ':' + value);
      store.unsaved.set(key, type + ':' + value);
    }
    if (!store.db) {
      return false;
    }
    const batch = [...store.unsaved];
    try {
      const tx = writeTransaction(store.db, [kValues]);
      for (const [key, record] of batch) {
        tx.objectStore(kValues).put(record, key);
      }
      completion(tx).then(() => {
        for (const [key, record] of batch) {
          if (store.unsaved.get(key) === record) {
            store.unsaved.delete(key);
          }
        }
        store.failed = false;
        for (const [key, type, value] of written) {
          state.storeLog.push({ key, type, value });
        }
      }, () => { store.failed = true; });
    } catch (e) {
      store.failed = true;
    }
    return !store.failed;
  }

  /// Keeps every value the game holds now aside in the meta store, under a name of its own, before
  /// a reset writes over them; returns that name, or '' when there is no store to keep it in.
  /// The transaction takes the values' store too, so the browser commits it before the reset's.
  function storeKeepCopy() {
    if (!store.db) {
      return '';
    }
    let name = '';
    try {
      name = 'before-reset-' + (store.copies + 1);
      const tx = writeTransaction(store.db, [kValues, kMeta]);
      tx.objectStore(kMeta).put(Object.fromEntries(store.values), name);
      store.copies += 1;
      completion(tx).catch((e) => console.error('sugarplum: cannot keep ' + name + ': ' + e));
    } catch (e) {
      console.error('sugarplum: cannot keep a copy of the progress: ' + e);
      return '';
    }
    return name;
  }

  // --- one game per store --------------------------------------------------------------

  /// Resolves once this tab holds the game's lock, for as long as it lives. While another tab
  /// holds it, a card says so and the game waits here, holding still: two tabs would each keep
  /// their own copy of the progress and write it over the other's.
  function claimGame() {
    if (!navigator.locks) {
      return Promise.resolve();
    }
    const hold = () => new Promise(() => {});
    return new Promise((resolve) => {
      navigator.locks.request('sugarplum-game', { ifAvailable: true }, (lock) => {
        if (lock) {
          resolve();
          return hold();
        }
        const card = showOpenElsewhereCard();
        navigator.locks.request('sugarplum-game', () => {
          card.remove();
          resolve();
          return hold();
        });
        return undefined;
      });
    });
  }

  function showOpenElsewhereCard() {
    const card = document.createElement('div');
    card.id = 'open-elsewhere';
    card.setAttribute('role', 'alert');
    card.style.cssText =
      'position:fixed;inset:0;z-index:10;display:flex;align-items:center;justify-content:center;' +
      'background:#fbe3c4;color:#7a4a2a;font:bold 32px sans-serif;text-align:center;padding:24px';
    const box = document.createElement('div');
    box.style.cssText =
      'background:#fff6ea;border:6px solid #7a4a2a;border-radius:36px;padding:36px 48px;max-width:70vw';
    const title = document.createElement('div');
    title.textContent = 'Sugarplum is open in another tab';
    const hint = document.createElement('div');
    hint.style.cssText = 'font-size:22px;margin-top:16px;opacity:0.8';
    hint.textContent = 'Play there, or close it and the game starts here.';
    box.append(title, hint);
    card.appendChild(box);
    document.body.appendChild(card);
    return card;
  }

  // --- property lists ---------------------------------------------------------------

  /// The top-level dict of a property list as records of key, value element and value text
  /// after "="; or "!" and what is wrong.
  function plistRecords(source) {
    const doc = new DOMParser().parseFromString(source, 'application/xml');
    const fault = doc.getElementsByTagName('parsererror')[0];
    if (fault) {
      return '!' + (fault.textContent || 'not well-formed XML').split('\n')[0];
    }
    const root = doc.documentElement;
    let dict = null;
    if (root.nodeName === 'dict') {
      dict = root;
    } else if (root.nodeName === 'plist') {
      dict = Array.from(root.children).find((c) => c.nodeName === 'dict') || null;
    }
    if (!dict) {
      return '!holds no <dict>';
    }
    const records = [];
    const items = Array.from(dict.children);
    for (let i = 0; i < items.length; ++i) {
      if (items[i].nodeName !== 'key') {
        continue;
      }
      const value = items[i + 1];
      records.push([items[i].textContent, value ? value.nodeName : '',
                    value ? value.textContent : ''].join(kField));
    }
    return '=' + records.join(kRecord);
  }

  // --- links ---------------------------------------------------------------------------

  /// Opens `url` in a new tab (the game's gate has been passed by then). The tap that passed it
  /// was a moment ago, so the browser lets the new tab through.
  function openLink(url) {
    window.open(url, '_blank', 'noopener,noreferrer');
  }

  /// The game holds still while the turn-the-device card is up (the gate is the game's own).
  function paused() {
    return state.portrait;
  }

  return {
    loadMedia,
    initCanvas,
    initInput,
    beginFrame,
    drawFrame,
    pictureTexture,
    pictureSize,
    pixelTexture,
    releaseTexture,
    measureText,
    textTexture,
    playEffect,
    setClassGain,
    stopEffects,
    playMusic,
    stopMusic,
    pauseMusicFor,
    resumeMusic,
    resumeAudio,
    loadStore,
    storeRecords,
    storeWrite,
    storeKeepCopy,
    openStore,
    claimGame,
    plistRecords,
    openLink,
    paused,
    choosePictureScale,
    pictureEdges,
    initScreen,
    state,
    setInput: (fn) => { state.input = fn; },
    /// The game runs: it hears at once if the page is away already.
    started: () => {
      state.started = true;
      updateAway();
    },
  };
})();

if (typeof window !== 'undefined') {
  window.SugarplumWeb = SugarplumWeb;
}
