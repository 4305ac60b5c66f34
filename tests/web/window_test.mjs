// The page's window as a person handles it, in headless Chromium over the DevTools protocol,
// one check a run:
//   node window_test.mjs CHECK BUILD_DIR CAPTURE
// Its title bar's buttons, double-click, move and smallest size, the keyboard's way to each
// button, a small browser window, and a phone (emulated: its screen, touch, no mouse). The
// messages the window gets are the probe program's lines (wasm/probe_program.cpp: "WM_SIZE
// kind width height", kind 0 restored, 1 minimised, 2 maximised; "WM_KEYDOWN vk repeat");
// the pictures are the demo's, compared with the capture tool's frames.
import { sleep } from "./page_fixture.mjs";
import { check, expect, expectCaptured, Failure, framesDrawn, framesPast, message, pageObject,
         probe, run, until } from "./checking.mjs";

const phone = { width: 390, height: 844 };

// The printed lines that start with `prefix` (or match it, a RegExp).
const lines = (page, prefix) => page.printed().filter(
    (line) => (prefix instanceof RegExp ? prefix.test(line) : line.startsWith(prefix)));
// The messages of one key (its virtual-key code).
const keyMessages = (vk) => new RegExp(`^WM_KEY(DOWN|UP) ${vk}\\b`);

// Does `action`, then expects exactly the lines `expected` that start with `prefix` (the
// WM_SIZE messages, say) to follow, and no more within a little while.
async function expectLines(page, prefix, action, expected, what) {
    const seen = lines(page, prefix).length;
    await action();
    await until(() => lines(page, prefix).length >= seen + expected.length, 3000,
                `${expected.join(", ")} after ${what}`);
    await sleep(150);
    const got = lines(page, prefix).slice(seen);
    expect(JSON.stringify(got) === JSON.stringify(expected),
           `${what}: ${JSON.stringify(got)}, not ${JSON.stringify(expected)}`);
}

const expectSize = (page, action, expected, what) =>
    expectLines(page, "WM_SIZE", action, [`WM_SIZE ${expected}`], what);

// The frame's box on the page and the viewport's size, the client's size and what shows.
function looks(page) {
    return page.evaluate(`(() => {
        const frame = document.getElementById('window').getBoundingClientRect();
        const c = document.querySelector('canvas');
        const names = [...document.querySelectorAll('.bar button')].map(
            (b) => b.getAttribute('aria-label'));
        return { left: frame.left, top: frame.top, right: frame.right, bottom: frame.bottom,
                 width: innerWidth, height: innerHeight, client: c.width + ' ' + c.height,
                 canvasShown: !c.hidden, names: names.join(','),
                 scale: visualViewport.scale, scrolled: scrollX + scrollY };
    })()`);
}

async function waitForProbe(page) {
    await until(() => lines(page, "WM_SIZE").length >= 2, 10000, "the probe's window");
}

// Where the title text is: the title bar away from its buttons.
async function titlePoint(page) {
    const title = await page.box(".bar .title");
    return { x: title.left + 20, y: title.y };
}

async function clickButton(page, selector) {
    const box = await page.box(selector);
    await page.click(box.x, box.y);
}

async function drag(page, from, by, steps = 3) {
    await page.mouse("mousePressed", from.x, from.y);
    for (let i = 1; i <= steps; ++i) {
        await page.mouse("mouseMoved", from.x + (by.x * i) / steps, from.y + (by.y * i) / steps);
    }
    await page.mouse("mouseReleased", from.x + by.x, from.y + by.y);
}

// The frame fills the viewport, and WM_SIZE says SIZE_MAXIMIZED with the canvas's size.
async function expectMaximized(page, action, what) {
    const size = () => page.evaluate(`(() => {
        const c = document.querySelector('canvas');
        return c.width + ' ' + c.height; })()`);
    const seen = lines(page, "WM_SIZE").length;
    await action();
    await until(() => lines(page, "WM_SIZE").length > seen, 3000, `a WM_SIZE after ${what}`);
    await sleep(150);
    const l = await looks(page);
    expect(l.left === 0 && l.top === 0 && l.right === l.width && l.bottom === l.height,
           `${what}: the frame at ${l.left},${l.top} to ${l.right},${l.bottom}, not the ` +
           `viewport's ${l.width} x ${l.height}`);
    const got = lines(page, "WM_SIZE").slice(seen);
    const expected = `WM_SIZE 2 ${await size()}`;
    expect(got.length === 1 && got[0] === expected, `${what}: ${JSON.stringify(got)}, not ${expected}`);
}

const checks = {
    // Each button and the double-click, with the WM_SIZE each sends: minimised to the foot
    // of the page with 0 x 0; restored to where and how large it was; maximised to the
    // viewport with its client size, following the viewport; minimised from maximised and
    // restored maximised; closed with exit code 0.
    async "title-bar"(page) {
        await waitForProbe(page);
        const before = await looks(page);
        await expectSize(page, () => clickButton(page, ".minimize"), "1 0 0", "Minimize");
        let l = await looks(page);
        expect(l.left === 0 && l.bottom === l.height && !l.canvasShown,
               `minimised: the frame at ${l.left},${l.top} to ${l.right},${l.bottom}, the canvas ` +
               `${l.canvasShown ? "shown" : "hidden"}`);
        expect(l.names === "Restore,Maximize,Close", `minimised, the buttons: ${l.names}`);
        await expectSize(page, async () => {
            const t = await titlePoint(page);
            await page.click(t.x, t.y);
        }, "0 800 600", "a click on the minimised title");
        l = await looks(page);
        expect(l.left === before.left && l.top === before.top && l.right === before.right &&
               l.bottom === before.bottom && l.canvasShown,
               `restored: the frame at ${l.left},${l.top} to ${l.right},${l.bottom}, not where it was`);
        await expectMaximized(page, () => clickButton(page, ".maximize"), "Maximize");
        expect((await looks(page)).names === "Minimize,Restore,Close", "maximised, the buttons");
        await expectMaximized(page, () => page.browser.send("Emulation.setDeviceMetricsOverride",
            { width: 1000, height: 700, deviceScaleFactor: 1, mobile: false }), "a smaller viewport");
        await expectSize(page, () => clickButton(page, ".minimize"), "1 0 0", "Minimize, maximised");
        await expectMaximized(page, () => clickButton(page, ".minimize"), "Restore, minimised");
        await expectSize(page, () => clickButton(page, ".maximize"), "0 800 600", "Restore");
        const t = await titlePoint(page);
        await expectMaximized(page, () => page.doubleClick(t.x, t.y), "a double-click on the title");
        const t2 = await titlePoint(page);
        await expectSize(page, () => page.doubleClick(t2.x, t2.y), "0 800 600",
                         "a double-click on the maximised title");
        await clickButton(page, ".close");
        await page.waitFor(`${message}.includes('ended')`, 5000, "the end of the program");
        const text = await page.evaluate(message);
        expect(text === "The program ended with exit code 0.", `the frame says: ${text}`);
    },

    // The title bar dragged moves the frame by as much, with no WM_SIZE; dragged far, the
    // frame stays whole within the viewport.
    async move(page) {
        await waitForProbe(page);
        const before = await looks(page);
        await expectLines(page, "WM_SIZE", () => drag(page, { x: 300, y: before.top + 14 },
                                                      { x: 150, y: 80 }), [], "a move");
        const l = await looks(page);
        expect(l.left === before.left + 150 && l.top === before.top + 80 &&
               l.right - l.left === before.right - before.left,
               `moved by 150, 80: the frame at ${l.left},${l.top}, from ${before.left},${before.top}`);
        for (const by of [{ x: 3000, y: 3000 }, { x: -6000, y: -6000 }]) {
            const t = await titlePoint(page);
            await drag(page, t, by);
            const far = await looks(page);
            expect(far.left >= 0 && far.top >= 0 && far.right <= far.width && far.bottom <= far.height,
                   `dragged by ${by.x}, ${by.y}: the frame at ${far.left},${far.top} to ` +
                   `${far.right},${far.bottom}, out of the viewport`);
        }
    },

    // The corner dragged far up and left: the client's height reaches 0, its width stops
    // where the title bar and its buttons still fit; the corner still takes a drag.
    async smallest(page) {
        await waitForProbe(page);
        const grip = await page.box(".grip");
        await drag(page, grip, { x: -3000, y: -3000 });
        await sleep(200);
        const sizes = lines(page, "WM_SIZE");
        const [, kind, width, height] = sizes[sizes.length - 1].split(" ").map(Number);
        expect(kind === 0 && height === 0 && width > 100 && width < 200,
               `the smallest size: ${sizes[sizes.length - 1]}`);
        const fits = await page.evaluate(`(() => {
            const frame = document.getElementById('window').getBoundingClientRect();
            const title = document.querySelector('.bar .title').getBoundingClientRect();
            const inside = [...document.querySelectorAll('.bar button')].every((b) => {
                const r = b.getBoundingClientRect();
                return r.left >= frame.left && r.right <= frame.right && r.top >= frame.top &&
                       r.bottom <= frame.bottom && r.width > 20;
            });
            return { inside, title: title.width, height: frame.height,
                     bar: document.querySelector('.bar').offsetHeight };
        })()`);
        expect(fits.inside, "a title bar button outside the frame at the smallest size");
        expect(fits.title >= 20, `${fits.title} px of the title at the smallest size`);
        expect(fits.height === fits.bar + 2, `the frame ${fits.height} px high, its bar ${fits.bar}`);
        const corner = await page.box(".grip");
        await drag(page, corner, { x: 100, y: 50 });
        await sleep(200);
        const last = lines(page, "WM_SIZE").pop();
        expect(last === `WM_SIZE 0 ${width + 100} 50`,
               `the corner dragged from the smallest size by 100, 50: ${last}`);
    },

    // The keyboard's way: Tab and Shift+Tab go through the three buttons, each a button by
    // its name with a visible focus ring, then to the client area; Enter and Space act on the
    // focused button; keys reach the program only while the client area has the focus.
    async keyboard(page) {
        await waitForProbe(page);
        const focusRing = () => page.evaluate(`(() => {
            const e = document.activeElement;
            const s = getComputedStyle(e);
            return e.matches(':focus-visible') && s.outlineStyle !== 'none' &&
                   parseFloat(s.outlineWidth) >= 2;
        })()`);
        const expectFocus = async (role, name, what) => {
            const f = await page.focused();
            expect(f.role === role && f.name === name,
                   `${what}: the focus on ${f.role} "${f.name}", not ${role} "${name}"`);
        };
        await expectFocus("application", "Our Direct3D Program", "at start");
        await expectLines(page, keyMessages(38), () => page.press("ArrowUp", "ArrowUp"),
                          ["WM_KEYDOWN 38 0", "WM_KEYUP 38"], "Up in the client area");
        for (const name of ["Close", "Maximize", "Minimize"]) {
            await page.tab(true);
            await expectFocus("button", name, "Shift+Tab");
            expect(await focusRing(), `no visible focus ring on ${name}`);
            await expectLines(page, keyMessages(38), () => page.press("ArrowUp", "ArrowUp"), [],
                              `Up while ${name} has the focus`);
        }
        await expectSize(page, () => page.type("Enter", "Enter", "\r", 13), "1 0 0", "Enter on Minimize");
        await expectFocus("button", "Restore", "minimised");
        await expectSize(page, () => page.type("Space", " ", " ", 32), "0 800 600", "Space on Restore");
        await page.tab();
        await expectFocus("button", "Maximize", "Tab");
        await expectLines(page, "WM_SIZE", () => page.type("Space", " ", " ", 32),
                          [`WM_SIZE 2 ${await page.evaluate("innerWidth - 2")} ` +
                           `${await page.evaluate("innerHeight - document.querySelector('.bar').offsetHeight - 2")}`],
                          "Space on Maximize");
        await expectFocus("button", "Restore", "maximised");
        await expectSize(page, () => page.type("Enter", "Enter", "\r", 13), "0 800 600", "Enter on Restore");
        await page.tab();
        await expectFocus("button", "Close", "Tab");
        await page.tab();
        await expectFocus("application", "Our Direct3D Program", "Tab after Close");
        await page.tab(true);
        await expectFocus("button", "Close", "Shift+Tab from the client area");
        const canvas = await page.box("canvas");
        await page.click(canvas.x, canvas.y);
        await expectFocus("application", "Our Direct3D Program", "a click on the canvas");
        await expectLines(page, keyMessages(37), () => page.press("ArrowLeft", "ArrowLeft"),
                          ["WM_KEYDOWN 37 0", "WM_KEYUP 37"], "Left after a click on the canvas");
        await page.tab(true);
        await expectFocus("button", "Close", "Shift+Tab from the client area");
        await page.type("Enter", "Enter", "\r", 13);
        await page.waitFor(`${message}.includes('ended')`, 5000, "the end of the program");
        expect((await page.evaluate(message)) === "The program ended with exit code 0.",
               "Enter on Close did not end the program with exit code 0");
    },

    // Minimised, the program draws frames but puts none; a click on the title restores the
    // whole picture; maximised it is the capture's at that size; restored, at 800 x 600.
    async minimize(page) {
        await framesPast(page, 10);
        await clickButton(page, ".minimize");
        await sleep(100);
        const presents = await page.presents();
        await framesDrawn(page, 30);
        expect((await page.presents()) === presents,
               `${(await page.presents()) - presents} pictures put while minimised`);
        const t = await titlePoint(page);
        await page.click(t.x, t.y);
        await framesPast(page, 3);
        expectCaptured(await page.canvas(), [], false, "restored");
        await clickButton(page, ".maximize");
        await framesPast(page, 3);
        const shown = await page.canvas();
        expect(shown.width > 800, `maximised, the client ${shown.width} x ${shown.height}`);
        expectCaptured(shown, ["--resize", `2:${shown.width}x${shown.height}`], true, "maximised");
        await clickButton(page, ".maximize");
        await framesPast(page, 3);
        expectCaptured(await page.canvas(), [], false, "restored from maximised");
    },

    // A browser window smaller than the frame: the frame scaled to fit it whole, nothing
    // scrolled (the focus at start neither), the window still 800 x 600 and its picture.
    async "small-window"(page) {
        await framesPast(page, 10);
        const l = await looks(page);
        expect(l.left >= 0 && l.top >= 0 && l.right <= l.width && l.bottom <= l.height,
               `the frame at ${l.left},${l.top} to ${l.right},${l.bottom} in ${l.width} x ${l.height}`);
        expect(l.scrolled === 0, `the page scrolled by ${l.scrolled}`);
        expect(l.client === "800 600", `the client area ${l.client}`);
        for (const part of [".close", ".grip"]) {
            const b = await page.box(part);
            expect(b.right <= l.width && b.bottom <= l.height, `${part} off screen`);
        }
        expectCaptured(await page.canvas(), [], false, "scaled");
    },

    // A phone: the page at scale 1, the frame whole on its screen with its 800 x 600 client,
    // the line for a touch screen, and the pad, each button moving the picture as its key;
    // the title bar's buttons take a tap.
    async phone(page) {
        await framesPast(page, 10);
        const l = await looks(page);
        expect(l.width === phone.width && l.scale === 1, `the page ${l.width} wide at scale ${l.scale}`);
        expect(l.left >= 0 && l.top >= 0 && l.right <= l.width && l.bottom <= l.height,
               `the frame at ${l.left},${l.top} to ${l.right},${l.bottom} in ${l.width} x ${l.height}`);
        expect(l.client === "800 600", `the client area ${l.client}`);
        const hint = await page.evaluate("document.querySelector('.hint').innerText");
        expect(hint.includes("pad") && !hint.includes("arrow keys"), `the line says: ${hint}`);
        const keys = [["Up", "up"], ["Left", "left"], ["Page Up", "pageup"], ["Down", "down"],
                      ["Down", "down"], ["Right", "right"], ["Right", "right"],
                      ["Page Down", "pagedown"], ["Page Down", "pagedown"]];
        const pressed = [];
        for (const [name, key] of keys) {
            const b = await page.box(`.pad button[aria-label="${name}"]`);
            expect(b.right <= l.width && b.bottom <= l.height && b.right - b.left >= 44,
                   `the pad's ${name}: ${JSON.stringify(b)}`);
            await page.tap(b.x, b.y);
            pressed.push(key);
            await framesPast(page, 3);
            expectCaptured(await page.canvas(), ["--keys", `2:${pressed.join(",")}`], false,
                           `the pad's ${name}`);
        }
        // A tap on Maximize: the frame fills the screen, the picture is the capture's at the
        // client's size, the pad over it.
        const maximize = await page.box(".maximize");
        await page.tap(maximize.x, maximize.y);
        await framesPast(page, 3);
        const m = await looks(page);
        expect(m.left === 0 && m.top === 0 && m.right === m.width && m.bottom === m.height,
               `maximised by a tap: the frame at ${m.left},${m.top} to ${m.right},${m.bottom}`);
        const shown = await page.canvas();
        expectCaptured(shown, ["--keys", `2:${pressed.join(",")}`, "--resize",
                               `2:${shown.width}x${shown.height}`], true, "maximised by a tap");
    },

    // A pad button held: one key-down, then repeats after the keyboard's delay at its rate,
    // and a key-up when the finger lifts; on a desktop the pad is hidden.
    async "pad-repeat"(page) {
        await waitForProbe(page);
        const b = await page.box('.pad button[aria-label="Up"]');
        const seen = lines(page, "WM_KEY").length;
        await page.touch("touchStart", b.x, b.y);
        await sleep(350);
        const early = lines(page, "WM_KEY").slice(seen);
        await sleep(850);
        await page.touch("touchEnd", b.x, b.y);
        await sleep(300);
        const got = lines(page, "WM_KEY").slice(seen);
        expect(JSON.stringify(early) === '["WM_KEYDOWN 38 0"]', `within 350 ms: ${early}`);
        const repeats = got.filter((line) => line === "WM_KEYDOWN 38 1").length;
        expect(got[0] === "WM_KEYDOWN 38 0" && got[got.length - 1] === "WM_KEYUP 38" &&
               repeats === got.length - 2 && repeats >= 12 && repeats <= 30,
               `held 1.2 s: ${got.length} messages, ${repeats} repeats (${got.slice(0, 3)} ... ${got.slice(-2)})`);
    },
};

// Each check's page: the probe's or the demo's, as a desktop or a phone.
const options = {
    "title-bar": { url: probe() },
    move: { url: probe() },
    smallest: { url: probe() },
    keyboard: { url: probe() },
    "small-window": { width: 640, height: 480 },
    phone: { phone },
    "pad-repeat": { url: probe(), phone },
};

if (!checks[check]) {
    console.log(`FAIL ${check}: no such check`);
    process.exitCode = 1;
} else {
    run(checks, options).then(() => console.log(`ok ${check}`), (error) => {
        console.log(`FAIL ${check}: ${error instanceof Failure ? error.message : error.stack}`);
        process.exitCode = 1;
    });
}
