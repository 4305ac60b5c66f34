// Runs the window layer's browser-backend tests (wasm/layer_tests.cpp) under node on the
// tests' stand-in page; their exit code is the test's.
//   node layer.mjs LAYER_TESTS_JS
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { resolve } from "node:path";
import { fakePage } from "./fake_page.mjs";

const path = resolve(process.argv[2]);
const create = createRequire(import.meta.url)(path);
await create({ page: fakePage(), wasmBinary: readFileSync(path.replace(/\.js$/, ".wasm")),
               onExit: (code) => { process.exitCode = code; } });
