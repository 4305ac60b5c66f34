// What the page's checks in headless Chromium share (page_test.mjs, window_test.mjs): the
// command line (CHECK BUILD_DIR CAPTURE), the pages of the build, a failed expectation, the
// capture tool's frames as the reference, and waits for frames and for what a program printed.
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { Page, sleep } from "./page_fixture.mjs";
import { difference, readPng, writePng } from "./png.mjs";

export const [check, buildDir, capture] = process.argv.slice(2).map((a, i) => (i ? resolve(a) : a));
export const singleFile = pathToFileURL(join(buildDir, "wireletter.html")).href;
// The probe program's page (wasm/probe_program.cpp), doing what `fragment` says.
export const probe = (fragment = "") =>
    pathToFileURL(join(buildDir, "tests/web/wasm/probe.html")).href + (fragment ? "#" + fragment : "");
export const message = "document.querySelector('.message').textContent";
export const pageObject = "document.getElementById('window').__page";

export class Failure extends Error {}
export function expect(condition, text) {
    if (!condition) {
        throw new Failure(text);
    }
}

// Polls `condition` (a function, in node) until it holds; fails after `ms`.
export async function until(condition, ms, what) {
    const deadline = Date.now() + ms;
    while (Date.now() < deadline) {
        if (await condition()) {
            return;
        }
        await sleep(20);
    }
    throw new Failure(`timed out after ${ms} ms waiting for ${what}`);
}

// The capture tool's frame `frame` with the given arguments: its back buffer, or with
// `presented` the image as presented into the client area.
export function captured(frame, args = [], presented = false) {
    const out = mkdtempSync(join(tmpdir(), "wireletter-capture-"));
    try {
        const run = spawnSync(capture, ["--frames", String(frame), "--write", String(frame),
                                        ...args, ...(presented ? ["--presented"] : []),
                                        "--out", out], { encoding: "utf8" });
        expect(run.status === 0, `capture failed: ${run.stderr}`);
        const name = `frame-${String(frame).padStart(4, "0")}${presented ? "-presented" : ""}.png`;
        return readPng(join(out, name));
    } finally {
        rmSync(out, { recursive: true, force: true });
    }
}

// The canvas equals the capture's frame of the number it shows; kept beside the test if not.
export function expectCaptured(shown, args, presented, what) {
    const reference = captured(shown.frame, args, presented);
    const problem = difference(shown, reference);
    if (problem !== null) {
        writePng(`${check}-canvas.png`, shown);
        writePng(`${check}-capture.png`, reference);
    }
    expect(problem === null, `${what}: the canvas at frame ${shown.frame} is not the capture's ` +
                             `frame: ${problem?.text} (both kept as ${check}-*.png)`);
}

// Waits until `count` more pictures were put on the canvas.
export async function framesPast(page, count, ms = 15000) {
    const start = await page.presents();
    await page.waitFor(`${pageObject}.presents >= ${start + count}`, ms,
                       `${count} frames after frame ${start}`);
}

// Waits until the program drew `count` more frames, shown or not.
export async function framesDrawn(page, count, ms = 15000) {
    const start = await page.evaluate(`${pageObject}.frames`);
    await page.waitFor(`${pageObject}.frames >= ${start + count}`, ms, `${count} frames drawn`);
}

// Runs the check, in a page of its own opened with `options` (url, phone, width, height).
export async function run(checks, options = {}) {
    const { url = singleFile, ...rest } = options[check] ?? {};
    const page = await Page.open(url, rest);
    try {
        await checks[check](page);
    } finally {
        await page.close();
    }
}
