// The page's statistics in the browser's local storage: rounds and matches counted as the
// terminal program counts them, kept over a reload, shown by ?stats as the terminal prints them;
// a damaged value kept aside, and a page without storage that plays on and says so once.
'use strict';

const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { before, beforeEach, test } = require('node:test');
const h = require('./harness');

const BUILD = path.join(__dirname, '..', '..', 'build');
const DRIVER = process.env.TORVEL_PARITY_DRIVER || path.join(BUILD, 'tests', 'web', 'parity_driver');
const PROGRAM = process.env.TORVEL_PROGRAM || path.join(BUILD, 'torvel');
const KEY = 'torvel-stats';
const DAMAGED = 'torvel-stats 1\nsince 2026-12-01T10:00:00Z\nlevel normal won 12 lost 8 mat';

const served = h.servedPage();
let roundKeys;
before(async () => {
  // The keys that win the first round of seed 3, as the native console plays it.
  roundKeys = JSON.parse(execFileSync(DRIVER, ['3', '1', 'round'])).keys;
});

// Every test starts from an empty local storage of the page's origin.
async function storage(entries = {}) {
  const page = await h.openPage(served.browser, served.url + '?help');
  await page.evaluate((set) => {
    localStorage.clear();
    for (const [key, value] of Object.entries(set)) localStorage.setItem(key, value);
  }, entries);
  await page.close();
}
beforeEach(() => storage());

function stored(page) {
  return page.evaluate(() => Object.fromEntries(Object.entries(localStorage)));
}

// Plays the first round of seed 3 to its end; `prepare` runs in the page before the program.
async function playRound(query = '', prepare = null) {
  const page = await served.browser.newPage();
  const session = await page.createCDPSession();
  await session.send('Emulation.setVirtualTimePolicy', { policy: 'advance' });
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(String(error)));
  if (prepare) await page.evaluateOnNewDocument(prepare);
  await page.goto(`${served.url}?seed=3&mute${query}`);
  for (const key of roundKeys) await h.press(page, key);
  await page.waitForFunction(() => window.torvel.waitingForKey, { polling: 'raf' });
  return page;
}

// Esc then J: the match ends.
async function endMatch(page) {
  await h.press(page, 'Space');
  await h.waitFor(page, 'Kies een kaart');
  await h.press(page, 'Esc');
  await h.waitFor(page, 'Spel afbreken? (J/N)');
  await h.press(page, 'j');
  await h.waitFor(page, 'Kies een mogelijkheid');
}

async function statsShown() {
  const page = await h.openPage(served.browser, served.url + '?stats');
  await page.waitForFunction(() => window.torvel.state === 'message', { polling: 'raf' });
  const text = await page.$eval('#message', (m) => m.textContent);
  await page.close();
  return text;
}

// What `torvel --stats` prints for the same text in its file.
function terminalStats(text) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'torvel-web-stats-'));
  try {
    fs.mkdirSync(path.join(home, 'torvel'));
    fs.writeFileSync(path.join(home, 'torvel', 'stats'), text);
    return execFileSync(PROGRAM, ['--stats'], { env: { ...process.env, XDG_STATE_HOME: home } })
        .toString();
  } finally {
    fs.rmSync(home, { recursive: true, force: true });
  }
}

const WHOLE = /^torvel-stats 1\nsince \d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ\n(level .*\n)end\n$/;

test('a round and a match are counted, kept over a reload, and ?stats shows them', async () => {
  let page = await playRound();
  await page.waitForFunction((key) => localStorage.getItem(key) !== null, {}, KEY);
  let text = (await stored(page))[KEY];
  assert.match(text, WHOLE);
  assert.strictEqual(WHOLE.exec(text)[1], 'level normal won 1 lost 0 matches 0 longest 1 run 1\n');
  await endMatch(page);
  await page.close();

  page = await playRound();
  await page.waitForFunction((key) => localStorage.getItem(key).includes('won 2'), {}, KEY);
  const again = (await stored(page))[KEY];
  assert.strictEqual(WHOLE.exec(again)[1], 'level normal won 2 lost 0 matches 1 longest 2 run 2\n');
  assert.strictEqual(again.split('\n')[1], text.split('\n')[1], 'the day counting began stays');
  assert.strictEqual(await page.$eval('#notice', (n) => n.hidden), true);
  assert.deepStrictEqual(page.errors, []);
  await page.close();

  text = again;
  assert.strictEqual(await statsShown(), terminalStats(text));
});

test('?stats before any round, and of values it cannot read', async () => {
  assert.strictEqual(await statsShown(), 'Nog geen statistieken: er is nog geen ronde gespeeld.\n');
  const good = 'torvel-stats 1\nsince 2026-12-01T10:00:00Z\n' +
               'level hard won 3 lost 9 matches 2 longest 2 run 0\nend\n';
  for (const [value, reason] of [
    [DAMAGED, 'onvolledig'],
    // Beyond ASCII, as local storage can hold it: no text of the format, not a guess at one.
    [good.replace('hard', 'härd'), 'geen tekst'],
    [good.replace('2 run', '2\u0000run'), 'geen tekst'],
    ['torvel-stats 1\n' + 'x'.repeat(70000), 'te groot'],
    [good.replace('stats 1', 'stats 2'), 'van een nieuwere versie'],
  ]) {
    await storage({ [KEY]: value });
    assert.strictEqual(await statsShown(),
                       `torvel: torvel-stats in de lokale opslag is beschadigd (${reason}); het ` +
                       'volgende spel bewaart het apart en begint opnieuw te tellen.');
  }
});

test('a damaged value is kept aside under a new key, and counting starts afresh', async () => {
  await storage({ [KEY]: DAMAGED });
  const page = await playRound();
  await page.waitForFunction(() => !document.getElementById('notice').hidden, { polling: 'raf' });
  const all = await stored(page);
  const kept = Object.keys(all).filter((key) => key !== KEY);
  assert.strictEqual(kept.length, 1);
  assert.match(kept[0], /^torvel-stats\.beschadigd-\d{8}-\d{6}$/);
  assert.strictEqual(all[kept[0]], DAMAGED);
  assert.strictEqual(WHOLE.exec(all[KEY])[1], 'level normal won 1 lost 0 matches 0 longest 1 run 1\n');
  assert.strictEqual(await page.$eval('#notice', (n) => n.textContent),
                     `torvel: torvel-stats in de lokale opslag was beschadigd (onvolledig); het is ` +
                     `bewaard als ${kept[0]} en de telling begint opnieuw.`);
  // The game's own screen is as it was: the line is under it.
  assert.ok((await h.screen(page)).rows.join('\n').includes('SPELER'));
  await page.close();
});

test('no storage, or a full one: the page plays on and says so once', async () => {
  for (const [prepare, reason] of [
    [() => Object.defineProperty(window, 'localStorage', {
      get() { throw new DOMException('no storage', 'SecurityError'); },
    }), 'de browser geeft de pagina geen lokale opslag'],
    [() => { Storage.prototype.setItem = () => {
      throw new DOMException('full', 'QuotaExceededError');
    }; }, 'de lokale opslag van de browser is vol'],
  ]) {
    const page = await playRound('', prepare);
    await page.waitForFunction(() => !document.getElementById('notice').hidden, { polling: 'raf' });
    await endMatch(page);
    assert.strictEqual(await page.$eval('#notice', (n) => n.textContent),
                       `torvel: de statistieken konden niet worden bijgehouden: ${reason}.`);
    assert.deepStrictEqual(page.errors, []);
    await page.close();
    assert.deepStrictEqual(await stored(await h.openPage(served.browser, served.url + '?help')), {});
  }
});

test('?no-stats plays without recording', async () => {
  const page = await playRound('&no-stats');
  await endMatch(page);
  assert.deepStrictEqual(await stored(page), {});
  assert.strictEqual(await page.$eval('#notice', (n) => n.hidden), true);
  await page.close();
});
