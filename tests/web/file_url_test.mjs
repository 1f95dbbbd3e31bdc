// The single-file page (build/web/single/index.html, the one the APK carries) in Debian's
// headless Chromium, opened from a file:// URL as a WebView opens file:///android_asset/: no
// server, no service worker. The main menu is drawn, the page's first screen takes the first
// touch, and a touch on Play reaches the tutorial.
//
//   node tests/web/file_url_test.mjs [build/web/single/index.html]
// Prints one line a check and a closing "N passed, N failed"; exits 1 when any failed.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const page_file = path.resolve(process.argv[2] ?? 'build/web/single/index.html');
const shots = path.join(path.dirname(page_file), '..', '..', 'web-test');
fs.mkdirSync(shots, { recursive: true });

let passed = 0, failed = 0;
function check(ok, what, detail = '') {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'}  ${what}${ok || !detail ? '' : `: ${detail}`}`);
}

// The page stands alone: nothing beside it but what a WebView's assets folder would hold.
const alone = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-file-'));
fs.copyFileSync(page_file, path.join(alone, 'index.html'));
const url = pathToFileURL(path.join(alone, 'index.html')).href;

const chromium = process.env.CHROMIUM ?? execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const args = ['--headless=new', '--enable-unsafe-swiftshader', '--disable-background-networking', '--no-first-run',
  '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: chromium, args, headless: true,
  userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-chromium-')) });

const page = await browser.newPage();
const logs = [], requests = [];
page.on('console', (m) => logs.push(m.text()));
page.on('pageerror', (e) => logs.push(`page error: ${e.message}`));
page.on('request', (r) => requests.push(r.url()));
const phone = { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: true };
await page.setViewport(phone);
const cdp = await page.createCDPSession();

const dump = async () => {
  const text = await page.evaluate(() => (typeof Module !== 'undefined' && Module._velmora_dump
    ? Module.UTF8ToString(Module._velmora_dump()) : ''));
  return text ? JSON.parse(text) : null;
};
const until = async (what, test, seconds = 20) => {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const d = await dump().catch(() => null);
    if (d && test(d)) return d;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((ok) => setTimeout(ok, 100));
  }
};
// A world point of the 1280x720 frame (10 world units top to bottom), in CSS pixels of the page.
function cssOf(d, world) {
  const cam = d.objects.find((o) => o.tag === 'MainCamera')?.position ?? [0, 0, 0];
  const s = Math.min(phone.width / 1280, phone.height / 720);
  const lx = (world[0] - cam[0]) * 72 + 640, ly = 360 - (world[1] - cam[1]) * 72;
  return { x: (phone.width - 1280 * s) / 2 + lx * s, y: (phone.height - 720 * s) / 2 + ly * s };
}
async function touch(at, holdMs = 120) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart',
    touchPoints: [{ x: at.x, y: at.y, id: 1, radiusX: 6, radiusY: 6, force: 1 }] });
  await new Promise((ok) => setTimeout(ok, holdMs));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

try {
  await page.goto(url, { waitUntil: 'load' });
  const menu = await until('the main menu', (d) => d.scene === 0 && d.frame > 10, 30);
  check(menu.scene === 0, 'from file://, the main menu runs', `scene ${menu.scene}`);
  const shot = path.join(shots, 'menu-file-url.png');
  await page.screenshot({ path: shot });
  // The game, its pictures and sounds are inside the page: it asks for no code or data beside it
  // (only the manifest and icon links of its head, which a lone page goes without).
  const others = requests.filter((r) => r !== url && !/^(data|blob):/.test(r)
    && !/\/(manifest\.webmanifest|icon-[\w-]+\.png)$/.test(r));
  check(others.length === 0, 'the page asks for no other file', others.slice(0, 3).join(' '));

  const first = await page.evaluate(() => window.velmoraPage.state());
  check(first.worker === 'unavailable', 'no service worker from file://', first.worker);
  await touch({ x: phone.width / 2, y: phone.height / 2 });
  const tapped = await page.evaluate(() => window.velmoraPage.state());
  check(tapped.tapped && tapped.ready, 'the first touch starts the game', JSON.stringify({ tapped: tapped.tapped, ready: tapped.ready }));
  check((await dump()).scene === 0, 'the first touch reaches nothing in the game');
  await new Promise((ok) => setTimeout(ok, 500));   // the first screen fades out

  const play = menu.objects.find((o) => o.name === 'Play' && o.button);
  check(!!play, 'the menu has its Play button');
  if (play) {
    await touch(cssOf(menu, play.position));
    const tutorial = await until('the tutorial', (d) => d.scene === 1, 20).catch((e) => ({ scene: -1, error: e.message }));
    check(tutorial.scene === 1, 'from file://, a touch on Play opens the tutorial', tutorial.error ?? `scene ${tutorial.scene}`);
    await page.screenshot({ path: path.join(shots, 'tutorial-file-url.png') });
  }
} catch (e) {
  check(false, 'the run', e.message);
}
// The manifest link finds nothing beside a lone page; nothing else may go wrong.
const errors = logs.filter((l) => /error|abort|exception/i.test(l)
  && !/GL Driver Message|net::ERR_|Failed to load resource|Manifest/.test(l));
check(errors.length === 0, 'no errors on the page', errors.slice(0, 3).join(' | '));
await browser.close();
fs.rmSync(alone, { recursive: true, force: true });
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
