// The phone's screen: drawn at the phone's own sharpness up to twice the CSS pixels; it begins on
// touch; the sound starts with the first touch; held upright the game asks to be turned and waits; a hidden tab
// pauses the game and its sound.
'use strict';
const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

let server, browser;
before(async () => { server = await h.serve(); browser = await h.launch(); });
after(async () => { await browser?.close(); server?.close(); });

const soundPaused = (page) => page.evaluate(() => Module.paddockSoundPaused === true);
const turnShown = (page) => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');

test('the canvas draws at the phone\'s device pixels, at most two a CSS pixel', async () => {
  for (const [ratio, width, height] of [[1.5, 1266, 585], [3, 1688, 780]]) {
    const page = await h.open(browser, server, {viewport: {...h.phone, deviceScaleFactor: ratio}});
    await h.firstFrame(page);
    const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    assert.deepEqual(canvas, [width, height], `at ${ratio} device pixels a CSS pixel`);
    await page.close();
  }
});

test('a phone begins on touch and a desktop browser on the keys, for the hints and the on-screen controls', async () => {
  for (const [viewport, device] of [[h.phone, 'touch'], [h.desktop, 'keyboard']]) {
    const page = await h.open(browser, server, {viewport});
    await h.firstFrame(page);
    assert.equal((await h.inputs(page)).device, device);
    await page.close();
  }
});

test('a phone held upright is asked to turn, and the game waits until it is', async () => {
  const page = await h.open(browser, server, {viewport: {...h.phone, width: 390, height: 844, isLandscape: false}});
  await h.firstFrame(page);
  await page.waitForFunction(() => Module.paddockSound, {polling: 100});
  assert.ok(await turnShown(page), 'the message to turn the phone');
  await page.waitForFunction(() => Module.paddockSoundPaused === true, {timeout: 5000, polling: 50});
  await page.setViewport(h.phone);  // turned sideways
  await page.waitForFunction(() => Module.paddockSoundPaused === false, {timeout: 5000, polling: 50});
  assert.ok(!(await turnShown(page)));
  await page.close();
});

test('a hidden tab pauses the game and its sound; shown again, it goes on', async () => {
  const page = await h.open(browser, server);
  await h.firstFrame(page);
  await page.waitForFunction(() => Module.paddockSound, {polling: 100});
  assert.equal(await soundPaused(page), false);
  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.hidden && Module.paddockSoundPaused === true, {timeout: 5000, polling: 50});
  await page.bringToFront();
  await page.waitForFunction(() => !document.hidden && Module.paddockSoundPaused === false, {timeout: 5000, polling: 50});
  await other.close();
  await page.close();
});

test('sound held by the browser until a touch starts with the player\'s first tap', async () => {
  const page = await h.open(browser, server);
  await h.firstFrame(page);
  await page.waitForFunction(() => Module.paddockSound, {polling: 100});
  // As a phone's browser holds a page's sound until it is touched (this one is told not to).
  await page.evaluate(() => Module.paddockSound.suspend());
  assert.equal(await page.evaluate(() => window.paddockPage.gestured), false);
  await page.touchscreen.tap(20, 380);  // anywhere: the first tap is the browser's permission
  await page.waitForFunction(() => Module.paddockSound.state === 'running', {timeout: 5000, polling: 50});
  await page.close();
});
