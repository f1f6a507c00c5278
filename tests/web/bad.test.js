// What the page does when the browser or the network lets the game down.
'use strict';
const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

let browser;
before(async () => { browser = await h.launch(); });
after(async () => { await browser?.close(); });

async function message(page) {
  await page.waitForFunction(() => window.paddockPage && window.paddockPage.stopped, {timeout: 30000, polling: 100});
  return page.evaluate(() => document.getElementById('message').classList.contains('shown') &&
                             document.getElementById('message-text').textContent);
}

test('a browser without WebGL 2 gets a page saying so', async () => {
  const server = await h.serve();
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    const real = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
    };
  });
  await h.open(browser, server, {page});
  assert.match(await message(page), /needs WebGL 2/);
  await page.close();
  server.close();
});

for (const file of ['paddock.wasm', 'paddock.data', 'paddock.js']) {
  test(`a failed download of ${file} names it`, async () => {
    const server = await h.serve({refuse: [file]});
    const page = await h.open(browser, server);
    assert.match(await message(page), new RegExp(file.replace('.', '\\.') + ' could not be downloaded'));
    await page.close();
    server.close();
  });
}

test('an address the game does not take says what was wrong', async () => {
  const server = await h.serve();
  const page = await h.open(browser, server, {query: '?level=3'});
  assert.match(await message(page), /--level needs --autoplay/);
  assert.equal(await page.evaluate(() => window.paddockPage.exitStatus), 2);
  await page.close();
  server.close();
});

test('a lost WebGL context is rebuilt and play goes on', async () => {
  const server = await h.serve();
  const page = await h.open(browser, server, {query: '?verbose'});
  await h.firstFrame(page);
  await h.line(page, /ad: banner shown at main menu/);
  await page.evaluate(() => {
    window.loseContext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
    window.loseContext.loseContext();
  });
  await h.line(page, /dropped the WebGL context/);
  await page.evaluate(() => window.loseContext.restoreContext());
  await h.line(page, /WebGL context is back/);
  await new Promise((r) => setTimeout(r, 1000));
  assert.ok(h.colours(await page.screenshot()) > 50, 'the menu is drawn again');
  assert.equal(page.lines.filter((l) => l.startsWith('[error]')).length, 0, page.lines.join('\n'));
  await page.close();
  server.close();
});
