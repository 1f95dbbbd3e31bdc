// The first scene's pictures, decoded by the browser while the game starts: used by the
// game, let go once uploaded, and drawn to the very pixel as the game's own decoding draws them,
// also when a picture the page held is gone by the time the game asks for it.
//   node tests/web/page_pictures_test.mjs BUILD_DIR
import fs from 'node:fs';
import path from 'node:path';
import { checks, decodePng, launchChromium, phone, serveFolder } from './harness.mjs';

const root = path.resolve(process.argv[2] ?? 'build/web');
const listed = fs.readFileSync(path.join(root, 'index.data'));
const server = await serveFolder(root);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const browser = await launchChromium();
const { check, finish } = checks();

// The menu as the page shows it once the first screen is tapped away, and the page's state.
async function menu(pagePictures) {
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.evaluateOnNewDocument((p) => { window.velmoraTest = { pagePictures: p }; }, pagePictures);
  await page.setViewport(phone);
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.velmoraPage && window.velmoraPage.state().ready, { timeout: 30000 });
  await page.touchscreen.tap(phone.width / 2, phone.height - 20);
  await page.waitForFunction(() => getComputedStyle(document.getElementById('cover')).opacity === '0', { timeout: 10000 });
  await new Promise((ok) => setTimeout(ok, 300));
  const shot = Buffer.from(await page.screenshot());
  const state = await page.evaluate(() => window.velmoraPage.state());
  await ctx.close();
  return { shot, state, errors };
}

function differing(a, b) {
  const p = decodePng(a), q = decodePng(b);
  if (p.w !== q.w || p.h !== q.h) return `${p.w}x${p.h} against ${q.w}x${q.h}`;
  let n = 0;
  for (let i = 0; i < p.rgba.length; i += 4)
    if (p.rgba[i] !== q.rgba[i] || p.rgba[i + 1] !== q.rgba[i + 1] || p.rgba[i + 2] !== q.rgba[i + 2]) n++;
  return n;
}

try {
  check(listed.includes('/rasters/first-pictures.txt'), 'the package lists the first scene\'s pictures');
  const held = await menu(true);
  const own = await menu(false);
  const lost = await menu('lost');
  const p = held.state.pictures;
  check(p.decoded > 0 && p.used === p.decoded && p.held === 0,
        'the page decodes the first pictures, the game uploads each, and none is kept after', JSON.stringify(p));
  check(own.state.pictures.decoded === 0 && own.state.pictures.used === 0, 'switched off, the page decodes none',
        JSON.stringify(own.state.pictures));
  const d = differing(held.shot, own.shot);
  check(d === 0, 'the menu is the same to the pixel whoever decoded its pictures', `${d} pixels differ`);
  check(lost.state.pictures.decoded > 0 && lost.state.pictures.used === 0 && lost.state.ready && !lost.state.broken,
        'pictures the page no longer has when the game asks are decoded by the game', JSON.stringify(lost.state.pictures));
  const l = differing(lost.shot, own.shot);
  check(l === 0, 'and the menu is the same to the pixel', `${l} pixels differ`);
  const thrown = [...held.errors, ...own.errors, ...lost.errors];
  check(thrown.length === 0, 'no errors on the page', thrown.join(' | '));
} catch (e) {
  check(false, 'the test ran to its end', e.stack ?? String(e));
} finally {
  await browser.close();
  server.close();
}
process.exitCode = finish();
