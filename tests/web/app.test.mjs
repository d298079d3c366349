// The page as an app in headless Chromium: its layout on phones and tablets, its manifest
// and installability, play with no network, a new version replacing the old whole, the
// full-screen button, the wake lock, the touch keys' gestures and the files' size.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe } from "node:test";
import zlib from "node:zlib";
import {
  kLightBlue, nativeRaster, pageFolder, root, sharedBrowser, spy, startServer, test,
} from "./harness.mjs";

const kTimeout = 15_000;
// A golden recording as the page's link gives it: its bytes deflated, in base64url.
const goldenFolder = path.join(root, "tests/recordings");
const goldenLink = () => {
  const name = fs.readdirSync(goldenFolder).filter((file) => file.endsWith(".kvr")).sort()[0];
  return "#r=" + zlib.deflateRawSync(fs.readFileSync(path.join(goldenFolder, name))).toString("base64url");
};

const shared = sharedBrowser();

// A phone or tablet of `width` x `height` CSS pixels, touch and all.
const touchScreen = (width, height) => ({
  viewport: { width, height, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
              isLandscape: width > height },
  userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel) AppleWebKit/537.36 (KHTML, like Gecko) " +
             "Chrome/130.0 Mobile Safari/537.36",
});

// A window on a desk of `width` x `height` CSS pixels: a mouse, no touch.
const deskWindow = (width, height) => ({ viewport: { width, height } });

// A fresh page in a context of its own; in the browser's own profile (`profile`), where
// pages are not incognito, as installing needs.
async function openPage({ url = shared.server.url, device = null, beforeLoad = null, profile = false } = {}) {
  const context = profile ? shared.chromium.browser.defaultBrowserContext()
                          : await shared.chromium.browser.createBrowserContext();
  const page = await context.newPage();
  if (device?.userAgent) await page.emulate(device);
  else await page.setViewport(device?.viewport ?? { width: 800, height: 640 });
  const errors = [];
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  page.on("pageerror", (error) => errors.push(error.message));
  await page.evaluateOnNewDocument(spy);
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  await page.goto(url);
  return { page, context, errors, close: () => (profile ? page.close() : context.close()) };
}

const firstFrame = (page) => page.waitForFunction(
    () => performance.getEntriesByName("korvald-first-frame").length > 0, { timeout: kTimeout });

async function press(page, ...keys) {
  for (const key of keys) await page.keyboard.press(key === " " ? "Space" : key);
}

// Until the canvas shows the native raster of the program after `keys`.
async function waitForScreen(page, keys) {
  const pictures = [nativeRaster(keys), nativeRaster(keys, { blinkHidden: true })];
  await page.evaluate((encoded) => {
    window.__expected = encoded.map((text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0)));
  }, pictures.map((picture) => picture.toString("base64")));
  await page.waitForFunction(() => window.__canvas.equalsAny(window.__expected),
                             { polling: 50, timeout: kTimeout });
}

// The prompt, the title, the menu's Play Game: the ship on the screen is a game.
async function playIntoGame(page) {
  await waitForScreen(page, "");
  await press(page, "c", " ");
  await waitForScreen(page, "c ");
  await press(page, "1");
  await page.waitForFunction((c) => window.__canvas.columnsShowing(20, c).length > 0,
                             { polling: 50, timeout: kTimeout }, kLightBlue);
}

// The program quits from the menu; the page offers what it offers after a program.
async function endProgram(page) {
  await waitForScreen(page, "");
  await press(page, "c", " ");
  await waitForScreen(page, "c ");
  await press(page, "4");
  await page.waitForSelector("#again:not([hidden])", { timeout: kTimeout });
}

// Once a service worker controls the page and its cache is full.
const controlled = (page) => page.waitForFunction(async () => {
  if (!navigator.serviceWorker.controller) return false;
  const names = await caches.keys();
  return names.length === 1 && (await (await caches.open(names[0])).keys()).length > 0;
}, { polling: 50, timeout: kTimeout });

describe("the page as an app", () => {
  test("fits every phone and tablet either way up, and a desk's window of any size: the " +
       "picture 4:3 and as large as fits, every key at least 44 px, inside the screen and off " +
       "the picture", async (t) => {
    const sizes = [[320, 568], [360, 740], [390, 844], [430, 932]];
    const touch = [...sizes, ...sizes.map(([w, h]) => [h, w]), [768, 1024], [1024, 768]];
    const desk = [[800, 600], [1366, 768], [1920, 1080], [1200, 1600]];
    const table = [...touch.map(([width, height]) => ({ width, height, touch: true })),
                   ...desk.map(([width, height]) => ({ width, height, touch: false }))];
    for (const { width, height, touch: onTouch } of table) {
      const device = onTouch ? touchScreen(width, height) : deskWindow(width, height);
      const { page, close } = await openPage({ device });
      await firstFrame(page);
      // While the program runs (the touch keys), once it has ended (its buttons, the
      // recording's among them), and while a recording plays (its controls).
      for (const moment of ["running", "ended", "playback"]) {
        if (moment === "ended") await endProgram(page);
        if (moment === "playback") {
          await page.evaluate((hash) => { location.hash = hash; }, goldenLink());
          await page.waitForSelector("#playback:not([hidden])", { timeout: kTimeout });
        }
        const name = `${width}x${height} ${onTouch ? "touch" : "desk"} ${moment}`;
        const layout = await page.evaluate(() => {
          const box = (element) => {
            const r = element.getBoundingClientRect();
            return { left: r.left, top: r.top, right: r.right, bottom: r.bottom,
                     width: r.width, height: r.height };
          };
          const shown = (element) => element.getClientRects().length > 0 &&
                                     getComputedStyle(element).visibility !== "hidden";
          return {
            screen: box(document.getElementById("screen")),
            controls: box(document.getElementById("controls")),
            credits: box(document.getElementById("credits")),
            buttons: [...document.querySelectorAll("button, input")].filter(shown).map((b) => ({
              name: b.id || b.textContent.trim() || b.getAttribute("aria-label"), ...box(b),
            })),
            keys: document.querySelectorAll("#touch button").length,
            keysShown: [...document.querySelectorAll("#touch button")].filter(shown).length,
            scrollWidth: document.documentElement.scrollWidth,
            scrollHeight: document.documentElement.scrollHeight,
          };
        });
        const { screen, controls, credits } = layout;
        assert.ok(Math.abs(screen.width / screen.height - 4 / 3) < 0.01,
                  `${name}: the picture is ${screen.width}x${screen.height}`);
        assert.ok(layout.scrollWidth <= width && layout.scrollHeight <= height,
                  `${name}: the page scrolls (${layout.scrollWidth}x${layout.scrollHeight})`);
        const inside = (b) => b.left >= -0.5 && b.top >= -0.5 && b.right <= width + 0.5 &&
                              b.bottom <= height + 0.5;
        assert.ok(inside(screen), `${name}: the picture ${JSON.stringify(screen)} is cut`);
        // As large as fits: it meets the screen's edges across, or the controls and the
        // credits leave it no more room (the page's own margins aside).
        const beside = controls.left >= screen.right - 0.5;
        const fills = beside
          ? screen.height + credits.height >= height - 24 ||
            screen.width + controls.width >= width - 40
          : screen.width >= width - 0.5 ||
            screen.height + controls.height + credits.height >= height - 32;
        assert.ok(fills, `${name}: the picture ${screen.width}x${screen.height} could be larger`);
        if (moment === "running") {
          assert.equal(layout.keysShown, onTouch ? layout.keys : 0,
                       `${name}: the touch keys are shown on a touch screen only`);
        }
        for (const button of layout.buttons) {
          const what = `${name}: ${button.name} ${JSON.stringify(button)}`;
          assert.ok(button.width >= 44 && button.height >= 44, `${what} is too small`);
          assert.ok(inside(button), `${what} is not wholly on the screen`);
          const apart = button.bottom <= screen.top + 0.5 || button.top >= screen.bottom - 0.5 ||
                        button.right <= screen.left + 0.5 || button.left >= screen.right - 0.5;
          assert.ok(apart, `${what} covers the picture`);
        }
        t.diagnostic(`${name}: picture ${screen.width.toFixed(0)}x${screen.height.toFixed(0)}, ` +
                     `${layout.buttons.length} buttons`);
      }
      await close();
    }
  });

  test("the touch keys: no zoom on a double tap, no selection, no menu on a long press",
       async () => {
    const { page, close } = await openPage({ device: touchScreen(390, 844) });
    await firstFrame(page);
    const keys = await page.$$eval("#touch button", (buttons) => buttons.map((button) => {
      const style = getComputedStyle(button);
      const menu = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
      button.dispatchEvent(menu);
      return { key: button.dataset.key, touchAction: style.touchAction,
               userSelect: style.userSelect, menuPrevented: menu.defaultPrevented };
    }));
    assert.equal(keys.length, 12);
    for (const key of keys) {
      assert.ok(["manipulation", "none"].includes(key.touchAction), JSON.stringify(key));
      assert.equal(key.userSelect, "none", JSON.stringify(key));
      assert.equal(key.menuPrevented, true, JSON.stringify(key));
    }
    // Two quick taps on a key are two keys, and the page stays at its scale.
    await playIntoGame(page);
    const [first] = await page.evaluate((c) => window.__canvas.columnsShowing(20, c), kLightBlue);
    await page.tap('#touch button[data-key="6"]');
    await page.tap('#touch button[data-key="6"]');
    await page.waitForFunction((c, to) => window.__canvas.columnsShowing(20, c)[0] === to,
                               { polling: 20, timeout: kTimeout }, kLightBlue, first + 2);
    assert.equal(await page.evaluate(() => visualViewport.scale), 1);
    assert.equal(await page.evaluate(() => String(getSelection())), "");
    await close();
  });

  test("installable: the manifest, its icons, and no installability errors", async () => {
    const { page, errors, close } = await openPage({ profile: true });
    await controlled(page);
    const link = await page.$eval('link[rel="manifest"]', (element) => element.href);
    const manifest = JSON.parse(await page.evaluate((url) => fetch(url).then((r) => r.text()), link));
    assert.equal(manifest.name, "Korvald");
    assert.ok(manifest.short_name);
    assert.ok(["fullscreen", "standalone"].includes(manifest.display));
    assert.equal(manifest.orientation, "any");
    assert.match(manifest.background_color, /^#[0-9a-f]{6}$/i);
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
    const sizes = manifest.icons.map((icon) => icon.sizes).sort();
    assert.deepEqual(sizes, ["192x192", "512x512"]);
    for (const icon of manifest.icons) {
      const png = fs.readFileSync(path.join(pageFolder, icon.src));
      assert.equal(png.subarray(1, 4).toString(), "PNG", icon.src);
      assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, icon.sizes, icon.src);
    }
    const session = await page.createCDPSession();
    const { installabilityErrors } = await session.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
    assert.deepEqual(errors, []);
    await close();
  });

  test("a first visit moves each file once: the service worker keeps what the page loaded, " +
       "and fetches only what it did not", async (t) => {
    const own = await startServer();
    try {
      const { page, errors, close } = await openPage({ url: own.url });
      await controlled(page);
      await new Promise((resolve) => setTimeout(resolve, 500));  // anything the page asks late
      // The page is served as "/" and kept as both "/" and "/index.html".
      const files = fs.readdirSync(pageFolder).filter((name) => name !== "index.html");
      const expected = ["/", ...files.map((name) => `/${name}`)].sort();
      const asked = own.requests.map((request) => request.path).sort();
      assert.deepEqual(asked, expected, "each file asked for once");
      assert.ok(own.requests.every((request) => request.status === 200), JSON.stringify(own.requests));
      const moved = own.requests.reduce((sum, request) => sum + request.bytes, 0);
      const sizes = ["index.html", ...files].reduce((sum, name) => sum + fs.statSync(path.join(pageFolder, name)).size, 0);
      assert.equal(moved, sizes);
      t.diagnostic(`a first visit: ${own.requests.length} requests, ${moved} bytes`);
      assert.deepEqual(errors, []);
      await close();
    } finally {
      own.server.close();
    }
  });

  test("with the network gone the page loads again from its cache and plays a game",
       async () => {
    const own = await startServer();
    try {
      const { page, errors, close } = await openPage({ url: own.url });
      await controlled(page);
      own.offline(true);
      await page.setOfflineMode(true);
      assert.equal(await page.evaluate(() => fetch("index.html?network").then(() => "reached", () => "offline")),
                   "offline", "the network is gone");
      errors.length = 0;  // the console's word on that fetch
      await page.reload();
      await playIntoGame(page);
      // A recording's link is the page's own address: it opens and plays with no network.
      await page.goto(own.url + goldenLink());
      await page.waitForSelector("#playback:not([hidden])", { timeout: kTimeout });
      assert.deepEqual(errors, []);
      await close();
    } finally {
      own.server.close();
    }
  });

  test("a game played is kept in the browser: with the network gone a reload lists it, " +
       "beside the best, and it plays back to the ending it was played to", async () => {
    const own = await startServer();
    try {
      const { page, errors, close } = await openPage({ url: own.url });
      await controlled(page);
      await playIntoGame(page);
      await press(page, "6", " ", "q");
      await new Promise((resolve) => setTimeout(resolve, 500));  // the quit question
      await press(page, "1");
      await page.waitForSelector("#save:not([hidden])", { timeout: kTimeout });
      own.offline(true);
      await page.setOfflineMode(true);
      await page.reload();
      await page.waitForFunction(() => document.querySelectorAll("#games tbody tr.plays").length === 1,
                                 { polling: 50, timeout: kTimeout });
      const row = await page.$eval("#games tbody tr.plays", (r) => [...r.cells].map((c) => c.textContent));
      assert.equal(row[0], "1");
      assert.equal(row[5], "quit (question)");
      assert.equal(row[7], "verifies");
      assert.equal(await page.$eval("#best", (best) => best.textContent),
                   `Best: ${row[1]} ${row[1] === "1" ? "point" : "points"}, level ${row[2]}`);
      await page.click("#gamesbutton");
      const [playBack] = await page.$$("#games tbody tr.actions button");
      assert.equal(await playBack.evaluate((b) => b.textContent), "Play back");
      await playBack.click();
      await page.waitForSelector("#playback:not([hidden])", { timeout: kTimeout });
      for (let faster = 0; faster < 5; ++faster) await press(page, "+");
      await page.waitForFunction(
          (when) => document.getElementById("message").textContent.startsWith(`Playback of your game of ${when}: `),
          { polling: 50, timeout: kTimeout }, row[6]);
      assert.match(await page.$eval("#message", (m) => m.textContent),
                   new RegExp(`, ${row[1]} points?, level ${row[2]}, .*: matches$`));
      assert.equal(await page.$$eval("#games tbody tr.plays", (rows) => rows.length), 1,
                   "a playback of a kept game is not kept again");
      assert.deepEqual(errors, []);
      await close();
    } finally {
      own.server.close();
    }
  });

  test("a new version's files replace the old ones whole, never a mix; a deploy caught half " +
       "done does not install and the old version plays on", async () => {
    // The second version: the built page with its program and page marked, and its service
    // worker written again by the build's own script under another version.
    const next = fs.mkdtempSync(path.join(os.tmpdir(), "korvald-next-"));
    for (const name of fs.readdirSync(pageFolder)) {
      fs.copyFileSync(path.join(pageFolder, name), path.join(next, name));
    }
    fs.appendFileSync(path.join(next, "korvald.js"), '\nwindow.__version = "next";\n');
    const html = fs.readFileSync(path.join(next, "index.html"), "utf8");
    fs.writeFileSync(path.join(next, "index.html"),
                     html.replace("<title>", '<meta name="korvald-build" content="next"><title>'));
    // Its program differs too: a custom section (id 0, its size, its name) at the end.
    const name = Buffer.from("korvald-next");
    fs.appendFileSync(path.join(next, "korvald.wasm"),
                      Buffer.from([0, name.length + 1, name.length, ...name]));
    const worker = fs.readFileSync(path.join(pageFolder, "sw.js"), "utf8");
    const oldCache = /kCache\s*=\s*"([^"]+)"/.exec(worker)[1];
    const listed = JSON.parse(/kFiles\s*=\s*(\{[^}]*\})/.exec(worker)[1]);
    const files = Object.keys(listed).filter((f) => f !== "./");
    const written = spawnSync("cmake", [
      `-DPAGE=${next}`, `-DTEMPLATE=${path.join(root, "src/platform/web/sw.js.in")}`,
      "-DVERSION=99.0.0", `-DFILES=${files.join(",")}`, "-DESBUILD=esbuild", `-DWORK=${next}-work`,
      "-P", path.join(root, "tools/web_service_worker.cmake")], { encoding: "utf8" });
    assert.equal(written.status, 0, written.stderr);
    const newCache = /kCache\s*=\s*"([^"]+)"/.exec(fs.readFileSync(path.join(next, "sw.js"), "utf8"))[1];
    assert.match(newCache, /^korvald-99\.0\.0-[0-9a-f]{16}$/);
    // The next version half deployed: its service worker and its page, the old program.
    const half = fs.mkdtempSync(path.join(os.tmpdir(), "korvald-half-"));
    for (const name of fs.readdirSync(next)) {
      fs.copyFileSync(path.join(name === "korvald.wasm" ? pageFolder : next, name),
                      path.join(half, name));
    }

    const own = await startServer();
    try {
      const { page, errors, close } = await openPage({ url: own.url });
      await controlled(page);
      const which = () => page.evaluate(() => ({
        page: document.querySelector('meta[name="korvald-build"]')?.content ?? "first",
        program: window.__version ?? "first",
      }));
      // How the next service worker's install ends: "installed", or "redundant" when it fails.
      const installEnds = () => page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        const ended = new Promise((resolve) => {
          registration.addEventListener("updatefound", () => {
            const worker = registration.installing;
            worker.addEventListener("statechange", () => {
              if (worker.state !== "installing") resolve(worker.state);
            });
          }, { once: true });
        });
        await registration.update();
        return ended;
      });

      own.serve(half);
      assert.equal(await installEnds(), "redundant", "the half-done deploy does not install");
      assert.deepEqual(await page.evaluate(() => caches.keys()), [oldCache]);
      // The old version plays on from its cache, whole, with or without the network.
      await page.reload();
      await playIntoGame(page);
      assert.deepEqual(await which(), { page: "first", program: "first" });
      own.offline(true);
      await page.reload();
      await playIntoGame(page);
      assert.deepEqual(await which(), { page: "first", program: "first" });
      own.offline(false);

      own.serve(next);
      assert.equal(await installEnds(), "installed", "the whole deploy installs");
      // The page lets the new version take over; its next load is the new version, whole.
      await page.waitForFunction(async (name) => {
        const names = await caches.keys();
        return names.length === 1 && names[0] === name;
      }, { polling: 50, timeout: kTimeout }, newCache);
      // Served by nothing but the cache from now on: every file is the new version's.
      own.offline(true);
      await page.reload();
      await firstFrame(page);
      assert.deepEqual(await which(), { page: "next", program: "next" });
      const cached = await page.evaluate(async (name) => {
        const cache = await caches.open(name);
        const entries = {};
        for (const request of await cache.keys()) {
          const bytes = new Uint8Array(await (await cache.match(request)).arrayBuffer());
          const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
          entries[new URL(request.url).pathname] = [...digest].map((b) => b.toString(16).padStart(2, "0")).join("");
        }
        return entries;
      }, newCache);
      const sha = (name) => crypto.createHash("sha256").update(fs.readFileSync(path.join(next, name))).digest("hex");
      assert.deepEqual(Object.keys(cached).sort(), ["/", ...files.map((f) => "/" + f)].sort());
      for (const [pathname, digest] of Object.entries(cached)) {
        assert.equal(digest, sha(pathname === "/" ? "index.html" : pathname.slice(1)), pathname);
      }
      assert.notEqual(oldCache, newCache);
      assert.deepEqual(errors, []);
      await close();
    } finally {
      own.server.close();
      fs.rmSync(next, { recursive: true, force: true });
      fs.rmSync(half, { recursive: true, force: true });
    }
  });

  test("a full-screen button where the browser has full screen", async () => {
    const { page, close } = await openPage({ device: touchScreen(390, 844) });
    await firstFrame(page);
    assert.equal(await page.$eval("#fullscreen", (button) => button.hidden), false);
    await page.tap("#fullscreen");
    await page.waitForFunction(() => document.fullscreenElement === document.documentElement,
                               { timeout: kTimeout });
    await page.tap("#fullscreen");
    await page.waitForFunction(() => document.fullscreenElement === null, { timeout: kTimeout });
    await close();
    const without = await openPage({
      beforeLoad: () => {
        for (const name of ["fullscreenEnabled", "webkitFullscreenEnabled"]) {
          Object.defineProperty(Document.prototype, name, { get: () => false });
        }
      },
    });
    assert.equal(await without.page.$eval("#fullscreen", (button) => button.hidden), true);
    await without.close();
  });

  test("the screen stays on while the program runs, not while its tab is hidden nor once it " +
       "has ended", async () => {
    // The browser's wake lock as a log of what the page asks of it.
    const fakeWakeLock = () => {
      const log = [];
      window.__wakeLog = log;
      Object.defineProperty(navigator, "wakeLock", { value: {
        request(type) {
          const sentinel = new EventTarget();
          sentinel.type = type;
          sentinel.released = false;
          sentinel.release = async () => {
            if (sentinel.released) return;
            sentinel.released = true;
            log.push("release");
            sentinel.dispatchEvent(new Event("release"));
          };
          log.push(`request ${type}`);
          window.__wakeSentinel = sentinel;
          return Promise.resolve(sentinel);
        },
      } });
    };
    const { page, context, close } = await openPage({ beforeLoad: fakeWakeLock });
    const log = () => page.evaluate(() => window.__wakeLog.join(", "));
    const until = (text) => page.waitForFunction((t) => window.__wakeLog.join(", ") === t,
                                                 { polling: 20, timeout: kTimeout }, text);
    await firstFrame(page);
    await until("request screen");
    const other = await context.newPage();
    await other.bringToFront();
    await until("request screen, release");
    await other.close();
    await page.bringToFront();
    await until("request screen, release, request screen");
    await endProgram(page);
    await until("request screen, release, request screen, release");
    await page.click("#again");
    await until("request screen, release, request screen, release, request screen");
    assert.match(await log(), /request screen$/);
    await close();
  });

  test("the page's files are at most 300 KB together, the service worker, the manifest and " +
       "the notices among them", async (t) => {
    const names = fs.readdirSync(pageFolder);
    for (const name of ["index.html", "korvald.js", "korvald.wasm", "sw.js", "manifest.webmanifest",
                        "LICENSE.font.txt", "GPL-2.txt", "LICENSE.runtime.txt"]) {
      assert.ok(names.includes(name), `${name} is built`);
    }
    const total = names.reduce((sum, name) => sum + fs.statSync(path.join(pageFolder, name)).size, 0);
    t.diagnostic(`${names.length} files, ${total} bytes`);
    assert.ok(total <= 300_000, `the page's files are ${total} bytes`);
  });

  test("the files the page loads to its first prompt are at most 200 KB together", async (t) => {
    const first = ["index.html", "korvald.js", "korvald.wasm"];
    const total = first.reduce((sum, name) => sum + fs.statSync(path.join(pageFolder, name)).size, 0);
    t.diagnostic(`${first.join(", ")}: ${total} bytes`);
    assert.ok(total <= 200_000, `the files to the first prompt are ${total} bytes`);
  });
});
