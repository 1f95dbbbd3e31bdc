// The browser build's size and speed against its goals, in Debian's headless Chromium:
// first-visit transfer (gzip as a static server sends it), the wasm's size, navigation to the
// main menu's first frame against a bare SDL page (medians of several runs), the frame step of
// stage 1 headless by the page's own clock against the desktop program's, and stage 3's peak JS heap plus wasm
// memory. Prints each figure with "met" or "NOT met".
//
//   node bench/web/run.mjs BUILD_WEB BARE_DIR DESKTOP_BENCH [runs]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const repo = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const puppeteer = createRequire(path.join(repo, 'tests/web/package.json'))('puppeteer-core');
const root = path.resolve(process.argv[2] ?? 'build/web');
const bare = path.resolve(process.argv[3] ?? 'build/web-bench');
const desktopBench = process.argv[4] ? path.resolve(process.argv[4]) : '';
const runs = Number(process.argv[5] ?? 5);
const MB = 1e6;
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2; };
let met = 0, missed = 0;
function goal(name, figure, ok, note = '') {
  if (ok) met++; else missed++;
  console.log(`${ok ? 'met    ' : 'NOT met'}  ${name}: ${figure}${note ? `  (${note})` : ''}`);
}

// 1. Sizes. What a first visit fetches is what the service worker caches (its list) plus sw.js.
const sw = fs.readFileSync(path.join(root, 'sw.js'), 'utf8');
const listed = [...new Set([...sw.matchAll(/['"]\.?\/?([\w.-]+\.(?:html|js|wasm|data|webmanifest|png))['"]/g)].map((m) => m[1]))];
const files = [...new Set(['index.html', 'index.js', 'index.wasm', 'index.data', 'sw.js', ...listed])]
  .filter((f) => fs.existsSync(path.join(root, f)));
let transfer = 0;
for (const f of files) {
  const raw = fs.readFileSync(path.join(root, f));
  const gz = /\.(png)$/.test(f) ? raw.length : zlib.gzipSync(raw, { level: 6 }).length;
  transfer += gz;
  console.log(`         ${f.padEnd(22)} ${String(raw.length).padStart(9)} bytes, ${String(gz).padStart(9)} sent`);
}
const wasm = fs.statSync(path.join(root, 'index.wasm')).size;
goal('first visit transfer, gzip level 6', `${(transfer / MB).toFixed(2)} MB`, transfer <= 3 * MB, 'goal <= 3 MB');
goal('index.wasm uncompressed', `${(wasm / MB).toFixed(2)} MB`, wasm <= 1.5 * MB, 'goal <= 1.5 MB');

// 2. The pages, served from one local server: the game at /, the bare page at /bare/.
const types = { '.wasm': 'application/wasm', '.html': 'text/html', '.js': 'text/javascript', '.json': 'application/json', '.webmanifest': 'application/manifest+json' };
const server = http.createServer((req, res) => {
  let rel = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
  let base = root;
  if (rel.startsWith('bare/')) { base = bare; rel = rel.slice(5); }
  const file = path.join(base, rel);
  if (!file.startsWith(base) || !fs.existsSync(file) || !fs.statSync(file).isFile()) { res.writeHead(404).end(); return; }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const origin = `http://127.0.0.1:${server.address().port}`;
const chromium = process.env.CHROMIUM ?? execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-web-bench-'));
const flags = ['--headless=new', '--enable-unsafe-swiftshader', '--disable-background-networking', '--no-first-run',
  '--disable-component-update', '--disable-sync', '--enable-precise-memory-info'];
if (process.getuid?.() === 0) flags.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: chromium, args: flags, headless: true, userDataDir: path.join(work, 'chromium') });

// A fresh phone-sized page each time, with no service worker or cache from the last run.
async function freshPage(setup) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true });
  const cdp = await page.createCDPSession();
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  if (setup) await page.evaluateOnNewDocument(setup.fn, ...(setup.args ?? []));
  return { context, page, cdp };
}

try {
  // 3. Navigation to the first frame: each page notes the time it drew its first frame (the game's
  // main menu, drawn before main() returns; the bare page's one cleared frame).
  const game = [], bareTimes = [];
  for (let i = 0; i < runs; i++) {
    for (const which of ['game', 'bare']) {
      const { context, page } = await freshPage();
      await page.goto(which === 'game' ? `${origin}/index.html` : `${origin}/bare/bare_frame.html`);
      const t = which === 'game'
        ? await page.waitForFunction(() => window.velmoraPage && window.velmoraPage.state().readyAt, { timeout: 60000 })
        : await page.waitForFunction(() => window.bareDrawn, { timeout: 60000 });
      (which === 'game' ? game : bareTimes).push(await t.jsonValue());
      await context.close();
    }
  }
  const g = median(game), b = median(bareTimes);
  console.log(`         first frame, ${runs} runs each: game ${game.map((x) => x.toFixed(0)).join(' ')} ms; bare ${bareTimes.map((x) => x.toFixed(0)).join(' ')} ms`);
  goal('navigation to the main menu\'s first frame, median', `${g.toFixed(0)} ms`, g <= 1500, 'goal <= 1500 ms');
  goal('the same against the bare SDL page', `${(g / b).toFixed(2)}x (bare ${b.toFixed(0)} ms)`, g <= 1.5 * b, 'goal <= 1.5x');

  // 4. Frame step: stage 1 headless under an input script (Lily chosen, a tap every 240 frames
  // between two points, as BM_StageFrameStep does), short and long; the difference of the two
  // runs' times over the difference of their frames is one step, start-up left out. In the page
  // the time is the page's own clock at the end of main(); on the desktop the program's wall time.
  const script = [{ frame: 2, click: 'ChooseLily' }];
  for (let f = 240; f < 70000; f += 240) script.push({ frame: f, tap: (f / 240) % 2 ? [-1.0, -3.0] : [1.5, -2.9] });
  const input = JSON.stringify(script);
  const shortRun = 1000, longRun = 61000;
  const headless = (frames) => ['--headless', '--scene', '2', '--frames', String(frames), '--seed', '7', '--input', '/tmp/input.json'];
  const inPage = async (frames) => {
    const { context, page } = await freshPage({ fn: (a, text) => { window.velmoraTest = { arguments: a, files: { '/tmp/input.json': text } }; }, args: [headless(frames), input] });
    await page.goto(`${origin}/index.html`);
    const t = await page.waitForFunction(() => window.velmoraPage && window.velmoraPage.state().ready && performance.now(), { timeout: 120000 });
    const ms = await t.jsonValue();
    await context.close();
    return ms;
  };
  const inputFile = path.join(work, 'input.json');
  fs.writeFileSync(inputFile, input);
  const desktop = path.join(repo, 'build/release/velmora');
  const onDesktop = (frames) => {
    const a = headless(frames);
    a[a.length - 1] = inputFile;
    const t0 = process.hrtime.bigint();
    execFileSync(desktop, [...a, '--data-dir', path.join(work, 'data')], { stdio: 'ignore' });
    return Number(process.hrtime.bigint() - t0) / 1e6;
  };
  // The two sides take turns, so that a change in this shared machine's speed during the
  // measurement falls on both alike, and each length counts its fastest of five runs: the run
  // least disturbed by the machine's other work (its medians moved by a factor of two).
  const perStep = (shorts, longs) => (Math.min(...longs) - Math.min(...shorts)) * 1000 / (longRun - shortRun);   // microseconds
  {
    const runs = { page: [[], []], desktop: [[], []] };
    const haveDesktop = fs.existsSync(desktop);
    for (let i = 0; i < 5; i++) {
      for (const [k, frames] of [[0, shortRun], [1, longRun]]) {
        runs.page[k].push(await inPage(frames));
        if (haveDesktop) runs.desktop[k].push(onDesktop(frames));
      }
    }
    const web = perStep(...runs.page);
    const desk = haveDesktop ? perStep(...runs.desktop) : NaN;
    let bench = NaN;
    if (desktopBench && fs.existsSync(desktopBench)) {
      const out = execFileSync(desktopBench, ['--benchmark_filter=StageFrameStep/stage1$', '--benchmark_format=json'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
      const r = JSON.parse(out).benchmarks.find((x) => /StageFrameStep\/stage1/.test(x.name));
      bench = r.real_time * ({ ns: 1e-3, us: 1, ms: 1e3 }[r.time_unit] ?? 1);
    }
    console.log(`         stage 1 step, ${longRun - shortRun} frames: page ${web.toFixed(2)} us, desktop program ${desk.toFixed(2)} us (BM_StageFrameStep/stage1 ${bench.toFixed(2)} us)`);
    goal('browser frame step against the desktop\'s', `${(web / desk).toFixed(2)}x`, web <= 2 * desk, 'goal <= 2x');
  }

  // 5. Stage 3's memory: JS heap (the DevTools protocol's heap usage) plus the wasm memory, sampled
  // while the stage starts and runs with touches; the peak.
  {
    const { context, page, cdp } = await freshPage({ fn: () => { window.velmoraTest = { arguments: ['--scene', '4'] }; } });
    let peak = 0, peakJs = 0, peakWasm = 0;
    const sample = async () => {
      const h = await cdp.send('Runtime.getHeapUsage');
      const w = await page.evaluate(() => (window.Module && Module.HEAP8 ? Module.HEAP8.buffer.byteLength : 0));
      if (h.usedSize + w > peak) { peak = h.usedSize + w; peakJs = h.usedSize; peakWasm = w; }
    };
    await page.goto(`${origin}/index.html`);
    await page.waitForFunction(() => window.velmoraPage && window.velmoraPage.state().ready, { timeout: 60000 });
    await page.touchscreen.tap(457, 206);
    for (let k = 0; k < 40; k++) {
      if (k % 8 === 0) await page.touchscreen.tap(k % 16 ? 650 : 250, 300);
      await sample();
      await new Promise((ok) => setTimeout(ok, 200));
    }
    goal('stage 3 peak JS heap plus wasm memory', `${(peak / 2 ** 20).toFixed(1)} MiB (JS ${(peakJs / 2 ** 20).toFixed(1)}, wasm ${(peakWasm / 2 ** 20).toFixed(1)})`, peak <= 64 * 2 ** 20, 'goal <= 64 MiB');
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}
console.log(`${met} met, ${missed} not met`);
