// Several fingers at once on the level's on-screen controls, as a phone player holds them.
'use strict';
const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

let server, browser;
before(async () => { server = await h.serve(); browser = await h.launch(); });
after(async () => { await browser?.close(); server?.close(); });

// A level of the simple mode, on a far player's data, past its start panel (tapped).
async function level(n) {
  const context = await browser.createBrowserContext();
  const page = await h.open(browser, server, {page: await context.newPage()});
  await h.seed(page, server, h.farPlayer({ints: {CurrentLevel: n}}));
  await page.goto(server.url + '?verbose&scene=MainScene');
  await h.firstFrame(page);
  await h.line(page, /ad: banner asked for at level/);
  await new Promise((r) => setTimeout(r, 1500));  // the start panel's own entrance
  await page.touchscreen.tap(...start);
  await h.inputsWhen(page, (i) => i.touches === 0, 'the start tap ends');
  await new Promise((r) => setTimeout(r, 500));
  return {page, context};
}

// Control centres at 844x390, from the level's layout.
const start = [421, 257];
const stick = [89, 300], sprint = [700, 327];
const steerLeft = [62, 327], steerRight = [159, 327], gas = [787, 314];

test('the stick and the sprint button held together ride the horse; a finger sliding off a button lets it go', async () => {
  const {page, context} = await level(3);
  // Sprint alone moves nothing: slide its finger off and it lets go.
  await h.fingers(page, 'touchStart', [[...sprint, 1]]);
  await h.inputsWhen(page, (i) => i.Sprint && i.touches === 1, 'sprint held');
  await h.fingers(page, 'touchMove', [[sprint[0] - 150, sprint[1] - 150, 1]]);
  await h.inputsWhen(page, (i) => !i.Sprint && i.touches === 1, 'sprint let go once its finger slid off');
  await h.fingers(page, 'touchEnd', []);

  // Finger 0 pushes the stick up; finger 1 comes down on Sprint while 0 still holds.
  await h.fingers(page, 'touchStart', [[...stick, 0]]);
  await h.fingers(page, 'touchMove', [[stick[0], stick[1] - 50, 0]]);
  await h.fingers(page, 'touchStart', [[stick[0], stick[1] - 50, 0], [...sprint, 1]]);
  await h.inputsWhen(page, (i) => i.Vertical > 0.5 && i.Sprint && i.touches === 2, 'stick up and sprint at once');
  // The sprint finger lifts: the stick stays pushed.
  await h.fingers(page, 'touchEnd', [[...sprint, 1]]);
  await h.inputsWhen(page, (i) => i.Vertical > 0.5 && !i.Sprint && i.touches === 1, 'the stick held alone');
  await h.fingers(page, 'touchEnd', []);
  await h.inputsWhen(page, (i) => i.Vertical === 0 && !i.Sprint && i.touches === 0, 'everything let go');
  await context.close();
});

test('steering and gas held together drive the truck, and a second finger on gas does not double it', async () => {
  const {page, context} = await level(4);
  await h.fingers(page, 'touchStart', [[...steerRight, 0]]);
  await h.fingers(page, 'touchStart', [[...steerRight, 0], [...gas, 1]]);
  const both = await h.inputsWhen(page, (i) => i.steer > 0.5 && i.throttle > 0.5, 'steer right and gas at once');

  await h.fingers(page, 'touchStart', [[...steerRight, 0], [...gas, 1], [gas[0] + 10, gas[1] + 20, 2]]);
  const three = await h.inputsWhen(page, (i) => i.touches === 3, 'a third finger down');
  assert.equal(three.throttle, both.throttle, 'two fingers on Gas give the gas of one');

  // The first gas finger lifts: the other still holds it.
  await h.fingers(page, 'touchEnd', [[...gas, 1]]);
  await h.inputsWhen(page, (i) => i.touches === 2 && i.throttle > 0.5, 'gas held by the finger still on it');

  // The steering finger slides off its button up into the view: the wheel comes back to centre.
  await h.fingers(page, 'touchMove', [[steerRight[0], steerRight[1] - 150, 0], [gas[0] + 10, gas[1] + 20, 2]]);
  await h.inputsWhen(page, (i) => i.steer === 0 && i.throttle > 0.5, 'steering let go once its finger slid off');
  // The other way, with a new finger.
  await h.fingers(page, 'touchStart', [[steerRight[0], steerRight[1] - 150, 0], [gas[0] + 10, gas[1] + 20, 2], [...steerLeft, 3]]);
  await h.inputsWhen(page, (i) => i.steer < -0.5 && i.throttle > 0.5, 'steer left and gas');
  await h.fingers(page, 'touchEnd', []);
  await h.inputsWhen(page, (i) => i.steer === 0 && i.throttle === 0, 'everything let go');
  await context.close();
});

test('keys work the same moves through the player\'s bindings, and a key let go while the page is left is let go', async () => {
  const {page, context} = await level(3);
  await page.keyboard.down('KeyW');  // the default binding of moving ahead
  await page.keyboard.down('ShiftLeft');  // and of sprinting
  await h.inputsWhen(page, (i) => i.Vertical === 1 && i.Sprint, 'W and Shift held');
  await page.keyboard.up('ShiftLeft');
  await h.inputsWhen(page, (i) => i.Vertical === 1 && !i.Sprint, 'W alone');
  // The page loses focus with W still down: nothing stays held.
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  await h.inputsWhen(page, (i) => i.Vertical === 0, 'W let go with the focus');
  await page.keyboard.up('KeyW');
  await context.close();
});
