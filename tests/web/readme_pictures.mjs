// Makes the README's pictures of the page: the cards of a sample picture, a zip of another and
// an HFS disk image of two more (made with hfsutils), and a StuffIt archive the page refuses;
// and the large view of one in view E. Usage: node tests/web/readme_pictures.mjs DIRECTORY
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { give, openPage, scratch, tree } from "./support.mjs";

const cleanups = [];
const t = { after: (f) => cleanups.push(f) };
const out = process.argv[2] ?? join(tree, "docs/images");
const dir = scratch(t);
mkdirSync(join(dir, "Old pictures"));
copyFileSync(join(tree, "samples/SHAPES.MAC"), join(dir, "Old pictures/SHAPES.MAC"));
execFileSync("zip", ["-q", "-r", join(dir, "old-pictures.zip"), "Old pictures"], { cwd: dir });
const disk = join(dir, "Art disk.img");
writeFileSync(disk, Buffer.alloc(800 * 1024));
const h = (...args) => execFileSync(args[0], args.slice(1), { env: { ...process.env, HOME: dir }, cwd: dir });
h("hformat", "-l", "Art disk", disk);
h("hmkdir", ":Letters");
for (const [sample, name] of [["LETTERS.MAC", ":Letters:Alphabet"], ["LINEART.MAC", ":Line art"]]) {
    h("hcopy", "-r", join(tree, "samples", sample), name);
    h("hattrib", "-t", "PNTG", "-c", "MPNT", name);
}
h("humount");
writeFileSync(join(dir, "Clip art.sit"), Buffer.concat([Buffer.from("StuffIt (c)1997-2002 Aladdin Systems, Inc.\r\n"), Buffer.alloc(2000)]));
const { page } = await openPage(t, { viewport: { width: 1000, height: 640 } });
await give(page, [join(tree, "samples/RAMPS.MAC"), join(dir, "old-pictures.zip"), disk, join(dir, "Clip art.sit")]);
await page.screenshot({ path: join(out, "page.png") });
await page.locator('.card[data-picture="RAMPS.MAC"]').click();
await page.keyboard.press("e");
await page.keyboard.press("7");
await page.waitForFunction(() => document.getElementById("screen").dataset.palette === "7");
await page.screenshot({ path: join(out, "page-view.png") });
for (const f of cleanups.reverse()) await Promise.resolve().then(f).catch(() => {});
console.log(`${out}/page.png and page-view.png written`);
