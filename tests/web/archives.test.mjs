// The page's own unpacking of zip, tar and gzip for the chain of container readers, run under
// node on the files the page is built with (build/web/archives.js): archives made by Debian's
// zip, tar and gzip give each member with its path and its bytes (a tar's in place), and
// damaged ones are refused with what is wrong, or read as far as they go with a warning.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { scratch, tree } from "./support.mjs";

const { gzipHoldsTar, unpack } = await import(join(tree, "build/web/archives.js"));
const kLargest = 2 ** 31;

// What `unpack` hands over: members with their paths and bytes, damaged members, warnings.
function unpacked(kind, bytes, largest = kLargest) {
    const found = [];
    unpack(kind, bytes, largest, {
        owned: (path, data) => found.push({ path, bytes: Buffer.from(data) }),
        inPlace: (path, offset, size) => found.push({ path, bytes: Buffer.from(bytes.subarray(offset, offset + size)) }),
        damaged: (path, reason) => found.push({ path, reason }),
        warning: (message) => found.push({ warning: message }),
    });
    return found;
}

const sortedPaths = (found) => found.map((m) => m.path.replace(/^\.\//, "")).sort();

function folder(dir) {
    const long = "a-folder-name-that-runs-past-the-hundred-bytes-of-a-tar-header/" + "x".repeat(60);
    const files = [["Pics/one.mac", 600], ["Pics/Sub/two", 700], [`${long}/three.mac`, 800]];
    files.forEach(([path, size], i) => {
        mkdirSync(join(dir, "in", path, ".."), { recursive: true });
        writeFileSync(join(dir, "in", path), Buffer.alloc(size, 1 + i));
    });
    return files;
}

test("zip, tar (GNU, pax and ustar names) and gzip give each member by its path, with its bytes", (t) => {
    const dir = scratch(t);
    const files = folder(dir);
    const wanted = files.map(([path]) => path).sort();
    for (const [name, kind, command] of [
        ["p.zip", "zip", ["zip", "-q", "-r", "../p.zip", "."]],
        ["p.tar", "tar", ["tar", "--format=gnu", "-cf", "../p.tar", "."]],
        ["x.tar", "tar", ["tar", "--format=pax", "-cf", "../x.tar", "."]],
        ["u.tar", "tar", ["tar", "--format=ustar", "-cf", "../u.tar", "Pics"]],
    ]) {
        execFileSync(command[0], command.slice(1), { cwd: join(dir, "in") });
        const found = unpacked(kind, readFileSync(join(dir, name)));
        assert.deepEqual(sortedPaths(found), name === "u.tar" ? wanted.slice(0, 2) : wanted, name);
        for (const m of found) assert.ok(m.bytes.equals(readFileSync(join(dir, "in", m.path))), `${name}: ${m.path}`);
    }
    // A gzip file is one file; the chain asks whether it holds a tar before unpacking it.
    execFileSync("gzip", ["-k", join(dir, "p.tar"), join(dir, "in/Pics/one.mac")]);
    const tgz = readFileSync(join(dir, "p.tar.gz"));
    assert.equal(gzipHoldsTar(tgz.subarray(0, 8192)), true);
    assert.equal(gzipHoldsTar(readFileSync(join(dir, "in/Pics/one.mac.gz"))), false);
    const [one] = unpacked("gzip", tgz);
    assert.ok(one.bytes.equals(readFileSync(join(dir, "p.tar"))));
});

test("damaged archives are refused, or read up to the damage with a warning", (t) => {
    const dir = scratch(t);
    folder(dir);
    execFileSync("tar", ["-cf", "../p.tar", "Pics/one.mac", "Pics/Sub/two"], { cwd: join(dir, "in") });
    const tar = readFileSync(join(dir, "p.tar"));
    execFileSync("zip", ["-q", "-r", "../p.zip", "Pics"], { cwd: join(dir, "in") });
    const zip = readFileSync(join(dir, "p.zip"));
    execFileSync("gzip", ["-k", join(dir, "p.tar")]);
    const gz = readFileSync(join(dir, "p.tar.gz"));

    // Cut inside the second member's data: the first comes out, then a warning.
    const cut = unpacked("tar", tar.subarray(0, tar.indexOf("two") + 512 + 100));
    assert.equal(cut.filter((m) => m.bytes).length, 1, JSON.stringify(cut));
    assert.match(cut.at(-1).warning, /^the archive ends inside .*two; the rest is not read$/);
    // A header whose checksum fails ends the reading there; in the first header, nothing is read.
    const bad = Buffer.from(tar);
    bad[1536 + 3] ^= 0xff; // inside the second header (the first member's 600 bytes take 2 blocks)
    assert.match(unpacked("tar", bad).at(-1).warning, /damaged tar header at byte 1536/);
    assert.throws(() => unpacked("tar", bad.subarray(1536)), /damaged tar header at byte 0/);
    // A size field past the end of the archive.
    const huge = Buffer.from(tar);
    huge.write("77777777777\0", 124, "latin1");
    huge.fill(0x20, 148, 156);
    let sum = 0;
    for (let i = 0; i < 512; i++) sum += huge[i];
    huge.write(sum.toString(8).padStart(6, "0") + "\0 ", 148, "latin1");
    assert.throws(() => unpacked("tar", huge), /the archive ends inside/);
    // A gzip trailer, or a zip member, that claims more than the limit is refused unpacked.
    const claim = Buffer.from(gz);
    claim.writeUInt32LE(0xffffffff, claim.length - 4);
    assert.throws(() => unpacked("gzip", claim), /unpacks to more than 2048 MiB/);
    const limited = unpacked("zip", zip, 650);
    assert.deepEqual(limited.filter((m) => m.reason).map((m) => m.path), ["Pics/Sub/two"]);
    assert.match(limited.find((m) => m.reason).reason, /unpacks to more than/);
    // A zip cut short, and a gzip whose data are damaged.
    assert.throws(() => unpacked("zip", zip.subarray(0, zip.length - 30)));
    const broken = Buffer.from(gz);
    broken.fill(0x55, 20, 60);
    assert.throws(() => unpacked("gzip", broken));
});

test("archives damaged at random never give a member outside their bytes, and fail only with an Error", (t) => {
    const dir = scratch(t);
    folder(dir);
    execFileSync("tar", ["-cf", "../p.tar", "Pics"], { cwd: join(dir, "in") });
    execFileSync("zip", ["-q", "-r", "../p.zip", "Pics"], { cwd: join(dir, "in") });
    execFileSync("gzip", ["-k", join(dir, "p.tar")]);
    let seed = 7;
    const random = (n) => ((seed = (seed * 1103515245 + 12345) >>> 0) >>> 8) % n;
    for (const [name, kind] of [["p.tar", "tar"], ["p.zip", "zip"], ["p.tar.gz", "gzip"]]) {
        const original = readFileSync(join(dir, name));
        for (let round = 0; round < 300; round++) {
            const bytes = Buffer.from(original.subarray(0, original.length - random(original.length / 4)));
            for (let k = 1 + random(8); k > 0; k--) bytes[random(bytes.length)] = random(256);
            try {
                unpack(kind, bytes, 1 << 20, {
                    owned: (path, data) => assert.ok(data.length <= 1 << 20, `${name}: ${path} past the limit`),
                    inPlace: (path, offset, size) => assert.ok(offset >= 0 && size >= 0 && offset + size <= bytes.length,
                                                             `${name}: ${path} outside the archive`),
                    damaged: () => {},
                    warning: () => {},
                });
            } catch (e) {
                if (e instanceof assert.AssertionError) throw e;
                assert.ok(e instanceof Error, `${name} threw ${e}`);
            }
        }
    }
});
