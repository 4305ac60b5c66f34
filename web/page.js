// The page the program runs in. It draws the program's window as an overlapped window: a
// frame with a title bar (minimise, maximise or restore, and close buttons; dragged to move
// it, double-clicked to maximise or restore) around a canvas, the client area, which the
// person can resize by its corner. On a touch screen a pad of the six camera keys stands in
// for the keyboard. The window layer's browser backend (platform/win32/browser/page.cpp)
// reaches it as Module.page: it opens the frame, puts pixels on the canvas, takes the queued
// events and waits for animation frames through it. The frame also says, in words, when the
// program cannot run, when it stopped, and when it ended, with its exit code.
"use strict";

// The canvas is sized in CSS pixels, one canvas pixel each: the program's back buffer is
// 800 x 600 whatever the screen, so drawing at device pixels would only stretch the same
// picture over more pixels, at up to four times the cost, as Windows stretches a program that
// is not aware of the display's scale.
const largestSide = 16384;

// The pad's keys repeat while held as a keyboard's do, at Windows' default delay and rate.
const repeatDelayMs = 500;
const repeatIntervalMs = 1000 / 30;

// The frame's states, as the window layer names them.
const normal = 0;
const minimized = 1;
const maximized = 2;

const icons = {
    minimize: '<path d="M1 8.5h8"/>',
    maximize: '<rect x="1.5" y="1.5" width="7" height="7"/>',
    restore: '<rect x="1.5" y="3.5" width="5" height="5"/><path d="M3.5 3.5v-2h5v5h-2"/>',
};

function makePage(document) {
    const view = document.defaultView;
    const root = document.documentElement;
    const frame = document.getElementById("window");
    const bar = frame.querySelector(".bar");
    const title = frame.querySelector(".title");
    const buttons = {};
    for (const name of ["minimize", "maximize", "close"]) {
        buttons[name] = bar.querySelector("." + name);
    }
    const client = frame.querySelector(".client");
    const canvas = frame.querySelector("canvas");
    const grip = frame.querySelector(".grip");
    const message = frame.querySelector(".message");
    const hint = document.querySelector(".hint");
    const pad = document.querySelector(".pad");
    let open = false;
    let visible = false;
    let normalSize = [canvas.width, canvas.height];
    let restoreTo = normal; // the state a minimised frame goes back to
    // Where the frame stands in the normal state, and its scale on the page: below 1 where
    // the viewport cannot hold it whole. `held` keeps the scale while the corner is dragged.
    const place = { x: null, y: null, scale: 1, held: false };
    const reports = [];

    const page = {
        canvas: canvas,
        context: null,
        events: [],
        presents: 0, // pictures put on the canvas, counted by the window layer
        frames: 0, // animation frames the program waited for, one a frame it drew
        memory: 0, // the program's memory in bytes, as the window layer last said
        heap: 0, // the bytes its heap holds in use, as the window layer last said
        state: normal,
        lost: false,
        capsLock: false, // as the keyboard last said
        numLock: true,

        // The window layer's calls.
        open(text, width, height) {
            const context = canvas.getContext("2d", { alpha: false });
            if (context === null) {
                return "the canvas has no 2-D context";
            }
            page.context = context;
            title.textContent = text;
            client.setAttribute("aria-label", text);
            frame.setAttribute("aria-label", text);
            document.title = text;
            setClientSize(width, height);
            normalSize = [width, height];
            open = true;
            return "";
        },
        close() {
            open = visible = false;
            canvas.hidden = grip.hidden = pad.hidden = true;
            releasePad();
            page.events.length = 0;
        },
        show(shown) {
            visible = shown;
            frame.hidden = !shown;
            showParts();
            if (shown) {
                message.textContent = "";
                layout();
                focusClient();
            }
        },
        setState(state) {
            applyState(state);
        },
        clientSize() {
            return page.state === minimized ? [0, 0] : [canvas.width, canvas.height];
        },
        takeLost() {
            const lost = page.lost;
            page.lost = false;
            return lost;
        },
        // The frame's rectangle at its own size: a scale on the page changes only its look.
        frameRect() {
            const r = frame.getBoundingClientRect();
            return [Math.round(r.left + view.scrollX), Math.round(r.top + view.scrollY),
                    frame.offsetWidth, frame.offsetHeight];
        },
        nextFrame() {
            ++page.frames;
            return new Promise((resolve) => requestAnimationFrame(() => resolve()));
        },

        // What the person does: the corner, the title bar's buttons and the pad.
        resizeClient(width, height) {
            width = Math.max(smallestClientWidth(), Math.min(largestSide, Math.round(width)));
            height = Math.max(0, Math.min(largestSide, Math.round(height)));
            const same = width === canvas.width && height === canvas.height;
            if (!open || page.state !== normal || same) {
                return;
            }
            setClientSize(width, height);
            normalSize = [width, height];
            layout();
            page.events.push({ kind: "resize", width: width, height: height });
        },
        minimize() {
            change(minimized);
        },
        maximize() {
            change(maximized);
        },
        restore() {
            change(page.state === minimized ? restoreTo : normal);
        },
        requestClose() {
            if (open && !page.events.some((e) => e.kind === "close")) {
                page.events.push({ kind: "close" });
            }
        },
        key(code, up, repeat) {
            if (open) {
                queueKey(code, up, repeat, false, false);
            }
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

    // The smallest client width: the title bar's buttons and a little of its title, as
    // Windows keeps an overlapped window no smaller than its minimum tracking size.
    function smallestClientWidth() {
        const px = (element, side) => parseFloat(view.getComputedStyle(element)[side]) || 0;
        let width = px(bar, "paddingLeft") + px(bar, "paddingRight") + px(title, "minWidth");
        for (const button of Object.values(buttons)) {
            width += button.offsetWidth + px(button, "marginLeft") + px(button, "marginRight");
        }
        return Math.ceil(width);
    }

    // A key's press or release for the window layer, with the locks as the keyboard last said.
    function queueKey(code, up, repeat, alt, ctrl) {
        page.events.push({ kind: "key", code: code, up: up, repeat: repeat, alt: alt, ctrl: ctrl,
                           numLock: page.numLock, capsLock: page.capsLock });
    }

    function setClientSize(width, height) {
        canvas.width = width;
        canvas.height = height;
        frame.style.width = width + "px";
        grip.classList.toggle("below", height < 14);
    }

    // The frame in a state: minimised it is its title bar at the foot of the page, maximised
    // it fills the viewport, normal it has the size it had before.
    function applyState(state) {
        if (page.state === normal) {
            normalSize = [canvas.width, canvas.height];
        }
        if (state === minimized && page.state !== minimized) {
            restoreTo = page.state === maximized ? maximized : normal;
        }
        page.state = state;
        frame.classList.toggle("maximized", state === maximized);
        frame.classList.toggle("minimized", state === minimized);
        if (state === maximized) {
            fillViewport();
        } else if (state === normal) {
            setClientSize(normalSize[0], normalSize[1]);
        }
        showParts();
        labelButtons();
        layout();
    }

    // A state the person chose: the frame changes at once, and the window layer is told.
    function change(state) {
        if (!open || state === page.state) {
            return;
        }
        applyState(state);
        page.events.push({ kind: "state", state: state, width: canvas.width,
                           height: canvas.height });
        if (state === minimized) {
            releasePad();
        }
    }

    function fillViewport() {
        setClientSize(Math.max(smallestClientWidth(), root.clientWidth - 2),
                      Math.max(0, root.clientHeight - bar.offsetHeight - 2));
    }

    function showParts() {
        const drawn = open && visible && page.state !== minimized;
        canvas.hidden = !drawn;
        grip.hidden = !drawn || page.state === maximized;
        pad.hidden = !drawn;
    }

    function labelButtons() {
        const set = (button, name, icon) => {
            button.setAttribute("aria-label", name);
            button.title = name;
            button.innerHTML = `<svg viewBox="0 0 10 10" aria-hidden="true">${icons[icon]}</svg>`;
        };
        if (page.state === minimized) {
            set(buttons.minimize, "Restore", "restore");
        } else {
            set(buttons.minimize, "Minimize", "minimize");
        }
        if (page.state === maximized) {
            set(buttons.maximize, "Restore", "restore");
        } else {
            set(buttons.maximize, "Maximize", "maximize");
        }
    }

    // Places the frame: maximised at the viewport's corner, minimised at its foot, normal
    // where it was put, kept in the viewport and scaled to fit it whole where it is smaller.
    function layout() {
        const width = root.clientWidth;
        const height = root.clientHeight;
        let [x, y, scale] = [0, 0, 1];
        if (page.state === minimized) {
            y = height - frame.offsetHeight;
        } else if (page.state === normal) {
            const margin = width < 600 ? 8 : 24;
            const top = hint.hidden ? margin : hint.offsetHeight + 4;
            if (place.x === null) {
                [place.x, place.y] = [margin, top];
            }
            if (!place.held) {
                place.scale = Math.min(1, (width - 2 * margin) / frame.offsetWidth,
                                       (height - top - margin) / frame.offsetHeight);
            }
            scale = place.scale;
            place.x = Math.max(0, Math.min(place.x, width - frame.offsetWidth * scale));
            place.y = Math.max(0, Math.min(place.y, height - frame.offsetHeight * scale));
            [x, y] = [place.x, place.y];
        }
        frame.style.left = x + "px";
        frame.style.top = y + "px";
        frame.style.transform = scale < 1 ? `scale(${scale})` : "";
        placePad(width, height);
    }

    // The pad stands below the normal frame where there is room (a phone held upright), else
    // in the viewport's corner, over the picture if need be.
    function placePad(width, height) {
        const r = frame.getBoundingClientRect();
        const top = r.bottom + 16;
        const below = page.state === normal && top + pad.offsetHeight + 12 <= height;
        const left = Math.min(width - pad.offsetWidth - 12,
                              (r.left + r.right - pad.offsetWidth) / 2);
        pad.style.top = below ? top + "px" : "";
        pad.style.left = below ? Math.max(12, left) + "px" : "";
        pad.style.right = pad.style.bottom = below ? "auto" : "";
    }

    function focusClient() {
        if (page.state !== minimized && !canvas.hidden) {
            client.focus({ preventScroll: true });
        }
    }

    function say(text) {
        frame.hidden = false;
        frame.classList.remove("minimized", "maximized");
        frame.style.width = "";
        hint.hidden = true;
        message.textContent = reports.concat([text]).join("\n");
        page.state = normal;
        place.x = null;
        layout();
    }

    // The person's input: keys while the client area has the focus (it takes it at start and
    // on a click or a tap), the title bar, the corner, the pad, and a canvas the browser
    // dropped.
    const key = (up) => (event) => {
        page.capsLock = event.getModifierState("CapsLock");
        page.numLock = event.getModifierState("NumLock");
        if (!open) {
            return;
        }
        queueKey(event.code, up, event.repeat, event.altKey, event.ctrlKey);
        // The keys are the program's, not the page's (no scrolling), but Tab still moves the
        // focus and the browser's own shortcuts still work.
        if (event.code !== "Tab" && !event.metaKey && !(event.ctrlKey && !event.altKey)) {
            event.preventDefault();
        }
    };
    client.addEventListener("keydown", key(false));
    client.addEventListener("keyup", key(true));
    client.addEventListener("pointerdown", focusClient);
    canvas.addEventListener("contextlost", () => { page.lost = true; });
    canvas.addEventListener("contextrestored", () => { page.lost = true; });

    // A button clicked keeps the focus where it was, as a window's buttons do; one pressed
    // from the keyboard (Enter or Space) keeps it on itself.
    const actions = {
        minimize: () => (page.state === minimized ? page.restore() : page.minimize()),
        maximize: () => (page.state === maximized ? page.restore() : page.maximize()),
        close: () => page.requestClose(),
    };
    for (const [name, button] of Object.entries(buttons)) {
        button.addEventListener("mousedown", (event) => event.preventDefault());
        button.addEventListener("click", (event) => {
            actions[name]();
            if (event.detail > 0) {
                focusClient();
            }
        });
    }
    labelButtons();
    layout();
    listenToTitle(bar, page, place, layout, focusClient);
    listenToCorner(grip, canvas, page, place, layout, root);
    const releasePad = listenToPad(pad, page);
    view.addEventListener("resize", () => {
        if (open && page.state === maximized) {
            fillViewport();
            page.events.push({ kind: "resize", width: canvas.width, height: canvas.height });
        }
        layout();
    });
    document.addEventListener("visibilitychange", releasePad);
    frame.__page = page; // for those who look at the page from outside: its tests
    return page;
}

// The title bar: dragged it moves the frame within the page; double-clicked it maximises or
// restores; clicked while minimised it restores.
function listenToTitle(bar, page, place, layout, focusClient) {
    // (The path the event took, as a button's icon may be replaced while it is handled.)
    const onTitle = (event) => !event.composedPath().some((e) => e.localName === "button");
    let drag = null;
    bar.addEventListener("pointerdown", (event) => {
        if (!onTitle(event) || event.button !== 0) {
            return;
        }
        event.preventDefault();
        focusClient();
        if (page.state === normal) {
            drag = { x: event.clientX - place.x, y: event.clientY - place.y };
            bar.setPointerCapture(event.pointerId);
        }
    });
    bar.addEventListener("pointermove", (event) => {
        if (drag !== null) {
            place.x = event.clientX - drag.x;
            place.y = event.clientY - drag.y;
            layout();
        }
    });
    const drop = () => { drag = null; };
    bar.addEventListener("pointerup", drop);
    bar.addEventListener("pointercancel", drop);
    bar.addEventListener("click", (event) => {
        if (onTitle(event) && page.state === minimized) {
            page.restore();
            focusClient();
        }
    });
    bar.addEventListener("dblclick", (event) => {
        if (onTitle(event) && page.state !== minimized) {
            if (page.state === maximized) {
                page.restore();
            } else {
                page.maximize();
            }
            focusClient();
        }
    });
}

// The corner: dragged it resizes the client area, kept within the viewport; the frame's
// scale on the page holds while it is dragged.
function listenToCorner(grip, canvas, page, place, layout, root) {
    let drag = null;
    grip.addEventListener("pointerdown", (event) => {
        drag = { x: event.clientX, y: event.clientY, width: canvas.width, height: canvas.height };
        place.held = true;
        grip.setPointerCapture(event.pointerId);
        event.preventDefault();
    });
    grip.addEventListener("pointermove", (event) => {
        if (drag === null) {
            return;
        }
        const s = place.scale;
        const frame = grip.closest("#window");
        const bar = frame.offsetHeight - canvas.offsetHeight;
        const most = [(root.clientWidth - place.x) / s - (frame.offsetWidth - canvas.width),
                      (root.clientHeight - place.y) / s - bar];
        page.resizeClient(Math.min(most[0], drag.width + (event.clientX - drag.x) / s),
                          Math.min(most[1], drag.height + (event.clientY - drag.y) / s));
    });
    const drop = () => {
        drag = null;
        place.held = false;
        layout();
    };
    grip.addEventListener("pointerup", drop);
    grip.addEventListener("pointercancel", drop);
}

// The pad of the camera keys, for a touch screen: a press is the key's press, repeated while
// held at a keyboard's rate, and its release. Returns what lets every held key go.
function listenToPad(pad, page) {
    const held = new Map(); // button -> its repeat timer
    const release = (button) => {
        if (held.has(button)) {
            clearTimeout(held.get(button));
            held.delete(button);
            button.classList.remove("held");
            page.key(button.dataset.code, true, false);
        }
    };
    const repeat = (button) => {
        page.key(button.dataset.code, false, true);
        held.set(button, setTimeout(() => repeat(button), repeatIntervalMs));
    };
    for (const button of pad.querySelectorAll("button")) {
        button.addEventListener("pointerdown", (event) => {
            event.preventDefault(); // no focus, no selection, no zoom
            if (held.has(button)) {
                return;
            }
            button.setPointerCapture(event.pointerId);
            button.classList.add("held");
            page.key(button.dataset.code, false, false);
            held.set(button, setTimeout(() => repeat(button), repeatDelayMs));
        });
        for (const end of ["pointerup", "pointercancel", "lostpointercapture"]) {
            button.addEventListener(end, () => release(button));
        }
        button.addEventListener("contextmenu", (event) => event.preventDefault());
        // Enter or Space on a focused pad button, or a screen reader's activation: one press.
        button.addEventListener("click", (event) => {
            if (event.detail === 0) {
                page.key(button.dataset.code, false, false);
                page.key(button.dataset.code, true, false);
            }
        });
    }
    return () => {
        for (const button of [...held.keys()]) {
            release(button);
        }
    };
}

// A module whose one function returns a 128-bit vector: valid where WebAssembly has SIMD,
// which the program is built with.
const simdProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0,
                                  10, 8, 1, 6, 0, 65, 0, 253, 15, 11]);

// What stopped the program, in words. A C++ exception it did not catch reaches the page as
// the thrown object's address, which the program itself describes (platform/browser_main.cpp);
// an abort comes with its reason, or none when abort() itself was called.
function failure(reason, program) {
    if (typeof reason === "number") {
        program.page.exception = "";
        if (typeof program._describe_exception === "function") {
            program._describe_exception(reason);
        }
        const text = program.page.exception;
        return "a C++ exception it did not catch" + (text ? ": " + text : "") + ".";
    }
    if (reason instanceof Error) {
        return reason.name + ": " + reason.message;
    }
    if (reason && reason.aborted) {
        return reason.what ? "it aborted: " + reason.what + "." : "it called abort().";
    }
    return String(reason);
}

// Starts the program in the page, or says why it cannot run. A failure inside it (a trap,
// an abort, an exception) reaches the page as an error the program did not catch.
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
    const program = {
        page: page,
        print: (line) => console.log(line),
        printErr: (line) => page.report(line),
        onProgramEnd: (code) => page.ended(code),
        onAbort: (what) => stop({ aborted: true, what: what ? String(what) : "" }),
    };
    const stop = (reason) => {
        if (stopped) {
            return;
        }
        stopped = true;
        if (reason && reason.name === "ExitStatus" && typeof reason.status === "number") {
            page.ended(reason.status); // exit() called inside
        } else {
            page.stopped(failure(reason, program));
        }
    };
    window.addEventListener("error", (event) => stop(event.error ?? event.message));
    window.addEventListener("unhandledrejection", (event) => stop(event.reason));
    createWireletter(program).catch(stop);
}
