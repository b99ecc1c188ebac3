// A smoke test in Debian's firefox-esr, which no driver here reaches: its headless screenshot
// of the page, served from 127.0.0.1, shows the page (the heading's dark letters on its light
// paper), not an error page or a blank one.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { existsSync, mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { serve } from "../../tools/web-server.mjs";
import { decoded, scratch, tree } from "./support.mjs";

const firefox = process.env.QUELDAR_FIREFOX ?? "/usr/bin/firefox-esr";

test("firefox-esr loads the page", async (t) => {
    const dir = scratch(t);
    const { server, url } = await serve(join(tree, "build/web"));
    t.after(() => server.close());
    const shot = join(dir, "firefox.png");
    // Its own profile, so that no other firefox or earlier run stands in the way.
    mkdirSync(join(dir, "profile"));
    await new Promise((done, fail) => {
        const child = execFile(firefox, ["--headless", "--no-remote", "--profile", join(dir, "profile"),
                                         "--window-size", "800,600", "--screenshot", shot, url],
                                 { timeout: 60_000 });
        child.on("exit", (code) => (code === 0 ? done() : fail(new Error(`firefox-esr exited with ${code}`))));
    });
    assert.ok(existsSync(shot), "no screenshot");
    const { width, height, rgb } = decoded(readFileSync(shot), dir);
    assert.deepEqual([width, height], [800, 600]);
    // The heading "QUELDAR" sits at the top left: dark pixels there, on the light page.
    let dark = 0, light = 0;
    for (let y = 10; y < 60; y++)
        for (let x = 10; x < 220; x++) {
            const at = 3 * (y * width + x);
            const level = rgb[at] + rgb[at + 1] + rgb[at + 2];
            if (level < 150) dark++;
            else if (level > 600) light++;
        }
    assert.ok(dark > 300 && light > 3000, `heading not seen: ${dark} dark and ${light} light pixels`);
});

