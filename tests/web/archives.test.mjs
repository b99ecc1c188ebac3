// The page's own unpacking of zip, tar and gzip files, run under node on the files the page
// is built with (build/web/archives.js): archives made by Debian's zip, tar and gzip, and
// damaged ones, each member with its path, each damage a refusal that names the member.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { scratch, tree } from "./support.mjs";

const { eachMember } = await import(join(tree, "build/web/archives.js"));

function members(bytes, name) {
    const found = [];
    eachMember(bytes, name, (path, data) => found.push({ path, size: data.length }),
        (path, reason) => found.push({ path, reason }));
    return found.sort((a, b) => (a.path < b.path ? -1 : 1));
}

function folder(dir) {
    const long = "a-folder-name-that-runs-past-the-hundred-bytes-of-a-tar-header/" + "x".repeat(60);
    for (const [path, size] of [["Pics/one.mac", 600], ["Pics/Sub/two", 700], [`${long}/three.mac`, 800]]) {
        mkdirSync(join(dir, "in", path, ".."), { recursive: true });
        writeFileSync(join(dir, "in", path), Buffer.alloc(size, 7));
    }
    return { long, expected: [{ path: "Pics/Sub/two", size: 700 }, { path: "Pics/one.mac", size: 600 },
                              { path: `${long}/three.mac`, size: 800 }] };
}

test("zip, tar (GNU and pax long names), gzip and their nesting give each member by its path", (t) => {
    const dir = scratch(t);
    const { expected } = folder(dir);
    const sorted = (list) => [...list].sort((a, b) => (a.path < b.path ? -1 : 1));
    const cases = [
        ["p.zip", ["zip", "-q", "-r", "../p.zip", "."]],
        ["p.tar", ["tar", "--format=gnu", "-cf", "../p.tar", "."]],
        ["p.tar.gz", ["tar", "--format=pax", "-czf", "../p.tar.gz", "."]],
        ["p.tgz", ["tar", "--format=ustar", "-czf", "../p.tgz", "Pics"]],
    ];
    for (const [name, command] of cases) {
        execFileSync(command[0], command.slice(1), { cwd: join(dir, "in") });
        const want = name === "p.tgz" ? expected.slice(0, 2) : expected;
        const got = members(readFileSync(join(dir, name)), name).map((m) => ({ ...m, path: m.path.replace(/^\.\//, "") }));
        assert.deepEqual(got, sorted(want), name);
    }
    // A gzipped picture is the picture, named without .gz; a zip inside a zip is a folder.
    execFileSync("gzip", ["-k", join(dir, "in/Pics/one.mac")]);
    assert.deepEqual(members(readFileSync(join(dir, "in/Pics/one.mac.gz")), "one.mac.gz"), [{ path: "one.mac", size: 600 }]);
    execFileSync("zip", ["-q", join(dir, "outer.zip"), "p.zip"], { cwd: dir });
    assert.deepEqual(members(readFileSync(join(dir, "outer.zip")), "outer.zip").map((m) => m.path),
        ["p.zip/Pics/Sub/two", "p.zip/Pics/one.mac", `p.zip/${expected[2].path}`]);
});

test("damaged archives are refused member by member, naming what is wrong", (t) => {
    const dir = scratch(t);
    folder(dir);
    execFileSync("tar", ["-cf", "../p.tar", "Pics"], { cwd: join(dir, "in") });
    const tar = readFileSync(join(dir, "p.tar"));
    execFileSync("zip", ["-q", "-r", "../p.zip", "Pics"], { cwd: join(dir, "in") });
    const zip = readFileSync(join(dir, "p.zip"));
    execFileSync("gzip", ["-k", join(dir, "p.tar")]);
    const gz = readFileSync(join(dir, "p.tar.gz"));

    // Cut inside the second member's data: the first comes out, the second is refused.
    const cut = members(tar.subarray(0, tar.indexOf("two") + 512 + 100), "p.tar");
    assert.ok(cut.some((m) => m.reason === "the archive ends inside this file" && m.path.endsWith("two")), JSON.stringify(cut));
    // A header whose checksum fails ends the reading there.
    const bad = Buffer.from(tar);
    bad[1024 + 3] ^= 0xff; // inside the second header (the first member's 600 bytes take 2 blocks)
    assert.ok(members(bad, "p.tar").some((m) => m.reason === "damaged tar header"));
    // A size field past the end of the archive.
    const huge = Buffer.from(tar);
    huge.write("77777777777\0", 124, "latin1");
    let sum = 0;
    huge.fill(0x20, 148, 156);
    for (let i = 0; i < 512; i++) sum += huge[i];
    huge.write(sum.toString(8).padStart(6, "0") + "\0 ", 148, "latin1");
    assert.ok(members(huge, "p.tar").some((m) => m.reason === "the archive ends inside this file"));
    // A gzip trailer that claims more than a browser can hold is refused before unpacking.
    const claim = Buffer.from(gz);
    claim.writeUInt32LE(0xffffffff, claim.length - 4);
    assert.match(members(claim, "p.tar.gz")[0].reason, /too large to unpack/);
    // A zip cut short, and a gzip whose data are damaged.
    assert.match(members(zip.subarray(0, zip.length - 30), "p.zip")[0].reason, /damaged zip file/);
    const broken = Buffer.from(gz);
    broken.fill(0x55, 20, 60);
    assert.match(members(broken, "p.tar.gz")[0].reason, /damaged gzip file|damaged tar header/);
});
