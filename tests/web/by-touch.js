#!/usr/bin/env node
// Plays the browser game by touch, one look at a time, as a phone player would: a headless
// chromium with a phone's screen and touch, kept open between commands. Between looks the game's
// loop is stopped, and its frames are a fixed 1/60 s of game time (?frame-time), so a tester may
// think as long as they like and the game's clock loses nothing.
//
//   node by-touch.js start NAME [--level N] [--helicopter] [--fresh] [--portrait] [--scene S]
//       a browser at 844x390 CSS pixels (device pixel ratio 3; --portrait: 390x844) on the saved
//       data of a player whose next level is N (--fresh: none), at the level selection (or S);
//       the game is left stopped and a look is taken
//   node by-touch.js down NAME ID X Y      finger ID comes down at X,Y (CSS pixels)
//   node by-touch.js move NAME ID X Y      finger ID slides to X,Y
//   node by-touch.js up NAME [ID]          finger ID lifts (none named: every finger)
//   node by-touch.js tap NAME X Y          a short tap (0.1 s of game time down), then a look
//   node by-touch.js run NAME SECONDS      the game runs SECONDS of game time with the fingers as
//                                          they are, then stops and a look is taken
//   node by-touch.js look NAME             a look without running the game
//   node by-touch.js turn NAME             the phone turned (landscape and portrait swap)
//   node by-touch.js log NAME [N]          the game's last N log lines
//   node by-touch.js end NAME              closes the browser
//
// Each look prints the picture's path (at CSS size; the full one beside it), the game time and
// what the game reads from its controls. TOUCH_ROOT (default: the system's temporary folder,
// by-touch/) keeps one folder per NAME.
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const http = require('node:http');
const {spawn, execFileSync} = require('node:child_process');

const root = process.env.TOUCH_ROOT || path.join(os.tmpdir(), 'by-touch');
const [cmd, name, ...rest] = process.argv.slice(2);
if (!cmd || !name) {
  console.error('usage: by-touch.js start|down|move|up|tap|run|look|turn|log|end NAME ...');
  process.exit(2);
}
const dir = path.join(root, name);

function ask(command) {
  const port = Number(fs.readFileSync(path.join(dir, 'port'), 'utf8'));
  return new Promise((resolve, reject) => {
    const req = http.request({host: '127.0.0.1', port, method: 'POST', path: '/'}, (res) => {
      let body = '';
      res.on('data', (d) => (body += d));
      res.on('end', () => (res.statusCode === 200 ? resolve(body) : reject(new Error(body))));
    });
    req.on('error', reject);
    req.end(JSON.stringify(command));
  });
}

// The browser and the game, kept by a process of their own between commands.
async function keeper(options) {
  const h = require('./harness');
  const server = await h.serve();
  const browser = await h.launch();
  const landscape = {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true};
  const portrait = {...landscape, width: 390, height: 844, isLandscape: false};
  let viewport = options.portrait ? portrait : landscape;
  const page = await h.open(browser, server, {viewport});
  if (!options.fresh) {
    const level = options.level || 1;
    const ints = {CurrentLevel: level};
    const strings = options.helicopter ? {Modeselection: 'helicopter'} : {};
    await h.seed(page, server, h.farPlayer({ints, strings}));
  }
  page.lines.length = 0;
  const scene = options.scene || (options.fresh ? '' : 'LevelSelection');
  const loadStart = Date.now();
  await page.goto(server.url + '?verbose&frame-time=16.667' + (scene ? `&scene=${scene}` : ''));
  await h.firstFrame(page, 120000);
  const firstFrameMs = await page.evaluate(() => window.paddockPage.firstFrameAt);
  await page.evaluate(() => { window.touchHeld = true; Module.preMainLoop = () => !window.touchHeld; });

  const held = new Map();  // finger id -> [x, y]
  const points = () => [...held].map(([id, [x, y]]) => [x, y, id]);
  let looks = 0;
  const probe = () => h.inputs(page);
  async function run(seconds) {
    const start = (await probe()).frame;
    const target = start + Math.max(1, Math.round(seconds * 60));
    await page.evaluate(() => { window.touchHeld = false; });
    const until = Date.now() + 600000;
    while ((await probe()).frame < target && Date.now() < until) await new Promise((r) => setTimeout(r, 15));
    await page.evaluate(() => { window.touchHeld = true; });
  }
  async function look() {
    ++looks;
    const base = path.join(dir, 'shots', String(looks).padStart(4, '0'));
    await page.screenshot({path: base + '-full.png'});
    // At CSS size, the size a phone shows it at, to judge what a player can read.
    execFileSync('convert', [base + '-full.png', '-resize', `${viewport.width}x${viewport.height}`, base + '.png']);
    const p = await probe();
    return `${base}.png  (game time ${(p.frame / 60).toFixed(2)} s, frame ${p.frame})\n${JSON.stringify(p)}`;
  }
  const commands = {
    down: async ({id, x, y}) => { held.set(id, [x, y]); await h.fingers(page, 'touchStart', points()); return 'ok'; },
    move: async ({id, x, y}) => { held.set(id, [x, y]); await h.fingers(page, 'touchMove', points()); return 'ok'; },
    up: async ({id}) => {
      const lifted = id === undefined ? points() : points().filter((p) => p[2] === id);
      for (const p of lifted) held.delete(p[2]);
      await h.fingers(page, 'touchEnd', lifted);
      return 'ok';
    },
    tap: async ({x, y}) => {
      const id = 9;
      held.set(id, [x, y]);
      await h.fingers(page, 'touchStart', points());
      await run(0.1);
      held.delete(id);
      await h.fingers(page, 'touchEnd', [[x, y, id]]);
      await run(0.1);
      return look();
    },
    run: async ({seconds}) => {
      const wall = Date.now();
      const f0 = (await probe()).frame;
      await run(seconds);
      const frames = (await probe()).frame - f0;
      return `ran ${frames} frames in ${Date.now() - wall} ms of wall time (${((Date.now() - wall) / frames).toFixed(1)} ms a frame)\n` + await look();
    },
    look: () => look(),
    turn: async () => {
      viewport = viewport === portrait ? landscape : portrait;
      await page.setViewport(viewport);
      await run(0.2);
      return look();
    },
    log: async ({n}) => page.lines.slice(-(n || 40)).join('\n'),
    started: async () => `first frame ${firstFrameMs.toFixed(0)} ms after the page began loading (${Date.now() - loadStart} ms wall)\n` + await look(),
  };
  const control = http.createServer((req, res) => {
    let body = '';
    req.on('data', (d) => (body += d));
    req.on('end', async () => {
      const command = JSON.parse(body);
      if (command.cmd === 'end') {
        res.end('closed');
        await browser.close();
        server.close();
        control.close();
        fs.rmSync(path.join(dir, 'port'), {force: true});
        return;
      }
      try {
        const f = commands[command.cmd];
        if (!f) throw new Error('no such command: ' + command.cmd);
        res.end(String(await f(command)));
      } catch (e) {
        res.statusCode = 500;
        res.end(e.stack || String(e));
      }
    });
  });
  fs.writeFileSync(path.join(dir, 'pid'), String(process.pid));
  control.listen(0, '127.0.0.1', () => fs.writeFileSync(path.join(dir, 'port'), String(control.address().port)));
}

(async () => {
  const num = (i) => {
    const v = Number(rest[i]);
    if (!Number.isFinite(v)) throw new Error(`${cmd}: expected a number, got ${rest[i]}`);
    return v;
  };
  if (cmd === 'keep') {
    await keeper(JSON.parse(rest[0]));
    return;
  }
  if (cmd === 'start') {
    const options = {};
    for (let i = 0; i < rest.length; ++i) {
      const a = rest[i];
      if (a === '--level') options.level = num(++i);
      else if (a === '--helicopter') options.helicopter = true;
      else if (a === '--fresh') options.fresh = true;
      else if (a === '--portrait') options.portrait = true;
      else if (a === '--scene') options.scene = rest[++i];
      else throw new Error('start: unknown option ' + a);
    }
    fs.rmSync(dir, {recursive: true, force: true});
    fs.mkdirSync(path.join(dir, 'shots'), {recursive: true});
    const out = fs.openSync(path.join(dir, 'keeper.log'), 'a');
    spawn(process.execPath, [__filename, 'keep', name, JSON.stringify(options)], {detached: true, stdio: ['ignore', out, out]}).unref();
    const until = Date.now() + 180000;
    while (!fs.existsSync(path.join(dir, 'port'))) {
      if (Date.now() > until) throw new Error('the browser did not start: ' + fs.readFileSync(path.join(dir, 'keeper.log'), 'utf8'));
      await new Promise((r) => setTimeout(r, 200));
    }
    console.log(await ask({cmd: 'started'}));
    return;
  }
  const command = {cmd};
  if (cmd === 'down' || cmd === 'move') Object.assign(command, {id: num(0), x: num(1), y: num(2)});
  else if (cmd === 'up' && rest.length) command.id = num(0);
  else if (cmd === 'tap') Object.assign(command, {x: num(0), y: num(1)});
  else if (cmd === 'run') command.seconds = num(0);
  else if (cmd === 'log' && rest.length) command.n = num(0);
  console.log(await ask(command));
})().catch((e) => { console.error('by-touch: ' + (e.message || e)); process.exit(1); });
