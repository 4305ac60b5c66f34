// The golden-frame test in WebAssembly: the cases of tests/golden/cases.txt drawn by the
// program's frame cycle built to WebAssembly (wasm/golden_frames.cpp) under node, each in a
// fresh instance, and compared byte for byte with the kept PNG frames, decoded here. On a
// mismatch the frame drawn is written beside the test.
//   node golden.mjs GOLDEN_FRAMES_JS GOLDEN_DIR
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { createRequire } from "node:module";
import { fakePage } from "./fake_page.mjs";
import { difference, readPng, writePng } from "./png.mjs";

const [programJs, goldenDir] = process.argv.slice(2).map((p) => resolve(p));
const createGoldenFrames = createRequire(import.meta.url)(programJs);
const wasmBinary = readFileSync(programJs.replace(/\.js$/, ".wasm"));

// The capture's key names as a keyboard's codes.
const namedCodes = { up: "ArrowUp", down: "ArrowDown", left: "ArrowLeft", right: "ArrowRight",
                     pageup: "PageUp", pagedown: "PageDown", home: "Home", end: "End",
                     space: "Space", escape: "Escape" };
function codeOf(name) {
    if (namedCodes[name]) {
        return namedCodes[name];
    }
    if (/^[a-z]$/.test(name)) {
        return "Key" + name.toUpperCase();
    }
    if (/^[0-9]$/.test(name)) {
        return "Digit" + name;
    }
    if (/^f([1-9]|1[0-2])$/.test(name)) {
        return name.toUpperCase();
    }
    throw new Error(`no key ${name}`);
}

// NAME FRAME --frames N [--keys F:K,...] [--resize F:WxH] [--presented]
function readCases() {
    const cases = [];
    for (const line of readFileSync(`${goldenDir}/cases.txt`, "utf8").split("\n")) {
        if (line.trim() === "" || line.startsWith("#")) {
            continue;
        }
        const [name, frame, ...words] = line.trim().split(/\s+/);
        const c = { name, frame: Number(frame), frames: 1, keys: {}, resizes: {}, presented: false };
        for (let i = 0; i < words.length; ++i) {
            const [at, value] = (words[i + 1] || "").split(":");
            if (words[i] === "--frames") {
                c.frames = Number(words[++i]);
            } else if (words[i] === "--keys") {
                c.keys[at] = value.split(",").map(codeOf);
                ++i;
            } else if (words[i] === "--resize") {
                c.resizes[at] = value.split("x").map(Number);
                ++i;
            } else if (words[i] === "--presented") {
                c.presented = true;
            } else {
                throw new Error(`${name}: unknown argument ${words[i]}`);
            }
        }
        cases.push(c);
    }
    return cases;
}

function backBuffer(program) {
    const at = program._golden_back_buffer();
    if (at === 0) {
        throw new Error("cannot read the back buffer");
    }
    const pixels = new Uint32Array(program.HEAPU8.buffer, at, 800 * 600);
    const rgb = Buffer.alloc(800 * 600 * 3);
    pixels.forEach((p, i) => {
        rgb[i * 3] = (p >>> 16) & 0xff;
        rgb[i * 3 + 1] = (p >>> 8) & 0xff;
        rgb[i * 3 + 2] = p & 0xff;
    });
    return { width: 800, height: 600, rgb };
}

function check(name, actual, file) {
    const problem = difference(actual, readPng(`${goldenDir}/${file}`));
    if (problem === null) {
        console.log(`ok   ${name}: ${file}, ${actual.width} x ${actual.height}, byte for byte`);
        return true;
    }
    writePng(`golden-wasm-${file}`, actual);
    console.log(`FAIL ${name}: ${file}: ${problem.text}; the frame drawn is golden-wasm-${file}`);
    return false;
}

async function run(c) {
    const page = fakePage();
    const program = await createGoldenFrames({ page, wasmBinary, printErr: (l) => console.log(l) });
    if (program._golden_start() !== 0) {
        throw new Error(`${c.name}: the program's window or device could not be made`);
    }
    for (let frame = 1; frame <= c.frames; ++frame) {
        for (const code of c.keys[frame] || []) {
            page.key(code, false);
            page.key(code, true);
        }
        if (c.resizes[frame]) {
            page.resizeClient(...c.resizes[frame]);
        }
        program._golden_frame();
    }
    let ok = check(c.name, backBuffer(program), `${c.name}.png`);
    if (c.presented) {
        ok = check(c.name, page.picture(), `${c.name}-presented.png`) && ok;
    }
    return ok;
}

const cases = readCases();
let passed = 0;
for (const c of cases) {
    passed += (await run(c)) ? 1 : 0;
}
console.log(`${passed} passed, ${cases.length - passed} failed`);
process.exitCode = passed === cases.length && cases.length > 0 ? 0 : 1;
