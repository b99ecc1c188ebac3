// The test material, made by our own tools and Debian's: the sample pictures (two bare, two
// MacBinary, made by tools/make_samples), a picture cut short, a file too small to be one, a
// MacBinary II file written by hfsutils from an HFS volume, a zip of folders with an
// AppleDouble entry as a Mac writes one, and a gzipped tar of the same folders.
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { tree } from "./support.mjs";

const samples = join(tree, "samples");

// An AppleDouble file of version 2 holding only the Finder information: type and creator.
function appleDouble(type, creator) {
    const bytes = Buffer.alloc(26 + 12 + 32);
    bytes.writeUInt32BE(0x00051607, 0);
    bytes.writeUInt32BE(0x00020000, 4);
    bytes.writeUInt16BE(1, 24); // one entry
    bytes.writeUInt32BE(9, 26); // Finder info
    bytes.writeUInt32BE(38, 30);
    bytes.writeUInt32BE(32, 34);
    bytes.write(type + creator, 38, "latin1");
    return bytes;
}

// Writes the material into `dir`; returns its files and, for each picture the page should find,
// the file that `queldar convert` converts to the same outputs.
export function makeMaterial(dir) {
    const files = {};
    for (const name of ["RAMPS.MAC", "LETTERS.MAC", "SHAPES.MAC", "LINEART.MAC"]) {
        copyFileSync(join(samples, name), join(dir, name));
        files[name] = join(dir, name);
    }
    writeFileSync(join(dir, "cut.mac"), readFileSync(join(samples, "SHAPES.MAC")).subarray(0, 3000));
    files["cut.mac"] = join(dir, "cut.mac");
    writeFileSync(join(dir, "tiny.txt"), "twelve bytes");
    files["tiny.txt"] = join(dir, "tiny.txt");

    const hfs = join(dir, "hfs");
    mkdirSync(hfs);
    const volume = join(hfs, "disk.img");
    writeFileSync(volume, Buffer.alloc(800 * 1024));
    const env = { ...process.env, HOME: hfs }; // hfsutils keep their mounted volume there
    const h = (...args) => execFileSync(args[0], args.slice(1), { env, cwd: hfs });
    h("hformat", "-l", "Pictures", volume);
    h("hmount", volume);
    h("hcopy", "-r", join(samples, "LINEART.MAC"), ":Line art");
    h("hattrib", "-t", "PNTG", "-c", "MPNT", ":Line art");
    h("hcopy", "-m", ":Line art", join(dir, "lineart.bin"));
    h("humount");
    files["lineart.bin"] = join(dir, "lineart.bin");

    const folders = join(dir, "folders");
    mkdirSync(join(folders, "Pictures/Old"), { recursive: true });
    mkdirSync(join(folders, "__MACOSX/Pictures"), { recursive: true });
    copyFileSync(join(samples, "RAMPS.MAC"), join(folders, "Pictures/RAMPS.MAC"));
    copyFileSync(join(samples, "SHAPES.MAC"), join(folders, "Pictures/Old/shapes"));
    writeFileSync(join(folders, "Pictures/readme.txt"), "not a picture\n");
    writeFileSync(join(folders, "__MACOSX/Pictures/._shapes"), appleDouble("PNTG", "MPNT"));
    execFileSync("zip", ["-q", "-r", join(dir, "pictures.zip"), "Pictures", "__MACOSX"], { cwd: folders });
    files["pictures.zip"] = join(dir, "pictures.zip");
    execFileSync("tar", ["-czf", join(dir, "pictures.tar.gz"), "Pictures"], { cwd: folders });
    files["pictures.tar.gz"] = join(dir, "pictures.tar.gz");

    const pictures = [
        ...["RAMPS.MAC", "LETTERS.MAC", "SHAPES.MAC", "LINEART.MAC", "cut.mac", "lineart.bin"].map((n) => ({
            file: n, path: n, source: files[n] })),
        ...["pictures.zip", "pictures.tar.gz"].flatMap((archive) => [
            { file: archive, path: "Pictures/RAMPS.MAC", source: join(folders, "Pictures/RAMPS.MAC") },
            { file: archive, path: "Pictures/Old/shapes", source: join(folders, "Pictures/Old/shapes") },
        ]),
    ];
    return { files, pictures };
}
