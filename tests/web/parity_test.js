// Parity: for several seeds and key scripts, a whole round among them, the page ends up showing
// exactly the cells the native headless console shows after the same keys, having scheduled the
// same tones on the way.
'use strict';

const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const path = require('node:path');
const { test } = require('node:test');
const h = require('./harness');

const DRIVER = process.env.TORVEL_PARITY_DRIVER ||
               path.join(__dirname, '..', '..', 'build', 'tests', 'web', 'parity_driver');

// The selected card blinks between a single and a double frame by the clock, which differs
// between the virtual clock and the page's: in the human's row those two are taken as one.
const SINGLE = { '═': '─', '║': '│', '╔': '┌', '╗': '┐', '╚': '└', '╝': '┘' };
const HAND_ROWS = [17, 18, 19, 20, 21];

function sameUpToBlink(shown, expected) {
  for (let r = 0; r < 25; ++r) {
    for (let c = 0; c < 80; ++c) {
      if (shown.attributes[r][c] !== expected.attributes[r][c]) return false;
      const [a, b] = [shown.rows[r][c], expected.rows[r][c]];
      if (a === b) continue;
      if (!HAND_ROWS.includes(r + 1) || (SINGLE[a] || a) !== (SINGLE[b] || b)) return false;
    }
  }
  return true;
}

const served = h.servedPage();

const CASES = [
  { name: 'a whole round won', seed: 3, keys: ['1', 'round'] },
  { name: 'a whole round, then the next dealt', seed: 11, keys: ['1', 'round', 'Space'] },
  { name: 'moves, and the confirmation over the table', seed: 5,
    keys: ['1', 'Right', 'Right', 'Space', 'Esc'] },
  { name: 'the instructions paged forth and back', seed: 7, keys: ['2', 'PgDn', 'PgDn', 'PgUp'] },
  { name: 'clicks on the menu and on cards', seed: 9, keys: ['click:15,30', 'click:18,13'] },
];

for (const c of CASES) {
  test(`seed ${c.seed}: ${c.name}`, async () => {
    const expected = JSON.parse(execFileSync(DRIVER, [String(c.seed), ...c.keys]));
    const page = await h.openPage(served.browser, `${served.url}?seed=${c.seed}`, { virtualTime: true });
    for (const key of expected.keys) await h.press(page, key);
    await page.waitForFunction(() => window.torvel.waitingForKey, { polling: 'raf' });
    try {
      await h.waitFor(page, (shown) => sameUpToBlink(shown, expected));
    } catch (error) {
      assert.fail(`${error.message}\nexpected:\n${expected.rows.join('\n')}`);
    }
    const tones = await page.evaluate(() => window.torvel.tones.map((t) => [t.hz, t.ticks]));
    assert.deepStrictEqual(tones, expected.tones);
    assert.deepStrictEqual(page.errors, []);
    await page.close();
  });
}
