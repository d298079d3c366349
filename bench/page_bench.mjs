// The page in headless Chromium beside the bare canvas it is measured against
// (bench/floors/timer_floor.html: a 720x400 canvas redrawn 28 times a second from a timer):
// the CPU of all of Chromium's processes over 10 s of a game with no keys and over 10 s of
// the floor, in turns (five rounds) so that both see the same machine, and the median
// ratio, and the same beside the canvas redrawn 70 times a second, as often as the game
// wakes; the time to the first frame that shows the prompt's text over five loads; and the
// bytes a first visit moves, counted at the server, the service worker's included, beside
// the build's own count (build-web/page-bytes.txt). With another build of the page
// (KORVALD_OTHER_PAGE=folder, an older one, say)
// that page takes its turn in every round too. KORVALD_BENCH_ROUNDS sets the rounds, and
// KORVALD_BENCH_LOADS_ONLY skips play for the first prompt alone. Needs the built page
// (build-web/page), the native raster (build/korvald_raster) and tests/web's npm packages:
//   node bench/page_bench.mjs
import fs from "node:fs";
import path from "node:path";
import { launchBrowser, nativeRaster, pageFolder, root, startServer } from "../tests/web/harness.mjs";

const kSeconds = 10;
const kRounds = Number(process.env.KORVALD_BENCH_ROUNDS) || 5;
const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
const pause = (seconds) => new Promise((resolve) => setTimeout(resolve, seconds * 1000));
const ticks = 100;  // of /proc's CPU times a second (USER_HZ)

// The CPU seconds used so far by the process `pid` and every process under it.
function treeSeconds(pid) {
  const children = new Map();
  const own = new Map();
  for (const name of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${name}/stat`, "utf8");
    } catch {
      continue;  // gone meanwhile
    }
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    const parent = Number(fields[1]);
    own.set(Number(name), (Number(fields[11]) + Number(fields[12])) / ticks);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(name));
  }
  let total = 0;
  for (const stack = [pid]; stack.length > 0;) {
    const at = stack.pop();
    total += own.get(at) ?? 0;
    stack.push(...(children.get(at) ?? []));
  }
  return total;
}

async function cpuOf(chromium, url, start) {
  const context = await chromium.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 800, height: 640 });
  await page.goto(url);
  await start(page);
  const pid = chromium.browser.process().pid;
  const before = treeSeconds(pid);
  await pause(kSeconds);
  const used = treeSeconds(pid) - before;
  await context.close();
  return used / kSeconds;
}

const pages = [{ name: "this page", folder: pageFolder }];
if (process.env.KORVALD_OTHER_PAGE) pages.push({ name: "the other page", folder: process.env.KORVALD_OTHER_PAGE });
for (const page of pages) page.server = await startServer(page.folder);
const floors = await startServer(path.join(root, "bench/floors"));
const chromium = await launchBrowser();
try {
  const floored = [];
  const floored70 = [];
  for (const page of pages) {
    page.played = [];
    page.ratios = [];
    page.ratios70 = [];
  }
  const play = async (page) => {
    await page.waitForFunction(() => performance.getEntriesByName("korvald-first-frame").length > 0);
    await pause(0.5);
    for (const key of ["c", " "]) await page.keyboard.press(key === " " ? "Space" : key);
    await pause(4);
    await page.keyboard.press("2");
    await pause(2);
  };
  for (let round = 0; round < (process.env.KORVALD_BENCH_LOADS_ONLY ? 0 : kRounds); ++round) {
    const floor = await cpuOf(chromium, floors.url + "timer_floor.html?hz=28&mode=rect",
                              () => pause(1));
    floored.push(floor);
    // The same canvas redrawn as often as the game wakes, at every VGA frame.
    const floor70 = await cpuOf(chromium, floors.url + "timer_floor.html?hz=70&mode=rect",
                                () => pause(1));
    floored70.push(floor70);
    for (const page of pages) {
      const game = await cpuOf(chromium, page.server.url, play);
      page.played.push(game);
      page.ratios.push(game / floor);
      page.ratios70.push(game / floor70);
    }
  }
  const percent = (value) => `${(100 * value).toFixed(2)}%`;
  if (floored.length > 0) {
    console.log(`A game with no keys beside timer_floor 28, ${kRounds} rounds of ${kSeconds} s in ` +
                `turns, CPU of all of Chromium's processes in % of one core:`);
    console.log(`  floor ${percent(median(floored))}, at 70 ${percent(median(floored70))} (medians)`);
    for (const page of pages) {
      console.log(`  ${page.name} ${percent(median(page.played))}; ratio ${median(page.ratios).toFixed(2)} ` +
                  `(rounds ${page.ratios.map((r) => r.toFixed(2)).join(" ")}), to the floor at 70 ` +
                  `${median(page.ratios70).toFixed(2)} (rounds ${page.ratios70.map((r) => r.toFixed(2)).join(" ")})`);
    }
  }

  // The prompt's text is shown by the first frame whose picture has the prompt's pixels (a
  // sample of them, where both blink phases agree): the program's first frame is blank.
  const [shown, hidden] = [nativeRaster(""), nativeRaster("", { blinkHidden: true })];
  const sample = [];
  for (let at = 0; at < shown.length; at += 4 * 31) {
    if (shown.readUInt32LE(at) === hidden.readUInt32LE(at)) sample.push(at, shown.readUInt32LE(at));
  }
  const watchPrompt = (sampled) => {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
      if (window.__promptShown === undefined) {
        const words = new DataView(image.data.buffer, image.data.byteOffset, image.data.byteLength);
        let all = true;
        for (let i = 0; i < sampled.length && all; i += 2) {
          all = words.getUint32(sampled[i], true) === sampled[i + 1];
        }
        if (all) window.__promptShown = performance.now();
      }
      return put.call(this, image, ...rest);
    };
  };
  for (const page of pages) {
    page.firstFrames = [];
    page.prompts = [];
  }
  for (let load = 0; load < kRounds; ++load) {
    for (const page of pages) {
      const context = await chromium.browser.createBrowserContext();
      const tab = await context.newPage();
      await tab.evaluateOnNewDocument(watchPrompt, sample);
      await tab.goto(page.server.url);
      await tab.waitForFunction(() => window.__promptShown !== undefined);
      page.prompts.push(await tab.evaluate(() => window.__promptShown));
      page.firstFrames.push(await tab.evaluate(() => performance.getEntriesByName("korvald-first-frame")[0].startTime));
      await context.close();
    }
  }
  const loads = (times) => `median ${median(times).toFixed(0)} ms (loads ${times.map((t) => t.toFixed(0)).join(" ")})`;
  for (const page of pages) {
    console.log(`The prompt's text of ${page.name}, after navigation: ${loads(page.prompts)}; ` +
                `its first frame ${loads(page.firstFrames)}`);
  }

  // A first visit on a server of its own, until the service worker has filled its cache.
  for (const page of pages) {
    const server = await startServer(page.folder);
    const context = await chromium.browser.createBrowserContext();
    const tab = await context.newPage();
    await tab.goto(server.url);
    await tab.waitForFunction(async () => navigator.serviceWorker?.controller &&
                                           (await caches.keys()).length === 1, { polling: 50 });
    await pause(0.5);  // anything the page asks late
    await context.close();
    server.server.close();
    const moved = server.requests.reduce((sum, request) => sum + request.bytes, 0);
    const counted = path.join(page.folder, "../page-bytes.txt");
    const built = fs.existsSync(counted) ? fs.readFileSync(counted, "utf8").trim().split("\n").slice(-2) : [];
    console.log(`A first visit to ${page.name} moves ${moved} bytes in ${server.requests.length} requests ` +
                `(${[...new Set(server.requests.map((request) => request.path))].length} files)` +
                (built.length ? `; the build counts:\n  ${built.join("\n  ")}` : ""));
  }
} finally {
  await chromium.close();
  for (const page of pages) page.server.server.close();
  floors.server.close();
}
