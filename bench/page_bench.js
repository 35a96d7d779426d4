// The page's figures in headless Chromium (a benchmark, never a test): load to the menu's first
// frame, key to drawn frame, the main thread's busy time in the idle menu and while a card
// blinks, and the bytes the page loads, gzipped. Prints a Markdown table.
//
// Usage: node bench/page_bench.js [PAGE_BUILD]; PAGE_BUILD is an emscripten build of the page
// (default build-web). Needs tests/web/node_modules (npm ci there) and /usr/bin/chromium.
// BENCH_SECONDS sets each busy-time window (default 5).
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const h = require('../tests/web/harness');

const build = path.resolve(process.argv[2] || h.PAGE_BUILD);
const seconds = Number(process.env.BENCH_SECONDS || 5);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}
function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

// Main-thread task time (ms) per second of wall time over `seconds`, from the browser's metrics.
async function busy(page) {
  const before = await page.metrics();
  const start = Date.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const after = await page.metrics();
  const wall = (Date.now() - start) / 1000;
  return ((after.TaskDuration - before.TaskDuration) * 1000) / wall;
}

(async () => {
  const { server, url } = await h.serve(path.join(build, 'page'));
  const browser = await h.launch();
  const rows = [];

  // Load to the menu's first frame: navigation start (the page's time origin) to the frame that
  // showed the menu, over 7 fresh loads.
  const loads = [];
  for (let k = 0; k < 7; ++k) {
    const page = await h.openPage(browser, url + '?mute');
    await h.waitFor(page, 'Kies een mogelijkheid');
    await h.waitStable(page);
    loads.push(await page.evaluate(() => window.torvel.lastFrameMs));
    await page.close();
  }
  rows.push(['Load to the first frame of the menu (median of 7; local server)',
             `${median(loads).toFixed(0)} ms`, `${Math.min(...loads).toFixed(0)}-${Math.max(...loads).toFixed(0)} ms`,
             '<= 300 ms']);

  // Idle menu, then the human's turn with the selected card blinking.
  const page = await h.openPage(browser, url + '?seed=1&mute');
  await h.waitFor(page, 'Kies een mogelijkheid');
  await h.waitStable(page);
  const menuBusy = await busy(page);
  await h.press(page, '1');
  await h.waitFor(page, 'Kies een kaart');
  const blinkBusy = await busy(page);
  rows.push(['Main thread busy: idle main menu', `${menuBusy.toFixed(2)} ms/s`, '', '<= 5 ms/s']);
  rows.push(['Main thread busy: human\'s turn, card blinking', `${blinkBusy.toFixed(2)} ms/s`, '',
             '<= 30 ms/s']);

  // Key to drawn frame: PgDn and PgUp in the instructions, 200 keys that each change the screen
  // at once (in the turn a cursor key's frame may wait for the blink's next phase, by design),
  // each pressed once the program waits for it and the previous key's frame is drawn.
  await h.press(page, 'Esc');
  await h.waitFor(page, 'Spel afbreken?');
  await h.press(page, 'j');
  await h.waitFor(page, 'Kies een mogelijkheid');
  await h.press(page, '2');
  await h.waitFor(page, 'ALGEMEEN');
  await page.evaluate(() => { window.torvel.inputToFrameMs.length = 0; });
  for (let k = 0; k < 200; ++k) {
    await h.press(page, k % 2 ? 'PgUp' : 'PgDn');
    await page.waitForFunction((n) => window.torvel.inputToFrameMs.length > n, { polling: 'raf' }, k);
  }
  const latencies = await page.evaluate(() => window.torvel.inputToFrameMs);
  // The browser's frame interval, for what a wait for the next frame can cost.
  const interval = await page.evaluate(() => new Promise((resolve) => {
    const times = [];
    const step = (t) => (times.push(t) < 61 ? requestAnimationFrame(step) : resolve(times));
    requestAnimationFrame(step);
  })).then((times) => median(times.slice(1).map((t, i) => t - times[i])));
  rows.push([`Key to drawn frame: PgDn/PgUp in the instructions (p99 of ${latencies.length})`,
             `${percentile(latencies, 99).toFixed(1)} ms`,
             `median ${median(latencies).toFixed(1)} ms; frames every ${interval.toFixed(1)} ms`,
             '<= 17 ms']);
  await page.close();
  await h.close(browser);
  server.close();

  // Everything the page loads, gzipped as a server would send it.
  const files = fs.readdirSync(path.join(build, 'page'));
  const gzipped = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
  const total = files.reduce((sum, f) => sum + gzipped(path.join(build, 'page', f)), 0);
  rows.push(['Bytes the page loads, gzipped (page/: ' + files.sort().join(', ') + ')',
             `${(total / 1024).toFixed(1)} KB`,
             `one-file torvel.html: ${(gzipped(path.join(build, 'torvel.html')) / 1024).toFixed(1)} KB`,
             '<= 80 KB']);

  console.log('| measure | page | | goal |');
  console.log('|---|---|---|---|');
  for (const row of rows) console.log(`| ${row.join(' | ')} |`);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
