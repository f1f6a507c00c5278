// The saved data in the browser's storage: a damaged progress file, and a browser that keeps
// nothing.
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
