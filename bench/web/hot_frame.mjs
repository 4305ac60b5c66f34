// Runs the hot frame's WebAssembly (hot_frame.cpp) under node on the tests' stand-in page,
// which keeps none of the pixels put on it, as SDL's dummy driver under the native one:
//   node hot_frame.mjs HOT_FRAME_JS [FRAMES [ROUNDS]]
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { resolve } from "node:path";
import { fakePage } from "../../tests/web/fake_page.mjs";

const [programJs, ...args] = process.argv.slice(2);
const path = resolve(programJs);
const create = createRequire(import.meta.url)(path);
await create({ page: fakePage({ discard: true }), arguments: args,
               wasmBinary: readFileSync(path.replace(/\.js$/, ".wasm")),
               onExit: (code) => { process.exitCode = code; } });
