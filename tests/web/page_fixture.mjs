// The web tests' fixture: the program's page in headless Chromium, driven in real time (a
// page paced by animation frames draws nothing under a virtual time budget). It records
// what the page writes to its console and the animation frames it asks for, reads the
// canvas with the number of the frame it shows, and presses keys, drags the mouse and
// touches the screen as a person would, on a desktop or, emulated, on a phone.
import { Browser } from "./chromium.mjs";

// Runs before the page's own scripts: counts requestAnimationFrame calls.
const countFrames = `
    window.__frameRequests = 0;
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => { ++window.__frameRequests; return request(callback); };
`;

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export class Page {
    // `phone` emulates one (its screen in CSS pixels, touch, no mouse) from the start.
    static async open(url, { before = [], width = 1280, height = 900, phone = null } = {}) {
        const browser = await Browser.launch({ width, height });
        const page = new Page(browser);
        try {
            if (phone !== null) {
                await browser.send("Emulation.setDeviceMetricsOverride",
                                   { width: phone.width, height: phone.height,
                                     deviceScaleFactor: phone.scale ?? 3, mobile: true });
                await browser.send("Emulation.setTouchEmulationEnabled",
                                   { enabled: true, maxTouchPoints: 5 });
            }
            await page.start(url, [countFrames, ...before]);
        } catch (error) {
            await browser.close();
            throw error;
        }
        return page;
    }

    constructor(browser) {
        this.browser = browser;
        this.errors = [];
        this.console = [];
        this.requests = [];
        browser.on((method, params) => this.note(method, params));
    }

    note(method, params) {
        if (method === "Runtime.consoleAPICalled") {
            const text = params.args.map((a) => a.value ?? a.description ?? "").join(" ");
            this.console.push(`${params.type}: ${text}`);
            if (params.type === "error" || params.type === "assert") {
                this.errors.push(text);
            }
        } else if (method === "Runtime.exceptionThrown") {
            const d = params.exceptionDetails;
            this.errors.push(d.exception?.description ?? d.text);
        } else if (method === "Log.entryAdded" && params.entry.level === "error") {
            this.errors.push(params.entry.text);
        } else if (method === "Network.requestWillBeSent") {
            this.requests.push(params.request.url);
        }
    }

    async start(url, scripts) {
        const b = this.browser;
        await Promise.all(["Page.enable", "Runtime.enable", "Log.enable", "Network.enable"]
                              .map((m) => b.send(m)));
        for (const source of scripts) {
            await b.send("Page.addScriptToEvaluateOnNewDocument", { source });
        }
        const loaded = new Promise((resolve) => b.on((m) => m === "Page.loadEventFired" && resolve()));
        await b.send("Page.navigate", { url });
        await loaded;
    }

    async evaluate(expression) {
        const { result, exceptionDetails } = await this.browser.send(
            "Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
        if (exceptionDetails) {
            throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
        }
        return result.value;
    }

    // Waits until the expression is true, polling; fails after `ms`.
    async waitFor(expression, ms = 10000, what = expression) {
        const deadline = Date.now() + ms;
        while (Date.now() < deadline) {
            if (await this.evaluate(expression)) {
                return;
            }
            await sleep(20);
        }
        throw new Error(`timed out after ${ms} ms waiting for ${what}`);
    }

    presents() {
        return this.evaluate("document.getElementById('window').__page?.presents ?? -1");
    }

    // The lines the page's program printed (console.log), oldest first.
    printed() {
        return this.console.filter((line) => line.startsWith("log: ")).map((line) => line.slice(5));
    }

    // The canvas's pixels as { frame, width, height, rgb }, read in one task, between two
    // animation frames: `frame` is the frame the canvas shows. The program, suspended in
    // Present's wait for the next animation frame, put the frame of the wait before it: a
    // minimised window draws frames but puts none.
    async canvas() {
        const value = await this.evaluate(`(() => {
            const page = document.getElementById('window').__page;
            const c = page.canvas;
            const data = page.context.getImageData(0, 0, c.width, c.height).data;
            let text = '';
            for (let i = 0; i < data.length; i += 0x8000) {
                text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
            }
            return { frame: page.frames - 1, width: c.width, height: c.height, rgba: btoa(text) };
        })()`);
        const rgba = Buffer.from(value.rgba, "base64");
        const rgb = Buffer.alloc(value.width * value.height * 3);
        for (let i = 0, o = 0; i < rgba.length; i += 4, o += 3) {
            rgb[o] = rgba[i];
            rgb[o + 1] = rgba[i + 1];
            rgb[o + 2] = rgba[i + 2];
        }
        return { frame: value.frame, width: value.width, height: value.height, rgb };
    }

    // A key pressed and released, as a keyboard sends it to the focused element.
    async press(code, key, { modifiers = 0, windowsVirtualKeyCode = 0 } = {}) {
        for (const type of ["rawKeyDown", "keyUp"]) {
            await this.browser.send("Input.dispatchKeyEvent",
                                    { type, code, key, modifiers, windowsVirtualKeyCode });
        }
    }

    // A key pressed and released that types `text` too (Enter, Space), as buttons act on.
    async type(code, key, text, windowsVirtualKeyCode) {
        await this.browser.send("Input.dispatchKeyEvent",
                                { type: "keyDown", code, key, text, windowsVirtualKeyCode });
        await this.browser.send("Input.dispatchKeyEvent",
                                { type: "keyUp", code, key, windowsVirtualKeyCode });
    }

    async tab(shift = false) {
        await this.press("Tab", "Tab", { modifiers: shift ? 8 : 0, windowsVirtualKeyCode: 9 });
    }

    async mouse(type, x, y, clickCount = 1) {
        await this.browser.send("Input.dispatchMouseEvent",
                                { type, x, y, button: "left", buttons: type === "mouseReleased" ? 0 : 1,
                                  clickCount });
    }

    async click(x, y, clickCount = 1) {
        await this.mouse("mousePressed", x, y, clickCount);
        await this.mouse("mouseReleased", x, y, clickCount);
    }

    async doubleClick(x, y) {
        await this.click(x, y, 1);
        await this.click(x, y, 2);
    }

    // A finger down at (x, y), and up again.
    async touch(type, x, y) {
        await this.browser.send("Input.dispatchTouchEvent",
                                { type, touchPoints: type === "touchEnd" ? [] : [{ x, y }] });
    }

    async tap(x, y) {
        await this.touch("touchStart", x, y);
        await this.touch("touchEnd", x, y);
    }

    // The role and accessible name of the focused element, as assistive technology gets them.
    async focused() {
        const { result } = await this.browser.send("Runtime.evaluate",
                                                   { expression: "document.activeElement" });
        const { nodes } = await this.browser.send("Accessibility.getPartialAXTree",
                                                  { objectId: result.objectId, fetchRelatives: false });
        const node = nodes.find((n) => !n.ignored) ?? nodes[0];
        return { role: node.role?.value, name: node.name?.value };
    }

    // Where an element of the frame lies: its centre and its box, in CSS pixels.
    box(selector) {
        return this.evaluate(`(() => {
            const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
            return { x: r.left + r.width / 2, y: r.top + r.height / 2, left: r.left, top: r.top,
                     right: r.right, bottom: r.bottom };
        })()`);
    }

    close() {
        return this.browser.close();
    }
}
