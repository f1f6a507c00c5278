// Figures of the browser build, on this machine: what the page downloads (gzip), the time from
// loading the page to its first drawn frame, the frame time while the automated player plays
// level 3 in the browser (at a desktop's 1280x720 and a phone's 844x390 at 3 device pixels a
// CSS pixel) beside the desktop program's in the same run, and the wasm heap's peak.
// Run after scripts/web-test (it builds build/web and installs the browser tests' modules):
//   node bench/web/measure.js
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const {execFileSync} = require('node:child_process');
const h = require('../../tests/web/harness');

const root = path.resolve(__dirname, '../..');
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const pct = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * p))];

function downloadSize() {
  let raw = 0, gz = 0;
  const rows = [];
  for (const name of ['index.html', 'paddock.js', 'paddock.wasm', 'paddock.data']) {
    const bytes = fs.readFileSync(path.join(h.webDir, name));
    const packed = zlib.gzipSync(bytes, {level: 9}).length;
    raw += bytes.length;
    gz += packed;
    rows.push(`  ${name}: ${(bytes.length / 1e6).toFixed(2)} MB, gzip ${(packed / 1e6).toFixed(2)} MB`);
  }
  return {raw, gz, rows};
}

// The desktop program in a window (a virtual display, Mesa's software GL), level 3 autoplayed.
function desktopLevel3() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'paddock-measure-'));
  for (const [name, bytes] of Object.entries(h.farPlayer())) fs.writeFileSync(path.join(dir, name), bytes);
  const game = path.join(root, 'build/release/src/app/paddock');
  const out = execFileSync('xvfb-run', ['-a', '-s', '-screen 0 1280x720x24', game, '--autoplay', '--level', '3', '--seed', '5',
                                        '--ads', 'never', '--window', '1280x720', '--data-dir', dir],
                           {env: {...process.env, LIBGL_ALWAYS_SOFTWARE: '1'}, encoding: 'utf8'});
  fs.rmSync(dir, {recursive: true});
  return out.split('\n').find((l) => l.startsWith('autoplay:'));
}

// "level 3: completed, 31 s, 1890 frames" -> milliseconds a frame.
const msPerFrame = (summary) => {
  const m = /, (\d+) s, (\d+) frames/.exec(summary || '');
  return m ? (Number(m[1]) * 1000) / Number(m[2]) : NaN;
};

// A phone held sideways, as sharp as most are (844x390 CSS pixels at 3 device pixels each).
const phone3 = {...h.phone, deviceScaleFactor: 3};

// Page load to first drawn frame, three times, each in a fresh profile (the first one cold).
async function loads(browser, server, viewport) {
  const times = [];
  for (let i = 0; i < 3; ++i) {
    const context = await browser.createBrowserContext();
    const page = await h.open(browser, server, {page: await context.newPage(), viewport});
    await h.firstFrame(page);
    times.push(await page.evaluate(() => window.paddockPage.firstFrameAt));
    await context.close();
  }
  return times;
}

// The automated player's level 3 in the browser: its summary line, the animation frames' gaps and
// the wasm heap at the end.
async function level3(browser, server, viewport) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    window.frameGaps = [];
    let last = 0;
    const tick = (t) => { if (last) window.frameGaps.push(t - last); last = t; requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  await h.open(browser, server, {page, viewport});
  await h.seed(page, server, h.farPlayer());
  page.lines.length = 0;
  await page.goto(server.url + '?autoplay&level=3&seed=5&ads=never');
  await page.waitForFunction(() => window.paddockPage.exitStatus !== null, {timeout: 600000, polling: 500});
  const run = await page.evaluate(() => ({
    gaps: window.frameGaps.slice(60), heap: (typeof wasmMemory !== 'undefined' ? wasmMemory.buffer : HEAP8.buffer).byteLength,
    drawn: `${Module.canvas.width}x${Module.canvas.height}`,
  }));
  run.summary = page.lines.find((l) => l.startsWith('autoplay:'));
  await context.close();
  return run;
}

const frames = (run) => `${run.summary}; ${msPerFrame(run.summary).toFixed(1)} ms a frame on average, ` +
  `animation frames median ${median(run.gaps).toFixed(1)} ms, 95th percentile ${pct(run.gaps, 0.95).toFixed(1)} ms`;
const times = (xs) => `median ${median(xs).toFixed(0)} ms of ${xs.map((x) => x.toFixed(0)).join(', ')}`;

(async () => {
  const size = downloadSize();
  const server = await h.serve();
  const browser = await h.launch();
  const desktopLoads = await loads(browser, server, h.desktop);
  const phoneLoads = await loads(browser, server, phone3);
  const desktopRun = await level3(browser, server, h.desktop);
  const phoneRun = await level3(browser, server, phone3);
  await browser.close();
  server.close();
  const desktopSummary = desktopLevel3();

  console.log(`Browser build figures (${new Date().toISOString().slice(0, 10)}, ${os.cpus().length} cores, headless chromium with software WebGL 2)`);
  console.log(`download: ${(size.raw / 1e6).toFixed(2)} MB, gzip ${(size.gz / 1e6).toFixed(2)} MB`);
  for (const row of size.rows) console.log(row);
  console.log(`page load to first frame, 1280x720: ${times(desktopLoads)}`);
  console.log(`page load to first frame, phone 844x390 at 3x: ${times(phoneLoads)}`);
  console.log(`level 3, 1280x720, browser: ${frames(desktopRun)}`);
  console.log(`level 3, phone 844x390 at 3x (drawn at ${phoneRun.drawn}), browser: ${frames(phoneRun)}`);
  console.log(`level 3, 1280x720, desktop window (Mesa software GL): ${desktopSummary}; ${msPerFrame(desktopSummary).toFixed(1)} ms a frame on average`);
  console.log(`wasm heap peak: ${(Math.max(desktopRun.heap, phoneRun.heap) / 1048576).toFixed(0)} MiB`);
})().catch((e) => { console.error(e); process.exit(1); });
