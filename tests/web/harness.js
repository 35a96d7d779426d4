// What the page's tests share: a static server on 127.0.0.1, the system's headless Chromium
// (nothing is downloaded), and waits for what the page shows, never for a fixed time.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { after, before } = require('node:test');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
};

// Serves the files of `root` (and nothing above it) on a free port of 127.0.0.1.
function serve(root) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const name = url.pathname === '/' ? '/index.html' : decodeURIComponent(url.pathname);
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      response.end(data);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

// The system's Chromium, headless, with a profile of its own and no network of its own.
async function launch() {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'torvel-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${dataDir}`,
  ];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
    defaultViewport: { width: 1000, height: 700 },
  });
  browser.dataDir = dataDir;
  return browser;
}

async function close(browser) {
  await browser.close();
  fs.rmSync(browser.dataDir, { recursive: true, force: true, maxRetries: 5 });
}

// A page whose console errors and page errors are collected in `errors`. With `virtualTime` the
// browser's clock jumps over every idle stretch to the next timer, as the headless console's
// virtual clock does, so a round's pauses cost no real time.
async function openPage(browser, url, { virtualTime = false } = {}) {
  const page = await browser.newPage();
  if (virtualTime) {
    const session = await page.createCDPSession();
    await session.send('Emulation.setVirtualTimePolicy', { policy: 'advance' });
  }
  page.errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') page.errors.push(message.text());
  });
  page.on('pageerror', (error) => page.errors.push(String(error)));
  await page.goto(url);
  return page;
}

function screen(page) {
  return page.evaluate(() => window.torvel.screen());
}

// Waits until the page shows `text` somewhere on its screen (or `predicate(screen)` holds).
async function waitFor(page, what, timeout = 60000) {
  const predicate = typeof what === 'string' ? (s) => s.rows.join('\n').includes(what) : what;
  const deadline = Date.now() + timeout;
  for (;;) {
    const shown = await screen(page);
    if (predicate(shown)) return shown;
    if (Date.now() > deadline) {
      throw new Error(`the page never showed ${typeof what === 'string' ? JSON.stringify(what) :
                                                                        'what was expected'}:\n` +
                      shown.rows.join('\n'));
    }
    // One animation frame: the page draws at most once a frame.
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
  }
}

// Waits until the screen has stayed the same over several frames and nothing waits to be drawn.
async function waitStable(page, frames = 5) {
  let last = null;
  let same = 0;
  for (;;) {
    const shown = JSON.stringify(await screen(page));
    same = shown === last ? same + 1 : 0;
    last = shown;
    if (same >= frames) return JSON.parse(shown);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
  }
}

// Clicks the middle of cell (row, column), 1-based, from the screen element's bounding box.
async function clickCell(page, row, column) {
  const box = await (await page.$('#screen')).boundingBox();
  await page.mouse.click(box.x + ((column - 0.5) * box.width) / 80,
                         box.y + ((row - 0.5) * box.height) / 25);
}

async function wheelAt(page, row, column, deltaY) {
  const box = await (await page.$('#screen')).boundingBox();
  await page.mouse.move(box.x + ((column - 0.5) * box.width) / 80,
                        box.y + ((row - 0.5) * box.height) / 25);
  await page.mouse.wheel({ deltaY });
}

// Waits until the program waits for a key (a key pressed earlier would be dropped by the
// program's drain of the keyboard, as in the terminal), then presses `token`: a name as
// parity_driver takes it, one character, or click:ROW,COLUMN, wheelup:... and wheeldown:....
const KEYS = {
  Enter: 'Enter', Esc: 'Escape', Space: 'Space', Left: 'ArrowLeft', Right: 'ArrowRight',
  PgUp: 'PageUp', PgDn: 'PageDown',
};
async function press(page, token) {
  await page.waitForFunction(() => window.torvel.waitingForKey, { polling: 'raf' });
  const mouse = /^(click|wheelup|wheeldown):(\d+),(\d+)$/.exec(token);
  if (mouse) {
    const [row, column] = [Number(mouse[2]), Number(mouse[3])];
    if (mouse[1] === 'click') await clickCell(page, row, column);
    else await wheelAt(page, row, column, mouse[1] === 'wheelup' ? -100 : 100);
    return;
  }
  await page.keyboard.press(KEYS[token] || token);
}

// The page's location: TORVEL_PAGE is an emscripten build of the page (its page/ folder is
// served), and the one-file page is torvel.html beside it.
const PAGE_BUILD = process.env.TORVEL_PAGE || path.join(__dirname, '..', '..', 'build-web');

// The page served and a browser started before a test file's tests, both ended after them; the
// returned url and browser are set from the first test on.
function servedPage() {
  const session = {};
  before(async () => {
    ({ server: session.server, url: session.url } = await serve(path.join(PAGE_BUILD, 'page')));
    session.browser = await launch();
  });
  after(async () => {
    await close(session.browser);
    session.server.close();
  });
  return session;
}

module.exports = { press, PAGE_BUILD, serve, servedPage, launch, close, openPage, screen, waitFor, waitStable, clickCell, wheelAt };
