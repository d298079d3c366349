// The README's pictures of the page: a game in progress in headless Chromium, in a desktop
// browser's window or, with --phone, on a phone held upright (touch keys and all).
//   node screenshot.mjs OUT.png [--phone]   (after the page is built: cmake --build --preset web)
import { launchBrowser, startServer } from "./harness.mjs";

const [out, option] = process.argv.slice(2);
if (!out || (option && option !== "--phone")) {
  console.error("usage: node screenshot.mjs OUT.png [--phone]");
  process.exit(2);
}
const phone = option === "--phone";
const { server, url } = await startServer();
const chromium = await launchBrowser();
try {
  const page = await chromium.browser.newPage();
  if (phone) {
    await page.emulate({
      viewport: { width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true },
      userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel) AppleWebKit/537.36 (KHTML, like Gecko) " +
                 "Chrome/130.0 Mobile Safari/537.36",
    });
  } else {
    await page.setViewport({ width: 760, height: 610 });
  }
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
