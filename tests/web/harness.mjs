// What the browser build's tests share: Debian's Chromium started headless, a static server on
// 127.0.0.1, the game's state read through its dump, and held touches on points of its frame.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

// The Chromium on PATH, or CHROMIUM; `--no-sandbox` only as root, where it refuses to start.
export async function launchChromium(userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-chromium-'))) {
  const chromium = process.env.CHROMIUM ?? execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const args = ['--headless=new', '--enable-unsafe-swiftshader', '--disable-background-networking', '--no-first-run',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromium, args, headless: true, userDataDir });
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.svg': 'image/svg+xml' };

// A static server of `root` on 127.0.0.1 at a free port, as any a person would use.
export async function serveFolder(root) {
  const server = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(root, rel);
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return server;
}

// One line a check, and the closing "N passed, N failed".
export function checks() {
  let passed = 0, failed = 0;
  return {
    check(ok, what, detail = '') {
      if (ok) passed++; else failed++;
      console.log(`${ok ? 'ok  ' : 'FAIL'}  ${what}${ok || !detail ? '' : `: ${detail}`}`);
    },
    finish() {
      console.log(`${passed} passed, ${failed} failed`);
      return failed ? 1 : 0;
    },
  };
}

// The running game of a page, through its dump, and touches on it for a screen of `screen`'s size.
export function gameOn(page, cdp, screen) {
  const dump = async () => {
    const text = await page.evaluate(() => (typeof Module !== 'undefined' && Module._velmora_dump
      ? Module.UTF8ToString(Module._velmora_dump()) : ''));
    return text ? JSON.parse(text) : null;
  };
  return {
    dump,
    async until(what, test, seconds = 20) {
      const end = Date.now() + seconds * 1000;
      for (;;) {
        const d = await dump().catch(() => null);
        if (d && test(d)) return d;
        if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
        await new Promise((ok) => setTimeout(ok, 100));
      }
    },
    // A world point of the 1280x720 frame (10 world units top to bottom), in CSS pixels of the page:
    // the frame sits centred across a wider page and on the bottom of a taller one.
    cssOf(d, world) {
      const cam = d.objects.find((o) => o.tag === 'MainCamera')?.position ?? [0, 0, 0];
      const s = Math.min(screen.width / 1280, screen.height / 720);
      const lx = (world[0] - cam[0]) * 72 + 640, ly = 360 - (world[1] - cam[1]) * 72;
      return { x: (screen.width - 1280 * s) / 2 + lx * s, y: screen.height - 720 * s + ly * s };
    },
    // A finger down, held for some frames, then up: a child's touch, not a one-frame tap.
    async touch(at, holdMs = 120) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart',
        touchPoints: [{ x: at.x, y: at.y, id: 1, radiusX: 6, radiusY: 6, force: 1 }] });
      await new Promise((ok) => setTimeout(ok, holdMs));
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    },
  };
}

export const phone = { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: true };
export const tablet = { width: 1280, height: 800, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };

// RGBA of a PNG screenshot (8-bit, not interlaced, as Chromium writes them).
export function decodePng(buf) {
  let at = 8, w = 0, h = 0, colour = 6;
  const idat = [];
  while (at < buf.length) {
    const len = buf.readUInt32BE(at), type = buf.toString('latin1', at + 4, at + 8);
    const data = buf.subarray(at + 8, at + 8 + len);
    if (type === 'IHDR') { w = data.readUInt32BE(0); h = data.readUInt32BE(4); colour = data[9]; }
    if (type === 'IDAT') idat.push(data);
    at += 12 + len;
  }
  const bpp = colour === 6 ? 4 : 3, raw = zlib.inflateSync(Buffer.concat(idat)), stride = w * bpp;
  const out = Buffer.alloc(w * h * 4), prev = Buffer.alloc(stride), row = Buffer.alloc(stride);
  for (let y = 0; y < h; y++) {
    const f = raw[y * (stride + 1)];
    raw.copy(row, 0, y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= bpp ? row[x - bpp] : 0, b = prev[x], c = x >= bpp ? prev[x - bpp] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      row[x] = (row[x] + [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f]) & 255;
    }
    row.copy(prev);
    for (let x = 0; x < w; x++) for (let k = 0; k < 4; k++) out[(y * w + x) * 4 + k] = k < bpp ? row[x * bpp + k] : 255;
  }
  return { w, h, rgba: out, at: (x, y) => Array.from(out.subarray((y * w + x) * 4, (y * w + x) * 4 + 4)) };
}
