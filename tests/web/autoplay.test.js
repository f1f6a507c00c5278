// The automated player, through the same input layer a player's fingers reach, wins whole levels
// in the browser: the command line is the page's address.
'use strict';
const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

let server, browser;
before(async () => { server = await h.serve(); browser = await h.launch(); });
after(async () => { await browser?.close(); server?.close(); });

for (const [name, query] of [['level 3', '?autoplay&level=3&seed=5&ads=never'],
                             ['the first helicopter level', '?autoplay&mode=helicopter&level=1&seed=5&ads=never']]) {
  test(`the automated player wins ${name}`, {timeout: 600000}, async () => {
    const context = await browser.createBrowserContext();
    const page = await h.open(browser, server, {page: await context.newPage()});
    await h.seed(page, server, h.farPlayer());
    page.lines.length = 0;
    await page.goto(server.url + query);
    await h.firstFrame(page);
    await page.waitForFunction(() => window.paddockPage.exitStatus !== null, {timeout: 540000, polling: 500});
    const summary = page.lines.find((l) => l.startsWith('autoplay:')) || '(no summary line)';
    assert.equal(await page.evaluate(() => window.paddockPage.exitStatus), 0, summary + '\n' + page.lines.slice(-15).join('\n'));
    assert.match(summary, /complet/i);
    await context.close();
  });
}
