// The page against the native command line on the pictures of an 800K floppy: 32 pictures
// (the samples, 780 KB) given to the page at once as one zip, timed from the files given to
// the last card (data-done-ms), against one `queldar convert` of the same pictures as files
// (its default jobs, wall time of the process).
// Also the first card's time and the page's size. Prints a table; exits 0.
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdirSync, readdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { give, openPage, queldar, scratch, tree } from "./support.mjs";

const kRuns = 7;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const cleanups = [];
const t = { after: (f) => cleanups.push(f) };
const dir = scratch(t);
const pictures = join(dir, "floppy");
mkdirSync(pictures);
const samples = ["RAMPS.MAC", "LETTERS.MAC", "SHAPES.MAC", "LINEART.MAC"];
for (let i = 0; i < 32; i++) copyFileSync(join(tree, "samples", samples[i % 4]), join(pictures, `P${i}.MAC`));
const names = readdirSync(pictures);
const bytes = names.reduce((n, f) => n + statSync(join(pictures, f)).size, 0);
execFileSync("zip", ["-q", "-0", "-r", join(dir, "floppy.zip"), "floppy"], { cwd: dir });

const native = [];
const out = join(dir, "out");
mkdirSync(out);
for (let i = 0; i < kRuns; i++) {
    const start = process.hrtime.bigint();
    execFileSync(queldar, ["convert", "-q", "--force", "-o", out, ...names.map((n) => join(pictures, n))]);
    native.push(Number(process.hrtime.bigint() - start) / 1e6);
}

// A fresh page for each run, given the file as soon as it is ready, or a second later, as a
// person finds it after choosing the file.
async function pageRuns(pauseMs) {
    const done = [], first = [];
    for (let i = 0; i < kRuns; i++) {
        const { page: p } = await openPage({ after: (f) => cleanups.push(f) });
        await p.waitForTimeout(pauseMs);
        await give(p, [join(dir, "floppy.zip")]);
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
console.log(`The page (chromium, headless) on ${names.length} pictures, ${Math.round(bytes / 1024)} KB, median of ${kRuns}`);
console.log(`| figure | now | goal |`);
console.log(`|---|---|---|`);
const ratio = (r) => `${(r.done / median(native)).toFixed(2)}× (${ms(r.done)} vs ${ms(median(native))})`;
console.log(`| all pictures in the page vs \`queldar convert\`, given a second after the page is ready | ${ratio(later)} | ≤ 2× |`);
console.log(`| the same, given as soon as the page is ready | ${ratio(atOnce)} | |`);
console.log(`| first card after the file is given (a second after / at once) | ${ms(later.first)} / ${ms(atOnce.first)} | ≤ 100 ms |`);
console.log(`| the page's files, each compressed (gzip -9) | ${Math.round(size / 1024)} KB | ≤ 600 KB |`);
for (const f of cleanups.reverse()) await Promise.resolve().then(f).catch(() => {});
