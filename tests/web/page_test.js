// A player's path through the page in headless Chromium: the title, the instructions, cards laid
// by key and by click, the pot, the suit window, the confirmation, a refused key's click, "9" and
// the start again; the query string's options; the one-file page from disk.
'use strict';

const assert = require('node:assert');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { test } = require('node:test');
const h = require('./harness');

const served = h.servedPage();

const MENU = 'Kies een mogelijkheid';
const MOVE = 'Kies een kaart';
const CONFIRM = 'Spel afbreken? (J/N)';

// The human's row of ranks, read from the screen, with the selected card's blinking frame read
// as the plain one.
function humanHand(shown) {
  return shown.rows[19].slice(3, 76).trim().replaceAll('║', '│');
}

async function open(query, options = { virtualTime: true }) {
  return h.openPage(served.browser, served.url + query, options);
}

test('the title, and the instructions paged by key and by wheel', async () => {
  const page = await open('?seed=7&mute');
  const title = await h.waitFor(page, (s) => s.rows[19].includes(MENU) &&
                                             s.rows[23].includes('Speel tegen de computer!'));
  assert.strictEqual(title.rows.length, 25);
  assert.ok(title.rows.every((row) => [...row].length === 80));
  assert.ok(title.attributes.every((row) => row.length === 80));

  await h.press(page, '2');
  await h.waitFor(page, 'ALGEMEEN');
  await h.press(page, 'PgDn');
  await h.waitFor(page, 'SPELREGELS');
  await h.press(page, 'wheelup:10,40');
  await h.waitFor(page, 'ALGEMEEN');
  await h.press(page, 'wheeldown:10,40');
  await h.waitFor(page, 'SPELREGELS');
  await h.press(page, 'Esc');
  await h.waitFor(page, MENU);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('a card laid by key, the suit window by a click, a card laid and the pot bought by clicks',
     async () => {
  // Seed 1: the open card is the 7 of diamonds; the human holds the jack of diamonds second and
  // the ace of spades seventh.
  const page = await open('?seed=1&mute');
  await h.waitFor(page, MENU);
  await h.press(page, 'click:15,30');  // the menu's first line
  let shown = await h.waitFor(page, (s) => s.rows[22].includes(MOVE) && humanHand(s) ===
                                 '│  H  │ │  B  │ │  9  │ │  10 │ │  8  │ │  5  │ │  2  │ │  A  │');

  // The jack, by key: laid, and the suit window asks; a click on the spade chooses it, and the
  // computer answers with the 3 of spades.
  await h.press(page, 'Right');
  await h.press(page, 'Enter');
  await h.waitFor(page, (s) => s.rows[22].includes('Kies een nieuwe kleur') &&
                               s.rows[12].includes('│ ♦  ♣  ♥  ♠ │'));
  await h.press(page, 'click:13,27');
  shown = await h.waitFor(page, (s) => s.rows[22].includes(MOVE) && s.rows[13].includes('│  3  │'));
  assert.ok(shown.rows[11].includes('│  ♠  │'));

  // The ace of spades, clicked: laid at once; the computer answers with the 9 of spades.
  await h.press(page, 'click:18,55');
  await h.waitFor(page, (s) => s.rows[22].includes(MOVE) && s.rows[13].includes('│  9  │') &&
                               humanHand(s) === '│  H  │ │  9  │ │  10 │ │  8  │ │  5  │ │  2  │');

  // The pot, clicked: a card bought, and the space bar now passes.
  await h.press(page, 'click:13,44');
  await h.waitFor(page, (s) => s.rows[22].includes('Geen kaart opgooien') &&
                               humanHand(s) ===
                                   '│  H  │ │  9  │ │  10 │ │  8  │ │  5  │ │  2  │ │  2  │');
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('Esc then N plays on, Esc then J ends the match; the Esc button is Esc', async () => {
  const page = await open('?seed=5&mute');
  await h.waitFor(page, MENU);
  await h.press(page, '1');
  const table = await h.waitFor(page, MOVE);
  await h.press(page, 'Esc');
  await h.waitFor(page, CONFIRM);
  await h.press(page, 'n');
  await h.waitFor(page, (s) => !s.rows.join('').includes(CONFIRM) &&
                               s.rows[22] === table.rows[22]);
  await page.waitForFunction(() => window.torvel.waitingForKey, { polling: 'raf' });
  await page.click('#esc');
  await h.waitFor(page, CONFIRM);
  await h.press(page, 'j');
  await h.waitFor(page, MENU);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('a refused key clicks at 200 Hz, and a click while one sounds adds nothing', async () => {
  const page = await open('?seed=2', { virtualTime: false });
  await h.waitFor(page, MENU);
  await h.press(page, 'x');
  await page.waitForFunction(() => window.torvel.tones.length > 0, { polling: 'raf' });
  const tones = await page.evaluate(() => window.torvel.tones);
  assert.deepStrictEqual(tones.map(({ hz, ticks, click }) => ({ hz, ticks, click })),
                         [{ hz: 200, ticks: 2, click: true }]);
  // Two refused keys at once: the second click finds the first still sounding.
  await page.waitForFunction(() => window.torvel.waitingForKey, { polling: 'raf' });
  await page.evaluate(() => new Promise((resolve) => {
    const start = window.torvel.tones.length;
    for (const key of ['y', 'z']) window.dispatchEvent(new KeyboardEvent('keydown', { key }));
    setTimeout(() => resolve(window.torvel.tones.length - start), 0);
  })).then((added) => assert.ok(added <= 1, `${added} clicks`));
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('the browser\'s shortcuts never reach the game; a function key it does not know clicks',
     async () => {
  const page = await open('?seed=2', { virtualTime: false });
  await h.waitFor(page, MENU);
  await page.waitForFunction(() => window.torvel.waitingForKey, { polling: 'raf' });
  for (const modifier of ['Control', 'Alt', 'Meta']) {
    await page.keyboard.down(modifier);
    await page.keyboard.press('1');
    await page.keyboard.up(modifier);
  }
  await h.press(page, 'F1');
  await page.waitForFunction(() => window.torvel.tones.length > 0, { polling: 'raf' });
  const shown = await h.screen(page);
  assert.ok(shown.rows[19].includes(MENU));
  assert.deepStrictEqual(await page.evaluate(() => window.torvel.tones.map((t) => t.hz)), [200]);
  await page.close();
});

test('?mute: no tone is scheduled', async () => {
  const page = await open('?mute', { virtualTime: false });
  await h.waitFor(page, MENU);
  await h.press(page, 'x');
  await page.waitForFunction(() => window.torvel.waitingForKey, { polling: 'raf' });
  await h.press(page, '1');
  await h.waitFor(page, MOVE);
  assert.deepStrictEqual(await page.evaluate(() => window.torvel.tones), []);
  await page.close();
});

test('"9" ends the program with a Dutch line on the page; a key or a click starts it again',
     async () => {
  const page = await open('?mute');
  await h.waitFor(page, MENU);
  await h.press(page, '9');
  await page.waitForFunction(() => window.torvel.state === 'ended', { polling: 'raf' });
  const message = await page.$eval('#message', (m) => (m.hidden ? '' : m.textContent));
  assert.strictEqual(message,
                     'Het programma is beëindigd. Druk op een toets of klik om opnieuw te beginnen.');
  const cleared = await h.screen(page);
  assert.ok(cleared.rows.every((row) => row.trim() === ''));
  assert.ok(cleared.attributes.every((row) => row.every((a) => a === 7)));
  await page.keyboard.press('a');
  await h.waitFor(page, MENU);
  assert.strictEqual(await page.$eval('#message', (m) => m.hidden), true);
  await h.press(page, '9');
  await page.waitForFunction(() => window.torvel.state === 'ended', { polling: 'raf' });
  await h.clickCell(page, 5, 5);
  await h.waitFor(page, MENU);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('a bad option shows the command line\'s Dutch message, and ?help the usage', async () => {
  for (const [query, expected] of [
    ['?seed=abc', "torvel: --seed vraagt een geheel getal van 0 of meer, niet 'abc'. Zie 'torvel --help'."],
    ['?seed=99999999999999999999', 'te groot'],
    ['?bogus', "onbekende optie '--bogus'"],
    ['?help', 'Gebruik: torvel [OPTIE]...'],
  ]) {
    const page = await open(query, { virtualTime: false });
    await page.waitForFunction(() => window.torvel.state === 'message', { polling: 'raf' });
    const text = await page.$eval('#message', (m) => m.textContent);
    assert.ok(text.includes(expected), `${query}: ${text}`);
    await page.close();
  }
});

test('?nomouse: clicks and the wheel do nothing; a tap is a click otherwise', async () => {
  const page = await open('?nomouse&mute');
  await h.waitFor(page, MENU);
  await h.clickCell(page, 15, 30);
  await h.wheelAt(page, 15, 30, 100);
  await page.keyboard.press('2');
  await h.waitFor(page, 'ALGEMEEN');
  await page.close();

  const touch = await open('?mute');
  await h.waitFor(touch, MENU);
  await touch.waitForFunction(() => window.torvel.waitingForKey, { polling: 'raf' });
  const box = await (await touch.$('#screen')).boundingBox();
  await touch.touchscreen.tap(box.x + (29.5 * box.width) / 80, box.y + (14.5 * box.height) / 25);
  await h.waitFor(touch, MOVE);
  await touch.close();
});

test('?mono draws grey tones only; the screen element covers the 80x25 cells at a whole scale',
     async () => {
  const page = await open('?mono&mute');
  await page.setViewport({ width: 1400, height: 900 });
  await h.waitFor(page, MENU);
  await h.waitStable(page);
  const colours = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const seen = new Set();
    for (let i = 0; i < data.length; i += 4) seen.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    return [...seen];
  });
  assert.ok(colours.every((c) => ((c >> 16) & 0xff) === (c & 0xff) && ((c >> 8) & 0xff) === (c & 0xff)),
            colours.map((c) => c.toString(16)).join(' '));
  const box = await (await page.$('#screen')).boundingBox();
  const scale = await page.evaluate(() => window.devicePixelRatio);
  assert.strictEqual(box.width * scale / 640, Math.round(box.width * scale / 640));
  assert.ok(box.width * scale >= 1280, `scale ${box.width * scale / 640}`);
  assert.strictEqual(box.width / box.height, 640 / 400);
  await page.close();
});

test('idle: no frame drawn while nothing changes; the hidden text follows the player', async () => {
  const page = await open('?mute', { virtualTime: false });
  await h.waitFor(page, MENU);
  await h.waitStable(page);
  const frames = await page.evaluate(() => window.torvel.frames);
  await page.evaluate(() => new Promise((resolve) => {
    let left = 30;
    const step = () => (--left ? requestAnimationFrame(step) : resolve());
    requestAnimationFrame(step);
  }));
  assert.strictEqual(await page.evaluate(() => window.torvel.frames), frames);
  await h.press(page, '2');
  await h.waitFor(page, 'ALGEMEEN');
  await page.waitForFunction(
      () => document.getElementById('screen-text').textContent.includes('ALGEMEEN'),
      { polling: 'raf' });
  await page.close();
});

test('the one-file page plays from disk', async () => {
  const page = await h.openPage(
      served.browser, pathToFileURL(path.join(h.PAGE_BUILD, 'torvel.html')).href + '?mute');
  await h.waitFor(page, MENU);
  await h.press(page, '2');
  await h.waitFor(page, 'ALGEMEEN');
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});
