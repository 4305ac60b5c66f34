// PNG files of 8-bit RGB or RGBA pixels, read and written with node's own zlib: the golden
// frames and the capture tool's frames come in as { width, height, rgb }, three bytes a
// pixel, row by row; what a failing test saw goes out the same way.
import { readFileSync, writeFileSync } from "node:fs";
import { deflateSync, inflateSync } from "node:zlib";

const signature = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);

function chunks(file) {
    const list = [];
    for (let at = 8; at < file.length;) {
        const length = file.readUInt32BE(at);
        list.push({ type: file.toString("latin1", at + 4, at + 8),
                    data: file.subarray(at + 8, at + 8 + length) });
        at += 12 + length;
    }
    return list;
}

// The filter of one row undone in place (one of PNG's five row filters).
function unfilter(type, row, previous, bpp) {
    for (let i = 0; i < row.length; ++i) {
        const left = i >= bpp ? row[i - bpp] : 0;
        const up = previous ? previous[i] : 0;
        const upLeft = previous && i >= bpp ? previous[i - bpp] : 0;
        let add = 0;
        if (type === 1) {
            add = left;
        } else if (type === 2) {
            add = up;
        } else if (type === 3) {
            add = (left + up) >> 1;
        } else if (type === 4) {
            const p = left + up - upLeft;
            const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
            add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
        } else if (type !== 0) {
            throw new Error(`bad PNG row filter ${type}`);
        }
        row[i] = (row[i] + add) & 0xff;
    }
}

export function readPng(path) {
    const file = readFileSync(path);
    if (!file.subarray(0, 8).equals(signature)) {
        throw new Error(`${path} is not a PNG file`);
    }
    const list = chunks(file);
    const header = list.find((c) => c.type === "IHDR").data;
    const width = header.readUInt32BE(0);
    const height = header.readUInt32BE(4);
    const [depth, colour, interlace] = [header[8], header[9], header[12]];
    if (depth !== 8 || (colour !== 2 && colour !== 6) || interlace !== 0) {
        throw new Error(`${path}: only 8-bit RGB or RGBA without interlacing is read`);
    }
    const bpp = colour === 6 ? 4 : 3;
    const raw = inflateSync(Buffer.concat(list.filter((c) => c.type === "IDAT").map((c) => c.data)));
    const stride = width * bpp;
    const rgb = Buffer.alloc(width * height * 3);
    let previous = null;
    for (let y = 0; y < height; ++y) {
        const row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        unfilter(raw[y * (stride + 1)], row, previous, bpp);
        for (let x = 0; x < width; ++x) {
            row.copy(rgb, (y * width + x) * 3, x * bpp, x * bpp + 3);
        }
        previous = row;
    }
    return { width, height, rgb };
}

function crc32(bytes) {
    let crc = ~0;
    for (const byte of bytes) {
        crc ^= byte;
        for (let k = 0; k < 8; ++k) {
            crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
        }
    }
    return ~crc >>> 0;
}

function chunk(type, data) {
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    out.write(type, 4, "latin1");
    data.copy(out, 8);
    out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
    return out;
}

export function writePng(path, { width, height, rgb }) {
    const header = Buffer.alloc(13);
    header.writeUInt32BE(width, 0);
    header.writeUInt32BE(height, 4);
    header.set([8, 2, 0, 0, 0], 8);
    const raw = Buffer.alloc(height * (width * 3 + 1));
    for (let y = 0; y < height; ++y) {
        rgb.copy(raw, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
    }
    writeFileSync(path, Buffer.concat([signature, chunk("IHDR", header),
                                       chunk("IDAT", deflateSync(raw)), chunk("IEND", Buffer.alloc(0))]));
}

// Where two images differ: null when they are equal, else the number of differing pixels
// and the first of them.
export function difference(a, b) {
    if (a.width !== b.width || a.height !== b.height) {
        return { size: true, text: `${a.width} x ${a.height} against ${b.width} x ${b.height}` };
    }
    let count = 0;
    let first = -1;
    for (let i = 0; i < a.width * a.height; ++i) {
        const at = i * 3;
        if (a.rgb[at] !== b.rgb[at] || a.rgb[at + 1] !== b.rgb[at + 1] ||
            a.rgb[at + 2] !== b.rgb[at + 2]) {
            ++count;
            first = first < 0 ? i : first;
        }
    }
    if (count === 0) {
        return null;
    }
    return { count, text: `${count} pixels differ, the first at (${first % a.width}, ` +
                          `${Math.floor(first / a.width)})` };
}
