// The page's side of the browser back end: draws the screen model on the canvas, holds the key
// queue, sounds the tones, and answers window.torvel.screen(). The program (torvel.js) calls in
// through window.torvelPage; it runs only when the page resumes it, never from a handler here
// while it waits.
'use strict';

(function () {
  const COLUMNS = 80;
  const ROWS = 25;
  const CELLS = COLUMNS * ROWS;
  const CELL_WIDTH = 8;
  const CELL_HEIGHT = 16;
  const TICKS_PER_SECOND = 18.2065;
  // The PC text mode's attribute blink: 16 frames of 70 Hz on, 16 off.
  const BLINK_PHASE_MS = (16 * 1000) / 70;
  // The key codes as web_backend.h reads them.
  const EXTENDED = 0x100;
  const CHAR = 0x1000000;
  const MOUSE = 0x2000000;
  const MOUSE_LEFT = 1;
  const WHEEL_UP = 2;
  const WHEEL_DOWN = 3;
  const SCAN = {
    ArrowLeft: 75, ArrowRight: 77, ArrowUp: 72, ArrowDown: 80, PageUp: 73, PageDown: 81,
    Home: 71, End: 79, Insert: 82, Delete: 83,
    F1: 59, F2: 60, F3: 61, F4: 62, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
  };
  const CONTROL = { Enter: 13, Escape: 27, Backspace: 8, Tab: 9 };
  // The PC's 16 text colours, as 0xAABBGGRR for the canvas's little-endian pixels.
  const PC_RGB = [
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
  ];
  const PIXEL = PC_RGB.map(
    (rgb) => (0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | ((rgb >> 16) & 0xff)) >>> 0);
  // A monochrome adapter's normal and bright text.
  const MONO_NORMAL = PIXEL[7];
  const MONO_BRIGHT = PIXEL[15];

  const font = Uint8Array.from(atob(TORVEL_FONT), (c) => c.charCodeAt(0));
  const model = new Uint16Array(CELLS);
  // What the canvas shows; 0xffff never comes from the model, so the first frame draws it all.
  const shown = new Uint16Array(CELLS).fill(0xffff);
  const params = new URLSearchParams(window.location.search);

  let canvas = null;
  let context = null;
  let image = null;
  let pixels = null;
  let frameRequested = false;
  let monochrome = false;
  let mouse = true;
  let blinkOn = true;
  let blinkShownOn = true;
  let blinkTimer = 0;
  let glyphs = null;  // CP437 code to the character the terminal program shows
  let keys = [];
  let waiter = null;  // the program's pending wait: wakes it
  let restartWaiter = null;
  let lastInput = -Infinity;
  let inputWaiting = false;  // a key or click came after the last frame
  let audio = null;
  let queueEnd = 0;   // when the last queued tone ends, on the audio clock
  let clickEnd = 0;   // when the last click ends
  let wheelRest = 0;  // pixels of a smooth wheel not yet a whole step
  const startMs = (() => {
    const now = new Date();
    return now.getTime() - new Date(now.getFullYear(), now.getMonth(), now.getDate()).getTime();
  })();
  const startPerf = performance.now();

  // What a test or a benchmark reads.
  const torvel = {
    tones: [],       // every tone and click scheduled: {hz, ticks, click, at} (at: ms on the page)
    frames: 0,       // frames drawn
    firstFrameMs: null,  // when the first and the latest frame were drawn (performance.now())
    lastFrameMs: null,
    inputToFrameMs: [],  // for each key or click that changed the screen: its wait for the frame
    state: 'loading',  // 'running', 'ended' (after choice 9), 'message' (help, or a bad option)
    waitingForKey: false,  // the program waits for a key: one pressed now is read, not dropped
    screen() {
      const rows = [];
      const attributes = [];
      for (let r = 0; r < ROWS; ++r) {
        let text = '';
        const attrs = [];
        for (let c = 0; c < COLUMNS; ++c) {
          const cell = shown[r * COLUMNS + c] === 0xffff ? 0 : shown[r * COLUMNS + c];
          text += glyphs ? glyphs[cell & 0xff] : ' ';
          attrs.push(cell >> 8);
        }
        rows.push(text);
        attributes.push(attrs);
      }
      return { rows, attributes };
    },
  };
  window.torvel = torvel;

  function pixelsOf(attribute) {
    const foreground = attribute & 0x0f;
    const background = (attribute >> 4) & 0x07;
    const blinking = (attribute & 0x80) !== 0;
    let fg;
    let bg;
    if (monochrome) {
      // As a monochrome adapter shows it: a dark foreground is invisible on black and reverse on
      // light grey; any other is normal or bright text on black.
      if ((foreground & 7) === 0) {
        fg = PIXEL[0];
        bg = background === 7 ? MONO_NORMAL : PIXEL[0];
      } else {
        fg = foreground & 8 ? MONO_BRIGHT : MONO_NORMAL;
        bg = PIXEL[0];
      }
    } else {
      fg = PIXEL[foreground];
      bg = PIXEL[background];
    }
    if (blinking && !blinkOn) fg = bg;
    return [fg, bg];
  }

  function drawCell(index, cell) {
    const [fg, bg] = pixelsOf(cell >> 8);
    const glyph = (cell & 0xff) * CELL_HEIGHT;
    let at = Math.floor(index / COLUMNS) * CELL_HEIGHT * COLUMNS * CELL_WIDTH +
             (index % COLUMNS) * CELL_WIDTH;
    for (let y = 0; y < CELL_HEIGHT; ++y) {
      const bits = font[glyph + y];
      for (let x = 0; x < CELL_WIDTH; ++x) pixels[at + x] = bits & (0x80 >> x) ? fg : bg;
      at += COLUMNS * CELL_WIDTH;
    }
  }

  // Draws the cells that differ from what is shown (and the blinking ones at a change of phase),
  // then puts only the rows that changed.
  function draw() {
    frameRequested = false;
    const blinkChanged = blinkOn !== blinkShownOn;
    blinkShownOn = blinkOn;
    let top = ROWS;
    let bottom = -1;
    let blinking = false;
    for (let i = 0; i < CELLS; ++i) {
      const cell = model[i];
      const blinks = (cell & 0x8000) !== 0;
      blinking = blinking || blinks;
      if (cell === shown[i] && !(blinks && blinkChanged)) continue;
      drawCell(i, cell);
      shown[i] = cell;
      const row = Math.floor(i / COLUMNS);
      if (row < top) top = row;
      bottom = row;
    }
    if (bottom >= 0) {
      context.putImageData(image, 0, 0, 0, top * CELL_HEIGHT, COLUMNS * CELL_WIDTH,
                           (bottom - top + 1) * CELL_HEIGHT);
      const now = performance.now();
      ++torvel.frames;
      if (torvel.firstFrameMs === null) torvel.firstFrameMs = now;
      torvel.lastFrameMs = now;
      if (inputWaiting) torvel.inputToFrameMs.push(now - lastInput);
      inputWaiting = false;
      if (now - lastInput < 1000) updateText();
    }
    scheduleBlink(blinking);
  }

  // The blink costs only its changes: a timer runs only while a blinking cell is shown.
  function scheduleBlink(blinking) {
    if (!blinking || blinkTimer) return;
    const now = performance.now();
    blinkTimer = setTimeout(() => {
      blinkTimer = 0;
      blinkOn = Math.floor(performance.now() / BLINK_PHASE_MS) % 2 === 0;
      requestFrame();
    }, BLINK_PHASE_MS - (now % BLINK_PHASE_MS) + 1);
  }

  function requestFrame() {
    if (frameRequested) return;
    frameRequested = true;
    requestAnimationFrame(draw);
  }

  function updateText() {
    document.getElementById('screen-text').textContent = torvel.screen().rows.join('\n');
  }

  // The largest whole number of device pixels per font pixel that fits the window; a window
  // too small for one gets the picture shrunk to fit, rather than cut off.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const bar = document.getElementById('bar').offsetHeight +
                document.getElementById('notice').offsetHeight;
    const fits = Math.min((window.innerWidth * ratio) / (COLUMNS * CELL_WIDTH),
                          ((window.innerHeight - bar) * ratio) / (ROWS * CELL_HEIGHT));
    const scale = fits >= 1 ? Math.floor(fits) : Math.max(fits, 0.1);
    canvas.style.width = (COLUMNS * CELL_WIDTH * scale) / ratio + 'px';
    canvas.style.height = (ROWS * CELL_HEIGHT * scale) / ratio + 'px';
  }

  function wake() {
    if (waiter) {
      const resume = waiter;
      waiter = null;
      resume();
    }
  }

  function pushKey(code) {
    lastInput = performance.now();
    inputWaiting = true;
    startAudio();
    if (restartWaiter) {
      const restart = restartWaiter;
      restartWaiter = null;
      restart();
      return;
    }
    if (torvel.state !== 'running' || code < 0) return;
    keys.push(code);
    wake();
  }

  function keyCode(event) {
    if (event.key in CONTROL) return CONTROL[event.key];
    if (event.key in SCAN) return EXTENDED + SCAN[event.key];
    if (event.key === 'Unidentified' || event.key === 'Dead') return EXTENDED;
    const cp = event.key.codePointAt(0);
    if (event.key.length === String.fromCodePoint(cp).length) return cp < 128 ? cp : CHAR + cp;
    return null;  // Shift, Alt, F5 and the rest of the keys that are no key of the game's
  }

  function onKey(event) {
    // The browser's own shortcuts stay the browser's (Alt+Left is its way back).
    if (event.ctrlKey || event.metaKey || event.altKey || event.key === 'F5' ||
        event.key === 'F11' || event.key === 'F12') {
      return;
    }
    const code = keyCode(event);
    if (code === null) return;
    event.preventDefault();
    pushKey(code);
  }

  // The model's cell (1-based) under a point of the canvas.
  function cellAt(event) {
    const box = canvas.getBoundingClientRect();
    const column = Math.floor(((event.clientX - box.left) / box.width) * COLUMNS) + 1;
    const row = Math.floor(((event.clientY - box.top) / box.height) * ROWS) + 1;
    if (row < 1 || row > ROWS || column < 1 || column > COLUMNS) return null;
    return { row, column };
  }

  function pushMouse(kind, cell) {
    pushKey(MOUSE + (kind << 16) + (cell.row << 8) + cell.column);
  }

  // A click or a tap: the left button's press, as the terminal reports it.
  function onPointer(event) {
    if (event.button !== 0) return;
    event.preventDefault();
    if (restartWaiter || !mouse) {
      pushKey(-1);
      return;
    }
    const cell = cellAt(event);
    if (cell) pushMouse(MOUSE_LEFT, cell);
  }

  function onWheel(event) {
    if (!mouse || restartWaiter) return;
    event.preventDefault();
    const cell = cellAt(event);
    if (!cell) return;
    // A notch of a wheel is one step; a touchpad's small movements add up to steps of 100 px.
    let steps = Math.sign(event.deltaY);
    if (event.deltaMode === 0 && Math.abs(event.deltaY) < 50) {
      wheelRest += event.deltaY;
      steps = Math.trunc(wheelRest / 100);
      wheelRest -= steps * 100;
    }
    for (let k = 0; k < Math.abs(steps); ++k) pushMouse(steps < 0 ? WHEEL_UP : WHEEL_DOWN, cell);
  }

  // The browser lets a page sound only after a key or a tap.
  function startAudio() {
    if (audio || !window.AudioContext) {
      if (audio && audio.state === 'suspended') audio.resume();
      return;
    }
    audio = new AudioContext();
    queueEnd = 0;
    clickEnd = 0;
  }

  // Tones queue and sound in order while the program goes on; a click while a click still waits
  // or sounds adds nothing.
  function tone(hz, ticks, click) {
    const now = audio ? audio.currentTime : performance.now() / 1000;
    if (click && clickEnd > now) return;
    const start = Math.max(now, queueEnd);
    const length = ticks / TICKS_PER_SECOND;
    queueEnd = start + length;
    if (click) clickEnd = queueEnd;
    torvel.tones.push({ hz, ticks, click, at: performance.now() });
    if (!audio || audio.state !== 'running') return;
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = hz;
    // A couple of milliseconds in and out, so a tone neither starts nor ends with a crack.
    gain.gain.setValueAtTime(0, start);
    gain.gain.linearRampToValueAtTime(0.12, start + 0.002);
    gain.gain.setValueAtTime(0.12, Math.max(start + 0.002, start + length - 0.002));
    gain.gain.linearRampToValueAtTime(0, start + length);
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start(start);
    oscillator.stop(start + length);
  }

  function showText(text, error) {
    const message = document.getElementById('message');
    message.textContent = text;
    message.hidden = false;
    message.setAttribute('role', error ? 'alert' : 'status');
    torvel.state = 'message';
    if (error) console.warn(text);
  }

  // A line for the player while the game plays on (the statistics could not be kept): under the
  // screen, so that the game stays in sight.
  function notice(text) {
    const element = document.getElementById('notice');
    element.textContent += (element.textContent ? '\n' : '') + text;
    element.hidden = false;
    console.warn(text);
    fit();
  }

  // The query string as the command line: ?seed=7&mono becomes --seed=7 --mono, and ?nomouse
  // the option --no-mouse.
  function argumentsOf(search) {
    const args = [];
    for (const [key, value] of search) {
      const name = key === 'nomouse' ? 'no-mouse' : key;
      args.push(value === '' ? '--' + name : '--' + name + '=' + value);
    }
    return args;
  }

  window.torvelPage = {
    present(cells) {
      model.set(cells);
      for (let i = 0; i < CELLS; ++i) {
        if (model[i] !== shown[i]) {
          requestFrame();
          return;
        }
      }
    },
    pollKey() {
      return keys.length ? keys.shift() : -1;
    },
    nowMs() {
      return startMs + (performance.now() - startPerf);
    },
    // A key wait ends at a key or after `ms` (< 0: only at a key); a pause only after `ms`.
    wait(ms, forKey) {
      return new Promise((resolve) => {
        if (forKey && keys.length) {
          resolve();
          return;
        }
        let timer = 0;
        const done = () => {
          if (timer) clearTimeout(timer);
          waiter = null;
          torvel.waitingForKey = false;
          resolve();
        };
        if (ms >= 0) timer = setTimeout(done, ms);
        if (forKey) {
          waiter = done;
          torvel.waitingForKey = true;
        }
      });
    },
    awaitRestart() {
      torvel.state = 'ended';
      const message = document.getElementById('message');
      message.textContent =
          'Het programma is beëindigd. Druk op een toets of klik om opnieuw te beginnen.';
      message.setAttribute('role', 'status');
      message.hidden = false;
      updateText();
      return new Promise((resolve) => {
        restartWaiter = () => {
          message.hidden = true;
          keys = [];
          torvel.state = 'running';
          shown.fill(0xffff);
          resolve();
        };
      });
    },
    tone,
    setMonochrome(value) {
      monochrome = value;
      shown.fill(0xffff);
      requestFrame();
    },
    setMouse(value) {
      mouse = value;
    },
    showText,
    notice,
  };

  window.Module = {
    arguments: argumentsOf(params),
    canvas: null,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized() {
      glyphs = [];
      for (let code = 0; code < 256; ++code) {
        glyphs.push(String.fromCodePoint(window.Module._torvel_glyph(code)));
      }
      torvel.state = torvel.state === 'loading' ? 'running' : torvel.state;
    },
    onAbort(what) {
      showText('Torvel is gestopt door een interne fout: ' + what, true);
    },
  };

  function start() {
    canvas = document.getElementById('screen');
    context = canvas.getContext('2d', { alpha: false });
    image = context.createImageData(COLUMNS * CELL_WIDTH, ROWS * CELL_HEIGHT);
    pixels = new Uint32Array(image.data.buffer);
    fit();
    window.addEventListener('resize', fit);
    window.addEventListener('keydown', onKey);
    canvas.addEventListener('pointerdown', onPointer);
    canvas.addEventListener('wheel', onWheel, { passive: false });
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    document.getElementById('message').addEventListener('pointerdown', (event) => {
      if (restartWaiter) {
        event.preventDefault();
        pushKey(-1);
      }
    });
    // A tablet has no Esc key.
    const esc = document.getElementById('esc');
    esc.addEventListener('pointerdown', (event) => event.preventDefault());  // keeps the focus
    esc.addEventListener('click', () => pushKey(CONTROL.Escape));
  }

  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', start);
  } else {
    start();
  }
})();
