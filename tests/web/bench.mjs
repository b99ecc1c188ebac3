// The page against the native command line on the pictures of an 800K floppy: an HFS volume
// made by hfsutils holding 40 copies of a sample picture in a folder, as the native container
// bench makes it, given to the page and timed from the file given to the last card
// (data-done-ms), against one `queldar convert` of the same image (the wall time of the process).
// Also the first card's time and the page's size. Prints a table; exits 0.
import { execFileSync } from "node:child_process";
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { cpus } from "node:os";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { give, openPage, queldar, scratch, tree } from "./support.mjs";

const kRuns = 9;
const kPictures = 40;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const cleanups = [];
const t = { after: (f) => cleanups.push(f) };
const dir = scratch(t);
const floppy = join(dir, "floppy.img");
writeFileSync(floppy, Buffer.alloc(800 * 1024));
const env = { ...process.env, HOME: dir }; // hfsutils keep their mounted volume there
const h = (...args) => execFileSync(args[0], args.slice(1), { env, cwd: dir });
h("hformat", "-l", "Pictures", floppy);
h("hmkdir", ":Art");
for (let i = 0; i < kPictures; i++) {
    h("hcopy", "-r", join(tree, "samples/SHAPES.MAC"), `:Art:Picture ${i}`);
    h("hattrib", "-t", "PNTG", "-c", "MPNT", `:Art:Picture ${i}`);
}
h("humount");

const native = [];
const out = join(dir, "out");
mkdirSync(out);
const jobs = String(cpus().length);
for (let i = 0; i < kRuns; i++) {
    const start = process.hrtime.bigint();
    execFileSync(queldar, ["convert", "-q", "--force", "-j", jobs, "-o", out, floppy]);
    native.push(Number(process.hrtime.bigint() - start) / 1e6);
}
const made = readdirSync(join(out, "floppy/Art")).filter((n) => n.endsWith(".gif")).length;
if (made !== kPictures) throw new Error(`queldar convert made ${made} GIF files of ${kPictures}`);

// A fresh page for each run, given the file as soon as it is ready, or a second later, as a
// person finds it after choosing the file.
async function pageRuns(pauseMs) {
    const done = [], first = [];
    for (let i = 0; i < kRuns; i++) {
        const { page: p } = await openPage({ after: (f) => cleanups.push(f) });
        await p.waitForTimeout(pauseMs);
        await give(p, [floppy]);
        const cards = await p.locator(".card[data-picture]").count();
        if (cards !== kPictures) throw new Error(`the page made ${cards} cards of ${kPictures}`);
        const times = await p.evaluate(() => document.body.dataset);
        done.push(Number(times.doneMs));
        first.push(Number(times.firstCardMs));
        await p.context().browser().close();
    }
    return { done: median(done), first: median(first) };
}
const atOnce = await pageRuns(0);
const later = await pageRuns(1000);

let size = 0;
const walk = (d) => {
    for (const f of readdirSync(d, { withFileTypes: true })) {
        if (f.isDirectory()) walk(join(d, f.name));
        else size += gzipSync(readFileSync(join(d, f.name)), { level: 9 }).length;
    }
};
walk(join(tree, "build/web"));

const ms = (v) => `${v.toFixed(1)} ms`;
console.log(`The page (chromium, headless) on an 800K HFS image of ${kPictures} pictures, median of ${kRuns}`);
console.log(`| figure | now | goal |`);
console.log(`|---|---|---|`);
const ratio = (r) => `${(r.done / median(native)).toFixed(2)}× (${ms(r.done)} vs ${ms(median(native))})`;
console.log(`| all pictures in the page vs \`queldar convert\`, given a second after the page is ready | ${ratio(later)} | ≤ 2× |`);
console.log(`| the same, given as soon as the page is ready | ${ratio(atOnce)} | |`);
console.log(`| first card after the file is given (a second after / at once) | ${ms(later.first)} / ${ms(atOnce.first)} | ≤ 100 ms |`);
console.log(`| the page's files, each compressed (gzip -9) | ${Math.round(size / 1024)} KB | ≤ 600 KB |`);
for (const f of cleanups.reverse()) await Promise.resolve().then(f).catch(() => {});
