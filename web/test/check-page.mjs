// Plays the page of the browser build in headless Chromium with real touches: the first screen,
// the first tap (sound, fullscreen, nothing reaching the game), rotation, background and
// foreground, a picture offered as a download, the offline copy, and a file:// load.
//   node web/test/check-page.mjs DIR [SHOTS_DIR]
// DIR is laid out like build/web (web/test/make-standin makes one without the game). Prints
// one line per check and "N passed, N failed"; exits 1 when a check failed.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const dir = path.resolve(process.argv[2] || 'build/web');
const shots = path.resolve(process.argv[3] || fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-page-')));
fs.mkdirSync(shots, { recursive: true });
const phone = { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: true };
const upright = { ...phone, width: 412, height: 915, isLandscape: false };
const tablet = { width: 1280, height: 800, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };

let passed = 0, failed = 0;
function check(name, ok, detail = '') {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
    s.on('error', reject);
  });
}
async function serve(port) {
  const server = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', String(port), '--directory', dir],
                       { stdio: 'ignore' });
  for (let i = 0; i < 100; i++) {
    const up = await new Promise((r) => {
      const c = net.connect(port, '127.0.0.1', () => { c.end(); r(true); });
      c.on('error', () => r(false));
    });
    if (up) return server;
    await sleep(50);
  }
  throw new Error('the server did not start');
}
function stop(server) {
  return new Promise((r) => { server.once('exit', r); server.kill('SIGTERM'); });
}

async function touch(page, x, y) {
  const cdp = await page.createCDPSession();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  await sleep(80);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}
const pageState = (page) => page.evaluate(() => window.velmoraPage.state());
async function waitFor(page, fn, ms = 10000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await page.evaluate(fn).catch(() => false)) return true;
    await sleep(50);
  }
  return false;
}

// The colour of a point of a screenshot (CSS px), read back through the page's own decoder.
async function shotPixel(page, file, x, y) {
  const png = await page.screenshot({ path: file, captureBeyondViewport: false });
  return page.evaluate(async (b64, x, y, dpr) => {
    const img = await createImageBitmap(await (await fetch('data:image/png;base64,' + b64)).blob());
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return Array.from(g.getImageData(Math.round(x * dpr), Math.round(y * dpr), 1, 1).data.slice(0, 3));
  }, Buffer.from(png).toString('base64'), x, y, await page.evaluate(() => devicePixelRatio));
}
const near = (rgb, want, tol = 40) => rgb.every((v, i) => Math.abs(v - want[i]) <= tol);

const port = await freePort();
let server = await serve(port);
const url = `http://127.0.0.1:${port}/`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-chromium-'));
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  userDataDir: profile,
  args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--disable-background-networking', '--no-first-run',
         '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'],
});
try {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.setViewport(phone);
  await page.goto(url, { waitUntil: 'load' });

  // the first screen
  check('the game becomes ready', await waitFor(page, () => window.velmoraPage.state().ready));
  let s = await pageState(page);
  check('the loading bar reached the end', s.progress === 1, String(s.progress));
  const layout = await page.evaluate(() => {
    const c = document.getElementById('canvas').getBoundingClientRect();
    const e = document.scrollingElement;
    const meta = document.querySelector('meta[name=viewport]').content;
    const cs = (el) => getComputedStyle(el);
    return {
      canvas: [c.left, c.top, c.width, c.height], view: [innerWidth, innerHeight],
      scroll: [e.scrollWidth, e.scrollHeight], meta,
      touchAction: [cs(document.body).touchAction, cs(document.getElementById('canvas')).touchAction],
      overscroll: cs(document.documentElement).overscrollBehaviorY, select: cs(document.body).userSelect,
      callout: cs(document.body).webkitTouchCallout,
    };
  });
  check('the canvas fills the page', layout.canvas.join() === `0,0,${phone.width},${phone.height}`, layout.canvas.join());
  check('nothing scrolls', layout.scroll[0] <= layout.view[0] && layout.scroll[1] <= layout.view[1], layout.scroll.join());
  check('no zooming', /user-scalable=no/.test(layout.meta) && /maximum-scale=1/.test(layout.meta), layout.meta);
  check('no browser gestures, pull-to-refresh, selection or callout',
        layout.touchAction.every((t) => t === 'none') && layout.overscroll === 'none' && layout.select === 'none' &&
        (layout.callout === undefined || layout.callout === 'none'), JSON.stringify(layout));
  check('sound waits for a tap', s.audio === 'none' || s.audio === 'suspended', s.audio);
  await sleep(600);  // the backdrop's fade
  const button = await page.evaluate(() => { const r = document.querySelector('#cover svg.play').getBoundingClientRect(); return [r.left, r.top, r.width]; });
  const play = await shotPixel(page, path.join(shots, 'phone-first-screen.png'), button[0] + button[2] * 0.3, button[1] + button[2] * 0.5);
  check('the first screen shows the green play button', near(play, [0x86, 0xe0, 0x6a]), play.join());

  // the long press menu and the first tap
  const menu = await page.evaluate(() => {
    const e = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    document.getElementById('canvas').dispatchEvent(e);
    return e.defaultPrevented;
  });
  check('no long-press menu', menu);
  await touch(page, phone.width / 2, phone.height / 2);
  await sleep(500);
  s = await pageState(page);
  let seen = await page.evaluate(() => window.standin);
  check('the first tap is taken', s.tapped);
  check('sound runs after the first tap', s.audio === 'running', s.audio);
  check('fullscreen was asked for', s.fullscreen !== 'not asked', s.fullscreen);
  check('landscape was asked for', s.orientation !== 'not asked', s.orientation);
  console.log(`     screen kept awake: ${s.awake}`);
  check('the first tap never reaches the game', seen.touchend === 0 && seen.mouseup === 0, JSON.stringify(seen));
  check('the first screen is gone', await page.evaluate(() => getComputedStyle(document.getElementById('cover')).opacity === '0'));
  await touch(page, 200, 300);
  await sleep(200);
  seen = await page.evaluate(() => window.standin);
  check('the next tap reaches the game once', seen.touchend === 1 && seen.mouseup === 0, JSON.stringify(seen));
  const game = await shotPixel(page, path.join(shots, 'phone-playing.png'), phone.width / 2, phone.height / 4);
  check('the game shows after the tap', near(game, [0x7f, 0xc8, 0xee]), game.join());
  const drawable = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  console.log(`     drawable ${drawable.join('x')} at device scale ${phone.deviceScaleFactor}`);

  // rotation to portrait and back
  await page.setViewport(upright);
  await sleep(500);
  s = await pageState(page);
  const turn = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
  check('portrait shows the turn-your-phone picture', s.portrait && turn === 'flex', `${s.portrait} ${turn}`);
  const phoneBody = await shotPixel(page, path.join(shots, 'phone-portrait.png'), upright.width / 2 - 55, upright.height / 2 + 70);
  check('the picture is there', near(phoneBody, [0x4a, 0xa3, 0xe8], 60) || near(phoneBody, [0x3b, 0x2f, 0x2f], 60), phoneBody.join());
  await page.setViewport(phone);
  await sleep(500);
  const back = await page.evaluate(() => [getComputedStyle(document.getElementById('turn')).display,
    document.getElementById('canvas').getBoundingClientRect().width, document.getElementById('canvas').getBoundingClientRect().height]);
  check('landscape again hides it and the canvas follows', back.join() === `none,${phone.width},${phone.height}`, back.join());

  // background and foreground: another tab in front hides this one
  const other = await browser.newPage();
  await other.bringToFront();
  let hidden = await waitFor(page, () => document.hidden, 3000);
  if (!hidden) {
    // headless keeps every tab visible: tell the page as the browser would
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
  }
  await sleep(300);
  s = await pageState(page);
  check(`going to the background silences the sound${hidden ? '' : ' (visibility emulated)'}`, s.audio === 'suspended', s.audio);
  if (hidden) await page.bringToFront();
  else {
    await page.evaluate(() => {
      delete document.hidden;
      delete document.visibilityState;
      document.dispatchEvent(new Event('visibilitychange'));
    });
  }
  await other.close();
  await sleep(300);
  s = await pageState(page);
  check('coming back resumes it', s.audio === 'running', s.audio);

  // a picture the game made, offered as a download
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-downloads-'));
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  const how = await page.evaluate(() => window.velmoraPage.offerFile('velmora-shot.png', new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10, 1, 2, 3])));
  let got = null;
  for (let i = 0; i < 60 && !got; i++) {
    await sleep(100);
    const f = path.join(downloads, 'velmora-shot.png');
    if (fs.existsSync(f)) got = fs.readFileSync(f);
  }
  check('a picture is offered as a download', how === 'downloaded' && got && got.length === 11 && got[1] === 80,
        `${how} ${got ? got.length : 'none'}`);
  await cdp.detach();

  // a slow network: the bar moves, and a tap while loading uncovers the game once it is ready
  const elsewhere = await browser.createBrowserContext();  // no worker there yet
  const slow = await elsewhere.newPage();
  await slow.setViewport(phone);
  const net = await slow.createCDPSession();
  await net.send('Network.enable');
  await net.send('Network.setCacheDisabled', { cacheDisabled: true });
  await net.send('Network.emulateNetworkConditions', { offline: false, latency: 20, downloadThroughput: 600000, uploadThroughput: 600000 });
  await slow.goto(url + '?slow', { waitUntil: 'load' });
  const moving = await waitFor(slow, () => { const s = window.velmoraPage.state(); return s.progress > 0.2 && !s.ready; }, 10000);
  const part = (await pageState(slow)).progress;
  await slow.screenshot({ path: path.join(shots, 'phone-loading.png') });
  check('the bar moves while the game downloads', moving, String(part));
  await touch(slow, phone.width / 2, phone.height / 2);
  await sleep(200);
  const early = await slow.evaluate(() => [window.velmoraPage.state().ready, document.getElementById('cover').classList.contains('gone')]);
  check('a tap while loading keeps the cover until the game is ready', early.join() === 'false,false', early.join());
  const uncovered = await waitFor(slow, () => document.getElementById('cover').classList.contains('gone'), 15000);
  const late = await slow.evaluate(() => window.standin);
  check('then the game is uncovered, the tap never passed on', uncovered && late.touchend === 0 && late.mouseup === 0, JSON.stringify(late));
  await net.detach();
  await slow.close();
  await elsewhere.close();

  // A package that does not come, or comes damaged: the try-again picture, with the reason in
  // the page's log; the game's main never runs. Each in a context of its own (no worker there).
  const whole = fs.readFileSync(path.join(dir, 'index.data'));
  const spoilt = [
    ['a package that is missing', null, /did not download \(HTTP 404\)/],
    ['a package cut short', whole.subarray(0, 20), /cut short/],
    ['a file that is no package', Buffer.concat([Buffer.from('PK'), whole.subarray(2)]), /not a file package/],
    ['a package with a damaged index', Buffer.concat([whole.subarray(0, 12), Buffer.from('{{'), whole.subarray(14)]), /damaged index/],
  ];
  for (const [what, body, reason] of spoilt) {
    const ctx = await browser.createBrowserContext();
    const bad = await ctx.newPage();
    let asked = 0;
    await bad.setRequestInterception(true);
    bad.on('request', (req) => {
      if (!req.url().endsWith('/index.data')) { req.continue(); return; }
      asked++;
      if (body) req.respond({ status: 200, contentType: 'application/octet-stream', body });
      else req.respond({ status: 404, body: 'gone' });
    });
    await bad.setViewport(phone);
    await bad.goto(url, { waitUntil: 'load' });
    const shown = await waitFor(bad, () => getComputedStyle(document.getElementById('broken')).display === 'flex');
    const st = await pageState(bad);
    if (!body) await bad.screenshot({ path: path.join(shots, 'phone-broken.png') });
    check(`${what} shows the try-again picture and says why`,
          shown && reason.test(st.broken) && !st.ready && (body || asked === 2), `${st.broken} (asked ${asked} times)`);
    await ctx.close();
  }

  // the offline copy
  const activated = await waitFor(page, async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    return !!(reg && reg.active && reg.active.state === 'activated');
  }, 15000);
  check('the service worker is active', activated, (await pageState(page)).worker);
  // what Chrome needs to offer "Add to Home screen"
  const inst = await page.createCDPSession();
  const { installabilityErrors } = await inst.send('Page.getInstallabilityErrors');
  const manifest = await inst.send('Page.getAppManifest');
  await inst.detach();
  check('Chrome finds the page installable', installabilityErrors.length === 0,
        installabilityErrors.map((e) => e.errorId).join());
  check('the manifest parses without errors', manifest.errors.length === 0, manifest.errors.map((e) => e.message).join(' | '));
  const declared = JSON.parse(fs.readFileSync(path.join(dir, 'manifest.webmanifest'), 'utf8'));
  const wrong = declared.icons.filter((icon) => {
    const png = fs.readFileSync(path.join(dir, icon.src));
    const size = `${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`;  // IHDR's width and height
    return png.toString('latin1', 1, 4) !== 'PNG' || size !== icon.sizes;
  });
  check('every icon is a PNG of the size it is listed at', declared.icons.length >= 3 && wrong.length === 0,
        wrong.map((i) => i.src).join());
  check('the manifest asks for fullscreen in landscape',
        declared.display === 'fullscreen' && declared.orientation === 'landscape' && declared.icons.some((i) => i.purpose === 'maskable'));
  const cached = await page.evaluate(async () => {
    const names = await caches.keys();
    const mine = names.filter((n) => n.startsWith('velmora-'));
    const keys = mine.length ? await (await caches.open(mine[0])).keys() : [];
    return { names: mine, files: keys.map((r) => new URL(r.url).pathname) };
  });
  const wanted = fs.readdirSync(dir).filter((f) => f !== 'sw.js' && !f.startsWith('.')).map((f) => '/' + f);
  const missing = wanted.filter((f) => !cached.files.includes(f));
  check('one cache of this build holds every file', cached.names.length === 1 && missing.length === 0,
        `${cached.names.join()} missing ${missing.join() || 'none'}`);
  await stop(server);
  server = null;
  let offline = true;
  try {
    await page.reload({ waitUntil: 'load' });
  } catch (e) {
    offline = false;
    check('a reload with the server stopped loads', false, String(e));
  }
  if (offline) {
    const ready = await waitFor(page, () => window.velmoraPage.state().ready && window.standin.data > 0);
    s = await pageState(page);
    check('a reload with the server stopped starts from the service worker', ready && s.controlled,
          `ready ${ready} controlled ${s.controlled}`);
  }
  const fresh = await browser.newPage();
  await fresh.setViewport(phone);
  let openedOffline = true;
  try { await fresh.goto(url + '?from=home', { waitUntil: 'load' }); } catch (e) { openedOffline = false; }
  check('a new visit with the server stopped opens the game',
        openedOffline && await waitFor(fresh, () => window.velmoraPage.state().ready));
  await fresh.close();

  // a tablet, after the tap
  const big = await browser.newPage();
  await big.setViewport(tablet);
  await big.goto(url, { waitUntil: 'load' });
  await waitFor(big, () => window.velmoraPage.state().ready);
  await sleep(600);
  await big.screenshot({ path: path.join(shots, 'tablet-first-screen.png') });
  await big.mouse.click(tablet.width / 2, tablet.height / 2);  // a mouse this time
  await sleep(500);
  const bigSeen = await big.evaluate(() => [window.velmoraPage.state().tapped, window.standin.mouseup]);
  check('a first click is taken and never reaches the game', bigSeen.join() === 'true,0', bigSeen.join());
  await big.screenshot({ path: path.join(shots, 'tablet-playing.png') });
  const bigCanvas = await big.evaluate(() => { const r = Module.canvas.getBoundingClientRect(); return [r.width, r.height]; });
  check('the canvas fills a tablet too', bigCanvas.join() === `${tablet.width},${tablet.height}`, bigCanvas.join());
  await big.close();

  // the page from a file (the APK's way): no worker there, and no error
  const local = await browser.newPage();
  const localErrors = [];
  local.on('pageerror', (e) => localErrors.push(String(e)));
  await local.setViewport(phone);
  await local.goto('file://' + path.join(dir, 'index.html'), { waitUntil: 'load' });
  await sleep(800);
  const ls = await local.evaluate(() => window.velmoraPage.state());
  check('from file:// no service worker is registered', ls.worker === 'unavailable', ls.worker);
  check('from file:// the page throws nothing', localErrors.length === 0, localErrors.join(' | '));
  check('from file:// the page says it plays from a web server, with the try-again picture',
        /plays from a web server/.test(ls.broken) &&
        await local.evaluate(() => getComputedStyle(document.getElementById('broken')).display === 'flex'), ls.broken);
  await local.close();

  check('the page threw nothing', errors.length === 0, errors.join(' | '));

  // the next build: its worker takes over once the old pages are gone, and drops the old cache
  if (fs.existsSync(path.join(dir, 'standin.js'))) {
    const oldCache = cached.names[0];
    fs.appendFileSync(path.join(dir, 'standin.js'), '\n// the next build\n');
    execFileSync('bash', [path.join(path.dirname(new URL(import.meta.url).pathname), '..', 'finish-build'), dir], { stdio: 'ignore' });
    const newCache = 'velmora-' + /const VERSION = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1];
    server = await serve(port);
    const seesNew = await browser.newPage();
    await seesNew.goto(url, { waitUntil: 'load' });
    const waiting = await waitFor(seesNew, async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      return !!(reg && reg.waiting);
    }, 15000);
    check('the next build\'s worker installs and waits for the old pages', waiting);
    await seesNew.close();
    await page.close();
    const after = await browser.newPage();
    await after.goto(url, { waitUntil: 'load' });
    await waitFor(after, async () => (await caches.keys()).length === 1 && !!navigator.serviceWorker.controller, 15000);
    const names = await after.evaluate(() => caches.keys());
    check('then only the new build\'s cache is left', names.length === 1 && names[0] === newCache && newCache !== oldCache,
          `${names.join()} (was ${oldCache})`);
    await after.close();
  }
  console.log(`     screenshots in ${shots}`);
} catch (e) {
  check('the check ran to its end', false, e && e.stack || String(e));
} finally {
  await browser.close();
  if (server) await stop(server);
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
