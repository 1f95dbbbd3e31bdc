// The single-file page (build/web/single/index.html, the one the APK carries) in Debian's
// headless Chromium, opened from a file:// URL as a WebView opens file:///android_asset/: no
// server, no service worker. The main menu is drawn, the page's first screen takes the first
// touch, and a touch on Play reaches the tutorial.
//
//   node tests/web/file_url_test.mjs [build/web/single/index.html]
// Prints one line a check and a closing "N passed, N failed"; exits 1 when any failed.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { checks, gameOn, launchChromium, phone } from './harness.mjs';

const page_file = path.resolve(process.argv[2] ?? 'build/web/single/index.html');
const shots = path.join(path.dirname(page_file), '..', '..', 'web-test');
fs.mkdirSync(shots, { recursive: true });

const { check, finish } = checks();

// The page stands alone: nothing beside it but what a WebView's assets folder would hold.
const alone = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-file-'));
fs.copyFileSync(page_file, path.join(alone, 'index.html'));
const url = pathToFileURL(path.join(alone, 'index.html')).href;

const browser = await launchChromium();

const page = await browser.newPage();
const logs = [], requests = [];
page.on('console', (m) => logs.push(m.text()));
page.on('pageerror', (e) => logs.push(`page error: ${e.message}`));
page.on('request', (r) => requests.push(r.url()));
await page.setViewport(phone);
const { dump, until, cssOf, touch } = gameOn(page, await page.createCDPSession(), phone);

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
process.exit(finish());
