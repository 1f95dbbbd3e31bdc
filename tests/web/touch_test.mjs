// The browser build in Debian's Chromium, headless, at a phone's size, with real touches sent
// through the DevTools protocol: the main menu is drawn, the page's first screen takes the first
// touch and starts the sound, a touch on Play reaches the tutorial, stage 1 is played to its first
// painted tree, the phone is turned upright and back, the page goes to the background and back,
// and an offline reload plays from the service worker.
//
//   node tests/web/touch_test.mjs [build/web]
// Prints one line a check and a closing "N passed, N failed"; exits 1 when any failed.
import fs from 'node:fs';
import path from 'node:path';
import { checks, decodePng, gameOn, launchChromium, phone, serveFolder, tablet } from './harness.mjs';

const root = path.resolve(process.argv[2] ?? 'build/web');
const shots = path.join(root, '..', 'web-test');
fs.mkdirSync(shots, { recursive: true });

const server = await serveFolder(root);
const url = `http://127.0.0.1:${server.address().port}/index.html`;

const browser = await launchChromium();
const { check, finish } = checks();

const logs = [];
let screen = phone, page = null, cdp = null, game = null;
async function openPage(size) {
  screen = size;
  page = await browser.newPage();
  page.on('console', (m) => logs.push(m.text()));
  page.on('pageerror', (e) => logs.push(`page error: ${e.message}`));
  await page.setViewport(size);
  cdp = await page.createCDPSession();
  game = gameOn(page, cdp, size);
}
await openPage(phone);
const dump = () => game.dump();
const until = (what, test, seconds) => game.until(what, test, seconds);
const cssOf = (d, world) => game.cssOf(d, world);
const touch = (at, holdMs) => game.touch(at, holdMs);
// A scene just loaded takes no press for its first 0.3 s (it fades in meanwhile).
const settle = () => new Promise((ok) => setTimeout(ok, 500));

try {
  await page.goto(url, { waitUntil: 'load' });
  const menu = await until('the main menu', (d) => d.scene === 0 && d.frame > 10, 30);
  check(menu.scene === 0, 'the main menu runs', `scene ${menu.scene}`);
  // The page asks for the code and the package at its top and hands them to the runtime: a
  // second request would mean the hand-over failed and the phone downloads them twice.
  const asked = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname.split('/').pop()));
  const times = (f) => asked.filter((n) => n === f).length;
  check(times('index.data') === 1 && times('index.wasm') === 1 && times('index.js') === 1,
        'the page fetches its code and its package once each', asked.join(' '));
  const shot = await page.screenshot({ path: path.join(shots, 'menu-phone.png') });
  const png = decodePng(shot);
  const sky = png.at(Math.floor(png.w / 2), 4), grass = png.at(Math.floor(png.w / 2), png.h - 8);
  check(sky[2] > sky[0] && sky[2] > 150, 'the menu is drawn: sky at the top', sky.join(','));
  check(grass[1] > grass[2] && grass[1] > grass[0] - 30, 'the menu is drawn: ground at the bottom', grass.join(','));

  // The page's first screen takes the first touch (it starts the sound); the game never sees it.
  await touch({ x: phone.width / 2, y: phone.height / 2 });
  const page1 = await page.evaluate(() => window.velmoraPage && window.velmoraPage.state());
  check(page1 && page1.tapped && page1.ready, 'the first touch starts the game', JSON.stringify(page1 && { tapped: page1.tapped, ready: page1.ready }));
  check(page1 && page1.audio === 'running', 'the sound runs after the first touch', page1 && page1.audio);
  const still = await dump();
  check(still.scene === 0, 'the first touch reaches nothing in the game', `scene ${still.scene}`);
  await new Promise((ok) => setTimeout(ok, 500));   // the first screen fades out

  const play = menu.objects.find((o) => o.name === 'Play' && o.button);
  check(!!play, 'the menu has its Play button');
  if (play) {
    await touch(cssOf(menu, play.position));
    const tutorial = await until('the tutorial', (d) => d.scene === 1, 20).catch((e) => ({ scene: -1, error: e.message }));
    check(tutorial.scene === 1, 'a touch on Play opens the tutorial', tutorial.error ?? `scene ${tutorial.scene}`);
    await settle();
    await page.screenshot({ path: path.join(shots, 'tutorial-phone.png') });

    // Stage 1 by the tutorial's Next button: choose Lily, pick a lamp, paint the first tree.
    const next = tutorial.objects?.find((o) => o.name === 'Next' && o.button && o.activeInHierarchy);
    check(!!next, 'the tutorial has its Next button');
    if (next) {
      await touch(cssOf(tutorial, next.position));
      const stage = await until('stage 1', (d) => d.scene === 2 && d.frame > 0, 20);
      await settle();
      const card = stage.objects.find((o) => o.name === 'ChooseLily' && o.activeInHierarchy);
      await touch(cssOf(stage, card.position));
      const chosen = await until('the lamps', (d) => d.objects.some((o) => o.id === 'lamp3' && o.activeInHierarchy), 20);
      check(chosen.objects.find((o) => o.id === 'player').active, 'a touch on her card chooses Lily');
      await touch(cssOf(chosen, chosen.objects.find((o) => o.id === 'lamp3').position));
      const lit = await until('the brush colour', (d) => {
        const lamp = d.objects.find((o) => o.id === 'lamp3').tint, brush = d.objects.find((o) => o.name === 'sight' || o.id === 'sight');
        return !brush || brush.tint.every((v, i) => Math.abs(v - lamp[i]) < 1e-4);
      }, 10);
      const tree = lit.objects.find((o) => o.name === 'Tree00');
      await touch(cssOf(lit, tree.collider.center));
      const painted = await until('the badge to count the tree', (d) => d.objects.find((o) => o.id === 'badge')?.label === '1 / 29', 60)
        .catch((e) => ({ error: e.message, objects: [] }));
      const badge = painted.objects.find((o) => o.id === 'badge');
      check(badge?.label === '1 / 29', 'walking to the tree paints it: the badge reads "1 / 29"', painted.error ?? badge?.label);
      await page.screenshot({ path: path.join(shots, 'stage1-phone.png') });

      // F12: the screenshot is written to the data folder and offered to the person.
      await page.keyboard.press('F12');
      const offered = await page.waitForFunction(() => window.velmoraPage.state().offered
        .find((o) => o.name === 'VelmoraScreenshot.png'), { timeout: 10000 }).then((h) => h.jsonValue()).catch(() => null);
      check(offered && offered.size > 10000, 'F12 offers the screenshot as a PNG', JSON.stringify(offered));
    }
  }

  // Turned upright and back: the page shows its turn-your-phone picture, and the game goes on.
  await page.setViewport({ ...phone, width: phone.height, height: phone.width, isLandscape: false });
  await new Promise((ok) => setTimeout(ok, 800));
  const upright = await page.evaluate(() => window.velmoraPage.state());
  check(upright.portrait, 'upright, the page knows it', JSON.stringify(upright.portrait));
  await page.screenshot({ path: path.join(shots, 'portrait-phone.png') });
  await page.setViewport(phone);
  const before = (await dump()).frame;
  await new Promise((ok) => setTimeout(ok, 800));
  const after = await dump();
  check(after.frame > before && after.scene === 2, 'turned back, the game goes on', `frames ${before} -> ${after.frame}`);

  // To the background and back (headless Chromium keeps its tab visible, so the page's
  // visibility is emulated): the game stands still and silent, then goes on.
  const setHidden = (hidden) => page.evaluate((h) => {
    if (h) {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    } else {
      delete document.hidden;
      delete document.visibilityState;
    }
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await new Promise((ok) => setTimeout(ok, 300));
  const away1 = (await dump()).frame;
  await new Promise((ok) => setTimeout(ok, 600));
  const away2 = (await dump()).frame;
  const awayAudio = (await page.evaluate(() => window.velmoraPage.state())).audio;
  check(away2 === away1 && awayAudio === 'suspended', 'in the background the game stands still and silent',
    `frames ${away1} -> ${away2}, sound ${awayAudio}`);
  await setHidden(false);
  await new Promise((ok) => setTimeout(ok, 600));
  const backState = await page.evaluate(() => window.velmoraPage.state());
  const back = (await dump()).frame;
  check(back > away2 && backState.audio === 'running', 'back from the background the game goes on with its sound',
    `frames ${away2} -> ${back}, sound ${backState.audio}`);

  // Offline: once the service worker has the game, a reload with no server starts it again.
  await page.waitForFunction(() => window.velmoraPage.state().worker === 'activated', { timeout: 20000 })
    .catch(() => {});
  const worker = (await page.evaluate(() => window.velmoraPage.state())).worker;
  check(worker === 'activated', 'the service worker holds the game', worker);
  // a file in a folder of the data folder, saved as the game saves (its time set, then synced)
  await page.evaluate(() => new Promise((ok) => {
    FS.mkdirTree('/data/kept/deeper');
    FS.writeFile('/data/kept/deeper/note.txt', 'kept');
    FS.utime('/data/kept/deeper/note.txt', 1e12, 1e12);
    FS.syncfs(false, ok);
  }));
  server.closeAllConnections();
  await new Promise((ok) => server.close(ok));
  await page.reload({ waitUntil: 'load' });
  const offline = await until('the game, offline', (d) => d.scene === 0 && d.frame > 10, 30)
    .catch((e) => ({ scene: -1, error: e.message }));
  check(offline.scene === 0, 'with the server gone, a reload starts the game from the service worker', offline.error);
  const kept = await page.evaluate(() => FS.analyzePath('/data/VelmoraScreenshot.png').exists);
  check(kept, 'the screenshot is still in the data folder after the reload (persistent storage)');
  const note = await page.evaluate(() => {
    const p = '/data/kept/deeper/note.txt';
    return FS.analyzePath(p).exists ? [FS.readFile(p, { encoding: 'utf8' }), FS.stat(p).mtime.getTime()] : null;
  });
  check(note && note[0] === 'kept' && note[1] === 1e12, 'and a file two folders down, with its time',
    JSON.stringify(note));
  await page.close();

  // A tablet: the same screens, for a person to look at.
  await openPage(tablet);
} catch (e) {
  check(false, 'the run', e.message);
}
try {
  if (!server.listening) await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`, { waitUntil: 'load' });
  const menu = await until('the main menu on a tablet', (d) => d.scene === 0 && d.frame > 10, 30);
  await page.screenshot({ path: path.join(shots, 'menu-tablet.png') });
  await touch({ x: screen.width / 2, y: screen.height / 2 });
  await new Promise((ok) => setTimeout(ok, 500));
  await touch(cssOf(menu, menu.objects.find((o) => o.name === 'Play' && o.button).position));
  const tutorial = await until('the tutorial on a tablet', (d) => d.scene === 1 && d.frame > 30, 20);
  await settle();
  await page.screenshot({ path: path.join(shots, 'tutorial-tablet.png') });
  // The frame stands on the tablet's bottom edge; a touch in the sky above it reaches nothing:
  // Lily, once she stands, does not set off after it.
  const at = (d) => d.objects.find((o) => o.id === 'player').position;
  let standing = await dump();
  for (let k = 0; k < 50; ++k) {
    await new Promise((ok) => setTimeout(ok, 200));
    const now = await dump();
    const still = at(now)[0] === at(standing)[0] && at(now)[1] === at(standing)[1];
    standing = now;
    if (still) break;
  }
  await touch({ x: screen.width / 2, y: (screen.height - 720 * Math.min(screen.width / 1280, screen.height / 720)) / 2 });
  await new Promise((ok) => setTimeout(ok, 800));
  const after = await dump();
  check(at(after)[0] === at(standing)[0] && at(after)[1] === at(standing)[1], 'a touch in the margin above the frame moves nothing',
    `${at(standing)} -> ${at(after)}`);
  await touch(cssOf(tutorial, tutorial.objects.find((o) => o.name === 'Next' && o.button && o.activeInHierarchy).position));
  const stage = await until('stage 1 on a tablet', (d) => d.scene === 2 && d.frame > 30, 20);
  await settle();
  await touch(cssOf(stage, stage.objects.find((o) => o.name === 'ChooseLily' && o.activeInHierarchy).position));
  await until('Lily chosen on a tablet', (d) => d.objects.find((o) => o.id === 'player').active, 20);
  await page.screenshot({ path: path.join(shots, 'stage1-tablet.png') });
  check(true, 'a tablet plays to stage 1 by touches (screenshots in build/web-test)');
} catch (e) {
  check(false, 'the run', e.message);
}
// An offline reload's failed network requests are expected; nothing else may go wrong.
const errors = logs.filter((l) => /error|abort|exception/i.test(l) && !/GL Driver Message|net::ERR_|Failed to load resource/.test(l));
check(errors.length === 0, 'no errors on the page', errors.slice(0, 3).join(' | '));
await browser.close();
if (server.listening) server.close();
process.exit(finish());
