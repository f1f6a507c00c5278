// The saved data in the browser's storage: a save finishing while it is being copied, a damaged
// progress file, and a browser that keeps nothing.
'use strict';
const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

let server, browser;
before(async () => { server = await h.serve(); browser = await h.launch(); });
after(async () => { await browser?.close(); server?.close(); });

test('a damaged stored progress file is kept aside and the game starts', async () => {
  const context = await browser.createBrowserContext();
  const page = await h.open(browser, server, {page: await context.newPage()});
  await h.seed(page, server, {...h.farPlayer(), 'dayMode.dat': 'not a progress file'});
  await page.goto(server.url + '?scene=LevelSelection');
  await h.firstFrame(page);
  const said = await h.line(page, /progress file .*dayMode\.dat is unreadable .*; kept as /);
  const aside = said.replace(/.*kept as /, '').trim();
  const name = aside.split('/').pop();
  assert.equal(await h.savedFile(page, name), 'not a progress file', 'the player\'s file, as it was');
  await context.close();
});

test('where the browser keeps nothing the game still plays, and says so once', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => Object.defineProperty(window, 'indexedDB', {value: undefined}));
  await h.open(browser, server, {page, query: '?verbose'});
  await h.firstFrame(page);
  await h.line(page, /ad: banner shown at main menu/);
  const told = page.lines.filter((l) => /keeps no data for this page/.test(l));
  assert.equal(told.length, 1, page.lines.join('\n'));
  assert.ok(h.colours(await page.screenshot()) > 50, 'the game is drawn');
  await context.close();
});

test('a save that finishes while the last one is being copied is kept, and no failure is reported', async () => {
  const context = await browser.createBrowserContext();
  const page = await h.open(browser, server, {page: await context.newPage(), query: '?scene=LevelSelection'});
  await h.firstFrame(page);
  // As a save of several files does: its journal is written and copied, then the files, then the
  // journal goes, all before IndexedDB has answered the first copy.
  await page.evaluate(() => {
    const dir = '/saved/paddock-express/';
    FS.writeFile(dir + 'save.journal', 'group');
    window.paddockPage.keepSavedData();
    FS.writeFile(dir + 'coins.txt', '600');
    window.paddockPage.keepSavedData();
    FS.unlink(dir + 'save.journal');
    window.paddockPage.keepSavedData();
  });
  await page.waitForFunction(() => !window.paddockPage.syncing(), {timeout: 10000, polling: 50});
  assert.deepEqual(page.lines.filter((l) => /could not be kept|could not be saved/.test(l)), []);
  await page.reload();
  await h.firstFrame(page);
  assert.equal(await h.savedFile(page, 'coins.txt'), '600');
  assert.equal(await h.savedFile(page, 'save.journal'), null);
  await context.close();
});
