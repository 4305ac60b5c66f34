// The page the program runs in. It draws the program's window: a frame with a title bar and
// a close button around a canvas, the client area, which the person can resize by its
// corner. The window layer's browser backend (platform/win32/browser_page.cpp) reaches it
// as Module.page: it opens the frame, puts pixels on the canvas, takes the queued events
// and waits for animation frames through it. The frame also says, in words, when the
// program cannot run, when it stopped, and when it ended, with its exit code.
"use strict";

// The canvas is sized in CSS pixels, one canvas pixel each: the program's back buffer is
// 800 x 600 whatever the screen, so drawing at device pixels would only stretch the same
// picture over more pixels, at up to four times the cost, as Windows stretches a program that
// is not aware of the display's scale.
const largestSide = 16384;

function makePage(document) {
    const frame = document.getElementById("window");
    const canvas = frame.querySelector("canvas");
    const grip = frame.querySelector(".grip");
    const message = frame.querySelector(".message");
    const title = frame.querySelector(".title");
    let open = false;
    let normalSize = [canvas.width, canvas.height];
    const reports = [];

    const page = {
        canvas: canvas,
        context: null,
        events: [],
        presents: 0, // counted by the window layer: the canvas shows frame `presents`
        memory: 0, // the program's memory in bytes, as the window layer last said
        state: 0,
        lost: false,

        // The window layer's calls.
        open(text, width, height) {
            const context = canvas.getContext("2d", { alpha: false });
            if (context === null) {
                return "the canvas has no 2-D context";
            }
            page.context = context;
            title.textContent = text;
            document.title = text;
            setClientSize(width, height);
            normalSize = [width, height];
            open = true;
            return "";
        },
        close() {
            open = false;
            canvas.hidden = grip.hidden = true;
            page.events.length = 0;
        },
        show(visible) {
            frame.hidden = !visible;
            canvas.hidden = grip.hidden = !visible || page.state === 1;
            if (visible) {
                message.textContent = "";
                frame.focus();
            }
        },
        setState(state) {
            if (page.state === 0) {
                normalSize = [canvas.width, canvas.height];
            }
            page.state = state;
            frame.classList.toggle("maximized", state === 2);
            canvas.hidden = grip.hidden = state === 1;
            if (state === 2) {
                const bar = frame.querySelector(".bar").offsetHeight;
                setClientSize(document.documentElement.clientWidth - 2,
                              document.documentElement.clientHeight - bar - 2);
            } else if (state === 0) {
                setClientSize(normalSize[0], normalSize[1]);
            }
        },
        clientSize() {
            return page.state === 1 ? [0, 0] : [canvas.width, canvas.height];
        },
        takeLost() {
            const lost = page.lost;
            page.lost = false;
            return lost;
        },
        frameRect() {
            const r = frame.getBoundingClientRect();
            return [Math.round(r.left + window.scrollX), Math.round(r.top + window.scrollY),
                    Math.round(r.width), Math.round(r.height)];
        },
        nextFrame() {
            return new Promise((resolve) => requestAnimationFrame(() => resolve()));
        },

        // What the person does.
        resizeClient(width, height) {
            width = Math.max(1, Math.min(largestSide, Math.round(width)));
            height = Math.max(1, Math.min(largestSide, Math.round(height)));
            if (!open || (width === canvas.width && height === canvas.height)) {
                return;
            }
            setClientSize(width, height);
            page.events.push({ kind: "resize", width: width, height: height });
        },

        // What the program says: its lines on stderr, its end, or its failure.
        report(line) {
            reports.push(line);
            console.warn(line);
        },
        ended(code) {
            page.close();
            say("The program ended with exit code " + code + ".");
        },
        stopped(reason) {
            page.close();
            say("The program stopped: " + reason);
        },
        cannotRun(why) {
            say("The program cannot run in this browser: " + why);
        },
    };

    function setClientSize(width, height) {
        canvas.width = width;
        canvas.height = height;
        frame.style.width = width + "px";
    }

    function say(text) {
        frame.hidden = false;
        frame.style.width = "";
        message.textContent = reports.concat([text]).join("\n");
    }

    listen(frame, canvas, grip, page, () => open);
    frame.__page = page; // for those who look at the page from outside: its tests
    return page;
}

// The person's input: keys while the frame has the focus (it takes it at start and on a
// click), the close button, the corner, and a canvas the browser dropped.
function listen(frame, canvas, grip, page, isOpen) {
    const key = (up) => (event) => {
        if (!isOpen()) {
            return;
        }
        page.events.push({ kind: "key", code: event.code, up: up, repeat: event.repeat,
                           alt: event.altKey, ctrl: event.ctrlKey,
                           numLock: event.getModifierState("NumLock"),
                           capsLock: event.getModifierState("CapsLock") });
        // The keys are the program's, not the page's (no scrolling), but Tab still moves the
        // focus and the browser's own shortcuts still work.
        if (event.code !== "Tab" && !event.metaKey && !(event.ctrlKey && !event.altKey)) {
            event.preventDefault();
        }
    };
    frame.addEventListener("keydown", key(false));
    frame.addEventListener("keyup", key(true));
    frame.addEventListener("pointerdown", () => frame.focus());
    frame.querySelector(".close").addEventListener("click", () => {
        if (isOpen() && !page.events.some((e) => e.kind === "close")) {
            page.events.push({ kind: "close" });
        }
    });
    canvas.addEventListener("contextlost", () => { page.lost = true; });
    canvas.addEventListener("contextrestored", () => { page.lost = true; });
    let drag = null;
    grip.addEventListener("pointerdown", (event) => {
        drag = { x: event.clientX, y: event.clientY, width: canvas.width, height: canvas.height };
        grip.setPointerCapture(event.pointerId);
        event.preventDefault();
    });
    grip.addEventListener("pointermove", (event) => {
        if (drag !== null) {
            page.resizeClient(drag.width + event.clientX - drag.x,
                              drag.height + event.clientY - drag.y);
        }
    });
    const drop = () => { drag = null; };
    grip.addEventListener("pointerup", drop);
    grip.addEventListener("pointercancel", drop);
}

// A module whose one function returns a 128-bit vector: valid where WebAssembly has SIMD,
// which the program is built with.
const simdProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0,
                                  10, 8, 1, 6, 0, 65, 0, 253, 15, 11]);

// Starts the program in the page, or says why it cannot run. A failure inside it (a trap,
// an abort) reaches the page as an error the program did not catch.
function startProgram(document) {
    const page = makePage(document);
    if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
        page.cannotRun("it has no WebAssembly.");
        return;
    }
    if (!WebAssembly.validate(simdProbe)) {
        page.cannotRun("its WebAssembly has no SIMD (128-bit vector) instructions.");
        return;
    }
    if (typeof createWireletter !== "function") {
        page.cannotRun("its code did not load.");
        return;
    }
    let stopped = false;
    const stop = (reason) => {
        if (!stopped) {
            stopped = true;
            page.stopped(reason instanceof Error ? reason.name + ": " + reason.message
                                                 : String(reason));
        }
    };
    window.addEventListener("error", (event) => stop(event.error || event.message));
    window.addEventListener("unhandledrejection", (event) => stop(event.reason));
    createWireletter({
        page: page,
        print: (line) => console.log(line),
        printErr: (line) => page.report(line),
        onProgramEnd: (code) => page.ended(code),
        onAbort: (what) => stop(what),
    }).catch(stop);
}
