// A small DevTools-protocol client of the tests' own: starts Debian's headless Chromium with
// the protocol on a pipe (no port, no network), attaches to its page and sends commands.
// Each browser gets a fresh profile directory, removed when it is closed.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const browsers = ["/usr/bin/chromium-headless-shell", "/usr/bin/chromium"];

// The flags without which a browser on a closed network keeps trying to reach out.
function flags(profile, width, height) {
    const list = ["--headless", "--disable-gpu", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update",
                  "--disable-sync", "--disable-default-apps", "--mute-audio",
                  `--user-data-dir=${profile}`, "--remote-debugging-pipe",
                  `--window-size=${width},${height}`, "about:blank"];
    if (process.getuid && process.getuid() === 0) {
        list.unshift("--no-sandbox"); // Chromium refuses to run as root with its sandbox
    }
    return list;
}

export class Browser {
    static async launch({ executable = process.env.WIRELETTER_CHROMIUM || browsers[0],
                          width = 1280, height = 900 } = {}) {
        const profile = mkdtempSync(join(tmpdir(), "wireletter-chromium-"));
        // A process group of its own, so that closing it ends its helper processes too.
        const child = spawn(executable, flags(profile, width, height),
                            { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"], detached: true });
        const browser = new Browser(child, profile);
        await browser.attach();
        return browser;
    }

    constructor(child, profile) {
        this.child = child;
        this.profile = profile;
        this.nextId = 1;
        this.pending = new Map();
        this.listeners = [];
        this.stderr = "";
        this.exited = new Promise((resolve) => child.on("exit", resolve));
        child.stderr.on("data", (data) => { this.stderr += data; });
        let buffered = "";
        child.stdio[4].on("data", (data) => {
            buffered += data.toString("utf8");
            for (let end = buffered.indexOf("\0"); end >= 0; end = buffered.indexOf("\0")) {
                this.receive(JSON.parse(buffered.slice(0, end)));
                buffered = buffered.slice(end + 1);
            }
        });
        child.on("exit", () => {
            for (const { reject } of this.pending.values()) {
                reject(new Error("the browser exited\n" + this.stderr));
            }
            this.pending.clear();
        });
    }

    receive(message) {
        if (message.id !== undefined) {
            const waiting = this.pending.get(message.id);
            this.pending.delete(message.id);
            if (message.error) {
                waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
            } else {
                waiting.resolve(message.result);
            }
            return;
        }
        for (const listener of this.listeners) {
            listener(message.method, message.params, message.sessionId);
        }
    }

    // Sends a command to the browser, or to the page once attached.
    send(method, params = {}, sessionId = this.session) {
        const id = this.nextId++;
        const message = { id, method, params };
        if (sessionId) {
            message.sessionId = sessionId;
        }
        return new Promise((resolve, reject) => {
            this.pending.set(id, { resolve, reject, method });
            this.child.stdio[3].write(JSON.stringify(message) + "\0");
        });
    }

    on(listener) {
        this.listeners.push(listener);
    }

    async attach() {
        const { targetInfos } = await this.send("Target.getTargets", {}, null);
        const page = targetInfos.find((t) => t.type === "page");
        const { sessionId } = await this.send("Target.attachToTarget",
                                              { targetId: page.targetId, flatten: true }, null);
        this.session = sessionId;
        this.targetId = page.targetId;
    }

    async close() {
        try {
            await Promise.race([this.send("Browser.close", {}, null),
                                new Promise((resolve) => setTimeout(resolve, 2000))]);
        } catch {
            // already gone
        }
        if (this.child.exitCode === null) {
            this.child.kill("SIGKILL");
        }
        await this.exited;
        try {
            process.kill(-this.child.pid, "SIGKILL"); // helpers still running, if any
        } catch {
            // none left
        }
        rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    }
}
