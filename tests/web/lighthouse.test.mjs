// The page as Lighthouse (its mobile preset) judges it, in the same headless Chromium:
// nothing short of full marks for accessibility, best practices and SEO. Performance is
// left out here, as it hangs on the machine's speed.
import assert from "node:assert/strict";
import { describe } from "node:test";
import lighthouse from "lighthouse";
import { sharedBrowser, test } from "./harness.mjs";

const shared = sharedBrowser();

describe("the page in Lighthouse", () => {
  test("accessibility, best practices and SEO score 100, on a phone", async (t) => {
    const port = Number(new URL(shared.chromium.browser.wsEndpoint()).port);
    const categories = ["accessibility", "best-practices", "seo"];
    const { lhr } = await lighthouse(shared.server.url,
                                     { port, onlyCategories: categories, logLevel: "error" });
    // A slow machine draws a warning about its CPU, which does not touch these three.
    for (const warning of lhr.runWarnings) t.diagnostic(`Lighthouse: ${warning}`);
    for (const name of categories) {
      const category = lhr.categories[name];
      const failing = category.auditRefs
        .filter((ref) => ref.weight > 0 && lhr.audits[ref.id].score !== null &&
                         lhr.audits[ref.id].score < 1)
        .map((ref) => `${ref.id} (${lhr.audits[ref.id].displayValue ?? lhr.audits[ref.id].score})`);
      t.diagnostic(`${name}: ${Math.round(category.score * 100)}`);
      assert.equal(category.score, 1, `${name}: ${failing.join(", ")}`);
    }
  });
});
