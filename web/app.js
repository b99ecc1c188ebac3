// The page's wiring: files given (chosen or dropped) go to the worker one after the other; its
// answers become cards as they come. document.body.dataset.busy is "false" once every file
// given is done; data-first-card-ms and data-done-ms say how long the last batch took.
import { addPictureCard, addRefusedCard, blobUrl, enableCardKeys, pictureCards } from "./cards.js";
import { zipPath } from "./names.js";
import { openViewer, setUpViewer } from "./viewer.js";

// Larger than any picture or disk image: refused before a byte of it is read.
const kLargestFile = 2 ** 31;

const input = document.getElementById("files");
const progress = document.getElementById("progress");
const statusText = document.getElementById("status-text");
const zipButton = document.getElementById("zip-all");

const files = new Map(); // file id -> { name, pictures, problems, done, total, finished }
const cardsByKey = new Map(); // picture key -> its card
let nextFileId = 0;
let batchStart = 0;
let firstCardSeen = false;
let worker;
const answers = new Map(); // request id -> { resolve, reject }
let nextRequest = 0;

function ask(type, request) {
    const id = nextRequest++;
    return new Promise((resolve, reject) => {
        answers.set(id, { resolve, reject });
        worker.postMessage({ ...request, type, id });
    });
}

const pending = () => [...files.values()].filter((f) => !f.finished);

function showProgress() {
    const all = [...files.values()];
    const open = pending();
    const busy = open.length > 0;
    progress.hidden = !busy;
    if (busy) {
        const fraction = open.reduce((sum, f) => sum + (f.total ? f.done / f.total : 0), 0);
        progress.value = (all.length - open.length + fraction) / all.length;
    }
    const pictures = all.reduce((n, f) => n + f.pictures, 0);
    statusText.textContent = busy
        ? `Reading ${open[0].name}… ${pictures} picture${pictures === 1 ? "" : "s"} so far`
        : all.length
            ? `${pictures} picture${pictures === 1 ? "" : "s"} in ${all.length} file${all.length === 1 ? "" : "s"}.`
            : "Give the page some pictures.";
    zipButton.hidden = busy || pictures === 0;
    if (!busy && document.body.dataset.busy === "true" && batchStart)
        document.body.dataset.doneMs = (performance.now() - batchStart).toFixed(1);
    document.body.dataset.busy = String(busy);
}

const pngOf = async (key) => [await ask("png", { key }), "image/png"];

// Cards that came since the last frame go onto the page together.
const arriving = document.createDocumentFragment();
let showing = false;
function showCards() {
    if (showing) return;
    showing = true;
    requestAnimationFrame(() => {
        showing = false;
        document.getElementById("cards").append(arriving);
        if (!firstCardSeen) {
            firstCardSeen = true;
            document.body.dataset.firstCardMs = (performance.now() - batchStart).toFixed(1);
        }
        showProgress();
    });
}

function finish(file) {
    if (arriving.childNodes.length) {
        requestAnimationFrame(() => finish(file)); // after the cards that came before
        return;
    }
    file.finished = true;
    const crashed = file.problems.some((p) => p.crashed);
    if (file.pictures === 0 || crashed) {
        const lines = file.problems.map((p) => (p.path && p.path !== file.name ? `${p.path}: ${p.reason}` : p.reason));
        if (file.problems.length > 1 && file.pictures === 0) lines.unshift(`none of its ${file.problems.length} files is a picture`);
        addRefusedCard(file.name, lines.length ? lines : ["holds no file at all"]);
    }
    showProgress();
}

function onWorkerMessage({ data }) {
    const file = files.get(data.fileId);
    switch (data.type) {
        case "ready":
            showProgress();
            return;
        case "broken":
            statusText.textContent = `The picture code could not start: ${data.message}`;
            return;
        case "answer": {
            const waiting = answers.get(data.id);
            answers.delete(data.id);
            if (data.error !== undefined) waiting.reject(new Error(data.error));
            else waiting.resolve(data.result);
            return;
        }
        case "file-start":
            file.started = true;
            return;
        case "progress":
            file.done = data.done;
            file.total = data.total;
            showProgress();
            return;
        case "picture":
            file.pictures++;
            cardsByKey.set(data.key, addPictureCard({ ...data, fileName: file.name }, openViewer, pngOf, arriving));
            showCards();
            return;
        case "png": {
            const link = cardsByKey.get(data.key)?.querySelector('a[data-format="png"]');
            if (link && link.dataset.ready === undefined) link.supply(data.png, "image/png");
            return;
        }
        case "not-picture":
            file.problems.push(data.item);
            return;
        case "file-failed":
            file.problems.push({ reason: data.message, crashed: true });
            finish(file);
            return;
        case "file-done":
            finish(file);
            return;
    }
}

// A worker that dies takes the file it was reading with it; the others are given to a new one.
function startWorker() {
    worker = new Worker(new URL("worker.js", import.meta.url), { type: "module" });
    worker.onmessage = onWorkerMessage;
    worker.onerror = (event) => {
        event.preventDefault();
        worker.terminate();
        for (const { reject } of answers.values()) reject(new Error("the worker stopped"));
        answers.clear();
        const open = pending();
        const current = open.find((f) => f.started) ?? open[0];
        if (current) {
            current.problems.push({ reason: `reading it stopped the page's worker: ${event.message}`, crashed: true });
            finish(current);
        }
        startWorker();
        for (const f of pending()) worker.postMessage({ type: "file", fileId: f.id, file: f.file });
    };
}

function give(list) {
    if (list.length === 0) return;
    batchStart = performance.now();
    firstCardSeen = false;
    document.body.dataset.busy = "true";
    for (const file of list) {
        const id = nextFileId++;
        const entry = { id, name: file.name, file, pictures: 0, problems: [], done: 0, total: 0, finished: false };
        files.set(id, entry);
        if (file.size > kLargestFile) {
            entry.problems.push({ reason: `too large to be a picture or a disk image (${file.size.toLocaleString("en")} bytes): not read` });
            finish(entry);
            continue;
        }
        worker.postMessage({ type: "file", fileId: id, file });
    }
    showProgress();
}

async function zipAll() {
    zipButton.disabled = true;
    const taken = new Set();
    const entries = pictureCards().map((card) => {
        const file = files.get(Number(card.dataset.key.split(":")[0]));
        const link = card.querySelector('a[data-format="gif"]');
        const view = link.dataset.view;
        const numbers = { V: 0, X: 1, E: 2, M: 3 };
        return {
            key: card.dataset.key,
            page: view === "P",
            view: numbers[view[0]] ?? 0,
            palette: Number(view.slice(1)) || 0,
            gifName: zipPath(file.name, card.dataset.picture, "gif", taken),
            pngName: zipPath(file.name, card.dataset.picture, "png", taken),
        };
    });
    try {
        const zip = await ask("zip", { entries });
        const a = document.createElement("a");
        a.href = blobUrl(zip, "application/zip");
        a.download = "pictures.zip";
        a.dataset.format = "zip";
        document.body.append(a);
        a.click();
        a.remove();
    } finally {
        zipButton.disabled = false;
    }
}

startWorker();
setUpViewer(ask);
enableCardKeys(openViewer);
input.addEventListener("change", () => {
    give([...input.files]);
    input.value = "";
});
zipButton.addEventListener("click", zipAll);
document.addEventListener("dragover", (event) => {
    event.preventDefault();
    document.body.classList.add("dragging");
});
document.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
document.addEventListener("drop", (event) => {
    event.preventDefault();
    document.body.classList.remove("dragging");
    give([...(event.dataTransfer?.files ?? [])]);
});
