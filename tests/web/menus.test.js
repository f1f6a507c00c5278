// The first screen by touch on a phone-sized page, and what it saved kept across a reload; the
// level selection scrolled by a swipe and a level opened by a tap.
'use strict';
const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

let server, browser;
before(async () => { server = await h.serve(); browser = await h.launch(); });
after(async () => { await browser?.close(); server?.close(); });

const agree = [422, 272], claim = [319, 332];  // at 844x390, from the consent and reward panels
const level3 = [322, 200];  // the level selection scrolled to its start: 1, 2, then 3

async function prefsWhen(page, check, what) {
  const until = Date.now() + 15000;
  let prefs = null;
  while (Date.now() < until) {
    const text = await h.savedFile(page, 'prefs.json');
    prefs = text && JSON.parse(text);
    if (prefs && check(prefs)) return prefs;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`${what}: prefs.json holds ${JSON.stringify(prefs)}`);
}

test('the first screen is drawn; taps agree to the consent and claim the daily reward; a reload keeps both', async () => {
  const context = await browser.createBrowserContext();
  const page = await h.open(browser, server, {page: await context.newPage(), query: '?verbose'});
  await h.firstFrame(page);
  await h.line(page, /ad: banner shown at main menu/);
  await new Promise((r) => setTimeout(r, 1000));
  assert.ok(h.colours(await page.screenshot()) > 50, 'the consent panel over the menu is drawn');

  await page.touchscreen.tap(...agree);
  await prefsWhen(page, (p) => p.int.Policy === 2, 'consent given');
  await new Promise((r) => setTimeout(r, 1000));
  await page.touchscreen.tap(...claim);
  await prefsWhen(page, (p) => p.int.TotalScore === 250, 'the first day\'s 250 coins');
  await page.waitForFunction(() => !window.paddockPage.syncing(), {polling: 50});

  // In IndexedDB, not only in the page's memory: a reload finds it all.
  await page.reload();
  await h.firstFrame(page);
  const kept = await prefsWhen(page, (p) => p.int.TotalScore === 250, 'the coins after a reload');
  assert.equal(kept.int.Policy, 2, 'consent is not asked again');
  await context.close();
});

test('a swipe scrolls the level selection back to its start, and a tap there opens level 3', async () => {
  const context = await browser.createBrowserContext();
  const page = await h.open(browser, server, {page: await context.newPage()});
  await h.seed(page, server, h.farPlayer({ints: {CurrentLevel: 10}}));
  await page.goto(server.url + '?verbose&scene=LevelSelection');
  await h.firstFrame(page);
  await h.line(page, /ad: adaptive banner asked for at level selection/);
  await new Promise((r) => setTimeout(r, 1000));  // opened on the last open level, 5 to 10 in view
  // A long swipe to the right, as a thumb flicks back to the first levels.
  await h.fingers(page, 'touchStart', [[250, 200, 0]]);
  for (let x = 300; x <= 800; x += 100) {
    await h.fingers(page, 'touchMove', [[x, 200, 0]]);
    await new Promise((r) => setTimeout(r, 30));
  }
  await h.fingers(page, 'touchEnd', []);
  await new Promise((r) => setTimeout(r, 1500));
  await page.touchscreen.tap(...level3);
  await prefsWhen(page, (p) => p.int.CurrentLevel === 3, 'level 3 chosen');
  await h.line(page, /ad: banner shown at level \(/);
  await context.close();
});
