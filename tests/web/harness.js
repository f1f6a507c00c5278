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
  if (!existing) {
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
