// The README's screenshots of the page: on a desktop (a 1024 x 720 browser window) and on a
// phone (390 x 844 CSS pixels at 2 device pixels each, touch), each after two seconds of the
// program's turn, as PNGs.
//   node screenshots.mjs BUILD_DIR OUT_DIR    (gives OUT_DIR/web-desktop.png, web-phone.png)
import { writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { Page, sleep } from "./page_fixture.mjs";

const [buildDir, outDir] = process.argv.slice(2).map((a) => resolve(a));
const url = pathToFileURL(join(buildDir, "wireletter.html")).href;
const shots = [
    ["web-desktop.png", { width: 1024, height: 720 }],
    ["web-phone.png", { phone: { width: 390, height: 844, scale: 2 } }],
];
for (const [name, options] of shots) {
    const page = await Page.open(url, options);
    try {
        await sleep(2000);
        const { data } = await page.browser.send("Page.captureScreenshot", { format: "png" });
        writeFileSync(join(outDir, name), Buffer.from(data, "base64"));
        console.log(`${join(outDir, name)}`);
    } finally {
        await page.close();
    }
}
