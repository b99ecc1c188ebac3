// The names of the page's outputs, after the picture's own name as the command line makes
// them: the extension replaced, in capitals when the picture's extension was in capitals.
export function outputName(path, extension) {
    const base = path.slice(path.lastIndexOf("/") + 1) || "picture";
    const dot = base.lastIndexOf(".");
    const stem = dot > 0 ? base.slice(0, dot) : base;
    const old = dot > 0 ? base.slice(dot + 1) : "";
    const upper = /[A-Z]/.test(old) && !/[a-z]/.test(old);
    return `${stem}.${upper ? extension.toUpperCase() : extension}`;
}

function folderOf(path) {
    const slash = path.lastIndexOf("/");
    return slash < 0 ? "" : path.slice(0, slash + 1);
}

function stemOf(name) {
    const dot = name.indexOf(".", 1);
    return dot > 0 ? name.slice(0, dot) : name;
}

// Where a picture's output goes in the zip of all: beside the others for a picture given as
// a file of its own, in a folder named after its container otherwise, keeping the folders
// inside it. `taken` holds the names used so far; a name that clashes gets " (2)" and up.
export function zipPath(fileName, path, extension, taken) {
    const own = path === fileName;
    const wanted = (own ? "" : stemOf(fileName) + "/" + folderOf(path)) + outputName(path, extension);
    let name = wanted;
    for (let n = 2; taken.has(name.toLowerCase()); n++) name = wanted.replace(/(\.[^./]*)?$/, ` (${n})$1`);
    taken.add(name.toLowerCase());
    return name;
}

// Mac OS Roman bytes as text.
const kMacRoman = new TextDecoder("macintosh");
export const macText = (bytes) => (bytes && bytes.length ? kMacRoman.decode(new Uint8Array(bytes)) : "");
