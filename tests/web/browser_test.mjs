// Plays the browser build in headless chromium at a phone's viewport with touch: WebGL2 comes up and the
// first level is drawn, two upward swipes move the turrets, a tap on the buy button buys one, and a reload
// finds the level and coins kept. Prints its own "N passed, N failed" line; exits 1 on any failure.
//   node browser_test.mjs [build-web directory] [screenshot.png]
import { createServer } from 'node:http';
import { readFile, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { extname, join, normalize, resolve } from 'node:path';
import { tmpdir } from 'node:os';
import puppeteer from 'puppeteer-core';

const root = resolve(process.argv[2] || 'build-web');
const screenshotPath = process.argv[3] || '';
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

let passed = 0;
let failed = 0;
function check(ok, what, detail = '') {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ` (${detail})` : ''}`);
  return ok;
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
function serve(dir) {
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^\/+/, '');
    const file = join(dir, path || 'index.html');
    if (!file.startsWith(dir)) return res.writeHead(403).end();
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const state = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._tg_state())));

// Waits until the game's state satisfies `test`, polling every animation frame or so.
async function waitForState(page, test, what, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  let last = {};
  while (Date.now() < end) {
    last = await state(page).catch(() => ({}));
    if (test(last)) return last;
    await sleep(50);
  }
  throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(last)}`);
}

// Average colour of page regions (CSS pixels) in a screenshot of what is on screen now.
async function regionColours(page, regions) {
  const png = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (data, boxes, scale) => {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(image.width, image.height);
    const g = canvas.getContext('2d');
    g.drawImage(image, 0, 0);
    return boxes.map(([x, y, w, h]) => {
      const px = g.getImageData(Math.round(x * scale), Math.round(y * scale), Math.round(w * scale), Math.round(h * scale)).data;
      const sum = [0, 0, 0];
      for (let i = 0; i < px.length; i += 4) for (let k = 0; k < 3; k++) sum[k] += px[i + k];
      return sum.map((s) => Math.round(s / (px.length / 4)));
    });
  }, png, regions, phone.deviceScaleFactor);
}

// An upward swipe from the middle of the screen with real touch events spread over several frames.
async function swipeUp(page) {
  const x = phone.width / 2, from = phone.height * 0.55, to = phone.height * 0.3;
  await page.touchscreen.touchStart(x, from);
  for (let i = 1; i <= 6; i++) {
    await sleep(20);
    await page.touchscreen.touchMove(x, from + ((to - from) * i) / 6);
  }
  await page.touchscreen.touchEnd();
}

const rows = (s) => s.turrets.map((t) => t.z).sort((a, b) => a - b);
const moved = (a, b) => JSON.stringify(a.turrets) !== JSON.stringify(b.turrets);

const logs = [];
async function run(page, url) {
  page.on('console', (m) => logs.push(m.text()));
  page.on('console', (m) => { if (/Autoplay/.test(m.text())) console.log('  page: ' + m.text()); });
  page.on('pageerror', (e) => logs.push(`page error: ${e.message}`));

  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module._tg_state && Module.calledRun, { timeout: 30000 });
  let s = await waitForState(page, (v) => v.frame > 3 && v.turrets && v.turrets.length > 0, 'the first level');
  const webgl2 = await page.evaluate(() => {
    const gl = document.getElementById('canvas').getContext('webgl2');
    return gl ? gl.getParameter(gl.VERSION) : '';
  });
  check(webgl2.startsWith('WebGL 2'), 'WebGL2 came up', webgl2);
  check(s.width === phone.width * 3 && s.height === phone.height * 3, 'the canvas is the phone screen in device pixels', `${s.width}x${s.height}`);
  check(s.level === 1, 'a new player starts on level 1', `level ${s.level}`);
  check(s.sound === false, 'no sound before the first touch');

  // The first level: grass on both sides of the track, the track ahead, the buy button under the platform.
  const [bx, by] = s.buyButton || [phone.width / 2, phone.height * 0.9];
  const [grassLeft, grassRight, track, button] = await regionColours(page, [
    [4, phone.height * 0.45, 16, 16], [phone.width - 20, phone.height * 0.45, 16, 16],
    [phone.width / 2 - 8, phone.height * 0.35, 16, 16], [bx - 8, by - 8, 16, 16]]);
  const greenish = (c) => c[1] > c[0] + 15 && c[1] > c[2] + 15;
  check(greenish(grassLeft) && greenish(grassRight), 'grass drawn on both sides', `${grassLeft} / ${grassRight}`);
  check(track[0] > track[2] + 30 && !greenish(track), 'the sandy track drawn ahead', `${track}`);
  check(button[2] > button[0] + 80, 'the blue buy button drawn', `${button}`);
  if (screenshotPath) await writeFile(screenshotPath, await page.screenshot());

  // Two upward swipes: the first touch starts the level, and the turrets slide forward.
  const before = s;
  await swipeUp(page);
  await sleep(700);
  await swipeUp(page);
  s = await waitForState(page, (v) => moved(before, v), 'the turrets to move', 5000).catch(() => state(page));
  check(moved(before, s) && rows(s)[0] > rows(before)[0], 'two upward swipes moved the turrets forward',
        `rows ${rows(before)} -> ${rows(s)}`);

  check(s.sound === true, 'sound started with the first touch');

  // A tap on the buy button adds a turret.
  await sleep(700);
  const beforeBuy = await state(page);
  const [tx, ty] = beforeBuy.buyButton;
  await page.touchscreen.tap(tx, ty);
  s = await waitForState(page, (v) => v.turrets.length > beforeBuy.turrets.length, 'the bought turret', 5000).catch(() => state(page));
  check(s.turrets.length === beforeBuy.turrets.length + 1, 'a tap on the buy button bought a turret',
        `${beforeBuy.turrets.length} -> ${s.turrets.length} turrets, coins ${beforeBuy.coins} -> ${s.coins}`);

  // The bot finishes the level at once (nothing drawn meanwhile), so the save holds a later level and the
  // coins the level paid; a reload must find both: the store reached IndexedDB.
  await page.evaluate(() => Module._tg_autoplay(1, 60 * 60 * 5));
  const kept = await state(page);
  check(kept.level > 1 && kept.coins > 0, 'the bot finished the first level', `level ${kept.level}, coins ${kept.coins}`);
  await page.waitForFunction(() => Module.tgSaveSync && !Module.tgSaveSync.busy && Module.tgSaveSync.done > 0, { timeout: 10000 });
  await page.reload();
  await page.waitForFunction(() => window.Module && Module._tg_state && Module.calledRun, { timeout: 30000 });
  s = await waitForState(page, (v) => v.frame > 3 && v.level !== undefined, 'the reloaded game');
  check(s.level === kept.level && s.coins === kept.coins, 'a reload kept the level and the coins',
        `level ${kept.level} -> ${s.level}, coins ${kept.coins} -> ${s.coins}`);

  // Frame rate of the page while the level runs.
  const fps = await page.evaluate(async () => {
    const start = JSON.parse(Module.UTF8ToString(Module._tg_state())).frame, t0 = performance.now();
    await new Promise((ok) => setTimeout(ok, 2000));
    return ((JSON.parse(Module.UTF8ToString(Module._tg_state())).frame - start) * 1000) / (performance.now() - t0);
  });
  const cost = (await state(page)).frameMs;
  console.log(`frames per second in headless chromium: ${fps.toFixed(1)} (game and renderer ${cost.toFixed(1)} ms a frame)`);
  const errors = logs.filter((l) => /error|abort|stopped/i.test(l) && !/favicon/.test(l));
  check(errors.length === 0, 'no errors on the page', errors.slice(0, 3).join(' | '));
}

const server = await serve(root);
const profile = await mkdtemp(join(tmpdir(), 'turretgrid-chromium-'));
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir: profile,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
});
try {
  const page = await browser.newPage();
  await page.setViewport(phone);
  await run(page, `http://127.0.0.1:${server.address().port}/index.html`);
} catch (e) {
  check(false, 'the browser test ran to the end', e.message);
  console.log(['last lines of the page:', ...logs.slice(-12)].join('\n  '));
} finally {
  await browser.close();
  server.close();
  await rm(profile, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
