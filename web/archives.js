// The archives the page unpacks itself for the picture code's chain of container readers, where
// the native build has libarchive: zip, tar and gzip. The chain sniffs a file, calls `unpack`
// with its kind, and goes on with the members as it does natively (folders, AppleDouble files,
// containers inside, the picture check). Every length is checked against what is there, and
// nothing larger than the limit it gives is unpacked.
import { Gunzip, gunzipSync, unzipSync } from "./vendor/fflate.js";

// Whether the first bytes of a gzip file unpack to a tar header ("ustar" at 257).
export function gzipHoldsTar(head) {
    let out = new Uint8Array(0);
    try {
        const gunzip = new Gunzip((chunk) => {
            if (out.length < 512) {
                const joined = new Uint8Array(out.length + chunk.length);
                joined.set(out);
                joined.set(chunk, out.length);
                out = joined;
            }
        });
        gunzip.push(head, false);
    } catch {
        // Cut or damaged: what came out so far says it.
    }
    return out.length >= 262 && new TextDecoder("latin1").decode(out.subarray(257, 262)) === "ustar";
}

const tooLarge = (bytes, largest) =>
    `it unpacks to more than ${Math.floor(largest / 2 ** 20)} MiB, more than a disk image may be (${bytes} bytes)`;

// Folders come with the paths of their files; their own entries give nothing.
function unzip(bytes, largest, sink) {
    const refused = [];
    const files = unzipSync(bytes, {
        filter: (f) => {
            if (f.name.endsWith("/")) return false;
            if (f.originalSize > largest) {
                refused.push([f.name, tooLarge(f.originalSize, largest)]);
                return false;
            }
            return true;
        },
    });
    for (const [path, reason] of refused) sink.damaged(path, reason);
    for (const [path, data] of Object.entries(files)) sink.owned(path, data);
}

// The length the trailer records (modulo 4 GiB) sizes the output: refused before unpacking.
function gunzip(bytes, largest, sink) {
    if (bytes.length < 18) throw new Error("the compressed file is cut short");
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const recorded = view.getUint32(bytes.length - 4, true);
    if (recorded > largest) throw new Error(tooLarge(recorded, largest));
    const data = gunzipSync(bytes);
    if (data.length === 0) throw new Error("the compressed file holds nothing");
    sink.owned("", data);
}

function octal(field) {
    const text = new TextDecoder("latin1").decode(field).replace(/[\0 ]+$/g, "").trim();
    return /^[0-7]+$/.test(text) ? parseInt(text, 8) : NaN;
}

function text(field) {
    const end = field.indexOf(0);
    return new TextDecoder().decode(end < 0 ? field : field.subarray(0, end));
}

function isTarHeader(block) {
    const recorded = octal(block.subarray(148, 156));
    let sum = 0;
    for (let i = 0; i < 512; i++) sum += i >= 148 && i < 156 ? 0x20 : block[i];
    return sum === recorded && sum !== 8 * 0x20;
}

// A tar's members are stored as they are: each is handed over by its place in the archive.
// Regular files only: links are never followed. Damage after the first member is a warning,
// and the rest is not read.
function untar(bytes, sink) {
    let longName = null;
    let at = 0;
    let members = 0;
    const stop = (message) => {
        if (members === 0) throw new Error(message);
        sink.warning(`${message}; the rest is not read`);
    };
    while (at + 512 <= bytes.length) {
        const block = bytes.subarray(at, at + 512);
        if (block.every((b) => b === 0)) return; // the end marker
        if (!isTarHeader(block)) return stop(`damaged tar header at byte ${at}`);
        const size = octal(block.subarray(124, 136));
        const type = String.fromCharCode(block[156] || 0x30);
        const start = at + 512;
        if (!(size >= 0) || start + size > bytes.length)
            return stop(`the archive ends inside ${text(block.subarray(0, 100))}`);
        const data = bytes.subarray(start, start + size);
        at = start + Math.ceil(size / 512) * 512;
        if (type === "L") { // GNU: the next member's long name
            longName = text(data);
            continue;
        }
        if (type === "x") { // pax: its path record, where it has one
            const path = /(?:^|\n)\d+ path=([^\n]*)\n/.exec(new TextDecoder().decode(data));
            if (path) longName = path[1];
            continue;
        }
        const prefix = text(block.subarray(345, 500));
        const path = longName ?? (prefix ? prefix + "/" : "") + text(block.subarray(0, 100));
        longName = null;
        if (type === "0" || type === "7") {
            sink.inPlace(path, start, size);
            members++;
        }
    }
}

// kind: "zip", "tar" or "gzip". sink: owned(path, bytes) for a member unpacked, inPlace(path,
// offset, size) for one stored as it is, damaged(path, reason), warning(message). Throws when
// nothing can be read.
export function unpack(kind, bytes, largest, sink) {
    if (kind === "zip") return unzip(bytes, largest, sink);
    if (kind === "gzip") return gunzip(bytes, largest, sink);
    if (kind === "tar") return untar(bytes, sink);
    throw new Error(`no unpacker for ${kind}`);
}
