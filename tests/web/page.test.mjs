// The page in headless Chromium: its picture against the native raster, its keys, touch
// keys, tone, pace and ending, and its recordings against the native program's. Run by
// tools/check_web, which builds what it needs first.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { describe } from "node:test";
import { KnownDevices } from "puppeteer-core";
import {
  canvasPixels, differingPixels, kLightBlue, nativeRaster, pageFolder, root, sharedBrowser, spy,
  test,
} from "./harness.mjs";

const kLightGreen = 0x55ff55;  // the enemy
const kScreenTimeout = 15_000;

const shared = sharedBrowser();

// A fresh page with the spy in it, its console errors collected; `onRequest`, if given,
// answers each of its requests (puppeteer's request interception).
async function openPage({ device = null, onRequest = null, hash = "", contextOptions = {} } = {}) {
  const context = await shared.chromium.browser.createBrowserContext(contextOptions);
  const page = await context.newPage();
  if (device) {
    await page.emulate(device);
  } else {
    await page.setViewport({ width: 800, height: 640 });
  }
  const errors = [];
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  page.on("pageerror", (error) => errors.push(error.message));
  await page.evaluateOnNewDocument(spy);
  if (onRequest) {
    await page.setRequestInterception(true);
    page.on("request", onRequest);
  }
  await page.goto(shared.server.url + hash);
  return { page, errors, context, close: () => context.close() };
}

// Waits until the canvas (or a rectangle of its cells) shows the native raster of the
// program after `keys`, in either blink phase.
async function waitForScreen(page, keys, cells = null) {
  const pictures = [nativeRaster(keys), nativeRaster(keys, { blinkHidden: true })];
  const area = cells && {
    top: (cells.top - 1) * 16, bottom: cells.bottom * 16,
    left: (cells.left - 1) * 9, right: cells.right * 9,
  };
  await page.evaluate((encoded) => {
    window.__expected = encoded.map((text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0)));
  }, pictures.map((picture) => picture.toString("base64")));
  try {
    await page.waitForFunction((a) => window.__canvas.equalsAny(window.__expected, a),
                               { polling: 50, timeout: kScreenTimeout }, area);
  } catch (error) {
    const shown = await canvasPixels(page);
    const differing = Math.min(...pictures.map((picture) => differingPixels(shown, picture)));
    throw new Error(`after the keys ${JSON.stringify(keys)} the canvas differs from the ` +
                    `native raster in ${differing} pixels${cells ? " of the area" : ""}`);
  }
}

async function press(page, ...keys) {
  for (const key of keys) await page.keyboard.press(key === " " ? "Space" : key);
}

const shipColumns = (page) => page.evaluate((c) => window.__canvas.columnsShowing(20, c), kLightBlue);

// The beam's column: the middle of the ship.
async function beamColumn(page) {
  const columns = await shipColumns(page);
  assert.ok(columns.length > 0, "no ship on row 20");
  return (columns[0] + columns[columns.length - 1]) / 2;
}

// The first and last columns of the enemy on the screen, or null.
async function enemyColumns(page) {
  return page.evaluate((c) => {
    const columns = [5, 6, 7, 8].flatMap((row) => window.__canvas.columnsShowing(row, c));
    return columns.length ? [Math.min(...columns), Math.max(...columns)] : null;
  }, kLightGreen);
}

// Fires and waits until the beam has risen and gone; returns the seconds from the space
// bar to the first frame without it, and the beam's column.
async function shoot(page) {
  const from = await page.evaluate(() => window.__spy.frames.length);
  await press(page, " ");
  const shot = (from) => {
    const frames = window.__spy.frames.slice(from);
    const first = frames.findIndex((frame) => frame.beamColumn !== 0);
    const gone = first < 0 ? undefined : frames.slice(first).find((f) => f.beamColumn === 0);
    if (!gone) return null;
    const key = window.__spy.keys.filter((k) => k.key === " ").at(-1);
    return { seconds: (gone.time - key.time) / 1000, column: frames[first].beamColumn };
  };
  await page.waitForFunction(shot, { polling: 20, timeout: 5000 }, from);
  return page.evaluate(shot, from);
}

async function startGame(page) {
  await waitForScreen(page, "");
  await press(page, "c", " ");
  await waitForScreen(page, "c ");
  await press(page, "1");
  await page.waitForFunction((c) => window.__canvas.columnsShowing(20, c).length > 0,
                             { polling: 50, timeout: kScreenTimeout }, kLightBlue);
}

// Quits the game in play ("Q", then "1" at the quit question): the program ends, and the page
// offers its recording.
async function quitGame(page) {
  await press(page, "q");
  await waitForScreen(page, "c 1q", { top: 6, bottom: 15, left: 20, right: 59 });
  await press(page, "1");
  await page.waitForSelector("#save:not([hidden])", { timeout: kScreenTimeout });
}

// The ship's columns once they are `expected` (a move reaches the screen within a frame or
// so; a wrong one never does).
async function waitForShipAt(page, expected) {
  await page.waitForFunction(
      (c, first) => window.__canvas.columnsShowing(20, c)[0] === first,
      { polling: 20, timeout: kScreenTimeout }, kLightBlue, expected);
}

describe("the page", () => {
  test("loads without a console error and shows the prompt as the native raster draws it",
       async (t) => {
    const { page, errors, close } = await openPage();
    await waitForScreen(page, "");
    const firstFrame = await page.evaluate(
        () => performance.getEntriesByName("korvald-first-frame")[0]?.startTime);
    assert.ok(firstFrame > 0, "the page marks its first frame");
    // The prompt stands still once drawn: its last frame is the one that completed it.
    const promptDrawn = await page.evaluate(() => window.__spy.frames.at(-1).time);
    t.diagnostic(`first frame ${firstFrame.toFixed(0)} ms, the whole prompt ` +
                 `${promptDrawn.toFixed(0)} ms after navigation`);
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.deepEqual(errors, []);
    await close();
  });

  test("the menu and the instructions page equal the native raster; 1 starts a game",
       async () => {
    const { page, errors, close } = await openPage();
    await waitForScreen(page, "");
    await press(page, "c", " ");
    await waitForScreen(page, "c ");
    await press(page, "3");
    await waitForScreen(page, "c 3");
    await press(page, " ");
    await waitForScreen(page, "c 3 ");
    await press(page, "1");
    await page.waitForFunction((c) => window.__canvas.columnsShowing(20, c).length > 0,
                               { polling: 50, timeout: kScreenTimeout }, kLightBlue);
    assert.deepEqual(errors, []);
    await close();
  });

  test("6 and 4 move the ship one column; the arrows do not scroll the page", async () => {
    const { page, close } = await openPage();
    await startGame(page);
    // The page fits its window; taller, the arrows, PageDown and the space bar would scroll it.
    await page.evaluate(() => { document.body.style.minHeight = "300vh"; });
    const [first] = await shipColumns(page);
    await press(page, "6");
    await waitForShipAt(page, first + 1);
    await press(page, "6", "6");
    await waitForShipAt(page, first + 3);
    await press(page, "4");
    await waitForShipAt(page, first + 2);
    const from = await page.evaluate(() => window.__spy.keys.length);
    await press(page, "ArrowDown", "PageDown", " ");
    const taken = (n) => window.__spy.keys.slice(n).map((key) => key.prevented);
    await page.waitForFunction((n) => window.__spy.keys.slice(n).every((k) => k.prevented !== null),
                               { polling: 20 }, from);
    assert.deepEqual(await page.evaluate(taken, from), [true, true, true], "the page takes them");
    assert.equal(await page.evaluate(() => window.scrollY), 0);
    await close();
  });

  test("a wrong key in the menu sounds 100 Hz square for 2 ticks; muted it does not, " +
       "and the choice is remembered", async () => {
    const { page, close } = await openPage();
    await waitForScreen(page, "");
    await press(page, "c", " ");
    await waitForScreen(page, "c ");
    assert.equal(await page.evaluate(() => window.__spy.oscillators.length), 0);
    await press(page, "x");
    await page.waitForFunction(() => window.__spy.oscillators.length > 0, { timeout: 5000 });
    await new Promise((resolve) => setTimeout(resolve, 300));
    const oscillators = await page.evaluate(() => window.__spy.oscillators);
    assert.equal(oscillators.length, 1, "one tone, nothing else");
    const [tone] = oscillators;
    assert.equal(tone.type, "square");
    assert.equal(tone.frequency, 100);
    assert.ok(Math.abs(tone.stop - tone.start - 2 / 18.2) < 0.002,
              `the tone lasts ${tone.stop - tone.start} s`);

    await page.click("#mute");
    assert.equal(await page.$eval("#mute", (button) => button.textContent), "Sound: off");
    await press(page, "x");
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(await page.evaluate(() => window.__spy.oscillators.length), 1);

    await page.reload();
    assert.equal(await page.$eval("#mute", (button) => button.textContent), "Sound: off");
    await page.click("#mute");  // sound on again for the next page of this context
    await close();
  });

  test("the speaker sleeps once a tone has ended and wakes for the next within 10 ms",
       async (t) => {
    const { page, errors, close } = await openPage();
    await waitForScreen(page, "");
    await press(page, "c", " ");
    await waitForScreen(page, "c ");
    const delays = [];
    for (let count = 1; count <= 3; ++count) {
      await press(page, "x");
      await page.waitForFunction((n) => window.__spy.oscillators[n - 1]?.startCalled != null,
                                 { polling: 10, timeout: 5000 }, count);
      const tone = await page.evaluate((n) => ({
        ...window.__spy.oscillators[n - 1],
        asked: performance.getEntriesByName("korvald-tone").at(-1)?.startTime,
      }), count);
      assert.equal(tone.frequency, 100);
      assert.equal(tone.contextState, "running", "the tone starts in a running context");
      // From the game's call to the moment the running context plays the tone's start.
      const delay = tone.startCalled - tone.asked + Math.max(0, tone.start - tone.contextTime) * 1000;
      delays.push(delay);
      assert.ok(delay >= 0 && delay <= 10, `tone ${count} started ${delay} ms after it was asked`);

      await page.waitForFunction(() => window.__spy.context.state === "suspended",
                                 { polling: 20, timeout: kScreenTimeout });
      // The context's time stands still while it sleeps: past the tone's end, it slept after.
      const slept = await page.evaluate(() => window.__spy.context.currentTime);
      assert.ok(slept >= tone.stop, `the context slept at ${slept} s, the tone ended at ${tone.stop} s`);
    }
    t.diagnostic(`tones started ${delays.map((d) => d.toFixed(1)).join(", ")} ms after they were asked`);
    assert.deepEqual(errors, []);
    await close();
  });

  test("keys reach the game as PC keys; the browser keeps its own", async () => {
    const { page, close } = await openPage();
    await waitForScreen(page, "");
    await press(page, "c", " ");
    await waitForScreen(page, "c ");
    // In the menu every key but its five digits beeps once: a beep says a key arrived.
    const cases = [
      { key: "ArrowDown", code: "ArrowDown", arrives: true, taken: true },
      { key: "PageDown", code: "PageDown", arrives: true, taken: true },
      { key: " ", code: "Space", arrives: true, taken: true },
      { key: "Tab", code: "Tab", shiftKey: true, arrives: true, taken: true },
      { key: "Escape", code: "Escape", arrives: true, taken: true },
      { key: "Enter", code: "Enter", arrives: true, taken: true },
      { key: "Backspace", code: "Backspace", arrives: true, taken: true },
      { key: "\u2190", code: "KeyY", arrives: false, taken: true },  // CP437's glyph of Esc
      { key: "\u00e9", code: "KeyE", arrives: true, taken: true },  // CP437 has é
      { key: "\u20ac", code: "KeyE", arrives: false, taken: true },  // it has no €
      { key: "F5", code: "F5", arrives: true, taken: false },
      { key: "F12", code: "F12", arrives: true, taken: false },
      { key: "x", code: "KeyX", altKey: true, arrives: true, taken: false },
      { key: "1", code: "Digit1", altKey: true, arrives: true, taken: false },
      { key: "[", code: "BracketLeft", altKey: true, arrives: false, taken: false },
      { key: "r", code: "KeyR", ctrlKey: true, arrives: false, taken: false },
      { key: "w", code: "KeyW", ctrlKey: true, arrives: false, taken: false },
      { key: "Shift", code: "ShiftLeft", arrives: false, taken: false },
    ];
    for (const { arrives, taken, ...init } of cases) {
      const before = await page.evaluate(() => window.__spy.oscillators.length);
      const prevented = await page.evaluate((eventInit) => {
        const event = new KeyboardEvent("keydown", { ...eventInit, bubbles: true, cancelable: true });
        window.dispatchEvent(event);
        return event.defaultPrevented;
      }, init);
      await new Promise((resolve) => setTimeout(resolve, 350));
      const beeps = (await page.evaluate(() => window.__spy.oscillators.length)) - before;
      const name = JSON.stringify(init);
      assert.equal(prevented, taken, `${name}: the page ${taken ? "takes" : "leaves"} it`);
      assert.equal(beeps, arrives ? 1 : 0, `${name}: ${arrives ? "one key" : "no key"} arrives`);
    }
    await close();
  });

  test("a shot lasts 0.40 s within 10%, from the space bar to the last beam cell erased",
       async (t) => {
    const { page, close } = await openPage();
    await startGame(page);
    const durations = [];
    for (let shot = 0; shot < 3; ++shot) {
      const { seconds, column } = await shoot(page);
      assert.equal(column, await beamColumn(page), "the beam rises from the ship's middle");
      durations.push(seconds);
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
    t.diagnostic(`shots took ${durations.map((d) => d.toFixed(3)).join(", ")} s`);
    for (const seconds of durations) {
      assert.ok(seconds >= 0.36 && seconds <= 0.44, `a shot took ${seconds} s`);
    }
    await close();
  });

  test("a hidden tab holds the game; shown again it goes on at its pace", async () => {
    const { page, close } = await openPage();
    await startGame(page);
    await page.waitForFunction((c) => [5, 6, 7, 8].some(
        (row) => window.__canvas.columnsShowing(row, c).length > 0),
                               { polling: 20, timeout: kScreenTimeout }, kLightGreen);
    const other = await page.browserContext().newPage();
    await other.bringToFront();
    assert.equal(await page.evaluate(() => document.hidden), true);
    // The game sees the tab hidden at its next frame; from then on nothing may move.
    await new Promise((resolve) => setTimeout(resolve, 100));
    const before = await enemyColumns(page);
    const framesHidden = await page.evaluate(() => window.__spy.frames.length);
    await new Promise((resolve) => setTimeout(resolve, 1500));
    assert.equal(await page.evaluate(() => window.__spy.frames.length), framesHidden,
                 "nothing drawn while hidden");
    await other.close();
    await page.bringToFront();
    const after = await enemyColumns(page);
    // 1.5 s of play would carry the enemy some 35 columns on.
    assert.ok(Math.abs(after[0] - before[0]) <= 4, `the enemy went from ${before} to ${after}`);
    const { seconds } = await shoot(page);
    assert.ok(seconds >= 0.36 && seconds <= 0.44, `a shot took ${seconds} s`);
    await close();
  });

  test("the touch keys: shown on a touch screen, one key per tap", async () => {
    const { page, errors, close } = await openPage({ device: KnownDevices["Pixel 5"] });
    assert.ok(await page.$eval("#touch", (keys) => getComputedStyle(keys).display !== "none"),
              "the touch keys are shown");
    await waitForScreen(page, "");
    await page.tap('#touch button[data-key="c"]');
    await page.tap('#touch button[data-key=" "]');
    await waitForScreen(page, "c ");
    await page.tap('#touch .row:nth-child(2) button[data-key="1"]');
    await page.waitForFunction((c) => window.__canvas.columnsShowing(20, c).length > 0,
                               { polling: 50, timeout: kScreenTimeout }, kLightBlue);
    const [first] = await shipColumns(page);
    await page.tap('#touch button[data-key="6"]');
    await waitForShipAt(page, first + 1);
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal((await shipColumns(page))[0], first + 1, "one tap, one step");
    await page.tap('#touch button[data-key="q"]');
    await waitForScreen(page, "c 1q", { top: 6, bottom: 15, left: 20, right: 59 });
    assert.deepEqual(errors, []);
    await close();
  });

  test("the touch keys stay hidden without a touch screen", async () => {
    const { page, close } = await openPage();
    assert.equal(await page.$eval("#touch", (keys) => getComputedStyle(keys).display), "none");
    await close();
  });

  test("the credits: a small but legible line clear of the picture and the keys, on a desk " +
       "and on a phone either way up, linking to the font's notice, the GPL and the runtime's " +
       "notices", async () => {
    for (const device of [null, KnownDevices["Pixel 5"], KnownDevices["Pixel 5 landscape"]]) {
      const name = device ? device.name : "desktop";
      const { page, close } = await openPage({ device });
      const layout = await page.evaluate(() => {
        const box = (selector) => {
          const r = document.querySelector(selector).getBoundingClientRect();
          return { top: r.top, bottom: r.bottom, left: r.left, right: r.right };
        };
        const credits = document.getElementById("credits");
        return {
          text: credits.textContent.replace(/\s+/g, " ").trim(),
          links: [...credits.querySelectorAll("a")].map((a) => a.href),
          fontSize: parseFloat(getComputedStyle(credits).fontSize),
          credits: box("#credits"),
          others: [box("#screen"), box("#controls")],
          width: innerWidth,
          height: innerHeight,
          scrollWidth: document.documentElement.scrollWidth,
          scrollHeight: document.documentElement.scrollHeight,
        };
      });
      assert.match(layout.text, /default8x16.*console-data.*GPL-2\.0/, name);
      assert.ok(layout.fontSize >= 12 && layout.fontSize < 16,
                `${name}: the credits are small, and legible (${layout.fontSize} px)`);
      const { credits } = layout;
      for (const other of layout.others) {
        const apart = credits.bottom <= other.top || credits.top >= other.bottom ||
                      credits.right <= other.left || credits.left >= other.right;
        assert.ok(apart, `${name}: the credits ${JSON.stringify(credits)} overlap ` +
                         JSON.stringify(other));
      }
      assert.ok(layout.scrollWidth <= layout.width && layout.scrollHeight <= layout.height,
                `${name}: the page with its credits fits the screen`);
      assert.ok(credits.left >= 0 && credits.right <= layout.width, `${name}: the credits fit across`);
      const notices = [
        /default8x16.*console-data.*GNU General Public License, version 2/,
        /GNU GENERAL PUBLIC LICENSE Version 2, June 1991/,
        /Emscripten.* MIT license.* musl .*Rich Felker.* Apache License Version 2\.0.* LLVM Exceptions/,
      ];
      assert.equal(layout.links.length, notices.length, `${name}: ${layout.links}`);
      for (const [index, link] of layout.links.entries()) {
        const notice = await page.goto(link);
        // 304: the server confirms the copy the browser kept.
        assert.ok([200, 304].includes(notice.status()), `${name}: ${link} is there (${notice.status()})`);
        assert.match(await page.$eval("body", (body) => body.textContent.replace(/\s+/g, " ")),
                     notices[index], `${name}: ${link}`);
      }
      await close();
    }
  });

  test("the whole game: prompt, title, menu, a hit, the quit dialog, Main Menu, DOS, " +
       "Play again",
       async (t) => {
    const { page, errors, close } = await openPage();
    await startGame(page);
    const statusRow = (left, right) =>
      page.evaluate((l, r) => window.__canvas.cellsText(22, 22, l, r), left, right);
    const points = await statusRow(39, 46);
    const beam = await beamColumn(page);

    // The ship holds still; the shot goes when the enemy is about to cross above it.
    let hit = false;
    let lives;
    for (let attempt = 0; attempt < 6 && !hit; ++attempt) {
      lives = await statusRow(73, 78);
      await page.waitForFunction((c, column) => {
        const enemy = [5, 6, 7, 8].flatMap((row) => window.__canvas.columnsShowing(row, c));
        if (enemy.length === 0) return false;
        return Math.min(...enemy) + 5 <= column && column <= Math.max(...enemy) - 5;
      }, { polling: 10, timeout: 20_000 }, kLightGreen, beam);
      const enemyAtFire = await enemyColumns(page);
      await shoot(page);
      await new Promise((resolve) => setTimeout(resolve, 100));
      hit = (await statusRow(39, 46)) !== points;
      if (!hit) {
        t.diagnostic(`attempt ${attempt + 1} missed: beam ${beam}, enemy ${enemyAtFire} when fired`);
      }
    }
    assert.ok(hit, "a shot hit the enemy: the points changed");
    assert.equal(await statusRow(73, 78), lives, "the hit cost no life");

    // "Main Menu" leaves the game by a throw that crosses the frame's wait.
    await press(page, "q");
    await waitForScreen(page, "c 1q", { top: 6, bottom: 15, left: 20, right: 59 });
    await press(page, "2");
    await waitForScreen(page, "c 1q2");
    await press(page, "1", "q");
    await waitForScreen(page, "c 1q", { top: 6, bottom: 15, left: 20, right: 59 });
    const dialog = await canvasPixels(page);
    await press(page, "1");
    await page.waitForSelector("#again:not([hidden])", { timeout: kScreenTimeout });
    assert.equal(differingPixels(await canvasPixels(page), dialog), 0, "the last screen stays");
    assert.equal(await page.$eval("#message", (message) => message.hidden), true);

    await page.click("#again");
    await waitForScreen(page, "");
    assert.equal(await page.$eval("#again", (button) => button.hidden), true);
    await press(page, "c", " ");
    await waitForScreen(page, "c ");
    await press(page, "4");  // the menu's Quit ends the program too
    await page.waitForSelector("#again:not([hidden])", { timeout: kScreenTimeout });
    await waitForScreen(page, "c 4");
    assert.deepEqual(errors, []);
    await close();
  });

  test("a page that cannot load its program says so in a player's words, the details go " +
       "to the console", async (t) => {
    const wasm = fs.readFileSync(path.join(pageFolder, "korvald.wasm"));
    const asWasm = (body) => ({ status: 200, contentType: "application/wasm", body });
    const cases = [
      { name: "korvald.wasm missing", file: "korvald.wasm", answer: { status: 404, body: "" } },
      { name: "korvald.wasm cut short", file: "korvald.wasm",
        answer: asWasm(wasm.subarray(0, wasm.length >> 1)) },
      { name: "korvald.wasm garbage", file: "korvald.wasm",
        answer: asWasm(Buffer.alloc(wasm.length, 0x5a)) },
      { name: "the connection lost", file: "korvald.wasm", answer: null },
      { name: "korvald.js missing", file: "korvald.js", answer: { status: 404, body: "" } },
    ];
    for (const { name, file, answer } of cases) {
      const { page, errors, close } = await openPage({
        onRequest: (request) => {
          if (!request.url().endsWith("/" + file)) request.continue();
          else if (answer) request.respond(answer);
          else request.abort();
        },
      });
      await page.waitForSelector("#message:not([hidden])", { timeout: kScreenTimeout });
      assert.equal(await page.$eval("#message", (text) => text.textContent),
                   "The game could not be loaded. Check your connection and reload the page.",
                   name);
      assert.equal(await page.$eval("#again", (button) => button.hidden), true, name);
      const detail = errors.find((error) => /^Korvald could not be loaded: .*\S/.test(error));
      assert.ok(detail, `${name}: the console has the details, not ${JSON.stringify(errors)}`);
      t.diagnostic(`${name}: ${detail}`);
      await close();
    }
  });
});

// Recordings: the native program makes and checks them (build/korvald); the page's links
// carry them packed by deflate, in base64url.
const nativeProgram = process.env.KORVALD_PROGRAM ?? path.join(root, "build/korvald");
const goldenFolder = path.join(root, "tests/recordings");
const goldens = fs.readdirSync(goldenFolder).filter((name) => name.endsWith(".kvr")).sort();
const linkOf = (bytes) => "#r=" + zlib.deflateRawSync(bytes).toString("base64url");
const bytesOfLink = (url) => zlib.inflateRawSync(Buffer.from(url.split("#r=")[1], "base64url"));

function scratchFile(name, bytes) {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "korvald-recording-")), name);
  fs.writeFileSync(file, bytes);
  return file;
}

// `--replay FILE --verify`: its status and its line without the file's name.
function nativeVerify(bytes) {
  const file = scratchFile("game.kvr", bytes);
  const run = spawnSync(nativeProgram, ["--replay", file, "--verify"], { encoding: "utf8" });
  fs.rmSync(path.dirname(file), { recursive: true, force: true });
  return { status: run.status, line: run.stdout.trim().slice(file.length + 2) };
}

// What the native program says of a broken recording, without "korvald: FILE: ".
function nativeProblem(bytes) {
  const file = scratchFile("broken.kvr", bytes);
  const run = spawnSync(nativeProgram, ["--replay", file], { encoding: "utf8" });
  fs.rmSync(path.dirname(file), { recursive: true, force: true });
  assert.notEqual(run.status, 0, "the native program refuses it");
  const prefix = `korvald: ${file}: `;
  assert.ok(run.stderr.startsWith(prefix), run.stderr);
  return run.stderr.trim().slice(prefix.length);
}

// The recording again with another format version, other machine costs or another last
// screen (its checksum's last byte changed), every checksum of the file made right, so that
// only the changed field is wrong.
const encoded = (value) => {
  const out = [];
  for (; value >= 128; value = Math.floor(value / 128)) out.push((value % 128) | 128);
  out.push(value);
  return out;
};
const crc = (data) => {
  const out = Buffer.alloc(4);
  out.writeUInt32LE(zlib.crc32(data));
  return out;
};
// A recording's header, its fields, and where its blocks start (`at`); `varint` reads on
// from there.
function headerOf(bytes) {
  const read = { at: 4 };
  read.varint = () => {
    let value = 0;
    for (let shift = 0; ; shift += 7) {
      const byte = bytes[read.at++];
      value += (byte & 127) * 2 ** shift;
      if (byte < 128) return value;
    }
  };
  read.version = read.varint();
  const programLength = read.varint();
  read.program = bytes.subarray(read.at, read.at + programLength);
  read.at += programLength;
  read.costs = [read.varint(), read.varint(), read.varint()];
  read.at += 4;
  read.header = bytes.subarray(0, read.at);
  return read;
}

function rebuilt(bytes, { version = null, costs = null, lastScreen = false, keysOnly = 0 }) {
  const read = headerOf(bytes);
  const { varint, version: oldVersion, program, costs: oldCosts } = read;
  const programLength = program.length;
  let file = Buffer.from([...Buffer.from("KVRC"), ...encoded(version ?? oldVersion),
                          ...encoded(programLength), ...program,
                          ...(costs ?? oldCosts).flatMap(encoded)]);
  file = Buffer.concat([file, crc(file)]);
  if (keysOnly > 0) {
    // One block of nothing but `keysOnly` key presses ("6", a read apart), then a mark a few
    // steps past them: an interrupted game of a byte a key.
    const payload = Buffer.from([...Buffer.alloc(keysOnly, 0x12), ...encoded((keysOnly + 10) * 16 + 14)]);
    file = Buffer.concat([file, Buffer.from(encoded(payload.length)), payload]);
    return Buffer.concat([file, crc(file)]);
  }
  while (read.at < bytes.length) {
    const length = varint();
    const payload = Buffer.from(bytes.subarray(read.at, read.at + length));
    // The ending's last field, the screen's checksum, ends the last block.
    if (lastScreen && read.at + length + 4 === bytes.length) payload[length - 1] ^= 1;
    file = Buffer.concat([file, Buffer.from(encoded(length)), payload]);
    read.at += length + 4;
    file = Buffer.concat([file, crc(file)]);
  }
  return file;
}

// Waits until a playback runs, then sets it as fast as possible (x1 to that: five +).
async function playFastest(page) {
  await page.waitForSelector("#playback:not([hidden])", { timeout: kScreenTimeout });
  for (let press = 0; press < 5; ++press) await page.keyboard.press("+");
}

const message = (page) => page.$eval("#message", (text) => text.textContent);
// Whether the message is shown as a problem: in red, where news is in the page's colours.
const problemShown = (page) => page.$eval("#message", (text) => {
  const [red, green, blue] = getComputedStyle(text).color.match(/\d+/g).map(Number);
  return red >= 192 && green < 128 && blue < 128;
});
async function waitForMessage(page, text) {
  try {
    await page.waitForFunction((t) => document.getElementById("message").textContent === t,
                               { polling: 20, timeout: kScreenTimeout }, text);
  } catch (error) {
    throw new Error(`the page says ${JSON.stringify(await message(page))}, not ${JSON.stringify(text)}`);
  }
}

// The name of a recording saved: "korvald-", the local date and time, ".kvr".
const savedName = /^korvald-\d{4}-\d\d-\d\d-\d{4}\.kvr$/;

describe("recordings in the page", () => {
  test("the terminal's golden recordings play back in the page to the same ending, " +
       "through a link and through the file input", async (t) => {
    assert.ok(goldens.length > 0, "there are golden recordings");
    for (const name of goldens) {
      const bytes = fs.readFileSync(path.join(goldenFolder, name));
      const native = nativeVerify(bytes);
      assert.equal(native.status, 0, `${name}: ${native.line}`);
      assert.match(native.line, /: matches$/);
      const { page, errors, close } = await openPage({ hash: linkOf(bytes) });
      await playFastest(page);
      await waitForMessage(page, `Playback of the link: ${native.line}`);
      assert.equal(await problemShown(page), false, `${name}: "matches" is no problem`);
      assert.equal(await page.$eval("#again", (button) => button.hidden), false);
      assert.equal(await page.$eval("#playback", (keys) => keys.hidden), true);
      assert.equal(await page.$eval("#save", (button) => button.hidden), true,
                   "a playback offers no recording of its own");

      const input = await page.$("#file");
      await input.uploadFile(path.join(goldenFolder, name));
      await playFastest(page);
      await waitForMessage(page, `Playback of ${name}: ${native.line}`);
      assert.deepEqual(errors, []);
      t.diagnostic(`${name}: ${native.line}`);
      await close();
    }
  });

  test("a playback's keys and buttons: speed shown, pause, Stop; its last screen stays and " +
       "Play again starts a fresh game", async () => {
    const bytes = fs.readFileSync(path.join(goldenFolder, goldens[0]));
    for (const device of [null, KnownDevices["Pixel 5"], KnownDevices["Pixel 5 landscape"]]) {
      const name = device ? device.name : "desktop";
      const { page, errors, close } = await openPage({ device, hash: linkOf(bytes) });
      await page.waitForSelector("#playback:not([hidden])", { timeout: kScreenTimeout });
      const layout = await page.evaluate(() => {
        const box = (element) => element.getBoundingClientRect();
        const screen = box(document.getElementById("screen"));
        return {
          touchKeys: getComputedStyle(document.getElementById("touch")).display,
          width: innerWidth,
          height: innerHeight,
          buttons: [...document.querySelectorAll("#playback button, #playback input")].map((button) => {
            const r = box(button);
            return { label: button.textContent || button.id, top: r.top, bottom: r.bottom, left: r.left,
                     right: r.right, apart: r.bottom <= screen.top || r.top >= screen.bottom ||
                                            r.right <= screen.left || r.left >= screen.right };
          }),
        };
      });
      assert.equal(layout.touchKeys, "none", `${name}: the game's touch keys make way`);
      // Slower, pause, faster, Take over, Stop and the timeline.
      assert.equal(layout.buttons.length, 6);
      for (const b of layout.buttons) {
        const label = `${name}: ${b.label} ${JSON.stringify(b)}`;
        assert.ok(b.bottom - b.top >= 44 && b.right - b.left >= 44, `${label} is 44 px at least`);
        assert.ok(b.top >= 0 && b.left >= 0 && b.bottom <= layout.height && b.right <= layout.width,
                  `${label} is on the screen`);
        assert.ok(b.apart, `${label} is clear of the picture`);
      }

      const status = () => page.$eval("#status", (s) => (s.hidden ? "" : s.textContent));
      const waitForStatus = (text) => page.waitForFunction(
          (t) => { const s = document.getElementById("status"); return (s.hidden ? "" : s.textContent) === t; },
          { polling: 20, timeout: kScreenTimeout }, text);
      assert.equal(await status(), "", "nothing is shown at x1");
      const tap = (key) => (device ? page.tap(`#playback [data-key="${key}"]`)
                                   : page.click(`#playback [data-key="${key}"]`));
      await tap("-");
      await waitForStatus("x1/2");
      await tap(" ");
      await waitForStatus("x1/2 (paused)");
      const paused = await canvasPixels(page);
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.equal(differingPixels(await canvasPixels(page), paused), 0, `${name}: paused`);
      await press(page, " ");
      await waitForStatus("x1/2");
      await tap("+");
      await tap("+");
      await waitForStatus("x2");
      await tap("q");
      await waitForMessage(page, `Playback of the link stopped`);
      const stopped = await canvasPixels(page);
      assert.equal(await status(), "");
      assert.equal(await page.$eval("#playback", (keys) => keys.hidden), true);
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.equal(differingPixels(await canvasPixels(page), stopped), 0, "the last screen stays");
      if (device) await page.tap("#again");
      else await page.click("#again");
      await waitForScreen(page, "");
      assert.deepEqual(errors, []);
      await close();
    }
  });

  test("End goes to the last screen and stays there, paused, with its verdict and the " +
       "playback's controls; Home and Left go back from there, T takes a game over there",
       async () => {
    const bytes = fs.readFileSync(path.join(goldenFolder, "long-game.kvr"));
    const native = nativeVerify(bytes);
    const { page, errors, close } = await openPage({ hash: linkOf(bytes) });
    const position = () => page.$eval("#position", (text) => text.textContent);
    const waitFor = (selector, pattern) => page.waitForFunction(
        (s, p) => new RegExp(p).test(document.querySelector(s).textContent),
        { polling: 20, timeout: kScreenTimeout }, selector, pattern.source);
    const atTheEnd = async () => {
      await press(page, "End");
      await waitFor("#status", /^at the end: matches$/);
      assert.equal(await position(), "3:19 / 3:19");
      assert.equal(await page.$eval("#playback", (keys) => keys.hidden), false, "the controls stay");
    };
    await page.waitForSelector("#playback:not([hidden])", { timeout: kScreenTimeout });
    await atTheEnd();
    const last = await canvasPixels(page);
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(differingPixels(await canvasPixels(page), last), 0, "the last screen stays");
    assert.equal(await page.$eval("#message", (m) => m.hidden), true, "the playback is not over");
    await press(page, "Home");
    await waitFor("#position", /^0:0\d \/ 3:19$/);
    await atTheEnd();
    await press(page, "ArrowLeft");
    await waitFor("#position", /^3:(09|1\d) \/ 3:19$/);
    await atTheEnd();
    // The button stops it there: the verdict is the playback's whole line.
    await page.click('#playback [data-key="q"]');
    await waitForMessage(page, `Playback of the link: ${native.line}`);

    // A game recorded up to where it was killed leaves a game to take over at its end.
    const cut = fs.readFileSync(path.join(goldenFolder, "interrupted.kvr.part"));
    await page.evaluate((h) => { location.hash = h; }, linkOf(cut));
    await page.waitForSelector("#playback:not([hidden])", { timeout: kScreenTimeout });
    await press(page, "End");
    await waitFor("#status", /^at the end: /);
    await page.click('#playback [data-key="t"]');
    await page.waitForSelector("#playback", { hidden: true, timeout: kScreenTimeout });
    assert.equal(await page.$eval("#status", (s) => s.hidden), true);
    assert.deepEqual(errors, []);
    await close();
  });

  test("bad recordings: checked whole before anything plays, one message in the native " +
       "program's words, and the page stays usable", async () => {
    const bytes = fs.readFileSync(path.join(goldenFolder, goldens[0]));
    const flipped = Buffer.from(bytes);
    flipped[bytes.length >> 1] ^= 0x40;
    const cases = [
      { what: "not a recording", bytes: Buffer.from("hello, world\n") },
      { what: "empty", bytes: Buffer.alloc(0) },
      { what: "truncated inside its header", bytes: bytes.subarray(0, 7) },
      { what: "corrupted", bytes: flipped },
      { what: "a newer format version", bytes: rebuilt(bytes, { version: 127 }) },
      { what: "other machine costs", bytes: rebuilt(bytes, { costs: [1, 2, 3] }) },
      // Past what the page takes (256 KB; the native program takes more): a recording's
      // start and then nothing but keys, which would fill the page's memory.
      { what: "too large", bytes: Buffer.concat([bytes, Buffer.alloc(256 << 10, 0x10)]),
        says: "too large for a recording" },
    ];
    // A broken link: nothing is drawn at all.
    const { page, errors, close } = await openPage({ hash: "#r=not%20base64!" });
    await waitForMessage(page, "the link: not a recording");
    assert.equal(await page.evaluate(() => window.__spy.frames.length), 0, "nothing played");
    assert.equal(await page.$eval("#again", (button) => button.hidden), false);

    const input = await page.$("#file");
    for (const [index, { what, bytes: broken, says }] of cases.entries()) {
      const name = `case-${index}.kvr`;
      const file = scratchFile(name, broken);
      await input.uploadFile(file);
      await waitForMessage(page, says ? `cannot read the recording ${name}: ${says}`
                                      : `${name}: ${nativeProblem(broken)}`);
      assert.equal(await problemShown(page), true, `${what}: shown as a problem`);
      fs.rmSync(path.dirname(file), { recursive: true, force: true });
      assert.equal(await page.evaluate(() => window.__spy.frames.length), 0, `${what}: nothing played`);
    }
    // Links cut short or carrying a broken recording, opened in the same tab.
    const link = linkOf(bytes);
    const links = [
      { hash: link.slice(0, link.length - 5), says: "the link: corrupted recording: its text is damaged or cut short" },
      { hash: linkOf(bytes.subarray(0, 7)),
        says: `the link: ${nativeProblem(bytes.subarray(0, 7))}` },
      { hash: linkOf(rebuilt(bytes, { version: 9 })),
        says: `the link: ${nativeProblem(rebuilt(bytes, { version: 9 }))}` },
    ];
    for (const { hash, says } of links) {
      await page.evaluate((h) => { location.hash = h; }, hash);
      await waitForMessage(page, says);
      assert.equal(await problemShown(page), true, `${says}: shown as a problem`);
    }
    assert.equal(await page.evaluate(() => window.__spy.frames.length), 0, "nothing played");
    await page.click("#again");
    await waitForScreen(page, "");
    assert.deepEqual(errors, []);
    await close();
  });

  test("a recording of nothing but key presses, a byte each, plays in the page up to its cap",
       async () => {
    const bytes = rebuilt(fs.readFileSync(path.join(goldenFolder, goldens[0])),
                          { keysOnly: (256 << 10) - 64 });
    assert.ok(bytes.length <= 256 << 10 && bytes.length > 255 << 10, `${bytes.length} bytes`);
    const native = nativeVerify(bytes);
    assert.equal(native.status, 0, native.line);
    const { page, errors, close } = await openPage();
    await waitForScreen(page, "");
    const file = scratchFile("keys.kvr", bytes);
    await (await page.$("#file")).uploadFile(file);
    await playFastest(page);
    await waitForMessage(page, `Playback of keys.kvr: ${native.line}`);
    fs.rmSync(path.dirname(file), { recursive: true, force: true });
    assert.deepEqual(errors, []);
    await close();
  });

  test("a playback that goes another way ends in red with the line --verify prints; one " +
       "stopped is news", async () => {
    const bytes = fs.readFileSync(path.join(goldenFolder, goldens[0]));
    const other = rebuilt(bytes, { lastScreen: true });
    const native = nativeVerify(other);
    assert.equal(native.status, 1, native.line);
    const { page, errors, close } = await openPage({ hash: linkOf(other) });
    await playFastest(page);
    await waitForMessage(page, `Playback of the link: ${native.line}`);
    assert.equal(await problemShown(page), true, "a difference is a problem");
    await page.evaluate((h) => { location.hash = h; }, linkOf(bytes));
    await page.waitForSelector("#playback:not([hidden])", { timeout: kScreenTimeout });
    await press(page, "q");
    await waitForMessage(page, "Playback of the link stopped");
    assert.equal(await problemShown(page), false, "a playback stopped is no problem");
    assert.deepEqual(errors, []);
    await close();
  });

  test("a link leaves the address once the page has taken it: a reload starts a fresh game " +
       "whether the link played, was refused or the program could not be loaded", async () => {
    const link = linkOf(fs.readFileSync(path.join(goldenFolder, goldens[0])));
    const cases = [
      { what: "played", hash: link, until: "#playback:not([hidden])" },
      { what: "refused", hash: "#r=not%20base64!", until: "#message:not([hidden])" },
      { what: "the program not loaded", hash: link, until: "#message:not([hidden])",
        missing: "/korvald.wasm" },
    ];
    for (const { what, hash, until, missing } of cases) {
      // The file is missing until the reload.
      let gone = missing;
      const { page, close } = await openPage({
        hash,
        onRequest: (request) => {
          if (!gone || !request.url().endsWith(gone)) return request.continue();
          return request.respond({ status: 404, body: "" });
        },
      });
      await page.waitForSelector(until, { timeout: kScreenTimeout });
      assert.equal(await page.evaluate(() => location.href), shared.server.url,
                   `${what}: the address keeps no link`);
      gone = null;
      await page.reload();
      await waitForScreen(page, "");
      const after = await page.evaluate(() => ({
        message: document.getElementById("message").hidden,
        playback: document.getElementById("playback").hidden,
      }));
      assert.deepEqual(after, { message: true, playback: true }, `${what}: reloaded, a fresh game`);
      await close();
    }
  });

  test("a game played in the page is saved and linked; the native program verifies it and " +
       "the link plays it back in a fresh tab", async (t) => {
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), "korvald-downloads-"));
    const { page, context, errors, close } = await openPage({
      contextOptions: { downloadBehavior: { policy: "allow", downloadPath: downloads } },
    });
    await startGame(page);
    for (const key of ["6", "6", " ", "4", " ", "4", "4", " ", "6", " "]) {
      await press(page, key);
      await new Promise((resolve) => setTimeout(resolve, 150));
    }
    await quitGame(page);
    assert.equal(await page.$eval("#link", (button) => button.hidden), false);

    // Saved: a file named after the date and time.
    const saved = new Promise((resolve) => {
      const look = () => {
        const name = fs.readdirSync(downloads).find((n) => savedName.test(n));
        if (name) { watcher.close(); resolve(name); }
      };
      const watcher = fs.watch(downloads, look);
      look();
    });
    await page.click("#save");
    const fileName = await saved;
    const fileBytes = fs.readFileSync(path.join(downloads, fileName));
    fs.rmSync(downloads, { recursive: true, force: true });

    // The link through the clipboard, and shown to copy by hand when the clipboard is refused.
    await context.overridePermissions(shared.server.url, ["clipboard-read", "clipboard-write",
                                                   "clipboard-sanitized-write"]);
    await page.click("#link");
    await waitForMessage(page, "The link is copied.");
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    await page.evaluate(() => {
      navigator.clipboard.writeText = () => Promise.reject(new DOMException("refused", "NotAllowedError"));
    });
    await page.click("#link");
    await waitForMessage(page, "Copy this link:");
    const shown = await page.$eval("#linktext", (input) => ({
      value: input.value, hidden: input.hidden,
      selected: input.selectionEnd - input.selectionStart === input.value.length,
    }));
    assert.deepEqual(shown, { value: copied, hidden: false, selected: true });
    assert.ok(copied.startsWith(shared.server.url + "#r="), copied);
    const linked = bytesOfLink(copied);
    assert.ok(linked.equals(fileBytes), "the link and the file hold the same recording");

    const native = nativeVerify(fileBytes);
    assert.equal(native.status, 0, native.line);
    assert.match(native.line, /^ended by itself \(0\), .*: matches$/);
    const minutes = Number(/(\d+):(\d\d\.\d\d) played/.exec(native.line).slice(1)
                           .reduce((m, s) => Number(m) + Number(s) / 60));
    t.diagnostic(`${native.line}; ${fileBytes.length} bytes, a link of ${copied.length} characters ` +
                 `(${(copied.length - shared.server.url.length) / minutes | 0} a minute of play)`);
    assert.deepEqual(errors, []);
    await close();

    const fresh = await openPage({ hash: copied.slice(shared.server.url.length) });
    await playFastest(fresh.page);
    await waitForMessage(fresh.page, `Playback of the link: ${native.line}`);
    assert.deepEqual(fresh.errors, []);
    await fresh.close();
  });
});

// The games the page keeps in the browser's IndexedDB, as they are stored.
const keptGames = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const opening = indexedDB.open("korvald", 1);
  opening.onerror = () => reject(opening.error);
  opening.onsuccess = () => {
    const all = opening.result.transaction("games").objectStore("games").getAll();
    all.onerror = () => reject(all.error);
    all.onsuccess = () => {
      opening.result.close();
      resolve(all.result.map((game) => ({
        name: game.name, verifies: game.verifies,
        bytes: btoa(String.fromCharCode(...game.bytes)),
      })));
    };
  };
}));
// The rows of "Your games": rank, points, level, lives, time, ended, when, check.
const listedGames = (page) => page.$$eval("#games tbody tr:not(.actions)",
    (rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent)));
const playedSeconds = (line) => {
  const [, minutes, seconds] = /(\d+):(\d\d\.\d\d) played/.exec(line);
  return Number(minutes) * 60 + Number(seconds);
};

// Puts records into the page's store as another version, a damaged profile or a hand might
// have left them: `records` are the records' fields, where a field `bytes` of
// { base64, as } is made in the page as `as` says (a Uint8Array, an ArrayBuffer, a DataView,
// a string, an array of numbers).
const plantRecords = (page, records) => page.evaluate((planted) => new Promise((resolve, reject) => {
  const made = (bytes) => {
    if (typeof bytes?.base64 !== "string") return bytes;
    const u8 = Uint8Array.from(atob(bytes.base64), (c) => c.charCodeAt(0));
    return { u8, buffer: u8.buffer, view: new DataView(u8.buffer), string: bytes.base64,
             numbers: [...u8] }[bytes.as];
  };
  const opening = indexedDB.open("korvald", 1);
  opening.onupgradeneeded = () => opening.result.createObjectStore("games", { keyPath: "name" });
  opening.onerror = () => reject(opening.error);
  opening.onsuccess = () => {
    const writing = opening.result.transaction("games", "readwrite");
    const store = writing.objectStore("games");
    for (const record of planted) {
      const { bytes, loneSurrogate, ...rest } = record;
      // Made here: the way in would mend it.
      if (loneSurrogate) rest.name += "\ud800";
      store.put("bytes" in record ? { ...rest, bytes: made(bytes) } : rest);
    }
    writing.oncomplete = () => { opening.result.close(); resolve(); };
    writing.onerror = () => reject(writing.error);
  };
}), records);

// A version-1 recording (the golden's header) of one block: an ending that claims `minutes`
// of play and as many clock steps as that allows, and nothing else. Checking it plays the
// whole claimed time.
function claimingMinutes(golden, minutes) {
  const { header, costs } = headerOf(golden);
  const nanoseconds = minutes * 60e9;
  const steps = 2 * Math.floor(nanoseconds / costs[1]);
  const payload = Buffer.from([...encoded(steps * 16 + 15), 0, 0, ...encoded(nanoseconds), 0, 0, 0, 0]);
  const file = Buffer.concat([header, Buffer.from(encoded(payload.length)), payload]);
  return Buffer.concat([file, crc(file)]);
}

// Until the list shows `rows` games (any, for 0), none of them waiting for its check.
const waitForList = (page, rows, timeout = kScreenTimeout) => page.waitForFunction((n) => {
  const shown = document.querySelectorAll("#games tbody tr:not(.actions)").length;
  return (n === 0 ? shown > 0 : shown === n) &&
         ![...document.querySelectorAll("#games tbody td")].some((cell) => cell.textContent === "checking");
}, { polling: 50, timeout }, rows);
const checkColumn = async (page) => (await listedGames(page)).map((row) => row.at(-1));

describe("your games in the page", () => {
  test("no record in the store stops the page, whatever its shape: each is listed, as damaged " +
       "where it holds no recording, or left out, and the game plays", async () => {
    const golden = fs.readFileSync(path.join(goldenFolder, "long-game.kvr")).toString("base64");
    const name = (n) => `2026-06-01T00-00-03.003-4-${n}.kvr`;
    const recording = (as) => ({ base64: golden, as });
    // Listed: playable, checked by this version whatever the record claims.
    const playable = [
      { name: name(1), bytes: recording("u8"), verifies: true },  // no checkedBy
      { name: name(2), bytes: recording("buffer"), checkedBy: "1.0.0", verifies: false },
      { name: name(3), bytes: recording("view"), checkedBy: 7, verifies: "yes" },
      { name: name(4), bytes: recording("u8"), checkedBy: null },
    ];
    // Listed as damaged: no bytes the page can read.
    const damaged = [
      { name: name(5) },
      { name: name(6), bytes: recording("string"), checkedBy: "1.2.0", verifies: true },
      { name: name(7), bytes: recording("numbers") },
      { name: name(8), bytes: null, verifies: true },
      { name: name(9), bytes: { base64: "" , as: "u8" } },
    ];
    // Left out: no name the page can take back (IndexedDB keys of other kinds among them).
    const leftOut = [
      { name: 42, bytes: recording("u8") },
      { name: ["2026-06-01T00-00-03.003-4-10.kvr"], bytes: recording("u8") },
      { name: "2026-06-01T00-00-03.003-4-11\n.kvr", bytes: recording("u8") },
      { name: "2026-06-01T00-00-03.003-4-12.kvr", loneSurrogate: true, bytes: recording("u8") },
    ];
    const { page, errors, close } = await openPage();
    await waitForScreen(page, "");
    await plantRecords(page, [...playable, ...damaged, ...leftOut]);
    await page.reload();
    await waitForScreen(page, "");
    await waitForList(page, playable.length + damaged.length);
    assert.deepEqual(await checkColumn(page), [...playable.map(() => "verifies"), ...damaged.map(() => "damaged")]);
    assert.equal(await page.$$eval("#games tbody tr.plays", (rows) => rows.length), playable.length);
    // Each playable one is checked again and stored as this version's.
    const stored = await page.evaluate(() => new Promise((resolve) => {
      indexedDB.open("korvald", 1).onsuccess = (event) => {
        const all = event.target.result.transaction("games").objectStore("games").getAll();
        all.onsuccess = () => resolve(all.result.filter((r) => r.bytes instanceof Uint8Array && typeof r.checkedBy === "string" &&
                                                                r.verifies === true)
                                                .map((r) => r.name).sort());
      };
    }));
    assert.deepEqual(stored, playable.map((game) => game.name));
    await startGame(page);
    await quitGame(page);
    assert.equal(await page.$$eval("#games tbody tr.plays", (rows) => rows.length), playable.length + 1);
    assert.deepEqual(errors, []);
    await close();
  });

  test("records that take long to check never freeze the page: the prompt shows, the game " +
       "plays, and the list comes once they are checked", async (t) => {
    const golden = fs.readFileSync(path.join(goldenFolder, "long-game.kvr"));
    // Each takes a third of a second or so to check natively; all at once, seconds. The last
    // claims 100 hours, longer than a check may take: not checked at all.
    const slow = [10, 10, 10, 10, 6000].map((minutes, n) => ({
      name: `2026-06-01T00-00-0${n}.000-4-1.kvr`,
      bytes: { base64: claimingMinutes(golden, minutes).toString("base64"), as: "u8" },
    }));
    const { page, errors, close } = await openPage();
    await waitForScreen(page, "");
    await plantRecords(page, slow);
    await page.evaluateOnNewDocument(() => {
      window.__longestTask = 0;
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) {
          window.__longestTask = Math.max(window.__longestTask, entry.duration);
        }
      }).observe({ type: "longtask" });
    });
    await page.reload();
    await startGame(page);
    await waitForList(page, slow.length, 60_000);
    assert.deepEqual(await checkColumn(page), [...slow.slice(0, -1).map(() => "differs"), "not checked"]);
    const longest = await page.evaluate(() => window.__longestTask);
    t.diagnostic(`the longest task while the games were checked: ${longest.toFixed(0)} ms`);
    assert.ok(longest < 1000, `the page froze for ${longest.toFixed(0)} ms`);
    assert.deepEqual(errors, []);
    await close();
  });

  test("a playback goes where its timeline is set, and taken over it is a game of its own: " +
       "kept, listed, and its recording verifies with the whole input from the start",
       async () => {
    const bytes = fs.readFileSync(path.join(goldenFolder, "long-game.kvr"));
    const { page, errors, close } = await openPage({ hash: linkOf(bytes) });
    await page.waitForSelector("#playback:not([hidden])", { timeout: kScreenTimeout });
    assert.deepEqual(await keptGames(page), [], "a game played back from a link is not kept");
    await page.$eval("#timeline", (range) => {
      range.value = "60";
      range.dispatchEvent(new Event("input", { bubbles: true }));
    });
    // Sent on a minute, the playback shows the minute's screen and goes on from there.
    await page.waitForFunction(() => /^1:0\d \/ 3:19$/.test(document.getElementById("position").textContent),
                               { polling: 20, timeout: kScreenTimeout });
    assert.ok(Number(await page.$eval("#timeline", (range) => range.value)) >= 60);

    await page.click('#playback [data-key="t"]');
    await page.waitForSelector("#playback", { hidden: true, timeout: kScreenTimeout });
    await press(page, "6", " ", "4", " ");
    await quitGame(page);
    const kept = await keptGames(page);
    assert.equal(kept.length, 1, "the game taken over is kept");
    assert.equal(kept[0].verifies, true);
    const taken = Buffer.from(kept[0].bytes, "base64");
    const native = nativeVerify(taken);
    assert.equal(native.status, 0, native.line);
    assert.match(native.line, /: matches$/);
    assert.ok(playedSeconds(native.line) > 60, `the game holds the minute it came from: ${native.line}`);
    const rows = await listedGames(page);
    assert.equal(rows.length, 1);
    assert.equal(rows[0][0], "1");
    assert.equal(rows[0][7], "verifies");
    assert.equal(await page.$eval("#best", (best) => best.hidden ? "" : best.textContent),
                 `Best: ${rows[0][1]} ${rows[0][1] === "1" ? "point" : "points"}, level ${rows[0][2]}`);
    assert.deepEqual(errors, []);
    await close();
  });

  test("the list fits every width from 320 px, every column shown; Delete asks first; a game " +
       "saved from it is named as one saved at its end", async () => {
    const golden = fs.readFileSync(path.join(goldenFolder, "long-game.kvr")).toString("base64");
    const kept = "2026-06-01T00-00-03.003-4-1.kvr";
    const records = [
      { name: kept, bytes: { base64: golden, as: "u8" } },
      { name: "2026-06-01T00-10-03.003-4-1.kvr", bytes: { base64: "AAAA", as: "u8" } },
    ];
    const phone = (width) => ({
      viewport: { width, height: 740, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
      userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel) AppleWebKit/537.36 (KHTML, like Gecko) " +
                 "Chrome/130.0 Mobile Safari/537.36",
    });
    const desk = (width, height) => ({ viewport: { width, height }, userAgent: "" });
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), "korvald-downloads-"));
    for (const [name, device] of [["320", phone(320)], ["360", phone(360)], ["414", phone(414)],
                                  ["768", phone(768)], ["1366x768 desk", desk(1366, 768)]]) {
      const { page, errors, close } = await openPage({
        device: device.userAgent ? device : null,
        contextOptions: { downloadBehavior: { policy: "allow", downloadPath: downloads } },
      });
      if (!device.userAgent) await page.setViewport(device.viewport);
      await waitForScreen(page, "");
      await plantRecords(page, records);
      await page.reload();
      await waitForList(page, 0);
      const button = await page.$("#gamesbutton");
      if (await button.evaluate((b) => getComputedStyle(b).display !== "none")) await button.click();
      const layout = await page.evaluate(() => {
        const panel = document.getElementById("games");
        const box = panel.getBoundingClientRect();
        return {
          page: document.documentElement.scrollWidth, panel: [panel.scrollWidth, panel.clientWidth],
          cells: [...panel.querySelectorAll("tbody tr:not(.actions) td")].map((cell) => {
            const r = cell.getBoundingClientRect();
            return { text: cell.textContent, inside: r.width > 0 && r.left >= box.left - 0.5 &&
                                                    r.right <= box.right + 0.5,
                     whole: cell.scrollWidth <= cell.clientWidth };
          }),
        };
      });
      assert.ok(layout.page <= device.viewport.width, `${name}: the page is ${layout.page} px wide`);
      assert.ok(layout.panel[0] <= layout.panel[1], `${name}: the list scrolls across (${layout.panel})`);
      assert.equal(layout.cells.length, 8 + 4, `${name}: every column of both games`);
      for (const cell of layout.cells) {
        assert.ok(cell.inside && cell.whole, `${name}: ${JSON.stringify(cell)} is cut off`);
      }
      assert.deepEqual(errors, [], name);
      await close();
    }

    // Delete asks first, and Keep keeps.
    const { page, close } = await openPage({
      contextOptions: { downloadBehavior: { policy: "allow", downloadPath: downloads } },
    });
    await waitForScreen(page, "");
    await plantRecords(page, records);
    await page.reload();
    await page.waitForFunction(() => document.querySelectorAll("#games tbody tr.plays").length === 1,
                               { polling: 50, timeout: kScreenTimeout });
    await page.click("#gamesbutton");
    const actions = (row) => page.$$eval(`#games tbody tr.actions:nth-of-type(${2 * row})`, ([tr]) =>
        [...tr.querySelectorAll("button, span")].map((element) => element.textContent));
    const click = (row, label) => page.$$eval(`#games tbody tr.actions:nth-of-type(${2 * row}) button`,
        (buttons, l) => buttons.find((b) => b.textContent === l).click(), label);
    assert.deepEqual(await actions(1), ["Play back", "Save", "Copy link", "Delete"]);
    await click(1, "Delete");
    assert.deepEqual(await actions(1), ["Delete this game for good?", "Delete", "Keep"]);
    await click(1, "Keep");
    assert.deepEqual(await actions(1), ["Play back", "Save", "Copy link", "Delete"]);
    assert.equal((await keptGames(page)).length, 2, "nothing deleted");
    await click(2, "Delete");
    await click(2, "Delete");
    assert.deepEqual((await keptGames(page)).map((game) => game.name), [kept]);
    assert.equal(await page.$$eval("#games tbody tr:not(.actions)", (rows) => rows.length), 1);

    // Saved from the list: named as a game's end names it (the page's test of that game's
    // end holds that form), by the local time the game was kept.
    await click(1, "Save");
    const date = new Date(Date.UTC(2026, 5, 1, 0, 0, 3));
    const two = (n) => String(n).padStart(2, "0");
    const expected = `korvald-${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}-` +
                     `${two(date.getHours())}${two(date.getMinutes())}.kvr`;
    assert.match(expected, savedName);
    const file = path.join(downloads, expected);
    for (let tries = 0; tries < 100 && !fs.existsSync(file); ++tries) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.deepEqual(fs.readFileSync(file).toString("base64"), golden);
    fs.rmSync(downloads, { recursive: true, force: true });
    await close();
  });

  test("the game just kept is never the one its own pruning removes, nor is a game that does " +
       "not play back as recorded", async () => {
    const best = fs.readFileSync(path.join(goldenFolder, "long-game.kvr")).toString("base64");
    const other = rebuilt(fs.readFileSync(path.join(goldenFolder, "lost-to-bombs.kvr")), { lastScreen: true });
    // Thirty games better than any played here and dated later (a clock set back), so that
    // they are both the ten best and the twenty latest; and an older one of fewer points,
    // among neither, that differs from its recording.
    const records = Array.from({ length: 30 }, (_, n) => ({
      name: `2099-06-01T00-00-${String(n).padStart(2, "0")}.000-4-1.kvr`, bytes: { base64: best, as: "u8" },
    }));
    records.push({ name: "2020-06-01T00-00-00.000-4-1.kvr", bytes: { base64: other.toString("base64"), as: "u8" } });
    const { page, errors, close } = await openPage();
    await waitForScreen(page, "");
    await plantRecords(page, records);
    await page.reload();
    await startGame(page);
    await waitForList(page, records.length);
    assert.equal((await checkColumn(page)).filter((check) => check === "differs").length, 1);
    await quitGame(page);
    const names = (await keptGames(page)).map((game) => game.name);
    assert.equal(names.length, records.length + 1, "the game just played is kept");
    assert.ok(names.includes(records.at(-1).name), "the game that differs stays");
    assert.equal(await page.$$eval("#games tbody tr:not(.actions)", (rows) => rows.length), records.length + 1);
    assert.deepEqual(errors, []);
    await close();
  });

  test("the timeline's thumb stays where the player holds it while the playback's position " +
       "comes, and follows the playback again once let go", async () => {
    const bytes = fs.readFileSync(path.join(goldenFolder, "long-game.kvr"));
    const { page, errors, close } = await openPage({ hash: linkOf(bytes) });
    await page.waitForFunction(() => Number(document.getElementById("timeline").max) > 0,
                               { polling: 20, timeout: kScreenTimeout });
    const timeline = () => page.$eval("#timeline", (range) => ({
      value: Number(range.value), position: document.getElementById("position").textContent,
    }));
    const box = await (await page.$("#timeline")).boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    const held = await timeline();
    assert.ok(held.value > 60, `the thumb is held at ${held.value} s`);
    // Sent there, the playback goes on from there: its position comes each second.
    await page.waitForFunction((p) => document.getElementById("position").textContent !== p &&
                                      /^\d+:\d\d \/ 3:19$/.test(document.getElementById("position").textContent),
                               { polling: 20, timeout: kScreenTimeout }, held.position);
    const first = await timeline();
    await page.waitForFunction((p) => document.getElementById("position").textContent !== p,
                               { polling: 20, timeout: kScreenTimeout }, first.position);
    assert.equal((await timeline()).value, held.value, "the thumb stays where it is held");
    await page.mouse.up();
    await page.waitForFunction((v) => Number(document.getElementById("timeline").value) > v,
                               { polling: 20, timeout: kScreenTimeout }, held.value);
    assert.deepEqual(errors, []);
    await close();
  });

  test("storage switched off or full is said in one line, and the game plays on unkept",
       async () => {
    const cases = [
      { name: "no storage",
        refuse: (page) => page.evaluateOnNewDocument(() => {
          Object.defineProperty(window, "indexedDB", { value: undefined });
        }),
        line: "Your games are not kept: this browser keeps no storage for this page." },
      { name: "a full quota",
        refuse: async (page) => {
          const cdp = await page.createCDPSession();
          await cdp.send("Storage.overrideQuotaForOrigin",
                         { origin: new URL(shared.server.url).origin, quotaSize: 1 });
        },
        line: "Your games are not kept: the browser's storage for this page is full." },
    ];
    for (const { name, refuse, line } of cases) {
      const context = await shared.chromium.browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width: 800, height: 640 });
      const errors = [];
      page.on("pageerror", (error) => errors.push(error.message));
      await page.evaluateOnNewDocument(spy);
      await refuse(page);
      await page.goto(shared.server.url);
      await startGame(page);
      await quitGame(page);
      await page.waitForFunction((t) => document.getElementById("best").textContent === t,
                                 { polling: 20, timeout: kScreenTimeout }, line).catch(async () => {
        assert.equal(await page.$eval("#best", (best) => best.textContent), line, name);
      });
      assert.equal(await page.$eval("#gamesnote", (note) => note.textContent), line, name);
      assert.deepEqual(await listedGames(page), [], `${name}: nothing is listed as kept`);
      assert.deepEqual(errors, [], name);
      // The game plays again all the same.
      await page.click("#again");
      await startGame(page);
      await context.close();
    }
  });
});

describe("the page's drawing", () => {
  test("a frame of play draws the boxes of the cells that changed, not whole rows",
       async (t) => {
    const { page, errors, close } = await openPage();
    await startGame(page);
    const from = await page.evaluate(() => {
      window.__spy.countCells = true;
      return window.__spy.frames.length;
    });
    for (const key of ["6", " ", "6", "4", " ", "4", "6", " "]) {
      await press(page, key);
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
    const frames = await page.evaluate((f) => window.__spy.frames.slice(f + 1)
        .map(({ pixels, cells }) => ({ pixels, cells })), from);
    const pixels = frames.reduce((sum, frame) => sum + frame.pixels, 0);
    const cells = frames.reduce((sum, frame) => sum + frame.cells, 0);
    t.diagnostic(`${frames.length} frames of play drew ${pixels} pixels for ${cells} changed cells ` +
                 `(${(pixels / Math.max(cells, 1) / 144).toFixed(2)} cell boxes a changed cell)`);
    assert.ok(frames.length > 20 && cells > 0, `${frames.length} frames, ${cells} cells changed`);
    // A cell can be redrawn and look as it did (a blank of another colour): some room for
    // those, none for whole rows (80 boxes a row).
    assert.ok(pixels <= 2 * 144 * cells, `${pixels} pixels drawn for ${cells} changed cells`);
    assert.deepEqual(errors, []);
    await close();
  });
});
