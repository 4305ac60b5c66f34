// A stand-in for the page (web/page.js) under node, with the members the window layer's
// browser backend uses: a canvas of a size, a 2-D context whose putImageData copies the dirty
// rectangle into the canvas's own RGBA pixels, the event queue, and the resize a person
// makes at the frame's corner. What the canvas holds can be read back as RGB. With `discard`
// putImageData keeps nothing, as a headless display driver shows nothing (the benchmark's).
export function fakePage({ discard = false } = {}) {
    const canvas = { width: 800, height: 600, rgba: new Uint8Array(800 * 600 * 4) };
    const setSize = (width, height) => {
        canvas.width = width;
        canvas.height = height;
        canvas.rgba = new Uint8Array(width * height * 4); // a resize clears a canvas
    };
    const context = {
        putImageData(image, dx, dy, x, y, w, h) {
            if (discard) {
                return;
            }
            if (dx !== 0 || dy !== 0 || image.width !== canvas.width) {
                throw new Error("putImageData: only whole-canvas images at (0, 0) are expected");
            }
            for (let row = y; row < y + h; ++row) {
                const at = (row * canvas.width + x) * 4;
                canvas.rgba.set(image.data.subarray(at, at + w * 4), at);
            }
        },
    };
    const page = {
        canvas, context, events: [], presents: 0, opened: "", closed: false, visible: false,
        state: 0, lost: false, refuse: "",
        open(title, width, height) {
            if (page.refuse) {
                return page.refuse;
            }
            page.opened = title;
            page.closed = false;
            setSize(width, height);
            return "";
        },
        close() { page.closed = true; },
        show(visible) { page.visible = visible; },
        // As the page's: a state change sizes the canvas for the frame anew (or hides it),
        // and a canvas sized is cleared, whatever the size.
        setState(s) {
            page.state = s;
            canvas.rgba = new Uint8Array(canvas.width * canvas.height * 4);
        },
        clientSize: () => (page.state === 1 ? [0, 0] : [canvas.width, canvas.height]),
        takeLost() {
            const lost = page.lost;
            page.lost = false;
            return lost;
        },
        frameRect: () => [0, 0, canvas.width, canvas.height + 30],
        nextFrame: () => Promise.resolve(),
        resizeClient(width, height) {
            setSize(width, height);
            page.events.push({ kind: "resize", width, height });
        },
        key(code, up, { repeat = false, alt = false, ctrl = false, numLock = true,
                        capsLock = false } = {}) {
            page.events.push({ kind: "key", code, up, repeat, alt, ctrl, numLock, capsLock });
        },
        // The canvas as { width, height, rgb }.
        picture() {
            const rgb = Buffer.alloc(canvas.width * canvas.height * 3);
            for (let i = 0, o = 0; i < canvas.rgba.length; i += 4, o += 3) {
                rgb[o] = canvas.rgba[i];
                rgb[o + 1] = canvas.rgba[i + 1];
                rgb[o + 2] = canvas.rgba[i + 2];
            }
            return { width: canvas.width, height: canvas.height, rgb };
        },
    };
    return page;
}
