// What the page's tests share: a static server for the built page, headless Chromium, and
// the canvas read back as pixels.
import { spawnSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { after, before, test as nodeTest } from "node:test";
import { fileURLToPath } from "node:url";
import { PNG } from "pngjs";
import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, "../..");
export const pageFolder = process.env.KORVALD_PAGE ?? path.join(root, "build-web/page");
export const rasterTool = process.env.KORVALD_RASTER ?? path.join(root, "build/korvald_raster");

// What the tests put into every page before it loads (tests/web/spy.js).
export const spy = fs.readFileSync(path.join(root, "tests/web/spy.js"), "utf8");
export const kLightBlue = 0x5555ff;  // the ship

// Every test ends by itself, pass or fail.
export const test = (name, body) => nodeTest(name, { timeout: 90_000 }, body);

// One server of the built page and one headless Chromium for a file of tests: started
// before its first test, closed after its last; `server` and `chromium` are set meanwhile.
export function sharedBrowser() {
  const shared = { server: null, chromium: null };
  before(async () => {
    shared.server = await startServer();
    shared.chromium = await launchBrowser();
  });
  after(async () => {
    await shared.chromium?.close();
    shared.server?.server.close();
  });
  return shared;
}

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".txt": "text/plain; charset=utf-8",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
};

function readFolder(folder) {
  const files = new Map();
  for (const name of fs.readdirSync(folder)) {
    files.set("/" + name, fs.readFileSync(path.join(folder, name)));
  }
  files.set("/", files.get("/index.html"));
  return files;
}

// Serves a page's folder (the built page unless told another) on 127.0.0.1 at a free port;
// nothing outside it. As static servers do, each file has an ETag from its bytes, and the
// browser may keep it but asks again before it uses it (no-cache). serve(folder) serves
// another in its place at the same address, as a new version on the same site;
// offline(true) drops every connection, as a lost network. `requests` lists each request
// answered: its path, status and the bytes of its body.
export async function startServer(folder = pageFolder) {
  let files = readFolder(folder);
  let dropping = false;
  const requests = [];
  const server = http.createServer((request, response) => {
    if (dropping) {
      request.socket.destroy();
      return;
    }
    const name = new URL(request.url, "http://localhost").pathname;
    const body = files.get(name);
    if (!body) {
      requests.push({ path: name, status: 404, bytes: 0 });
      response.writeHead(404).end();
      return;
    }
    const tag = `"${crypto.createHash("sha256").update(body).digest("hex").slice(0, 16)}"`;
    const headers = { "Cache-Control": "no-cache", ETag: tag };
    if (request.headers["if-none-match"] === tag) {
      requests.push({ path: name, status: 304, bytes: 0 });
      response.writeHead(304, headers).end();
      return;
    }
    requests.push({ path: name, status: 200, bytes: body.length });
    const type = types[path.extname(name === "/" ? "/index.html" : name)] ?? "application/octet-stream";
    response.writeHead(200, { ...headers, "Content-Type": type }).end(body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  server.unref();
  return {
    server,
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    serve(other) { files = readFolder(other); },
    offline(on) {
      dropping = on;
      if (on) server.closeAllConnections();
    },
  };
}

export async function launchBrowser() {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), "korvald-chromium-"));
  const args = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-default-apps", "--disable-extensions", "--mute-audio",
    `--user-data-dir=${userDataDir}`,
  ];
  if (process.getuid?.() === 0) args.push("--no-sandbox");  // Chromium refuses root otherwise
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args,
    protocolTimeout: 60_000,
  });
  return {
    browser,
    async close() {
      await browser.close();
      fs.rmSync(userDataDir, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    },
  };
}

// The canvas as 720x400 RGBA bytes.
export async function canvasPixels(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const data = canvas.getContext("2d").getImageData(0, 0, 720, 400).data;
    let text = "";
    for (let i = 0; i < data.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return btoa(text);
  });
  return Buffer.from(base64, "base64");
}

// The native raster of the program after `keys`, as RGBA bytes.
export function nativeRaster(keys, { blinkHidden = false } = {}) {
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "korvald-raster-")), "screen.png");
  const args = [...(blinkHidden ? ["--blink-hidden"] : []), keys, out];
  const run = spawnSync(rasterTool, args, { encoding: "utf8" });
  if (run.status !== 0) throw new Error(`korvald_raster failed: ${run.stderr}`);
  const png = PNG.sync.read(fs.readFileSync(out));
  fs.rmSync(path.dirname(out), { recursive: true, force: true });
  if (png.width !== 720 || png.height !== 400) throw new Error("the raster is not 720x400");
  return png.data;
}

export function differingPixels(a, b) {
  let count = 0;
  for (let i = 0; i < a.length; i += 4) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2] || a[i + 3] !== b[i + 3]) {
      ++count;
    }
  }
  return count;
}
