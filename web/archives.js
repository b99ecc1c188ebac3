// The archives the page opens itself before the picture code sees their members: zip, tar and
// gzip. Each member comes out with its path inside the archive; a member that is itself an
// archive is opened in turn, to a depth limit. Every length is checked against what is there,
// and nothing larger than the limit is unpacked.
import { gunzipSync, unzipSync } from "./vendor/fflate.js";

export const kLargestMember = 2 ** 31 - 1; // bytes: what a browser's array may hold
const kDeepest = 8; // archives inside archives

export function archiveKind(bytes) {
    const at = (i, ...values) => values.every((v, k) => bytes[i + k] === v);
    if (bytes.length >= 4 && at(0, 0x50, 0x4b) && (at(2, 3, 4) || at(2, 5, 6))) return "zip";
    if (bytes.length >= 18 && at(0, 0x1f, 0x8b)) return "gzip";
    if (bytes.length >= 512 && isTarHeader(bytes.subarray(0, 512))) return "tar";
    return null;
}

// A zip's own records of Mac metadata, read by the picture code with the file they describe.
function isMacMetadata(path) {
    return path.startsWith("__MACOSX/") || path === ".DS_Store" || path.endsWith("/.DS_Store");
}

function zipMembers(bytes) {
    const members = [];
    const files = unzipSync(bytes, {
        filter: (f) => {
            if (f.name.endsWith("/") || isMacMetadata(f.name)) return false;
            if (f.originalSize > kLargestMember) {
                members.push({ path: f.name, error: `too large to unpack: ${f.originalSize} bytes` });
                return false;
            }
            return true;
        },
    });
    for (const [path, data] of Object.entries(files)) members.push({ path, bytes: data });
    return members;
}

// Its one member is named after the gzip file, less its extension, in the same folder.
function gzipMember(bytes, name) {
    // The length the trailer records (modulo 4 GiB) sizes the output: refuse it before unpacking.
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const recorded = view.getUint32(bytes.length - 4, true);
    const path = name.replace(/\.(gz|tgz)$/i, (m) => (m.toLowerCase() === ".tgz" ? ".tar" : ""));
    if (recorded > kLargestMember) return [{ path, error: `too large to unpack: ${recorded} bytes` }];
    return [{ path: path === name ? name + ".unpacked" : path, bytes: gunzipSync(bytes) }];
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

function tarMembers(bytes) {
    const members = [];
    let longName = null;
    let at = 0;
    while (at + 512 <= bytes.length) {
        const block = bytes.subarray(at, at + 512);
        if (block.every((b) => b === 0)) break; // the end marker
        if (!isTarHeader(block)) {
            members.push({ path: `(at byte ${at})`, error: "damaged tar header" });
            break;
        }
        const size = octal(block.subarray(124, 136));
        const type = String.fromCharCode(block[156] || 0x30);
        const start = at + 512;
        if (!(size >= 0) || start + size > bytes.length) {
            members.push({ path: text(block.subarray(0, 100)), error: "the archive ends inside this file" });
            break;
        }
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
        if ((type === "0" || type === "7") && !isMacMetadata(path)) members.push({ path, bytes: data });
    }
    return members;
}

// Calls `take(path, bytes)` for each file inside `bytes` (or, when it is no archive, for the
// file itself) and `refuse(path, reason)` for each that cannot be unpacked. `path` names this
// file within the dropped file, `folder` goes before the paths of its members: a zip or tar
// member's members sit in a folder named after it, a gzip file's one member stands in its place.
export function eachMember(bytes, path, take, refuse, folder = "", depth = 0) {
    const kind = archiveKind(bytes);
    if (kind === null || depth === kDeepest) return take(path, bytes);
    let members;
    try {
        members = kind === "zip" ? zipMembers(bytes) : kind === "tar" ? tarMembers(bytes) : gzipMember(bytes, path);
    } catch (e) {
        return refuse(path, `damaged ${kind} file: ${e.message ?? e}`);
    }
    for (const m of members) {
        const inner = kind === "gzip" ? m.path : folder + m.path;
        if (m.error) refuse(inner, m.error);
        else eachMember(m.bytes, inner, take, refuse, kind === "gzip" ? folder : inner + "/", depth + 1);
    }
}
