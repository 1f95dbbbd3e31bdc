// The same scene, seed and input script give the same dump in the browser as in a headless run on
// the desktop: the browser build runs headless in Debian's Chromium (its command line given by the
// test before the page loads) and its dump is compared with the desktop program's, byte for byte;
// where they differ, the first differing field is named. A bad input script is refused in the page
// with the desktop's own line (the browser build's exceptions are caught as the desktop's are).
//
//   node tests/web/same_dump_test.mjs [build/web] [desktop program]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchChromium, serveFolder } from './harness.mjs';

const root = path.resolve(process.argv[2] ?? 'build/web');
const desktop = path.resolve(process.argv[3] ?? 'build/release/velmora');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-same-dump-'));

// Stage 1 for 1,200 frames: a character chosen, a lamp picked, walks and a paint pose.
const input = JSON.stringify([
  { frame: 2, click: 'ChooseLily' }, { frame: 30, click: 'Lamp3' }, { frame: 40, tap: [-8.1, 1.54] },
  { frame: 700, tap: [-6.75, -0.4] }, { frame: 900, key: 'Escape' }, { frame: 960, key: 'Escape' },
]);
const args = ['--headless', '--scene', '2', '--frames', '1200', '--seed', '7', '--input', '/tmp/input.json'];
fs.writeFileSync(path.join(work, 'input.json'), input);

execFileSync(desktop, [...args.slice(0, -1), path.join(work, 'input.json'), '--data-dir', path.join(work, 'data'),
  '--dump', path.join(work, 'desktop.json')], { stdio: 'ignore' });
const want = fs.readFileSync(path.join(work, 'desktop.json'), 'utf8');

const server = await serveFolder(root);
const browser = await launchChromium(path.join(work, 'chromium'));
let failed = 0;
try {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument((a, text) => {
    window.velmoraTest = { arguments: [...a, '--dump', '/data/dump.json'], files: { '/tmp/input.json': text } };
  }, args, input);
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`, { waitUntil: 'load' });
  await page.waitForFunction(() => { try { return FS.analyzePath('/data/dump.json').exists; } catch (e) { return false; } },
    { timeout: 60000 });
  const got = await page.evaluate(() => FS.readFile('/data/dump.json', { encoding: 'utf8' }));
  if (got === want) {
    console.log(`ok    the browser's dump is the desktop's, byte for byte (${want.length} bytes)`);
  } else {
    failed = 1;
    const a = got.split('\n'), b = want.split('\n');
    const line = a.findIndex((l, i) => l !== b[i]);
    console.log(`FAIL  the dumps differ first at line ${line + 1}:\n  browser: ${a[line]?.trim()}\n  desktop: ${b[line]?.trim()}`);
    fs.writeFileSync(path.join(work, 'browser.json'), got);
    console.log(`  both kept in ${work}`);
  }
} catch (e) {
  failed = 1;
  console.log(`FAIL  the run: ${e.message}`);
}

// A script with a frame beyond any run: refused before the game starts, one line, nothing broken.
let passed = failed ? 0 : 1;
try {
  const bad = JSON.stringify([{ frame: 99999999999, tap: [0, 0] }]);
  fs.writeFileSync(path.join(work, 'bad.json'), bad);
  let line = '';
  try {
    execFileSync(desktop, [...args.slice(0, -1), path.join(work, 'bad.json'), '--data-dir', path.join(work, 'data')],
      { stdio: ['ignore', 'ignore', 'pipe'], encoding: 'utf8' });
  } catch (e) {
    line = String(e.stderr).trim().split('\n').pop().replace(path.join(work, 'bad.json'), '/tmp/input.json');
  }
  const page = await browser.newPage();
  await page.evaluateOnNewDocument((a, text) => {
    window.velmoraTest = { arguments: a, files: { '/tmp/input.json': text } };
  }, args, bad);
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`, { waitUntil: 'load' });
  await page.waitForFunction((want) => window.velmoraPage && window.velmoraPage.state().log.some((l) => l.includes(want)),
    { timeout: 60000 }, line.slice(0, 40));
  const s = await page.evaluate(() => window.velmoraPage.state());
  if (line && s.log.includes(line) && !s.broken) {
    passed++;
    console.log(`ok    a bad input script is refused in the page with the desktop's line: ${line}`);
  } else {
    failed++;
    console.log(`FAIL  a bad input script: desktop said "${line}"; the page logged ${JSON.stringify(s.log.slice(-4))}, broken "${s.broken}"`);
  }
} catch (e) {
  failed++;
  console.log(`FAIL  the bad-script run: ${e.message}`);
}
await browser.close();
server.close();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
