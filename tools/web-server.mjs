// Serves a directory on 127.0.0.1 for a try of the page or its tests: GET and HEAD of the
// files under it, with the types browsers need for module scripts and WebAssembly.
// Usage: node tools/web-server.mjs DIRECTORY [PORT] (port 0 picks a free one; the address is
// printed on the first line).
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, resolve, sep } from "node:path";

const kTypes = {
    ".html": "text/html; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".png": "image/png",
    ".json": "application/json",
};

export function serve(directory, port = 0) {
    const root = resolve(directory);
    const server = createServer(async (request, response) => {
        if (request.method !== "GET" && request.method !== "HEAD") {
            response.writeHead(405).end();
            return;
        }
        let path;
        try {
            path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
        } catch {
            response.writeHead(400).end();
            return;
        }
        if (path.endsWith("/")) path += "index.html";
        const file = resolve(join(root, path));
        if (file !== root && !file.startsWith(root + sep)) {
            response.writeHead(404).end();
            return;
        }
        try {
            if (!(await stat(file)).isFile()) throw new Error("not a file");
            const body = await readFile(file);
            response.writeHead(200, {
                "Content-Type": kTypes[extname(file)] ?? "application/octet-stream",
                "Content-Length": body.length,
                "Cache-Control": "no-cache",
            });
            response.end(request.method === "HEAD" ? undefined : body);
        } catch {
            response.writeHead(404).end();
        }
    });
    return new Promise((done) =>
        server.listen(port, "127.0.0.1", () => done({ server, url: `http://127.0.0.1:${server.address().port}/` })));
}

if (import.meta.url === `file://${process.argv[1]}`) {
    const [directory, port] = process.argv.slice(2);
    const { url } = await serve(directory ?? "build/web", Number(port ?? 8024));
    console.log(`${url} (Ctrl-C stops it)`);
}
