// PNG files written in the page, laid out as the native command line's libpng writes them, so
// that the whole page comes out byte for byte the same: IHDR, PLTE for a palette, the rows
// unfiltered (libpng filters neither palette images nor depths below 8) in one zlib stream at
// its default level, window and memory, cut into IDAT chunks of 8,192 bytes, and IEND.
import { deflate } from "./vendor/pako.js";

const kIdatBytes = 8192; // libpng's zlib output buffer: one IDAT each time it fills

const kCrcTable = (() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
        let c = n;
        for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        table[n] = c >>> 0;
    }
    return table;
})();

function crc32(bytes) {
    let c = 0xffffffff;
    for (let i = 0; i < bytes.length; i++) c = kCrcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
    const out = new Uint8Array(12 + data.length);
    const view = new DataView(out.buffer);
    view.setUint32(0, data.length);
    for (let i = 0; i < 4; i++) out[4 + i] = type.charCodeAt(i);
    out.set(data, 8);
    view.setUint32(8 + data.length, crc32(out.subarray(4, 8 + data.length)));
    return out;
}

function header(width, height, bitDepth, colourType) {
    const data = new Uint8Array(13);
    const view = new DataView(data.buffer);
    view.setUint32(0, width);
    view.setUint32(4, height);
    data[8] = bitDepth;
    data[9] = colourType; // compression, filter and interlace methods stay 0
    return chunk("IHDR", data);
}

// rows: height rows of rowBytes bytes each, packed as the PNG holds them.
function imageData(rows, rowBytes, height) {
    const filtered = new Uint8Array((rowBytes + 1) * height);
    for (let y = 0; y < height; y++)
        filtered.set(rows.subarray(y * rowBytes, (y + 1) * rowBytes), y * (rowBytes + 1) + 1);
    // zlib's defaults, as libpng asks for them for unfiltered rows. Every image written here is
    // over 16 KiB, so libpng keeps the full window too.
    const stream = deflate(filtered, { level: 6, windowBits: 15, memLevel: 8, strategy: 0 });
    const chunks = [];
    for (let at = 0; at < stream.length; at += kIdatBytes)
        chunks.push(chunk("IDAT", stream.subarray(at, at + kIdatBytes)));
    return chunks;
}

function join(parts) {
    const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
    let at = 0;
    for (const p of parts) {
        out.set(p, at);
        at += p.length;
    }
    return out;
}

const kSignature = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

// The page as a grey PNG of one bit per pixel, 1 white. bitmap: 1 for black, leftmost pixel in
// bit 7, width / 8 bytes a row.
export function oneBitPng(bitmap, width, height) {
    const rowBytes = width / 8;
    const rows = new Uint8Array(bitmap.length);
    for (let i = 0; i < rows.length; i++) rows[i] = ~bitmap[i] & 0xff;
    return join([kSignature, header(width, height, 1, 0), ...imageData(rows, rowBytes, height),
                 chunk("IEND", new Uint8Array(0))]);
}

// A picture of colour indices 0 .. 15, one byte each, as a four-bit palette PNG. palette: the
// 16 colours as red, green, blue bytes.
export function fourBitPng(pixels, width, height, palette) {
    const rowBytes = Math.ceil(width / 2);
    const rows = new Uint8Array(rowBytes * height);
    for (let y = 0; y < height; y++)
        for (let x = 0; x < width; x++)
            rows[y * rowBytes + (x >> 1)] |= (pixels[y * width + x] & 15) << (x & 1 ? 0 : 4);
    return join([kSignature, header(width, height, 4, 3), chunk("PLTE", palette),
                 ...imageData(rows, rowBytes, height), chunk("IEND", new Uint8Array(0))]);
}
