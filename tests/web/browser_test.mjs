// The web build in a real browser: headless Chromium, driven by puppeteer-core, loads the page
// from a plain static server on 127.0.0.1 and plays the route of tests/web/route.txt with real
// key presses, one frame at a time. Every shot of the canvas must equal the frame the desktop
// build shows at the same point (written by web_route_frames), and the golden shots the pictures
// in tests/game/golden/. Then, running freely: the first frame's time, the frame rate, the main
// thread's load, what the page downloads, sound after the first key, the screenshot download;
// and a copy of the site with data files taken away plays as the desktop does without them.
//
//   node browser_test.mjs SITE_FOLDER EXPECTED_FOLDER(web_route_frames output) [REPORT.json]
//   env: KELVORA_CHROMIUM (the browser; else chromium on the PATH), KELVORA_ROUTE_FRAMES (the
//   web_route_frames program, for the copy without data), KELVORA_SCREENSHOT (a PNG to write)
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, "../..");
const [siteArg, expectedArg, reportArg] = process.argv.slice(2);
if (!siteArg || !expectedArg) {
  console.error("usage: node browser_test.mjs SITE_FOLDER EXPECTED_FOLDER [REPORT.json]");
  process.exit(2);
}
const site = path.resolve(siteArg);
const expected = path.resolve(expectedArg);
const W = 640, H = 480;

let passed = 0, failed = 0;
const report = {};
function check(ok, what, detail = "") {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ": " + detail : ""}`);
  return ok;
}

// ---- a plain static server: files as they are, gzip when the browser asks for it (or brotli,
// when the server is made with it and the browser asks), compressed as the web package's copies
// are (zopfli's gzip, brotli's best) ----
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".txt": "text/plain",
  ".bmp": "image/bmp", ".mp3": "audio/mpeg", ".ogg": "audio/ogg", ".mid": "audio/midi" };
const packed = new Map();  // compressed bodies by encoding and file: brotli's best is slow
function compressed(file, encoding, body = fs.readFileSync(file)) {
  const key = `${encoding} ${file} ${fs.statSync(file).mtimeMs}`;
  if (!packed.has(key))
    packed.set(key, encoding === "br"
      ? zlib.brotliCompressSync(body, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } })
      : execFileSync("zopfli", ["-c", file], { maxBuffer: 1 << 26 }));
  return packed.get(key);
}
// Every file of the folder compressed ahead, so that no request waits for the server.
function compressAll(folder, encoding) {
  for (const entry of fs.readdirSync(folder, { withFileTypes: true, recursive: true }))
    if (entry.isFile()) compressed(path.join(entry.parentPath ?? entry.path, entry.name), encoding);
}
function serve(folder, { brotli = false } = {}) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://127.0.0.1");
    const file = path.join(folder, decodeURIComponent(url.pathname === "/" ? "/index.html" : url.pathname));
    if (!file.startsWith(folder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404, { "Content-Type": "text/plain" });
      response.end("not found");
      return;
    }
    let body = fs.readFileSync(file);
    const headers = { "Content-Type": types[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-store" };
    const accepted = request.headers["accept-encoding"] || "";
    const encoding = brotli && /\bbr\b/.test(accepted) ? "br" : /\bgzip\b/.test(accepted) ? "gzip" : null;
    if (encoding) {
      body = compressed(file, encoding, body);
      headers["Content-Encoding"] = encoding;
    }
    headers["Content-Length"] = body.length;
    response.writeHead(200, headers);
    response.end(body);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// ---- PNG (8-bit RGB or RGBA, no interlace) to RGBA bytes, for the golden pictures ----
function decodePng(bytes) {
  let at = 8, width = 0, height = 0, channels = 0;
  const packed = [];
  while (at + 12 <= bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString("latin1", at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0 || (data[9] !== 2 && data[9] !== 6)) throw new Error("unsupported PNG");
      channels = data[9] === 2 ? 3 : 4;
    } else if (type === "IDAT") packed.push(data);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(packed));
  const stride = width * channels, out = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride), row = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? row[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const e = a + b - c, pa = Math.abs(e - a), pb = Math.abs(e - b), pc = Math.abs(e - c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = (line[i] + p) & 255;
    }
    for (let x = 0; x < width; x++) {
      const o = (y * width + x) * 4;
      out[o] = row[x * channels];
      out[o + 1] = row[x * channels + 1];
      out[o + 2] = row[x * channels + 2];
      out[o + 3] = channels === 4 ? row[x * channels + 3] : 255;
    }
    [previous, row] = [row, previous];
  }
  return out;
}

// Where two frames differ, in words. Colours only: no host shows a frame's alpha byte (the
// font's tint leaves it clear in text, and the golden pictures keep that).
function difference(a, b) {
  let count = 0, left = W, top = H, right = -1, bottom = -1;
  for (let i = 0; i < W * H; i++) {
    const o = i * 4;
    if (a[o] !== b[o] || a[o + 1] !== b[o + 1] || a[o + 2] !== b[o + 2]) {
      count++;
      const x = i % W, y = (i / W) | 0;
      left = Math.min(left, x), right = Math.max(right, x), top = Math.min(top, y), bottom = Math.max(bottom, y);
    }
  }
  return count === 0 ? "" : `${count} pixels differ within (${left}, ${top})-(${right}, ${bottom})`;
}

// ---- the route ----
function readRoute() {
  const steps = [];
  let seed = 1;
  for (const line of fs.readFileSync(path.join(here, "route.txt"), "utf8").split("\n")) {
    if (!line.trim() || line.startsWith("#")) continue;
    const [frame, action, argument, y] = line.trim().split(/\s+/);
    if (action === "seed") seed = Number(argument);
    else steps.push({ frame: Number(frame), action, argument, y: y === undefined ? undefined : Number(y) });
  }
  steps.sort((a, b) => a.frame - b.frame);
  return { seed, steps };
}

// ---- the browser ----
function findChromium() {
  if (process.env.KELVORA_CHROMIUM) return process.env.KELVORA_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    for (const folder of (process.env.PATH || "").split(":")) {
      const candidate = path.join(folder, name);
      if (folder && fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error("no Chromium found: install chromium or set KELVORA_CHROMIUM");
}

const profile = fs.mkdtempSync(path.join(os.tmpdir(), "kelvora-chromium-"));
const downloads = fs.mkdtempSync(path.join(os.tmpdir(), "kelvora-downloads-"));
const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`, "--window-size=1300,1000",
  // English, whatever the machine's locale: the route's frames are the English game's.
  "--lang=en-US", "--accept-lang=en-US"];
if (process.getuid?.() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, ignoreDefaultArgs: true,
  defaultViewport: { width: 1300, height: 1000 } });
report.browser = await browser.version();
console.log(`browser: ${report.browser}`);

// A page with its console errors gathered; allowed(message) may let some through.
async function openPage(url, allowed = () => false) {
  const page = await browser.newPage();
  const errors = [];
  page.on("console", (message) => {
    if (message.type() === "error" && !allowed(message)) errors.push(`${message.text()} (${message.location()?.url || ""})`);
  });
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => window.kelvora && window.kelvora.firstFrameAt !== null, { timeout: 20000 });
  return { page, errors };
}

const canvasPixels = (page) => page.evaluate(() => {
  const canvas = document.getElementById("screen");
  const data = canvas.getContext("2d").getImageData(0, 0, 640, 480).data;
  let text = "";
  for (let i = 0; i < data.length; i += 32768) text += String.fromCharCode.apply(null, data.subarray(i, i + 32768));
  return btoa(text);
}).then((text) => Buffer.from(text, "base64"));

// Lets the stepped game run to the end of the given frame and waits until it holds there.
async function runTo(page, frame) {
  await page.evaluate((f) => { window.kelvora.runTo = f; }, frame);
  await page.waitForFunction((f) => window.kelvora.holding && window.kelvora.frames === f, { timeout: 30000 }, frame);
}

// Plays the route; each shot is compared with the desktop's frame in the given folder.
async function playRoute(page, frames, steps, { goldens = true, onStep = async () => {} } = {}) {
  for (const step of steps) {
    await runTo(page, step.frame);
    if (step.action === "tap") await page.keyboard.press(step.argument);
    else if (step.action === "press") await page.keyboard.down(step.argument);
    else if (step.action === "release") await page.keyboard.up(step.argument);
    else if (step.action === "point" || step.action === "click") {
      // The middle of the frame pixel, wherever the page has put and scaled the canvas.
      const box = await page.evaluate(() => {
        const r = document.getElementById("screen").getBoundingClientRect();
        return { left: r.left, top: r.top, width: r.width, height: r.height };
      });
      if (step.argument === "out") await page.mouse.move(box.left / 2, box.top / 2);
      else {
        await page.mouse.move(box.left + (Number(step.argument) + 0.5) * box.width / W, box.top + (step.y + 0.5) * box.height / H);
        if (step.action === "click") {
          await page.mouse.down();
          await page.mouse.up();
        }
      }
    } else {
      const shown = await canvasPixels(page);
      const desktop = fs.readFileSync(path.join(frames, `${step.argument}.rgba`));
      check(difference(shown, desktop) === "", `frame ${step.frame} "${step.argument}" is the desktop's`, difference(shown, desktop));
      if (step.action === "golden" && goldens) {
        const golden = decodePng(fs.readFileSync(path.join(source, "tests/game/golden", `${step.argument}.png`)));
        check(difference(shown, golden) === "", `frame ${step.frame} "${step.argument}" is the golden picture`, difference(shown, golden));
      }
    }
    await onStep(step);
  }
}

const { seed, steps } = readRoute();
const desktopSeed = fs.readFileSync(path.join(expected, "seed.txt"), "utf8").trim();
const server = await serve(site);
const base = `http://127.0.0.1:${server.address().port}/`;

// ---- the first visit on a slow network: the first title frame, and what a whole game downloads ----
// Chromium's network emulation (1.6 Mbit/s down, 150 ms latency, nothing cached). The figures are
// printed beside their goals; a miss is reported, not failed, in the tests (it depends on the
// machine and the network model), and fails the run with KELVORA_GOALS=strict (scripts/measure --web).
const goals = [];
const goalsMissed = () => process.env.KELVORA_GOALS === "strict" && goals.some((g) => g.met === false);
function goal(figure, measured, target, met) {
  goals.push({ figure, measured, target, met });
}
function printGoals() {
  console.log(`${"figure".padEnd(44)} ${"measured".padEnd(14)} ${"goal".padEnd(14)} mark`);
  for (const g of goals) console.log(`${g.figure.padEnd(44)} ${g.measured.padEnd(14)} ${g.target.padEnd(14)} ${g.met === null ? "" : g.met ? "pass" : "MISS"}`);
}
async function firstVisit(url, how) {
  const page = await browser.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
  await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 150,
    downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
  const started = Date.now();
  await page.goto(url, { waitUntil: "domcontentloaded" });
  await page.waitForFunction(() => window.kelvora && window.kelvora.firstFrameAt !== null, { timeout: 60000, polling: 20 });
  const first = await page.evaluate(() => window.kelvora.firstFrameAt);
  // Then everything a whole game uses, as it streams in.
  await page.waitForFunction(() => window.kelvora.streamed === undefined || window.kelvora.streamed,
    { timeout: 60000, polling: 100 });
  const { bytes, programIn } = await page.evaluate(() => {
    const entries = [performance.getEntriesByType("navigation")[0], ...performance.getEntriesByType("resource")];
    const program = entries.find((entry) => entry.name.endsWith("/kelvora.wasm"));
    return { bytes: entries.reduce((sum, entry) => sum + entry.transferSize, 0), programIn: program ? program.responseEnd : null };
  });
  // When the game's program had come in, to tell the download's share from the start's.
  report[`slow_network_${how}`] = { first_title_frame_ms: Math.round(first), program_in_ms: Math.round(programIn),
    all_files_ms: Date.now() - started, bytes };
  console.log(`first visit, ${how}: the program in at ${(programIn / 1000).toFixed(2)} s, the first title frame at ${(first / 1000).toFixed(2)} s`);
  goal(`slow network, ${how}: first title frame`, `${(first / 1000).toFixed(2)} s`, "<= 2 s", first <= 2000);
  goal(`  a whole game's files, ${how}`, `${(bytes / 1024).toFixed(0)} kB`, "< 600 kB", bytes < 600 * 1024);
  await page.close();
}
{
  compressAll(site, "gzip");
  await firstVisit(base, "gzip");
  compressAll(site, "br");
  const brotliServer = await serve(site, { brotli: true });
  await firstVisit(`http://127.0.0.1:${brotliServer.address().port}/`, "brotli");
  brotliServer.close();
  // KELVORA_FIRST_VISIT_ONLY: these figures alone, to compare two builds quickly.
  if (process.env.KELVORA_FIRST_VISIT_ONLY) {
    await browser.close();
    server.close();
    printGoals();
    process.exit(goalsMissed() ? 1 : 0);
  }
}

// ---- 1. the route, stepped, with the desktop's seed ----
{
  const { page, errors } = await openPage(`${base}?step&seed=${desktopSeed}`);
  const cdp = await page.createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  let before = null;
  await playRoute(page, expected, steps, {
    onStep: async (step) => {
      if (before === null) before = await page.evaluate(() => ({ context: window.kelvora.audio.context !== null }));
    },
  });
  check(before && before.context === false, "no sound is started before the first key");
  const audio = await page.evaluate(async () => {
    const a = window.kelvora.audio;
    for (let i = 0; i < 100 && a.buffers.slice(1).some((b) => b === null) && a.failed.length === 0; i++)
      await new Promise((r) => setTimeout(r, 50));
    const song = a.buffers.find((b) => b && b.duration > 10);
    let seam = null, steps = null;
    if (song) {
      const x = song.getChannelData(0), n = x.length, d = [];
      for (let i = 1; i < n; i += 97) d.push(Math.abs(x[i] - x[i - 1]));
      d.sort((p, q) => p - q);
      seam = Math.abs(x[0] - x[n - 1]);
      steps = { median: d[d.length >> 1], p99: d[Math.floor(d.length * 0.99)] };
    }
    return { state: a.context && a.context.state, decoded: a.buffers.filter((b) => b).length, failed: a.failed,
      songFrames: song ? song.length : 0, songRate: song ? song.sampleRate : 0, seam, steps,
      playing: a.songSource !== null };
  });
  const loopFrames = Number(fs.readFileSync(path.join(site, "..", "tune-loop-frames.txt"), "utf8"));
  // The rate the turn was rendered at; the browser decodes it at its own.
  const ratePath = path.join(site, "..", "tune-loop-rate.txt");
  const loopRate = fs.existsSync(ratePath) ? Number(fs.readFileSync(ratePath, "utf8")) : 44100;
  check(audio.state === "running" || audio.state === "suspended", "a sound context after the first key", String(audio.state));
  report.audio_state = audio.state;
  check(audio.decoded === 9 && audio.failed.length === 0, "the browser decoded the 8 effects and the song", `${audio.decoded} decoded, failed: ${audio.failed}`);
  check(audio.songFrames * loopRate === loopFrames * audio.songRate, "the song decodes to one whole turn of the tune, no padding",
    `${audio.songFrames} frames at ${audio.songRate} Hz, the tune is ${loopFrames} at ${loopRate} Hz`);
  check(audio.seam !== null && audio.seam <= audio.steps.p99, "the song's end runs on into its start",
    `jump ${audio.seam?.toFixed(4)}, neighbouring samples: median ${audio.steps?.median.toFixed(4)}, 99th percentile ${audio.steps?.p99.toFixed(4)}`);
  check(audio.playing, "the title music plays");
  report.song = { frames: audio.songFrames, rate: audio.songRate, seam: audio.seam, neighbour_steps: audio.steps };
  // The "s" on the play screen: a download of screen.bmp with the frame shown then.
  const offered = await page.evaluate(() => window.kelvora.downloads);
  let saved = null;
  for (let i = 0; i < 50 && !saved; i++) {
    if (fs.existsSync(path.join(downloads, "screen.bmp"))) saved = fs.readFileSync(path.join(downloads, "screen.bmp"));
    else await new Promise((r) => setTimeout(r, 100));
  }
  check(offered.length === 1 && offered[0].name === "screen.bmp", "\"s\" offered screen.bmp", JSON.stringify(offered));
  check(saved && saved.toString("latin1", 0, 2) === "BM" && saved.readInt32LE(18) === W && Math.abs(saved.readInt32LE(22)) === H,
    "the download is a 640 x 480 BMP", saved ? `${saved.length} bytes` : "nothing saved");
  check(errors.length === 0, "no errors in the browser's console", errors.join("; "));
  await page.close();
}

// ---- 1b. the browser's languages choose the game's: a Ukrainian browser shows the Ukrainian title ----
{
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(navigator, "languages", { get: () => ["sv-SE", "uk-UA", "en-US"] });
    Object.defineProperty(navigator, "language", { get: () => "sv-SE" });
  });
  await page.goto(`${base}?step&seed=${desktopSeed}`, { waitUntil: "load" });
  await page.waitForFunction(() => window.kelvora && window.kelvora.firstFrameAt !== null, { timeout: 20000 });
  await runTo(page, 200);
  const shown = await canvasPixels(page);
  const golden = decodePng(fs.readFileSync(path.join(source, "tests/game/golden", "title_menu_uk.png")));
  check(difference(shown, golden) === "", "a browser asking for Swedish, then Ukrainian, shows the Ukrainian title",
    difference(shown, golden));
  await page.close();
}

// ---- 1c. the buttons beside the frame do what their keys do: How to play (F1) from the title ----
{
  const { page, errors } = await openPage(`${base}?step&seed=${desktopSeed}`);
  await runTo(page, 200);
  const labels = await page.$$eval("#keys button", (buttons) => buttons.map((b) => b.dataset.code));
  check(JSON.stringify(labels) === JSON.stringify(["KeyP", "KeyG", "F1", "KeyM"]),
    "the buttons beside the frame are Practice, Guided play, How to play and Sound", JSON.stringify(labels));
  await page.click('#keys button[data-code="F1"]');
  await runTo(page, 206);
  const shown = await canvasPixels(page);
  const golden = decodePng(fs.readFileSync(path.join(source, "tests/game/golden", "how_to_play_1.png")));
  check(difference(shown, golden) === "", "the How to play button opens How to play", difference(shown, golden));
  check(errors.length === 0, "no console errors with the buttons", errors.join("; "));
  await page.close();
}

// The load of a page over ms milliseconds: frames a second (as frames() counts them), the share
// of the time its main thread was busy, and the share of a core that all of Chromium's processes
// (the browser, its renderers, GPU and helpers) took meanwhile, from /proc (null without it). A
// process that ends meanwhile (a closed page's) leaves its time out; one that starts counts whole.
function chromiumTicks() {
  const root = browser.process()?.pid;
  if (!root || !fs.existsSync("/proc")) return null;
  const parents = new Map(), ticks = new Map();
  for (const name of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parents.set(Number(name), Number(fields[1]));
      ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
    } catch (e) {}
  }
  const chromium = new Map();
  for (const [pid, t] of ticks) {
    for (let p = pid; p > 1; p = parents.get(p) ?? 1) if (p === root) { chromium.set(pid, t); break; }
  }
  return chromium;
}
function ticksBetween(before, after) {
  let sum = 0;
  for (const [pid, t] of after) sum += t - (before.get(pid) ?? 0);
  return sum;
}
async function windowLoad(page, frames, ms) {
  const cdp = await page.createCDPSession();
  await cdp.send("Performance.enable");
  const metric = (all, name) => all.metrics.find((m) => m.name === name).value;
  const ticksBefore = chromiumTicks();
  const a = await cdp.send("Performance.getMetrics");
  const f0 = await frames();
  const t0 = performance.now();
  await new Promise((r) => setTimeout(r, ms));
  const b = await cdp.send("Performance.getMetrics");
  const f1 = await frames();
  const ticksAfter = chromiumTicks();
  const seconds = (performance.now() - t0) / 1000;
  await cdp.detach();
  const hz = ticksBefore === null ? 0 : Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }));
  return { fps: (f1 - f0) / seconds, busy: (metric(b, "TaskDuration") - metric(a, "TaskDuration")) / seconds,
    chromium: ticksBefore === null || ticksAfter === null ? null : ticksBetween(ticksBefore, ticksAfter) / hz / seconds };
}
// Of a screen that changes every frame, each figure is the median of three windows of a third of
// the time: a burst of other work on the machine spoils one window, not the figure. (A waiting
// screen's work comes in rare bursts, the saving of the settings every two seconds among them:
// its figure is the one window.)
async function pageLoad(page, frames, ms, count = 3) {
  const windows = [];
  for (let i = 0; i < count; i++) windows.push(await windowLoad(page, frames, ms / count));
  const median = (key) => windows.map((w) => w[key]).sort((x, y) => x - y)[count >> 1];
  return { fps: median("fps"), busy: median("busy"), chromium: windows[0].chromium === null ? null : median("chromium") };
}
let titleCanvas = { width: 640, height: 480 };  // the frame's size on the page, as section 2 finds it

// ---- 2. running freely: first frame, pace, load, downloads ----
{
  const { page, errors } = await openPage(base);
  const timing = await page.evaluate(() => ({ first: window.kelvora.firstFrameAt }));
  report.first_title_frame_ms = Math.round(timing.first);
  check(timing.first < 1000, "the first title frame shows within 1 s of navigation", `${timing.first.toFixed(0)} ms`);
  // The title's own cost, once the files that stream in after the start have come and the sounds
  // are decoded: fetching and decoding them is the start's work, over in a moment here.
  await page.waitForFunction(() => {
    const k = window.kelvora;
    return k.streamed !== false && k.audio.buffers.filter((b) => b === null).length <= k.audio.failed.length;
  }, { timeout: 20000, polling: 50 }).catch(() => {});
  await new Promise((r) => setTimeout(r, 500));
  const frames = () => page.evaluate(() => window.kelvora.frames);
  const measure = (ms, count) => pageLoad(page, frames, ms, count);
  titleCanvas = await page.evaluate(() => {
    const r = document.getElementById("screen").getBoundingClientRect();
    return { width: r.width, height: r.height };
  });
  const title = await measure(6000);
  if (title.chromium !== null) {
    report.title_chromium_cpu = +(title.chromium * 100).toFixed(1);
    goal("all of Chromium's processes on the title", `${(title.chromium * 100).toFixed(1)} %`, "<= 15 %", title.chromium <= 0.15);
  }
  report.title_fps = +title.fps.toFixed(1);
  report.title_main_thread_busy = +(title.busy * 100).toFixed(1);
  goal("main thread busy on the title", `${(title.busy * 100).toFixed(1)} %`, "<= 5 %", title.busy <= 0.05);
  check(title.fps > 75 && title.fps < 105, "the title runs at the game's pace", `${title.fps.toFixed(1)} frames a second, main thread busy ${(title.busy * 100).toFixed(1)}%`);
  // A screen that waits for a key: the Dice Roll page of a new Easy game.
  await page.keyboard.press("Enter");
  for (const wait of [600, 600]) {
    await new Promise((r) => setTimeout(r, wait));
    await page.keyboard.press("Space");
  }
  await new Promise((r) => setTimeout(r, 500));
  const waiting = await measure(3000, 1);
  report.waiting_fps = +waiting.fps.toFixed(1);
  report.waiting_main_thread_busy = +(waiting.busy * 100).toFixed(1);
  goal("main thread busy waiting for a key", `${(waiting.busy * 100).toFixed(1)} %`, "<= 1 %", waiting.busy <= 0.01);
  check(waiting.busy < 0.15, "waiting on a screen, the page's main thread is mostly idle",
    `${waiting.fps.toFixed(1)} frames a second, busy ${(waiting.busy * 100).toFixed(1)}%`);
  // The game sleeps there until input comes; the pointer moving over the page wakes it at once.
  const asleep = await page.evaluate(() => window.kelvora.frames);
  const box = await page.evaluate(() => {
    const r = document.getElementById("screen").getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
  await page.mouse.move(box.x, box.y);
  await page.mouse.move(box.x + 5, box.y + 5);
  await new Promise((r) => setTimeout(r, 300));
  const woken = await page.evaluate(() => window.kelvora.frames);
  check(woken > asleep, "a screen waiting for input runs its frames again when the pointer moves",
    `${woken - asleep} frames in the 0.3 s after the move`);
  if (process.env.KELVORA_SCREENSHOT) {
    await page.setViewport({ width: 1360, height: 1000 });
    await new Promise((r) => setTimeout(r, 300));
    await page.screenshot({ path: process.env.KELVORA_SCREENSHOT });
  }
  const sizes = await page.evaluate(() => {
    const all = [performance.getEntriesByType("navigation")[0], ...performance.getEntriesByType("resource")];
    const by = { page: 0, js: 0, wasm: 0, data: 0, music: 0 };
    for (const entry of all) {
      const name = new URL(entry.name).pathname;
      const kind = name.endsWith(".wasm") ? "wasm" : name.endsWith(".js") ? "js" : name.endsWith(".ogg") ? "music"
        : name.startsWith("/data/") || name.endsWith(".txt") ? "data" : "page";
      by[kind] += entry.transferSize;
    }
    return by;
  });
  const total = Object.values(sizes).reduce((a, b) => a + b, 0);
  report.download_bytes = { ...sizes, total };
  check(total < 3 * 1024 * 1024, "everything the page downloads (compressed) is under 3 MB",
    Object.entries(sizes).map(([k, v]) => `${k} ${(v / 1024).toFixed(0)} kB`).join(", ") + `, total ${(total / 1024).toFixed(0)} kB`);
  check(errors.length === 0, "no errors in the console while running freely", errors.join("; "));
  await page.close();
}

// ---- 2b. the browser's own floor: a bare page whose only content is a 640 x 480 canvas as the
// game's page makes it and shows it (as large, as scaled), with a few hundred scattered pixels
// changed and put on it at the game's pace. What Chromium takes for that here is what any game
// drawn into such a canvas costs; the title's figures above are to be read against it. Then the
// same with the game's song looping beside it, as the title plays it. ----
{
  const page = await browser.newPage();
  await page.goto(`${base}files.txt`);  // the site's origin, for the song
  await page.setContent(`<!doctype html><html><body style="margin:0;background:#000;display:flex;align-items:center;
    justify-content:center;height:100vh"><canvas id="screen" width="640" height="480" style="width:${titleCanvas.width}px;
    height:${titleCanvas.height}px;image-rendering:pixelated"></canvas><script>
    const context = document.getElementById("screen").getContext("2d", { desynchronized: true });
    const image = context.createImageData(640, 480), pixels = new Uint32Array(image.data.buffer);
    pixels.fill(0xff000000);
    context.putImageData(image, 0, 0);
    window.floorFrames = 0;
    const flakes = Array.from({ length: 150 }, (_, i) => [(i * 97) % 640, (i * 53) % 480]);
    (function frame() {
      window.floorFrames++;
      for (const flake of flakes) {
        pixels[flake[1] * 640 + flake[0]] = 0xff000000;
        flake[1] = (flake[1] + 1) % 480;
        pixels[flake[1] * 640 + flake[0]] = 0xffffffff;
      }
      context.putImageData(image, 0, 0, 0, 0, 640, 480);
      setTimeout(frame, 10);
    })();
  </script></body></html>`);
  await new Promise((r) => setTimeout(r, 1000));
  const floor = await pageLoad(page, () => page.evaluate(() => window.floorFrames), 6000);
  report.floor = { fps: +floor.fps.toFixed(1), main_thread_busy: +(floor.busy * 100).toFixed(1),
    chromium_cpu: floor.chromium === null ? null : +(floor.chromium * 100).toFixed(1) };
  if (floor.chromium !== null)
    goal("  the floor: a bare page's canvas alike", `${(floor.chromium * 100).toFixed(1)} %`, "", null);
  goal("  the floor's main thread", `${(floor.busy * 100).toFixed(1)} %`, "", null);
  console.log(`floor: a bare ${titleCanvas.width} x ${titleCanvas.height} canvas changed at ${floor.fps.toFixed(1)} frames a second: ` +
    `main thread ${(floor.busy * 100).toFixed(1)} %, all of Chromium ${floor.chromium === null ? "?" : (floor.chromium * 100).toFixed(1)} %`);
  await page.mouse.click(10, 10);  // a gesture, so that the page may play sound
  const songState = await page.evaluate(async () => {
    const audio = new AudioContext();
    const song = await audio.decodeAudioData(await (await fetch("data/music/tune.ogg")).arrayBuffer());
    const source = audio.createBufferSource(), gain = audio.createGain();
    source.buffer = song;
    source.loop = true;
    source.connect(gain).connect(audio.destination);
    source.start();
    await audio.resume();
    return audio.state;
  });
  await new Promise((r) => setTimeout(r, 1000));
  const withSong = await pageLoad(page, () => page.evaluate(() => window.floorFrames), 6000);
  report.floor.with_song = { audio_state: songState, main_thread_busy: +(withSong.busy * 100).toFixed(1),
    chromium_cpu: withSong.chromium === null ? null : +(withSong.chromium * 100).toFixed(1) };
  if (withSong.chromium !== null)
    goal("  the floor with the song playing", `${(withSong.chromium * 100).toFixed(1)} %`, "", null);
  console.log(`floor with the song (${songState}): main thread ${(withSong.busy * 100).toFixed(1)} %, ` +
    `all of Chromium ${withSong.chromium === null ? "?" : (withSong.chromium * 100).toFixed(1)} %`);
  await page.close();
}

// ---- 3. the settings are kept in the browser's storage: music switched off stays off ----
{
  const { page, errors } = await openPage(base);
  const settings = "/home/web_user/.config/kelvora/settings.toml";
  const before = await page.evaluate((p) => window.kelvora.fileText(p), settings);
  await page.keyboard.press("Enter");
  const playing = await page.waitForFunction(() => window.kelvora.audio.songSource !== null, { timeout: 5000 })
    .then(() => true, () => false);
  // Past the story and the roll's pages (how many depends on the roll) to the map, where M works.
  const musicOff = (p) => /music\s*=\s*false/.test(window.kelvora.fileText(p) || "");
  for (let i = 0; i < 6 && !(await page.evaluate(musicOff, settings)); i++) {
    await new Promise((r) => setTimeout(r, 400));
    await page.keyboard.press("Space");
    await new Promise((r) => setTimeout(r, 300));
    await page.keyboard.press("KeyM");
    await new Promise((r) => setTimeout(r, 300));
  }
  const saves = await page.evaluate(() => window.kelvora.saves);
  await page.waitForFunction((n) => window.kelvora.saves > n && !window.kelvora.saving, { timeout: 5000 }, saves).catch(() => {});
  await page.reload({ waitUntil: "load" });
  await page.waitForFunction(() => window.kelvora && window.kelvora.firstFrameAt !== null, { timeout: 20000 });
  const after = await page.evaluate((p) => window.kelvora.fileText(p), settings);
  await page.keyboard.press("ArrowDown");
  await new Promise((r) => setTimeout(r, 500));
  const silent = await page.evaluate(() => window.kelvora.audio.context !== null && window.kelvora.audio.songSource === null);
  check(before === null && playing, "a first visit has no settings and plays the music");
  check(after !== null && /music\s*=\s*false/.test(after) && silent, "after a reload the music stays off, as set with M",
    after === null ? "no settings after the reload" : after.replace(/\n/g, " "));
  // A new player on the Practice page: their folder is kept too.
  const players = "/home/web_user/.local/share/kelvora/players";
  const pause = (ms) => new Promise((r) => setTimeout(r, ms));
  await page.keyboard.press("KeyP");
  await pause(400);
  await page.keyboard.press("Enter");   // Player: ...
  await pause(400);
  await page.keyboard.press("Enter");   // New player...
  await pause(400);
  await page.keyboard.type("Ada");
  await pause(200);
  await page.keyboard.press("Enter");
  await page.waitForFunction((p) => (window.kelvora.folderNames(p) || []).length > 0, { timeout: 5000 }, players).catch(() => {});
  const made = await page.evaluate((p) => window.kelvora.folderNames(p), players);
  // The player is kept as the last one once the game has taken the name; then a save asked for
  // now covers it, even with the timer's save on its way.
  await page.waitForFunction((p) => /Ada/.test(window.kelvora.fileText(p) || ""), { timeout: 5000 }, settings).catch(() => {});
  await page.evaluate(() => new Promise((done) => window.kelvora.save(done)));
  await page.reload({ waitUntil: "load" });
  await page.waitForFunction(() => window.kelvora && window.kelvora.firstFrameAt !== null, { timeout: 20000 });
  const kept = await page.evaluate((p) => window.kelvora.folderNames(p), players);
  const remembered = await page.evaluate((p) => window.kelvora.fileText(p), settings);
  check(made && made.length === 1 && JSON.stringify(kept) === JSON.stringify(made) && /Ada/.test(remembered || ""),
    "a player added on the Practice page is there after a reload, and remembered as the last player",
    `made ${JSON.stringify(made)}, after the reload ${JSON.stringify(kept)}`);
  check(errors.length === 0, "no console errors while the settings are kept", errors.join("; "));
  await page.close();
}

// ---- 4. data taken away: as on the desktop, a light-green square and silence ----
if (process.env.KELVORA_ROUTE_FRAMES) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), "kelvora-site-"));
  const playFrom = fs.mkdtempSync(path.join(os.tmpdir(), "kelvora-home-"));
  fs.cpSync(site, copy, { recursive: true });
  const removed = ["gfx/logo.bmp", "snd/0.mp3", "music/tune.mid"];
  for (const name of removed) fs.rmSync(path.join(copy, "data", name));
  const frames = fs.mkdtempSync(path.join(os.tmpdir(), "kelvora-frames-"));
  const title = steps.filter((s) => s.frame <= 300);
  fs.writeFileSync(path.join(frames, "route.txt"), `0 seed ${seed}\n` +
    title.map((s) => `${s.frame} ${s.action} ${s.argument || ""} ${s.y === undefined ? "" : s.y}`).join("\n") + "\n");
  fs.cpSync(path.join(copy, "data"), path.join(playFrom, "kelvora"), { recursive: true });
  execFileSync(process.env.KELVORA_ROUTE_FRAMES, [path.join(frames, "route.txt"), frames, path.join(playFrom, "kelvora")]);
  const missingServer = await serve(copy);
  const url = `http://127.0.0.1:${missingServer.address().port}/`;
  const notFound = (message) => /404/.test(message.text()) && removed.some((name) => (message.location()?.url || "").endsWith(name));
  const { page, errors } = await openPage(`${url}?step&seed=${fs.readFileSync(path.join(frames, "seed.txt"), "utf8").trim()}`, notFound);
  await playRoute(page, frames, title, { goldens: false });
  const shown = await canvasPixels(page);
  let green = 0;
  for (let i = 0; i < W * H; i++) if (shown[i * 4] === 0x64 && shown[i * 4 + 1] === 0xff && shown[i * 4 + 2] === 0x64) green++;
  check(green >= 300 * 100, "the missing logo shows as a light-green square", `${green} light-green pixels`);
  const state = await page.evaluate(() => ({ missing: window.kelvora.missing, failed: window.kelvora.audio.failed,
    playing: window.kelvora.audio.songSource !== null }));
  check(state.missing.length === removed.length && state.failed.length === 0 && !state.playing,
    "the missing song and effect are silent, nothing else fails", JSON.stringify(state));
  check(errors.length === 0, "no console errors but the server's 404s for the missing files", errors.join("; "));
  await page.close();
  missingServer.close();
  fs.rmSync(copy, { recursive: true, force: true });
  fs.rmSync(frames, { recursive: true, force: true });
  fs.rmSync(playFrom, { recursive: true, force: true });
}

// ---- 5. composing a play frame: the desktop build and the browser's, in one run ----
if (process.env.KELVORA_COMPOSE_BENCH && fs.existsSync(path.join(site, "..", "bench", "web_compose_bench.js"))) {
  const native = Number(execFileSync(process.env.KELVORA_COMPOSE_BENCH, [path.join(site, "data")], { encoding: "utf8" }).split(" ")[1]);
  const benchServer = await serve(path.resolve(site, ".."));
  const page = await browser.newPage();
  const said = [];
  page.on("console", (message) => said.push(`${message.text()} ${message.location()?.url || ""}`));
  page.on("pageerror", (error) => said.push(String(error)));
  await page.goto(`http://127.0.0.1:${benchServer.address().port}/bench/index.html`, { waitUntil: "load" });
  await page.waitForFunction(() => window.benchResult, { timeout: 60000 }).catch(() => {
    throw new Error(`the compose benchmark gave no result in the browser: ${said.join("; ")}`);
  });
  const wasm = Number((await page.evaluate(() => window.benchResult)).split(" ")[1]);
  report.compose_play_frame_us = { native, wasm, ratio: +(wasm / native).toFixed(2) };
  console.log(`bench: composing a play frame takes ${native} us on the desktop, ${wasm} us in WebAssembly: ${(wasm / native).toFixed(2)} times`);
  await page.close();
  benchServer.close();
}

// ---- 6. a pupil's answers: the browser's export, imported on the desktop, gives its report ----
if (process.env.KELVORA_PROGRAM) {
  const crc = (text) => {
    let c = 0xFFFFFFFF;
    for (const byte of Buffer.from(text)) {
      c ^= byte;
      for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    }
    return ((c ^ 0xFFFFFFFF) >>> 0).toString(16).padStart(8, "0");
  };
  let history = "";
  for (let i = 0; i < 60; i++) {
    const a = 1 + (i % 12), b = 1 + ((i * 7) % 12), right = i % 4 !== 0;
    const body = ["K1", "a", 1764547200000 + i * 61000, "Tables", 1, i % 2, 2, a, b, a * b, right ? a * b : a * b + 1,
      right ? 1 : 0, 2000 + 37 * i].join("\t");
    history += `${body}\t${crc(body)}\n`;
  }
  // The pupil "Web Pupil" with those answers, in the page's file system.
  const placePupil = (page) => page.evaluate((history) => {
    const folder = "/home/web_user/.local/share/kelvora/players/web-pupil/";
    Module.FS.mkdirTree(folder);
    Module.FS.writeFile(folder + "name.txt", "Web Pupil\n");
    Module.FS.writeFile(folder + "player-id", "0123456789abcdef\n");
    Module.FS.writeFile(folder + "history.log", history);
  }, history);
  const { page, errors } = await openPage(base);
  // The commands are a program of their own, fetched only when the menu is used.
  const commandsFetched = () => page.evaluate(() => performance.getEntriesByType("resource")
    .filter((entry) => /kelvora_commands\.(js|wasm)$/.test(entry.name)).length);
  const fetchedBefore = await commandsFetched();
  await placePupil(page);
  const browserSide = await page.evaluate(async () => {
    const records = window.kelvoraRecords;
    const exported = await records.exportAnswers("Web Pupil");
    const made = await records.reportPage("Web Pupil");
    const again = exported.bytes ? await records.importAnswers(exported.bytes) : { status: -1, said: exported.said };
    const menu = document.getElementById("records").getBoundingClientRect();
    return {
      players: records.players(),
      exported: exported.bytes ? Array.from(exported.bytes) : null,
      html: made.html,
      exportSaid: exported.said,
      reportSaid: made.said,
      again: again.status,
      said: again.said,
      menuBottom: menu.bottom,
      frameTop: Module.canvas.getBoundingClientRect().top,
      buttons: Array.from(document.querySelectorAll("#records button[id^=\"records-\"]")).map((b) => b.textContent),
    };
  });
  const fetchedAfter = await commandsFetched();
  check(fetchedBefore === 0 && fetchedAfter === 2, "the records' program is fetched when the menu is used, not with the game",
    `${fetchedBefore} of its files before, ${fetchedAfter} after`);
  check(browserSide.players.includes("Web Pupil"), "the menu lists the browser's players", JSON.stringify(browserSide.players));
  check(JSON.stringify(browserSide.buttons) === JSON.stringify(["Download answers", "Progress report", "Import answers\u2026"]),
    "the menu offers the answers, the report and an import", JSON.stringify(browserSide.buttons));
  check(browserSide.menuBottom <= browserSide.frameTop, "the menu stands outside the frame",
    `menu to ${browserSide.menuBottom}, frame from ${browserSide.frameTop}`);
  check(browserSide.again === 0 && browserSide.said.some((line) => line.includes("0 new record(s) added, 60 already there")),
    "importing the browser's own export adds nothing twice", browserSide.said.join("; "));
  const desk = fs.mkdtempSync(path.join(os.tmpdir(), "kelvora-desk-"));
  const env = { ...process.env, HOME: desk, XDG_DATA_HOME: path.join(desk, "data"), XDG_CONFIG_HOME: path.join(desk, "config") };
  fs.writeFileSync(path.join(desk, "web-pupil.history"), Buffer.from(browserSide.exported || []));
  let desktopPage = "";
  try {
    execFileSync(process.env.KELVORA_PROGRAM, ["--import", path.join(desk, "web-pupil.history"), "--player", "Web Pupil"], { env, stdio: "pipe" });
    execFileSync(process.env.KELVORA_PROGRAM, ["--report", "--player", "Web Pupil", "--out", path.join(desk, "report.html")], { env, stdio: "pipe" });
    desktopPage = fs.readFileSync(path.join(desk, "report.html"), "utf8");
  } catch (error) {
    desktopPage = `the desktop refused: ${error.stderr || error}`;
  }
  check(browserSide.exported !== null, "the browser exports the pupil's answers", browserSide.exportSaid.join("; "));
  check(browserSide.html !== null && browserSide.html.includes("60 answers from"), "the browser makes the pupil's report",
    browserSide.html ? browserSide.html.slice(0, 80) : browserSide.reportSaid.join("; "));
  check(desktopPage === browserSide.html, "the desktop's report of the browser's export is the browser's own report",
    desktopPage === browserSide.html ? "" : desktopPage.slice(0, 200));
  check(errors.length === 0, "no console errors with the pupil's answers", errors.join("; "));
  await page.close();
  // The commands speak the game's language: a German browser's game makes the desktop's German
  // report.
  const german = await browser.newPage();
  const germanErrors = [];
  german.on("pageerror", (error) => germanErrors.push(String(error)));
  await german.evaluateOnNewDocument(() => {
    Object.defineProperty(navigator, "languages", { get: () => ["de-DE"] });
    Object.defineProperty(navigator, "language", { get: () => "de-DE" });
  });
  await german.goto(base, { waitUntil: "load" });
  await german.waitForFunction(() => window.kelvora && window.kelvora.firstFrameAt !== null, { timeout: 20000 });
  await placePupil(german);
  const germanHtml = await german.evaluate(async () => {
    const made = await window.kelvoraRecords.reportPage("Web Pupil");
    return made.html || made.said.join("; ");
  });
  let desktopGerman = "";
  try {
    execFileSync(process.env.KELVORA_PROGRAM, ["--report", "--player", "Web Pupil", "--lang", "de", "--out", path.join(desk, "report.html")],
      { env, stdio: "pipe" });
    desktopGerman = fs.readFileSync(path.join(desk, "report.html"), "utf8");
  } catch (error) {
    desktopGerman = `the desktop refused: ${error.stderr || error}`;
  }
  check(germanHtml === desktopGerman && germanHtml !== browserSide.html,
    "a German browser's report is the desktop's German report",
    germanHtml !== desktopGerman ? germanHtml.slice(0, 200) : germanHtml === browserSide.html ? "both English" : "");
  check(germanErrors.length === 0, "no page errors with the German report", germanErrors.join("; "));
  await german.close();
  fs.rmSync(desk, { recursive: true, force: true });
}

// ---- 7. read aloud: the button switches it on, and a duel's sum is said in words ----
// Stepped with the route's seed and frames, so the invaders stand where the route's "scan" frame
// shows them; the Attack button, then a click on the invader at the frame's cell 10, 7.
{
  const page = await browser.newPage();
  const errors = [];
  page.on("console", (message) => { if (message.type() === "error") errors.push(message.text()); });
  page.on("pageerror", (error) => errors.push(String(error)));
  // Every text handed to the browser's voice, recorded as it is spoken.
  await page.evaluateOnNewDocument(() => {
    window.spokenTexts = [];
    if (!window.speechSynthesis) return;
    const speak = window.speechSynthesis.speak.bind(window.speechSynthesis);
    window.speechSynthesis.speak = (utterance) => {
      window.spokenTexts.push({ text: utterance.text, lang: utterance.lang });
      speak(utterance);
    };
  });
  await page.goto(`${base}?step&seed=${desktopSeed}`, { waitUntil: "load" });
  await page.waitForFunction(() => window.kelvora && window.kelvora.firstFrameAt !== null, { timeout: 20000 });
  const box = await page.evaluate(() => {
    const r = document.getElementById("screen").getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const at = (x, y) => [box.left + (x + 0.5) * box.width / W, box.top + (y + 0.5) * box.height / H];
  const click = async (x, y) => {
    await page.mouse.move(...at(x, y));
    await page.mouse.down();
    await page.mouse.up();
  };
  await runTo(page, 150);
  // The button is enabled once the page has seen the game's first frame.
  await page.waitForSelector("#read-aloud:not([disabled])", { timeout: 5000 });
  const offLabel = await page.evaluate(() => document.getElementById("read-aloud").textContent);
  await page.click("#read-aloud");
  await runTo(page, 152);
  await page.waitForFunction(() => document.getElementById("read-aloud").textContent === "Read aloud: on", { timeout: 2000 })
    .catch(() => {});
  const onLabel = await page.evaluate(() => document.getElementById("read-aloud").textContent);
  // The route's way to the map: Enter, Space, a click, Space, Space.
  await runTo(page, 300);
  await page.keyboard.press("Enter");
  await runTo(page, 360);
  await page.keyboard.press("Space");
  await runTo(page, 410);
  await click(320, 240);
  await runTo(page, 415);
  await page.mouse.move(box.left / 2, box.top / 2);
  await runTo(page, 460);
  await page.keyboard.press("Space");
  await runTo(page, 510);
  await page.keyboard.press("Space");
  await runTo(page, 560);
  await click(370, 368);
  await runTo(page, 570);
  await page.mouse.move(...at(336, 240));
  await runTo(page, 580);
  await click(336, 240);
  await runTo(page, 620);
  const said = await page.evaluate(() => window.spokenTexts);
  const asked = said.find((s) => /^Player Attacks! [a-z -]+ (plus|minus|times|divided by) [a-z -]+\.$/.test(s.text));
  check(offLabel === "Read aloud: off" && onLabel === "Read aloud: on", "the Read aloud button beside the frame switches it on",
    `${offLabel} -> ${onLabel}`);
  check(said.some((s) => s.text.startsWith("Heading home")), "the story's captions are said", JSON.stringify(said.slice(0, 3)));
  check(asked !== undefined && asked.lang === "en", "the page says a duel's sum in words, in the game's language",
    JSON.stringify(said.map((s) => s.text)).slice(0, 400));
  report.spoken_duel = asked ? asked.text : null;
  check(errors.length === 0, "no console errors while reading aloud", errors.join("; "));
  await page.close();
}

await browser.close();
server.close();
fs.rmSync(profile, { recursive: true, force: true });
fs.rmSync(downloads, { recursive: true, force: true });
if (reportArg) fs.writeFileSync(reportArg, JSON.stringify(report, null, 2) + "\n");
console.log(JSON.stringify(report));
printGoals();
console.log(`${passed} passed, ${failed} failed`);
if (goalsMissed()) console.log("a figure missed its goal (KELVORA_GOALS=strict)");
process.exit(failed === 0 && !goalsMissed() ? 0 : 1);
