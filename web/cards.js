// The cards: one per picture found, with its thumbnail, names, size, warnings and download
// links, and one per file that gave no picture, saying why. Keyboard: each card is in the tab
// order, Enter or Space opens it, the arrow keys move between cards as they are laid out.
import { macText, outputName } from "./names.js";

const list = document.getElementById("cards");

function element(tag, className, text) {
    const e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
}

const bytesText = (n) => `${String(n).replace(/\B(?=(\d{3})+$)/g, ",")} bytes`;

// The grey of each white count 0 .. 16, as the canvas holds a pixel (bytes r, g, b, a).
const kGreys = Uint32Array.from({ length: 17 }, (_, whites) => {
    const grey = Math.round((whites * 255) / 16);
    return ((255 << 24) | (grey << 16) | (grey << 8) | grey) >>> 0;
});

function drawThumbnail(canvas, whites) {
    canvas.width = 144;
    canvas.height = 180;
    const context = canvas.getContext("2d");
    const image = context.createImageData(144, 180);
    const pixels = new Uint32Array(image.data.buffer);
    for (let i = 0; i < whites.length; i++) pixels[i] = kGreys[whites[i]];
    context.putImageData(image, 0, 0);
}

export function blobUrl(bytes, type) {
    return URL.createObjectURL(new Blob([bytes], { type }));
}

// A download link of the contract: data-format says what it gives. Its file becomes a blob
// URL only when it is followed: until then href is "#" and the bytes wait in the page, made
// (data-ready) or to be made by `make`, which is asked when the link is followed too early.
export function downloadLink(anchor, format, name, text) {
    const a = anchor ?? element("a", "", text);
    a.download = name;
    a.dataset.format = format;
    let pending = null;
    let url = null;
    a.supply = (bytes, type) => {
        if (url) URL.revokeObjectURL(url);
        url = null;
        pending = { bytes, type };
        a.href = "#";
        a.dataset.ready = "";
    };
    a.forget = () => {
        pending = null;
        a.href = "#";
        delete a.dataset.ready;
    };
    a.make = null; // () => Promise of [bytes, type]
    a.href = "#";
    a.addEventListener("click", (event) => {
        if (a.getAttribute("href") !== "#") return;
        if (pending) {
            url = a.href = blobUrl(pending.bytes, pending.type); // followed once this returns
            return;
        }
        event.preventDefault();
        a.make?.().then(([bytes, type]) => {
            a.supply(bytes, type);
            a.click();
        });
    });
    return a;
}

// picture: { key, fileName, item, thumbnail, gif }; onOpen(card) opens the large view;
// onPngWanted(key) gives a Promise of the page's PNG and its type. The card goes into `into`.
export function addPictureCard(picture, onOpen, onPngWanted, into = list) {
    const { item } = picture;
    const card = element("li", "card");
    card.tabIndex = 0;
    card.dataset.picture = item.path;
    card.dataset.file = picture.fileName;
    card.dataset.key = picture.key;
    const macName = macText(item.macName);
    const title = macName || item.path.slice(item.path.lastIndexOf("/") + 1);
    card.setAttribute("aria-label", `${title}: picture, Enter opens it large`);
    const canvas = element("canvas");
    drawThumbnail(canvas, picture.thumbnail);
    card.append(canvas, element("h3", "", title), element("p", "path", item.path));
    const type = macText(item.type);
    const facts = [bytesText(item.size)];
    if (type) facts.push(`${type}/${macText(item.creator)}`);
    card.append(element("p", "facts", facts.join(" · ")));
    if (item.warnings.length) {
        const warnings = element("ul", "warnings");
        for (const w of item.warnings) warnings.append(element("li", "", w));
        card.append(warnings);
    }
    const gif = downloadLink(null, "gif", outputName(item.path, "gif"), "GIF");
    gif.supply(picture.gif, "image/gif");
    gif.dataset.view = "V";
    const png = downloadLink(null, "png", outputName(item.path, "png"), "PNG");
    png.make = () => onPngWanted(picture.key);
    const links = element("p", "links");
    links.append(gif, png);
    card.append(links);
    card.addEventListener("click", (event) => {
        if (!event.target.closest("a")) onOpen(card);
    });
    into.append(card);
    return card;
}

// A file that gave no picture, or whose reading failed: it names the file and says why.
export function addRefusedCard(fileName, problems) {
    const card = element("li", "card refused");
    card.tabIndex = 0;
    card.dataset.file = fileName;
    card.append(element("h3", "", fileName));
    const reasons = element("ul", "reason");
    for (const p of problems) reasons.append(element("li", "", p));
    card.append(reasons);
    card.setAttribute("aria-label", `${fileName}: ${problems.join("; ")}`);
    list.append(card);
    return card;
}

export const allCards = () => [...list.querySelectorAll(".card")];
export const pictureCards = () => [...list.querySelectorAll(".card[data-picture]")];

// The card the arrow key `key` leads to from `card`, or null.
function neighbour(card, key) {
    const cards = allCards();
    const at = cards.indexOf(card);
    if (key === "ArrowLeft") return cards[at - 1] ?? null;
    if (key === "ArrowRight") return cards[at + 1] ?? null;
    const top = card.offsetTop;
    const perRow = Math.max(1, cards.findIndex((c) => c.offsetTop !== cards[0].offsetTop));
    const step = cards.every((c) => c.offsetTop === top) ? cards.length : perRow;
    return cards[at + (key === "ArrowDown" ? step : -step)] ?? null;
}

export function enableCardKeys(onOpen) {
    list.addEventListener("keydown", (event) => {
        const card = event.target.closest?.(".card");
        if (!card || event.target !== card) return;
        if ((event.key === "Enter" || event.key === " ") && card.dataset.picture !== undefined) {
            event.preventDefault();
            onOpen(card);
        } else if (event.key.startsWith("Arrow")) {
            const next = neighbour(card, event.key);
            if (next) {
                event.preventDefault();
                next.focus();
            }
        }
    });
}
