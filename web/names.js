// The name of a file's output as the command line makes it: the extension replaced, in
// capitals when the file's extension was in capitals.
export function outputName(path, extension) {
    const base = path.slice(path.lastIndexOf("/") + 1) || "picture";
    const dot = base.lastIndexOf(".");
    const stem = dot > 0 ? base.slice(0, dot) : base;
    const old = dot > 0 ? base.slice(dot + 1) : "";
    const upper = /[A-Z]/.test(old) && !/[a-z]/.test(old);
    return `${stem}.${upper ? extension.toUpperCase() : extension}`;
}

// Where `queldar convert` writes a picture's output of `extension`: for a picture in a container
// of many files, its stem (the path inside, made safe) below the folder named after the
// container; for a file of one picture, the file's name with its extension replaced. `own`
// names the download of that output alone.
export function outputPaths(fileName, folder, stem, extension) {
    if (!stem) {
        const name = outputName(fileName, extension);
        return { own: name, inZip: name };
    }
    return { own: `${stem.slice(stem.lastIndexOf("/") + 1)}.${extension}`, inZip: `${folder}/${stem}.${extension}` };
}

// `wanted`, or, where an earlier file of the zip of all took it, `wanted` with " (2)" and up.
// `taken` holds the names used so far.
export function unique(wanted, taken) {
    let name = wanted;
    for (let n = 2; taken.has(name.toLowerCase()); n++) name = wanted.replace(/(\.[^./]*)?$/, ` (${n})$1`);
    taken.add(name.toLowerCase());
    return name;
}

// Mac OS Roman bytes as text.
const kMacRoman = new TextDecoder("macintosh");
export const macText = (bytes) => (bytes && bytes.length ? kMacRoman.decode(new Uint8Array(bytes)) : "");
