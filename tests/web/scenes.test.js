// Every scene drawn in the browser at a phone's 844x390 and a desktop's 1280x720, with no error
// in the log; and the page's files name no folder of the machine that built them. The pictures land in build/web-shots/ to be looked at; the layout itself (nothing
// cut off or overlapping) is checked at both sizes by the content tests' screen layout check.
'use strict';
const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');

let server, browser;
before(async () => { server = await h.serve(); browser = await h.launch(); });
after(async () => { await browser?.close(); server?.close(); });

const shots = path.resolve(__dirname, '../../build/web-shots');
const scenes = ['Start', 'MainMenu', 'LevelSelection', 'Shop', 'InAppPurchase', 'Loading', 'MainScene'];

for (const [size, viewport] of [['844x390', h.phone], ['1280x720', h.desktop]]) {
  test(`every scene is drawn at ${size}`, {timeout: 300000}, async () => {
    fs.mkdirSync(shots, {recursive: true});
    const context = await browser.createBrowserContext();
    const page = await h.open(browser, server, {page: await context.newPage(), viewport});
    await h.seed(page, server, h.farPlayer({ints: {CurrentLevel: 3}}));
    for (const scene of scenes) {
      page.lines.length = 0;
      await page.goto(server.url + `?scene=${scene}`);
      await h.firstFrame(page);
      await new Promise((r) => setTimeout(r, 1500));
      const picture = await page.screenshot({path: path.join(shots, `${scene}-${size}.png`)});
      assert.ok(h.colours(picture) > 50, `${scene} at ${size} is drawn`);
      const errors = page.lines.filter((l) => l.startsWith('[error]') || l.startsWith('[pageerror]'));
      assert.deepEqual(errors, [], `${scene} at ${size}`);
    }
    await context.close();
  });
}

test('the page\'s script names no folder of the machine that built it', () => {
  const root = path.resolve(__dirname, '../..');
  for (const name of ['index.html', 'paddock.js'])
    assert.ok(!fs.readFileSync(path.join(h.webDir, name), 'utf8').includes(root), `${name} holds ${root}`);
});
