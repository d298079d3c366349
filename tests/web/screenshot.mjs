// The README's picture of the page: a game in progress in headless Chromium.
//   node screenshot.mjs OUT.png        (after the page is built: cmake --build --preset web)
import { launchBrowser, startServer } from "./harness.mjs";

const out = process.argv[2];
if (!out) {
  console.error("usage: node screenshot.mjs OUT.png");
  process.exit(2);
}
const { server, url } = await startServer();
const chromium = await launchBrowser();
try {
  const page = await chromium.browser.newPage();
  await page.setViewport({ width: 760, height: 610 });
  await page.goto(url);
  const wait = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));
  await wait(300);
  for (const key of ["c", "Space"]) await page.keyboard.press(key);
  await wait(3000);
  await page.keyboard.press("1");
  await wait(1200);
  for (let step = 0; step < 12; ++step) await page.keyboard.press("6");
  await wait(600);
  await page.keyboard.press("Space");
  await wait(120);
  await page.screenshot({ path: out });
} finally {
  await chromium.close();
  server.close();
}
