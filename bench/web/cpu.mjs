// CPU of a running program as its processes' ticks (/proc/PID/stat: user and system time)
// over SECONDS, in % of one core:
//   node cpu.mjs page HTML SECONDS [STATE]
//                                    the page in headless Chromium (HTML may end in a
//                                    ?query), every process of the browser, at the frame
//                                    rate its animation frames give; STATE "minimized" or
//                                    "maximized" puts the window so first, as its button does
//   node cpu.mjs pids SECONDS PID... the first process, and all of them (the native
//                                    program, and with its X server)
// Prints one line: the % of one core, and for the page its frames per second.
import { readFileSync, readdirSync } from "node:fs";
import { pathToFileURL } from "node:url";
import { resolve } from "node:path";
import { execFileSync } from "node:child_process";
import { Page, sleep } from "../../tests/web/page_fixture.mjs";

const hertz = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }));

function ticks(pid) {
    try {
        const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
        const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
        return { group: Number(fields[2]), used: Number(fields[11]) + Number(fields[12]) };
    } catch {
        return null; // gone meanwhile
    }
}

// Ticks of every process in the process group, the ones that ended meanwhile left out.
function groupTicks(group) {
    const found = new Map();
    for (const entry of readdirSync("/proc")) {
        if (/^\d+$/.test(entry)) {
            const t = ticks(entry);
            if (t !== null && t.group === group) {
                found.set(entry, t.used);
            }
        }
    }
    return found;
}

function used(before, after) {
    let sum = 0;
    for (const [pid, t] of after) {
        sum += t - (before.get(pid) ?? 0); // a process started meanwhile counts from zero
    }
    return sum;
}

async function page(html, seconds, state) {
    const [file, query] = html.split("?");
    const p = await Page.open(pathToFileURL(resolve(file)).href + (query ? `?${query}` : ""));
    try {
        await sleep(2000); // started, compiled, drawing
        if (state === "minimized" || state === "maximized") {
            await p.evaluate(`document.getElementById('window').__page.${state.slice(0, -1)}()`);
            await sleep(500);
        }
        const group = p.browser.child.pid; // the browser leads a process group of its own
        const start = [groupTicks(group), await p.presents(), Date.now()];
        await sleep(seconds * 1000);
        const end = [groupTicks(group), await p.presents(), Date.now()];
        const wall = (end[2] - start[2]) / 1000;
        const cpu = (100 * used(start[0], end[0])) / hertz / wall;
        console.log(`${cpu.toFixed(2)} % of a core, ${((end[1] - start[1]) / wall).toFixed(1)} frames/s`);
    } finally {
        await p.close();
    }
}

// The first process alone, then with the others.
async function pids(seconds, list) {
    const sample = () => list.map((pid) => ticks(pid)?.used ?? 0);
    const [before, t0] = [sample(), Date.now()];
    await sleep(seconds * 1000);
    const wall = (Date.now() - t0) / 1000;
    const spent = sample().map((t, i) => (100 * (t - before[i])) / hertz / wall);
    const all = spent.reduce((a, b) => a + b, 0);
    console.log(`${spent[0].toFixed(2)} % of a core (${all.toFixed(2)} % with the others)`);
}

const [mode, ...rest] = process.argv.slice(2);
if (mode === "page") {
    await page(rest[0], Number(rest[1]), rest[2]);
} else {
    await pids(Number(rest[0]), rest.slice(1));
}
