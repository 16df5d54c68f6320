// The web build on touch screens and without the network, in headless Chromium: the page's size
// on a phone, tablets both ways up and a laptop; a game on an emulated tablet and phone played
// with taps and a long press, an attack and a block answered on the number pad; the site served from a school's
// folder (/games/kelvora/) installable and kept for offline play; a new version of the site
// taking the place of the old one in the browser's cache.
//
//   node touch_test.mjs SITE_FOLDER [SHOT_FOLDER]
//   env: KELVORA_CHROMIUM (the browser; else chromium on the PATH)
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, "../..");
const [siteArg, shotsArg] = process.argv.slice(2);
if (!siteArg) {
  console.error("usage: node touch_test.mjs SITE_FOLDER [SHOT_FOLDER]");
  process.exit(2);
}
const shots = shotsArg ? path.resolve(shotsArg) : null;
let failed = 0;
function check(ok, what, detail = "") {
  if (!ok) failed++;
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ": " + detail : ""}`);
  return ok;
}

// ---- a static server for one folder under a prefix; the folder can change and the server stop ----
const Prefix = "/games/kelvora/";
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".txt": "text/plain",
  ".png": "image/png", ".webmanifest": "application/manifest+json" };
const served = { folder: path.resolve(siteArg) };
let sockets = new Set();
function handler(request, response) {
  const url = new URL(request.url, "http://127.0.0.1");
  if (!url.pathname.startsWith(Prefix)) {
    response.writeHead(404);
    return response.end();
  }
  const name = decodeURIComponent(url.pathname.slice(Prefix.length)) || "index.html";
  const file = path.join(served.folder, name);
  if (!file.startsWith(served.folder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404);
    return response.end();
  }
  const body = fs.readFileSync(file);
  response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream",
    "Content-Length": body.length, "Cache-Control": "no-cache" });
  response.end(body);
}
let server = null;
let port = 0;
async function startServer() {
  server = http.createServer(handler);
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });
  await new Promise((resolve) => server.listen(port, "127.0.0.1", resolve));
  port = server.address().port;
}
async function stopServer() {
  for (const socket of sockets) socket.destroy();
  sockets = new Set();
  await new Promise((resolve) => server.close(resolve));
}
await startServer();
const base = `http://127.0.0.1:${port}${Prefix}`;

function findChromium() {
  if (process.env.KELVORA_CHROMIUM) return process.env.KELVORA_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"])
    for (const folder of (process.env.PATH || "").split(":"))
      if (folder && fs.existsSync(path.join(folder, name))) return path.join(folder, name);
  throw new Error("no Chromium found: install chromium or set KELVORA_CHROMIUM");
}
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "kelvora-touch-"));
const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`];
if (process.getuid?.() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, ignoreDefaultArgs: true });

async function open(viewport, query = "") {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.setViewport(viewport);
  await page.goto(base + query, { waitUntil: "load" });
  await page.waitForFunction(() => window.kelvora && window.kelvora.firstFrameAt !== null, { timeout: 30000 });
  return { page, errors };
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const frameBox = (page) => page.evaluate(() => {
  const r = document.getElementById("screen").getBoundingClientRect();
  return { left: r.left, top: r.top, width: r.width, height: r.height };
});
// The colour of a frame pixel as the canvas holds it, 0xRRGGBB.
const pixel = (page, x, y) => page.evaluate((x, y) => {
  const d = document.getElementById("screen").getContext("2d").getImageData(x, y, 1, 1).data;
  return (d[0] << 16) | (d[1] << 8) | d[2];
}, x, y);
// How many pixels of a colour a box of the frame holds.
const count = (page, x, y, w, h, colour) => page.evaluate((x, y, w, h, colour) => {
  const d = document.getElementById("screen").getContext("2d").getImageData(x, y, w, h).data;
  let n = 0;
  for (let i = 0; i < d.length; i += 4) if (((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]) === colour) n++;
  return n;
}, x, y, w, h, colour);
const Amber = 0xffc800, Red = 0xff0000;

// ---- the page's size on each screen ----
const screens = [
  { name: "phone, upright", width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  { name: "phone, on its side", width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  { name: "10-inch tablet, landscape", width: 1280, height: 800, deviceScaleFactor: 1, isMobile: true, hasTouch: true },
  { name: "10-inch tablet, landscape, 2x", width: 1280, height: 800, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  { name: "10-inch tablet, portrait", width: 800, height: 1280, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  { name: "1366 x 768 laptop", width: 1366, height: 768, deviceScaleFactor: 1 },
];
for (const screen of screens) {
  const { page } = await open(screen);
  const m = await page.evaluate(() => ({
    scrollWidth: document.documentElement.scrollWidth, scrollHeight: document.documentElement.scrollHeight,
    innerWidth, innerHeight,
  }));
  const box = await frameBox(page);
  const fitted = Math.min(m.innerWidth / 640, (m.innerHeight - 26) / 480);
  const covered = (box.width * box.height) / (640 * 480 * fitted * fitted);
  const devicePixels = box.width * screen.deviceScaleFactor / 640;
  check(m.scrollWidth <= m.innerWidth && m.scrollHeight <= m.innerHeight, `${screen.name}: nothing to scroll`,
    `${m.scrollWidth}x${m.scrollHeight} in ${m.innerWidth}x${m.innerHeight}`);
  check(box.left >= 0 && box.top >= 26 && box.left + box.width <= m.innerWidth + 0.5 && box.top + box.height <= m.innerHeight + 0.5,
    `${screen.name}: the frame fits below the menu`, JSON.stringify(box));
  check(covered >= 2 / 3 - 0.01, `${screen.name}: the frame fills at least two thirds of the room it could`,
    `${box.width}x${box.height} page pixels, ${devicePixels.toFixed(3)} device pixels per frame pixel, ${(covered * 100).toFixed(0)} %`);
  if (shots && (screen.name.startsWith("phone, on") || screen.name === "1366 x 768 laptop"))
    await page.screenshot({ path: path.join(shots, `page-${screen.width}x${screen.height}.png`) });
  await page.close();
}

// ---- a game by finger, on a tablet and on a phone ----
// Started, a turn played, the action bar's mode cycled by a long press, an invader attacked and
// an invader's attack blocked, every answer typed on the number pad: taps only.
// Taps at frame pixels of the page's frame.
async function finger(page) {
  const box = await frameBox(page);
  const at = (x, y) => [box.left + (x + 0.5) * box.width / 640, box.top + (y + 0.5) * box.height / 480];
  const tap = async (x, y, after = 300) => {
    await page.touchscreen.tap(...at(x, y));
    await sleep(after);
  };
  return { at, tap };
}
async function playByFinger(viewport, device) {
  const { page, errors } = await open(viewport, "?seed=0000000000000016");
  const { at, tap } = await finger(page);
  const scrolled = () => page.evaluate(() => [scrollX, scrollY, visualViewport ? visualViewport.scale : 1]);
  await page.waitForFunction(() => window.kelvora.frames > 200, { timeout: 30000 });
  await tap(320, 272, 1500);   // Start Game - Easy
  // The story, the dice and the hint go on at a tap anywhere; once in the game, a tap on the
  // action bar's Scan only chooses scanning again.
  for (let i = 0; i < 5; i++) await tap(160, 368, 800);
  if (shots) await page.screenshot({ path: path.join(shots, `${device}-started.png`) });
  // A drag over the map scrolls and zooms nothing.
  const drag = await page.touchscreen.touchStart(...at(300, 200));
  await drag.move(...at(100, 100));
  await drag.end();
  const [sx, sy, zoom] = await scrolled();
  check(sx === 0 && sy === 0 && zoom === 1, `${device}: a drag neither scrolls nor zooms the page`, `${sx},${sy} x${zoom}`);
  // The action bar's mode: the lit button (amber frame) moves on with a long press.
  const litButton = async () => {
    let best = -1, most = 0;
    for (let b = 0; b < 6; b++) {
      const n = await count(page, b * 106 + 2, 352, 100, 2, Amber);
      if (n > most) { most = n; best = b; }
    }
    return best;
  };
  await sleep(500);
  const before = await litButton();
  const hold = await page.touchscreen.touchStart(...at(320, 120));
  await sleep(800);
  await hold.end();
  await sleep(600);
  const after = await litButton();
  if (shots && device === "tablet") await page.screenshot({ path: path.join(shots, "tablet-long-press.png") });
  check(before >= 0 && after >= 0 && after !== before, `${device}: a long press cycles the action bar's mode (the right click)`,
    `lit button ${before} then ${after}`);

  const inDuel = async () => (await pixel(page, 0, 82)) === Red && (await count(page, 2, 83, 80, 16, Amber)) > 20;
  // A duel answered on the pad: two digits, one taken back, Enter, and on past the result.
  const keyAt = (k) => [5 + 45 * (k % 3) + 21, 102 + 45 * Math.floor(k / 3) + 21];
  const answerOnThePad = async (what) => {
    const question = async () => (await count(page, 160, 184, 320, 32, Amber));
    const typedBefore = await question();
    for (const k of [0, 1]) await tap(...keyAt(k));  // 1 2
    const typedTwo = await question();
    await tap(...keyAt(9));                           // Del
    const typedOne = await question();
    const typed = typedTwo > typedBefore && typedOne < typedTwo && typedOne > typedBefore;
    if (!typed && shots) await page.screenshot({ path: path.join(shots, `${device}-${what}-not-typed.png`) });
    check(typed, `${device}, ${what}: the pad's digits type the answer and its delete takes one back`, `${typedBefore} ${typedTwo} ${typedOne}`);
    if (shots && what === "attack") await page.screenshot({ path: path.join(shots, `pad-${device}.png`) });
    await tap(...keyAt(11), 600);                     // Enter
    const result = await count(page, 160, 264, 160, 16, Amber);
    check(result > 100, `${device}, ${what}: the pad's Enter answers the duel (Click to continue! shows)`, `${result} amber pixels`);
    await tap(160, 368, 800);
  };
  // Attack: the bar's Attack, then a tap on an invader in sight (an attack reaches any); until
  // one comes into sight, turns end with Done and begin with Roll. The invaders are told by
  // their purple, which nothing else on the map has. A duel that opens at Done is an invader's
  // attack: the block.
  const invaderCells = () => page.evaluate(() => {
    const d = document.getElementById("screen").getContext("2d").getImageData(0, 0, 640, 352).data;
    const cells = new Map();
    for (let y = 0; y < 352; y++)
      for (let x = 0; x < 640; x++) {
        const i = (y * 640 + x) * 4;
        if (d[i + 2] - d[i + 1] > 50 && d[i] - d[i + 1] > 40) {
          const cell = Math.floor(y / 32) * 20 + Math.floor(x / 32);
          cells.set(cell, (cells.get(cell) || 0) + 1);
        }
      }
    return [...cells].filter(([, n]) => n >= 20).map(([cell]) => cell);
  });
  // What each cell of the map's view holds, told by the pictures' own colours: the hero (his
  // suit's orange), an invader (the spider's purple, the jelly's blues, the elite's red), a wall
  // or a console (the ship's wall grey), else free.
  const mapCells = () => page.evaluate(() => {
    const d = document.getElementById("screen").getContext("2d").getImageData(0, 0, 640, 352).data;
    const counts = Array.from({ length: 220 }, () => new Map());
    for (let i = 0; i < d.length; i += 4) {
      const p = i / 4, cell = Math.floor(Math.floor(p / 640) / 32) * 20 + Math.floor((p % 640) / 32);
      const colour = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
      counts[cell].set(colour, (counts[cell].get(colour) || 0) + 1);
    }
    return counts.map((c) => {
      const n = (colour) => c.get(colour) || 0;
      if (n(0xdf7126) > 20) return "hero";
      if (n(0x76428a) > 20 || (n(0x5fcde4) > 40 && n(0x639bff) > 40) || n(0xac3232) > 150) return "foe";
      if (n(0x847e87) > 150) return "wall";
      return "free";
    });
  });
  const endTurn = async () => {
    await tap(585, 368, 3000);  // Done: the invaders move
    let blocked = false;
    for (let duels = 0; duels < 3 && (await inDuel()); duels++) {
      await answerOnThePad("block");
      blocked = true;
      await sleep(2000);
    }
    for (const [x, y] of [[50, 368], [160, 368], [160, 368]]) await tap(x, y, 800);  // Roll, and on
    return blocked;
  };
  let attacked = false, blocked = false;
  for (let turn = 0; turn < 20 && !attacked; turn++) {
    await tap(372, 368, 400);
    for (const cell of await invaderCells()) {
      await tap(32 * (cell % 20) + 16, 32 * Math.floor(cell / 20) + 16, 600);
      if (await inDuel()) {
        await answerOnThePad("attack");
        attacked = true;
        // With points left the game asks whether to attack again: No.
        if ((await count(page, 200, 130, 120, 16, Amber)) > 30) await tap(392, 200, 800);
        break;
      }
    }
    if (!attacked) blocked = (await endTurn()) || blocked;
  }
  // The block: the hero walks to the nearest invader he can reach, by the shortest way through
  // the view's free cells, a tap on a move arrow a step, and stands on its cell; at Done it attacks.
  const blockedSeen = new Set();  // cells a step into was refused (a barrier), while the view stays
  let lastHero = -1;
  for (let turn = 0; turn < 20 && !blocked; turn++) {
    await tap(265, 368, 400);  // Move
    for (let step = 0; step < 12 && (await litButton()) === 2; step++) {
      const cells = await mapCells();
      const hero = cells.indexOf("hero");
      if (hero < 0) break;
      if (lastHero >= 0 && Math.abs((hero % 20) - (lastHero % 20)) + Math.abs(Math.floor(hero / 20) - Math.floor(lastHero / 20)) > 1)
        blockedSeen.clear();  // the view has moved on
      lastHero = hero;
      const from = new Map([[hero, -1]]), queue = [hero];
      let goal = -1;
      while (queue.length && goal < 0) {
        const at = queue.shift();
        for (const [dx, dy] of [[1, 0], [-1, 0], [0, 1], [0, -1]]) {
          const x = (at % 20) + dx, y = Math.floor(at / 20) + dy, next = y * 20 + x;
          if (x < 0 || x >= 20 || y < 0 || y >= 11 || from.has(next) || blockedSeen.has(next)) continue;
          if (cells[next] === "wall") continue;
          from.set(next, at);
          if (cells[next] === "foe") { goal = next; break; }
          queue.push(next);
        }
      }
      if (goal < 0) break;
      let first = goal;
      while (from.get(first) !== hero) first = from.get(first);
      await tap(32 * (first % 20) + 16, 32 * Math.floor(first / 20) + 16, 350);
      if ((blocked = await inDuel())) {
        await answerOnThePad("block");
        break;
      }
      if ((await mapCells()).indexOf("hero") === hero) blockedSeen.add(first);
    }
    if (!blocked) blocked = await endTurn();
  }
  if (!(attacked && blocked) && shots) await page.screenshot({ path: path.join(shots, `${device}-no-duel.png`) });
  check(attacked, `${device}: taps alone play into an attack's duel, and it shows the number pad`);
  check(blocked, `${device}: taps alone block an invader's attack`);
  check(errors.length === 0, `no page errors on the ${device}`, errors.join("; "));
  await page.close();
}
await playByFinger({ width: 1280, height: 800, deviceScaleFactor: 1, isMobile: true, hasTouch: true }, "tablet");
await playByFinger({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, "phone");

// ---- a new player's name by finger: the letters pad, and the device's keyboard above it ----
{
  const { page, errors } = await open({ width: 1280, height: 800, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  const { tap } = await finger(page);
  const fieldFocused = () => page.evaluate(() => document.activeElement && document.activeElement.id === "name-field");
  await page.waitForFunction(() => window.kelvora.frames > 50, { timeout: 30000 });
  await page.tap("#keys button");   // Practice
  await sleep(800);
  await tap(300, 79, 800);          // its first row: the player
  await tap(300, 79, 800);          // the player page's first row: a new player (nobody plays here yet)
  const asked = await fieldFocused();
  await tap(140, 307);              // A on the letters pad
  const afterPad = await fieldFocused();
  await tap(320, 352);              // n
  await tap(320, 160);              // the name, above the pad
  const afterName = await fieldFocused();
  if (shots) await page.screenshot({ path: path.join(shots, "letters-pad-tablet.png") });
  check(asked && !afterPad && afterName,
    "a new player's name: the device's keyboard is asked for, a tap on the letters pad leaves it down, a tap on the name brings it back",
    `${asked} ${afterPad} ${afterName}`);
  await tap(567, 442, 1000);        // done
  const players = await page.evaluate(() => window.kelvoraRecords.players());
  check(players.includes("An"), "the letters pad's taps make the player An", players.join(", "));
  check(errors.length === 0, "no page errors on the name page", errors.join("; "));
  await page.close();
}

// ---- installable, kept offline, replaced by a new version ----
{
  const page = await browser.newPage();
  await page.goto(base, { waitUntil: "load" });
  await page.waitForFunction(() => window.kelvora && window.kelvora.streamed, { timeout: 60000 });
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 });
  const cdp = await page.createCDPSession();
  const manifest = await cdp.send("Page.getAppManifest");
  check(manifest.errors.length === 0 && manifest.url.endsWith(Prefix + "manifest.webmanifest"),
    "the manifest is read without errors", manifest.errors.map((e) => e.message).join("; "));
  const installability = await cdp.send("Page.getInstallabilityErrors");
  check(installability.installabilityErrors.length === 0, "the page can be installed",
    installability.installabilityErrors.map((e) => e.errorId).join(", "));
  const firstCaches = await page.evaluate(() => caches.keys());
  const version = fs.readFileSync(path.join(served.folder, "service_worker.js"), "utf8").match(/Version = "(\w+)"/)[1];
  check(firstCaches.length === 1 && firstCaches[0] === "kelvora-" + version, "one cache, named by the version", firstCaches.join(", "));

  const offlineStart = async (what) => {
    await stopServer();
    const started = Date.now();
    await page.reload({ waitUntil: "load" });
    const ok = await page.waitForFunction(() => window.kelvora && window.kelvora.firstFrameAt !== null, { timeout: 20000 })
      .then(() => true, () => false);
    const title = ok && (await count(page, 0, 0, 640, 480, 0)) < 640 * 480;
    check(ok && title, `${what}: the title shows with the network cut`, `${Date.now() - started} ms to the first frame`);
    // The records menu's own program, fetched only when the menu is used, is in the offline copy.
    const exported = ok ? await page.evaluate(async () => {
      const folder = "/home/web_user/.local/share/kelvora/players/offline-pupil/";
      Module.FS.mkdirTree(folder);
      Module.FS.writeFile(folder + "name.txt", "Offline Pupil\n");
      Module.FS.writeFile(folder + "player-id", "0123456789abcdef\n");
      Module.FS.writeFile(folder + "history.log", "");
      const done = await window.kelvoraRecords.exportAnswers("Offline Pupil");
      return done.bytes && new TextDecoder().decode(done.bytes).includes("Offline Pupil") ? "" : done.said.join("; ") || "no export";
    }) : "no page";
    check(exported === "", `${what}: the records menu exports a player's answers with the network cut`, exported);
    await startServer();
  };
  await offlineStart("the first version");

  // A second build: one file changed, its service worker made again with the new content's hash.
  const second = fs.mkdtempSync(path.join(os.tmpdir(), "kelvora-site-"));
  fs.cpSync(served.folder, second, { recursive: true });
  fs.appendFileSync(path.join(second, "index.html"), "<!-- the second version -->\n");
  const newVersion = execFileSync(path.join(source, "scripts/web-service-worker"), [second], { encoding: "utf8" }).trim();
  check(newVersion !== version, "a change makes a new version", `${version} then ${newVersion}`);
  served.folder = second;
  await page.reload({ waitUntil: "load" });
  await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r && r.update()));
  const replaced = await page.waitForFunction((name) => caches.keys().then((keys) => keys.length === 1 && keys[0] === name),
    { timeout: 60000, polling: 200 }, "kelvora-" + newVersion).then(() => true, () => false);
  check(replaced, "the new version's cache takes the old one's place", (await page.evaluate(() => caches.keys())).join(", "));
  const whole = await page.evaluate((name) => caches.open(name).then((c) => c.keys()).then((keys) => keys.length), "kelvora-" + newVersion);
  const listed = JSON.parse(fs.readFileSync(path.join(second, "service_worker.js"), "utf8").match(/const Files = (\[.*\]);/)[1]).length;
  check(whole === listed, "the new cache holds every file of its version", `${whole} of ${listed}`);
  await offlineStart("the second version");
  const marked = await page.evaluate(() => new XMLSerializer().serializeToString(document).includes("the second version"));
  check(marked, "offline, the page is the new version's");
  await page.close();
}

await browser.close();
await stopServer();
fs.rmSync(profile, { recursive: true, force: true });
console.log(failed ? `touch test: ${failed} failed` : "touch test: all passed");
process.exit(failed ? 1 : 0);
