// Makes the README's pictures of the page: the cards of the sample pictures and a zip of them,
// and the large view of one in view E. Usage: node tests/web/readme_pictures.mjs DIRECTORY
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdirSync } from "node:fs";
import { join } from "node:path";
import { give, openPage, scratch, tree } from "./support.mjs";

const cleanups = [];
const t = { after: (f) => cleanups.push(f) };
const out = process.argv[2] ?? join(tree, "docs/images");
const dir = scratch(t);
mkdirSync(join(dir, "Old pictures"));
for (const n of ["SHAPES.MAC", "LINEART.MAC"]) copyFileSync(join(tree, "samples", n), join(dir, "Old pictures", n));
execFileSync("zip", ["-q", "-r", join(dir, "old-pictures.zip"), "Old pictures"], { cwd: dir });
const { page } = await openPage(t, { viewport: { width: 1000, height: 640 } });
await give(page, [join(tree, "samples/RAMPS.MAC"), join(tree, "samples/LETTERS.MAC"), join(dir, "old-pictures.zip")]);
await page.screenshot({ path: join(out, "page.png") });
await page.locator('.card[data-picture="RAMPS.MAC"]').click();
await page.keyboard.press("e");
await page.keyboard.press("7");
await page.waitForFunction(() => document.getElementById("screen").dataset.palette === "7");
await page.screenshot({ path: join(out, "page-view.png") });
for (const f of cleanups.reverse()) await Promise.resolve().then(f).catch(() => {});
console.log(`${out}/page.png and page-view.png written`);
