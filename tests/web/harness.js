// What every browser test stands on: build/web/ served from 127.0.0.1 on a free port, and
// Debian's chromium, headless with software WebGL 2, driven by puppeteer-core.
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const webDir = path.resolve(__dirname, '../../build/web');
const chromium = process.env.PADDOCK_CHROMIUM || '/usr/bin/chromium';
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream'};

// A static server of build/web; `refuse` names files answered with 404 (a failed download).
function serve({refuse = []} = {}) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(webDir, name);
    if (refuse.includes(name) || !file.startsWith(webDir) || !fs.existsSync(file)) {
      res.writeHead(404, {'Content-Type': 'text/plain'});
      res.end('not found');
      return;
    }
    res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store'});
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    server.url = `http://127.0.0.1:${server.address().port}/`;
    resolve(server);
  }));
}

async function launch(extraArgs = []) {
  if (!fs.existsSync(chromium)) throw new Error(`no browser at ${chromium}: scripts/web-test installs Debian's chromium`);
  if (!fs.existsSync(path.join(webDir, 'paddock.wasm'))) throw new Error('build/web is not built: run scripts/web --build');
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required',
           '--disable-background-timer-throttling', '--disable-renderer-backgrounding', ...extraArgs],
  });
}

// A page sized like a phone held sideways (844x390 CSS pixels, touch) or a desktop window.
const phone = {width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true};
const desktop = {width: 1280, height: 720, deviceScaleFactor: 1};

// Opens the game at `query` (the command line, e.g. '?autoplay&level=3'); collects the console.
async function open(browser, server, {query = '', viewport = phone, page: existing} = {}) {
  const page = existing || await browser.newPage();
  if (!page.lines) {
    page.lines = [];
    page.on('console', (m) => page.lines.push(m.text()));
    page.on('pageerror', (e) => page.lines.push('[pageerror] ' + e.message));
    await page.setViewport(viewport);
  }
  await page.goto(server.url + query);
  return page;
}

async function firstFrame(page, timeout = 60000) {
  await page.waitForFunction(() => window.paddockPage && (window.paddockPage.firstFrameAt !== null || window.paddockPage.stopped),
                             {timeout, polling: 100});
  const stopped = await page.evaluate(() => window.paddockPage.stopped);
  if (stopped) throw new Error('the page stopped: ' + stopped);
}

module.exports = {serve, launch, open, firstFrame, phone, desktop, webDir};

// Leaves `files` (name: string or Buffer) in the game's saved data of this browser profile, as a
// player's earlier runs would have: a run of one frame makes the data directory, then the files
// are written into it and copied to IndexedDB.
async function seed(page, server, files) {
  await page.goto(server.url + '?frames=1');
  await page.waitForFunction(() => window.paddockPage && window.paddockPage.exitStatus !== null &&
                             !window.paddockPage.syncing(), {timeout: 60000, polling: 50});
  const encoded = Object.fromEntries(Object.entries(files).map(([k, v]) => [k, Buffer.from(v).toString('base64')]));
  await page.evaluate(async (files) => {
    for (const [name, b64] of Object.entries(files))
      Module.FS.writeFile('/saved/paddock-express/' + name, Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
    await new Promise((resolve, reject) => Module.FS.syncfs(false, (err) => (err ? reject(err) : resolve())));
  }, encoded);
}

// A file of the saved data as the running game sees it (null when there is none).
async function savedFile(page, name) {
  return page.evaluate((name) => {
    try {
      return new TextDecoder().decode(Module.FS.readFile('/saved/paddock-express/' + name));
    } catch (e) {
      return null;
    }
  }, name);
}

// What the game reads from its controls now (the input layer's axes and keys).
async function inputs(page) {
  return JSON.parse(await page.evaluate(() => UTF8ToString(Module._paddock_input_probe())));
}

module.exports.seed = seed;
module.exports.savedFile = savedFile;
module.exports.inputs = inputs;

// A progress file (<mode>.dat) written by the desktop build's paddock-save from its JSON form.
function progressFile(json) {
  const {execFileSync} = require('node:child_process');
  const root = path.resolve(__dirname, '../..');
  const tool = [process.env.PADDOCK_SAVE, path.join(root, 'build/asan/tools/paddock-save'),
                path.join(root, 'build/release/tools/paddock-save')].find((p) => p && fs.existsSync(p));
  if (!tool) throw new Error('no paddock-save: build the desktop tree first (scripts/test does)');
  const out = path.join(fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'paddock-web-')), 'progress.dat');
  execFileSync(tool, ['write', out], {input: JSON.stringify(json)});
  const bytes = fs.readFileSync(out);
  fs.rmSync(path.dirname(out), {recursive: true});
  return bytes;
}

// Saved data of a player who got far: coins, consent given, the simple mode's first ten levels
// and the helicopter's first open; `prefs` adds to the preferences.
function farPlayer({ints = {}, strings = {}} = {}) {
  const open = (n) => Array.from({length: 14}, (_, i) => i < n);
  const progress = (n) => progressFile({Stars: Array(14).fill(0), highScore: 0, Levels: open(n), IsGameStartedFirstTime: false});
  const prefs = {int: {TotalScore: 5000, Policy: 2, FirstRun: 1, FirstTime: 1, Firstimemenu: 1, volum: 1, ...ints},
                 float: {Music: 0.4}, string: {Modeselection: 'Free', ...strings}};
  return {'prefs.json': JSON.stringify(prefs), 'dayMode.dat': progress(10), 'hillMode.dat': progress(1)};
}

module.exports.progressFile = progressFile;
module.exports.farPlayer = farPlayer;

// Fingers on the screen at once, through the browser's own touch input ([x, y, finger] in CSS
// pixels): for touchStart and touchMove every finger down after the event, for touchEnd the
// fingers lifted (none listed: all of them).
async function fingers(page, type, points) {
  page.cdp = page.cdp || await page.createCDPSession();
  await page.cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.filter(Boolean).map(([x, y, id]) => ({x, y, id, radiusX: 4, radiusY: 4, force: 1})),
  });
}

// Waits until `check` holds for the game's inputs (polled each 50 ms), and returns them.
async function inputsWhen(page, check, what, timeout = 15000) {
  const until = Date.now() + timeout;
  let last;
  while (Date.now() < until) {
    last = await inputs(page);
    if (check(last)) return last;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`${what}: the game read ${JSON.stringify(last)}`);
}

// Waits for a line of the game's log matching `pattern`.
async function line(page, pattern, timeout = 30000) {
  const until = Date.now() + timeout;
  while (Date.now() < until) {
    const found = page.lines.find((l) => pattern.test(l));
    if (found) return found;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`no log line ${pattern} in:\n${page.lines.slice(-30).join('\n')}`);
}

module.exports.fingers = fingers;
module.exports.inputsWhen = inputsWhen;
module.exports.line = line;

// How many colours a screenshot holds (8-bit RGB or RGBA PNG, as chromium writes them): a blank
// or one-colour canvas has one or two, a drawn scene hundreds.
function colours(image) {
  const png = Buffer.from(image);
  const zlib = require('node:zlib');
  let at = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (at < png.length) {
    const len = png.readUInt32BE(at), kind = png.toString('ascii', at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + len);
    if (kind === 'IHDR') { width = data.readUInt32BE(0); height = data.readUInt32BE(4); type = data[9]; }
    if (kind === 'IDAT') idat.push(data);
    at += 12 + len;
  }
  const bpp = type === 6 ? 4 : 3, stride = width * bpp, raw = zlib.inflateSync(Buffer.concat(idat));
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= bpp ? rows[y * stride + x - bpp] : 0, b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= bpp && y > 0 ? rows[(y - 1) * stride + x - bpp] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predict = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      rows[y * stride + x] = (line[x] + predict) & 255;
    }
  }
  const seen = new Set();
  for (let i = 0; i < rows.length; i += bpp * 7) seen.add((rows[i] << 16) | (rows[i + 1] << 8) | rows[i + 2]);
  return seen.size;
}

module.exports.colours = colours;
