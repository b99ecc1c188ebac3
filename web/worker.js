// The page's worker: it reads the dropped files, runs the picture code (WebAssembly) on them
// and makes every output, so that the page stays responsive however large a file is. It keeps
// each picture's bytes itself: a call into the picture code that fails, even one that traps,
// costs only that file, and the code is started afresh for the next.
import createQueldar from "./queldar.js";
import { eachMember } from "./archives.js";
import { fourBitPng, oneBitPng } from "./png.js";

const kind = { viewGif: 0, pageGif: 1, pagePng: 2 };
const kYieldEvery = 16; // items between turns of the worker's own messages
const kProgressEveryMs = 50;
let lastProgress = 0;

let compiled; // the WebAssembly module, fetched and compiled once at start
let code; // its running instance
const pictures = new Map(); // key -> the picture file's bytes

// A picture of noise, converted a few times at start so that the browser compiles the hot code
// fully before the first file comes (it starts with a quick first compile of everything).
function warmUp() {
    const noise = new Uint8Array(512 + 720 * 73);
    let seed = 1;
    for (let row = 0; row < 720; row++) {
        noise[512 + row * 73] = 71; // a literal of the row's 72 bytes
        for (let i = 1; i <= 72; i++) noise[512 + row * 73 + i] = (seed = (seed * 1103515245 + 12345) >>> 0) >>> 24;
    }
    for (let i = 0; i < 4; i++) withBytes(noise, (at, n) => code._queldar_convert(at, n, kind.viewGif, 0, 0), () => {});
}

async function start() {
    if (!compiled) {
        const url = new URL("queldar.wasm", import.meta.url);
        try {
            compiled = await WebAssembly.compileStreaming(fetch(url));
        } catch {
            // A server that does not call it application/wasm.
            compiled = await WebAssembly.compile(await (await fetch(url)).arrayBuffer());
        }
    }
    code = await createQueldar({
        oneBitPng,
        fourBitPng,
        instantiateWasm(imports, receive) {
            WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
            return {};
        },
    });
}

// A failure of the code itself (a trap, an abort) rather than an error it reports.
class CodeCrash extends Error {}

// Calls into the code with `bytes` copied into its memory; `use` reads the answer before the
// memory is freed. An error the code reports is thrown as an Error with its message.
async function withBytes(bytes, call, use) {
    let at = 0;
    try {
        at = code._malloc(Math.max(bytes.length, 1));
        if (!at) throw new Error(`not enough memory for ${bytes.length} bytes`);
        code.HEAPU8.set(bytes, at);
        const result = call(at, bytes.length);
        if (result < 0) throw new Error(code.UTF8ToString(code._queldar_error()));
        return use(result);
    } catch (e) {
        if (e instanceof Error && !(e instanceof WebAssembly.RuntimeError) && !(e instanceof RangeError)) throw e;
        await start(); // the old instance and everything in its memory are gone
        throw new CodeCrash(`the picture code failed: ${e.message ?? e}`);
    } finally {
        if (at && code) try { code._free(at); } catch { /* a fresh instance */ }
    }
}

function output(length) {
    const at = code._queldar_output();
    return code.HEAPU8.slice(at, at + length);
}

const convert = (bytes, outputKind, view = 0, palette = 0) =>
    withBytes(bytes, (at, n) => code._queldar_convert(at, n, outputKind, view, palette), output);

async function screen(bytes, view, palette) {
    const b = await withBytes(bytes, (at, n) => code._queldar_screen(at, n, view, palette), output);
    const width = b[0] | (b[1] << 8);
    const height = b[2] | (b[3] << 8);
    return { width, height, colours: b.slice(4, 52), pixels: b.slice(52) };
}

// What the file's items are: the picture code's list, and each picture's bytes.
async function readItems(bytes, path) {
    const name = new TextEncoder().encode(path + "\0");
    return withBytes(bytes, (at, size) => {
        const nameAt = code._malloc(name.length);
        code.HEAPU8.set(name, nameAt);
        const count = code._queldar_read(at, size, nameAt);
        code._free(nameAt);
        return count;
    }, (count) => {
        const items = JSON.parse(code.UTF8ToString(code._queldar_found_json()));
        for (let i = 0; i < count; i++) {
            if (items[i].kind !== "picture") continue;
            const at = code._queldar_item_bytes(i);
            items[i].bytes = code.HEAPU8.slice(at, at + code._queldar_item_size(i));
        }
        return items;
    });
}

async function pictureCard(fileId, key, item) {
    pictures.set(key, item.bytes);
    let thumbnail;
    const gif = await withBytes(item.bytes, (at, n) => {
        const length = code._queldar_thumbnail(at, n);
        if (length < 0) return length;
        thumbnail = output(length);
        return code._queldar_convert(at, n, kind.viewGif, 0, 0);
    }, output);
    const { bytes, ...described } = item;
    postMessage({ type: "picture", fileId, key, item: described, thumbnail, gif }, [thumbnail.buffer, gif.buffer]);
}

const turn = () => new Promise((resume) => setTimeout(resume, 0));

async function readFile(fileId, file) {
    postMessage({ type: "file-start", fileId });
    let bytes;
    try {
        bytes = new Uint8Array(await file.arrayBuffer());
    } catch (e) {
        postMessage({ type: "file-failed", fileId, message: `could not be read: ${e.message ?? e}` });
        return;
    }
    const members = [];
    eachMember(bytes, file.name, (path, data) => members.push({ path, data }),
        (path, reason) => members.push({ path, reason }));
    let done = 0;
    let count = 0;
    const keys = [];
    for (const member of members) {
        if (++done % kYieldEvery === 0) await turn();
        if (performance.now() - lastProgress > kProgressEveryMs) {
            lastProgress = performance.now();
            postMessage({ type: "progress", fileId, done, total: members.length });
        }
        if (member.reason) {
            postMessage({ type: "not-picture", fileId, item: { path: member.path, reason: member.reason } });
            continue;
        }
        try {
            for (const item of await readItems(member.data, member.path)) {
                if (item.kind !== "picture") {
                    postMessage({ type: "not-picture", fileId, item });
                    continue;
                }
                keys.push(`${fileId}:${count++}`);
                await pictureCard(fileId, keys.at(-1), item);
            }
        } catch (e) {
            const crashed = e instanceof CodeCrash;
            postMessage({ type: "not-picture", fileId, item: { path: member.path, reason: String(e.message ?? e), crashed } });
        }
    }
    postMessage({ type: "file-done", fileId });
    // The pages as PNG come after the file is done: a card shows without waiting for them.
    for (const [i, key] of keys.entries()) {
        if (i % kYieldEvery === kYieldEvery - 1) await turn();
        try {
            const png = await convert(pictures.get(key), kind.pagePng);
            postMessage({ type: "png", key, png }, [png.buffer]);
        } catch {
            // Asked for again when the link is followed.
        }
    }
}

// Every picture's chosen outputs in one zip, stored (GIF and PNG are compressed already).
async function zipAll(entries) {
    const { zipSync } = await import("./vendor/fflate.js");
    const files = {};
    for (const e of entries) {
        const bytes = pictures.get(e.key);
        const gif = e.page ? convert(bytes, kind.pageGif) : convert(bytes, kind.viewGif, e.view, e.palette);
        files[e.gifName] = [await gif, { level: 0 }];
        files[e.pngName] = [await convert(bytes, kind.pagePng), { level: 0 }];
    }
    return zipSync(files);
}

const requests = {
    gif: (r) => convert(pictures.get(r.key), kind.viewGif, r.view, r.palette),
    png: (r) => convert(pictures.get(r.key), kind.pagePng),
    pageGif: (r) => convert(pictures.get(r.key), kind.pageGif),
    viewPng: async (r) => {
        const s = await screen(pictures.get(r.key), r.view, r.palette);
        const area = r.area; // the saved part of the screen, from its top left
        const pixels = new Uint8Array(area.width * area.height);
        for (let y = 0; y < area.height; y++)
            pixels.set(s.pixels.subarray(y * s.width, y * s.width + area.width), y * area.width);
        return fourBitPng(pixels, area.width, area.height, s.colours);
    },
    screen: (r) => screen(pictures.get(r.key), r.view, r.palette),
    page: (r) => withBytes(pictures.get(r.key), (at, n) => code._queldar_page_bits(at, n), output),
    zip: (r) => zipAll(r.entries),
};

// Files are read one after the other; requests for outputs are answered between their items.
let reading = Promise.resolve();
const ready = start().then(warmUp);

onmessage = async ({ data }) => {
    await ready;
    if (data.type === "file") {
        reading = reading.then(() => readFile(data.fileId, data.file)).catch((e) =>
            postMessage({ type: "file-failed", fileId: data.fileId, message: String(e.message ?? e) }));
        return;
    }
    try {
        const result = await requests[data.type](data);
        postMessage({ type: "answer", id: data.id, result });
    } catch (e) {
        postMessage({ type: "answer", id: data.id, error: String(e.message ?? e) });
    }
};

// For scripts that test how a failure of the code is taken: the running instance.
self.queldar = { get code() { return code; } };

ready.then(() => postMessage({ type: "ready" }), (e) => postMessage({ type: "broken", message: String(e) }));
