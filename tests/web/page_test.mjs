// The program's page in headless Chromium, driven in real time over the DevTools protocol,
// one check a run:
//   node page_test.mjs CHECK BUILD_DIR CAPTURE
// BUILD_DIR is the browser build (wireletter.html, site/, tests/web/wasm/probe.html), CAPTURE
// the native capture tool, whose frames are the reference: the canvas shows the frame drawn
// with angle N - 1 as the capture's frame N. The window's handling (its title bar, the
// keyboard, a phone) is window_test.mjs's.
import { spawn } from "node:child_process";
import { join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { Page, sleep } from "./page_fixture.mjs";
import { buildDir, check, expect, expectCaptured, Failure, framesPast, message, pageObject,
         probe, singleFile } from "./checking.mjs";

// The scene's colours, written by the Linux build from the program's own (scene.mjs).
const scene = await import(pathToFileURL(process.env.WIRELETTER_SCENE).href);

// Whether a pixel leans to the given colours: above 100 in each channel they all light,
// below 60 in each they all leave dark; the others free.
function leansTo(colours) {
    const shifts = [16, 8, 0];
    const lit = shifts.map((s) => colours.every((c) => ((c >> s) & 0xff) >= 0x80));
    const dark = shifts.map((s) => colours.every((c) => ((c >> s) & 0xff) < 0x80));
    return (rgb, i) =>
        [0, 1, 2].every((k) => (lit[k] ? rgb[i + k] > 100 : dark[k] ? rgb[i + k] < 60 : true));
}

// How many pixels of the picture are mostly the grid's colour, and mostly the letter's
// (its boxes' or its spinning box's).
function colours({ rgb }) {
    const isGrid = leansTo([scene.grid]);
    const isLetter = leansTo([scene.box, scene.spinningBox]);
    let green = 0;
    let letter = 0;
    for (let i = 0; i < rgb.length; i += 3) {
        green += isGrid(rgb, i) ? 1 : 0;
        letter += isLetter(rgb, i) ? 1 : 0;
    }
    return { green, letter };
}

const checks = {
    // Frames come, nothing goes to the console as an error, the window is the program's.
    async loads(page) {
        await framesPast(page, 30);
        expect(page.errors.length === 0, `console errors: ${page.errors.join("; ")}`);
        const looks = await page.evaluate(`({ title: document.title,
            bar: document.querySelector('.title').textContent,
            width: document.querySelector('canvas').width,
            height: document.querySelector('canvas').height,
            focused: document.activeElement === document.querySelector('.client'),
            pad: getComputedStyle(document.querySelector('.pad')).display,
            hint: document.querySelector('.hint').innerText })`);
        expect(looks.title === "Our Direct3D Program", `page title ${looks.title}`);
        expect(looks.bar === "Our Direct3D Program", `title bar ${looks.bar}`);
        expect(looks.width === 800 && looks.height === 600,
               `client area ${looks.width} x ${looks.height}`);
        expect(looks.focused, "the window's client area does not have the focus at start");
        expect(looks.pad === "none", "the camera pad shows on a desktop");
        expect(looks.hint.includes("arrow keys") && looks.hint.includes("Page Up") &&
               !looks.hint.includes("pad"), `the line above the window says: ${looks.hint}`);
    },

    // The grid and the letter, pixel for pixel the capture's frame of that angle.
    async picture(page) {
        await framesPast(page, 20);
        const shown = await page.canvas();
        const { green, letter } = colours(shown);
        expect(green > 5000 && letter > 500, `grid ${green} and letter ${letter} pixels`);
        expectCaptured(shown, [], false, "the picture");
    },

    // Up (pressed, auto-repeated once, released) and PageUp move the eye as the capture's
    // up,up,pageup; a letter, Escape and Alt+Left (a system key) move nothing.
    async keys(page) {
        await framesPast(page, 5);
        const send = (type, code, key, extra = {}) =>
            page.browser.send("Input.dispatchKeyEvent", { type, code, key, ...extra });
        await send("rawKeyDown", "ArrowUp", "ArrowUp");
        await send("rawKeyDown", "ArrowUp", "ArrowUp", { autoRepeat: true });
        await send("keyUp", "ArrowUp", "ArrowUp");
        await page.press("PageUp", "PageUp");
        await page.press("KeyA", "a");
        await page.press("Escape", "Escape");
        await send("rawKeyDown", "AltLeft", "Alt", { modifiers: 1 });
        await page.press("ArrowLeft", "ArrowLeft", { modifiers: 1 });
        await send("keyUp", "AltLeft", "Alt");
        await framesPast(page, 3);
        expectCaptured(await page.canvas(), ["--keys", "2:up,up,pageup"], false, "the keys");
    },

    // The corner dragged until the client is 1000 x 500: the canvas follows, and the picture
    // is the capture's at that size, its projection of that aspect, stretched the same way.
    async resize(page) {
        await framesPast(page, 5);
        const grip = await page.box(".grip");
        await page.mouse("mousePressed", grip.x, grip.y);
        await page.mouse("mouseMoved", grip.x + 100, grip.y - 50);
        await page.mouse("mouseMoved", grip.x + 200, grip.y - 100);
        await page.mouse("mouseReleased", grip.x + 200, grip.y - 100);
        await framesPast(page, 3);
        const shown = await page.canvas();
        expect(shown.width === 1000 && shown.height === 500,
               `client area ${shown.width} x ${shown.height} after the drag`);
        expectCaptured(shown, ["--resize", "2:1000x500"], true, "the resize");
    },

    // The close button ends the program: exit code 0 shown, no animation frame asked after.
    async close(page) {
        await framesPast(page, 5);
        const button = await page.box(".close");
        await page.mouse("mousePressed", button.x, button.y);
        await page.mouse("mouseReleased", button.x, button.y);
        await page.waitFor(`${message}.includes('ended')`, 5000, "the end of the program");
        const text = await page.evaluate(message);
        expect(text === "The program ended with exit code 0.", `the frame says: ${text}`);
        const asked = await page.evaluate("__frameRequests");
        const canvasShown = await page.evaluate("!document.querySelector('canvas').hidden");
        await sleep(500);
        const later = await page.evaluate("__frameRequests");
        expect(!canvasShown, "the canvas still shows after the end");
        expect(later === asked, `${later - asked} animation frames asked after the end`);
        expect(page.errors.length === 0, `console errors: ${page.errors.join("; ")}`);
    },

    // 600 frames in the loop, and the WebAssembly memory and the bytes its heap holds in use
    // stay as they were: a leak of even 512 bytes a frame would show as 300 KB.
    async memory(page) {
        await framesPast(page, 60);
        const read = () => page.evaluate(`[${pageObject}.memory, ${pageObject}.heap]`);
        const before = await read();
        await framesPast(page, 600, 120000);
        const after = await read();
        expect(before[0] > 0 && after[0] === before[0], `memory ${before[0]} bytes, then ${after[0]}`);
        expect(before[1] > 0 && after[1] === before[1],
               `the heap holds ${before[1]} bytes in use, then ${after[1]} ` +
               `(${((after[1] - before[1]) / 600).toFixed(1)} bytes a frame)`);
    },

    // A hidden page (its window minimised) draws no frame and asks for no more than the one
    // animation frame it waits for; shown again, it goes on.
    async hidden(page) {
        await framesPast(page, 5);
        const b = page.browser;
        const { windowId } = await b.send("Browser.getWindowForTarget", { targetId: b.targetId },
                                          null);
        const state = (windowState) =>
            b.send("Browser.setWindowBounds", { windowId, bounds: { windowState } }, null);
        await state("minimized");
        await page.waitFor("document.visibilityState === 'hidden'", 5000);
        await sleep(100);
        const before = [await page.presents(), await page.evaluate("__frameRequests")];
        await sleep(1000);
        const after = [await page.presents(), await page.evaluate("__frameRequests")];
        expect(after[0] === before[0], `${after[0] - before[0]} frames drawn while hidden`);
        expect(after[1] === before[1], `${after[1] - before[1]} animation frames asked while hidden`);
        await state("normal");
        await framesPast(page, 10, 5000);
    },

    // Straight from disk: frames come with nothing fetched but the page itself.
    async file(page) {
        await framesPast(page, 30);
        const fetched = page.requests.filter((url) => url !== singleFile && !url.startsWith("data:"));
        expect(fetched.length === 0, `fetched besides the page: ${fetched.join(", ")}`);
        expect(page.errors.length === 0, `console errors: ${page.errors.join("; ")}`);
    },
};

// Pages that must show a failure in words, each with what makes it fail.
const failures = {
    async "no-webassembly"() {
        return { url: singleFile, before: ["delete window.WebAssembly;"],
                 says: "The program cannot run in this browser: it has no WebAssembly." };
    },
    async "no-simd"() {
        return { url: singleFile, before: ["WebAssembly.validate = () => false;"],
                 says: "The program cannot run in this browser: its WebAssembly has no SIMD " +
                       "(128-bit vector) instructions." };
    },
    async "no-canvas-context"() {
        return { url: singleFile, before: ["HTMLCanvasElement.prototype.getContext = () => null;"],
                 says: "Our Direct3D Program: could not create the window: The request is not " +
                       "supported. (the page: the canvas has no 2-D context)\n" +
                       "The program ended with exit code 1." };
    },
    async trap() {
        return { url: probe("trap"), before: [], says: "The program stopped: RuntimeError: unreachable" };
    },
    async abort() {
        return { url: probe("abort"), before: [], says: "The program stopped: it called abort()." };
    },
    async exception() {
        return { url: probe("throw"), before: [],
                 says: "The program stopped: a C++ exception it did not catch: " +
                       "the probe's own failure." };
    },
    async "exception-int"() {
        return { url: probe("throw-int"), before: [],
                 says: "The program stopped: a C++ exception it did not catch: of type i." };
    },
    async exit() {
        return { url: probe("exit"), before: [], says: "The program ended with exit code 3." };
    },
};

async function runFailure(name) {
    const { url, before, says } = await failures[name]();
    const page = await Page.open(url, { before });
    try {
        await page.waitFor(`${message}.length > 0 && !${message}.startsWith('Loading')`, 10000,
                           "a message in the frame");
        await sleep(300);
        const text = await page.evaluate(message);
        expect(text === says, `the frame says ${JSON.stringify(text)}, not ${JSON.stringify(says)}`);
        const asked = await page.evaluate("__frameRequests");
        await sleep(300);
        expect((await page.evaluate("__frameRequests")) === asked, "animation frames asked after it");
    } finally {
        await page.close();
    }
}

// The separate files, served on 127.0.0.1 by scripts/serve-web.sh, run the same.
async function runSite() {
    const server = spawn("bash", [fileURLToPath(new URL("../../scripts/serve-web.sh", import.meta.url)),
                                  "--port", "0", "--dir", buildDir],
                         { stdio: ["ignore", "pipe", "inherit"] });
    try {
        const port = await new Promise((resolvePort, reject) => {
            server.stdout.on("data", (d) => {
                const found = /port (\d+)/.exec(d.toString());
                if (found) {
                    resolvePort(found[1]);
                }
            });
            server.on("exit", () => reject(new Failure("serve-web.sh ended before serving")));
        });
        const page = await Page.open(`http://127.0.0.1:${port}/wireletter.html`);
        try {
            await framesPast(page, 30);
            expect(page.errors.length === 0, `console errors: ${page.errors.join("; ")}`);
            const wasm = page.requests.filter((u) => u.endsWith("/wireletter.wasm"));
            expect(wasm.length === 1, `wireletter.wasm fetched ${wasm.length} times`);
        } finally {
            await page.close();
        }
    } finally {
        server.kill("SIGTERM");
    }
}

async function main() {
    if (checks[check]) {
        const page = await Page.open(singleFile);
        try {
            await checks[check](page);
        } finally {
            await page.close();
        }
    } else if (failures[check]) {
        await runFailure(check);
    } else if (check === "site") {
        await runSite();
    } else {
        throw new Error(`no check ${check}`);
    }
    console.log(`ok ${check}`);
}

main().catch((error) => {
    console.log(`FAIL ${check}: ${error instanceof Failure ? error.message : error.stack}`);
    process.exitCode = 1;
});
