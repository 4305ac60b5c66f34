#!/usr/bin/env python3
"""Writes the device fuzzer's seed inputs: short programs of device calls in the byte
format that device_fuzzer.cpp and operations.cpp read. Each seed reaches one path -- the
program's own frame, a degenerate camera, non-finite vertices, refusals of every kind --
and the fuzzer grows the corpus from there: `bash scripts/fuzz.sh 240 --merge` adds to
tests/fuzz/corpus a small set of what a run found that the seeds do not reach.

    python3 tests/fuzz/make_seeds.py OUTPUT_DIRECTORY
"""
import math
import os
import struct
import sys

(TRANSFORM, STATE, CREATE, LOCK, WRITE, UNLOCK, STREAM, FVF, DRAW, BEGIN, END, CLEAR,
 PRESENT, READ, RELEASE, QUERY) = range(16)
WORLD, VIEW, PROJECTION = 0, 1, 2
ZENABLE, SHADEMODE, ZWRITEENABLE, LASTPIXEL, CULLMODE, ZFUNC, CLIPPING, LIGHTING = range(8)
LIST, STRIP = 0, 1
GREEN, YELLOW, RED, WHITE = 0, 1, 2, 3

SPECIAL = {"0": 0, "-0": 1, "1": 2, "-1": 3, "inf": 4, "-inf": 5, "nan": 6, "max": 7,
           "lowest": 8, "denorm": 9, "min": 10, "1e7": 11, "-1e7": 12, "1e30": 13,
           "1e-30": 14}
EDGES = {0: 0, 1: 1, 15: 2, 16: 3, 17: 4, 0x7FFFFFFF: 5, 0x80000000: 6, 0xFFFFFFFF: 7}
COORD_EDGES = {-(2**31): 0, 2**31 - 1: 1}


def f32(value):
    if isinstance(value, str):
        return bytes([SPECIAL[value]])
    quarter = value * 4
    if quarter == int(quarter) and -56 <= quarter <= 55 and value != 0:
        return bytes([int(quarter) + 72])
    return bytes([128]) + struct.pack("<f", value)


def u16(value):
    return struct.pack("<H", value)


def u32(value):
    return struct.pack("<I", value & 0xFFFFFFFF)


def extent(value):
    if value in EDGES and value > 0xFFFF:
        return bytes([224 + EDGES[value]])
    return bytes([0]) + u16(value)


def coordinate(value):
    if value in COORD_EDGES:
        return bytes([224 + COORD_EDGES[value]])
    return bytes([0]) + u16(value & 0xFFFF)


def matrix(state, rows):
    return bytes([TRANSFORM, state, 0]) + b"".join(f32(v) for row in rows for v in row)


def camera(state, eye, at, fov=math.pi / 4, aspect=4 / 3, zn=1.0, zf=100.0):
    values = list(eye) + list(at) + [fov, aspect, zn, zf]
    return bytes([TRANSFORM, state, 2]) + b"".join(f32(v) for v in values)


def state(which, value):
    if value < 128:
        return bytes([STATE, which, value])
    return bytes([STATE, which, 200]) + u32(value)


def create(slot, length, fvf_tag=0, pool=1, misuse=0):
    return bytes([CREATE, slot]) + extent(length) + bytes([0, fvf_tag, pool, misuse])


def lock(slot, offset=0, size=0, flags=0):
    return bytes([LOCK, slot]) + extent(offset) + extent(size) + bytes([flags])


def write(slot, vertices, at=0):
    out = bytes([WRITE, slot]) + u16(at) + bytes([len(vertices) - 1])
    for x, y, z, colour in vertices:
        out += f32(x) + f32(y) + f32(z) + bytes([colour])
    return out


def fill(slot, vertices):
    """A buffer of exactly these vertices, written 64 at a time, and unlocked."""
    out = create(slot, 16 * len(vertices)) + lock(slot)
    for first in range(0, len(vertices), 64):
        out += write(slot, vertices[first:first + 64], at=16 * first)
    return out + bytes([UNLOCK, slot])


def stream(slot, offset=0, stride=16):
    tail = bytes([0]) if stride == 16 else bytes([200]) + extent(stride)
    return bytes([STREAM, 0, slot]) + extent(offset) + tail


def draw(kind, start, count):
    return bytes([DRAW, kind]) + extent(start) + extent(count)


def clear(flags, colour=0, z=1.0, rects=None):
    out = bytes([CLEAR, len(rects or [])])
    for rect in rects or []:
        out += b"".join(coordinate(v) for v in rect)
    out += bytes([0 if rects else 1, flags]) + u32(colour) + f32(z) + bytes([0])
    return out


def present(mode=0):
    return bytes([PRESENT, mode])


def read(rect=None, points=()):
    out = bytes([READ, 0, 1 if rect else 0])
    if rect:
        out += b"".join(coordinate(v) for v in rect)
    out += bytes([len(points)])
    for x, y in points:
        out += u16(x) + u16(y)
    return out


def box(colour):
    """The program's wire box: a strip round the bottom and top and the four uprights."""
    h = 0.5
    corners = [(-h, -h, -h), (h, -h, -h), (h, -h, h), (-h, -h, h)]
    top = [(x, h, z) for x, _, z in corners]
    strip = corners + [corners[0]] + [top[0]] + top[1:] + [top[0]]
    uprights = [v for i in range(1, 4) for v in (corners[i], top[i])]
    return [(x, y, z, colour) for x, y, z in strip + uprights]


def grass():
    lines = []
    for i in range(40):
        t = -10 + i * 0.5
        lines += [(t, 0, -10, GREEN), (t, 0, 10, GREEN), (-10, 0, t, GREEN), (10, 0, t, GREEN)]
    return lines


def frame(eye, scene):
    return (clear(1) + clear(2) + state(LIGHTING, 0) + bytes([BEGIN, FVF, 0]) + camera(VIEW, eye, (0, 0, 0)) +
            scene + bytes([END]) + present())


def seeds():
    box_draw = fill(0, box(YELLOW)) + stream(0) + draw(STRIP, 0, 9) + draw(LIST, 10, 4)
    grid = fill(1, grass()) + stream(1) + draw(LIST, 0, 80)
    ndc = lambda points: fill(0, points) + stream(0)
    yield "frame-program", frame((3, 3, -20), grid + box_draw)
    yield "frame-eye-at-target", frame((0, 0, 0), grid + box_draw)
    yield "frame-eye-above", frame((0, 20, 0), grid + box_draw)
    yield "frame-eye-far", frame((1e7, 3, -20), grid + box_draw)
    yield "frame-eye-inside-box", frame((0.1, 0.2, -0.3), box_draw)
    flat = [(-1, -1, 0.5, RED), (1, 1, 0.5, RED), (-1, 1, 0, YELLOW), (1, -1, 1, YELLOW)]
    scene = state(LIGHTING, 0) + bytes([BEGIN, FVF, 0])
    yield "ndc-diagonals", scene + ndc(flat) + draw(LIST, 0, 2) + bytes([END])
    edges = [(-1, -1, 0, WHITE), (1, -1, 0, WHITE), (1, 1, 0, WHITE), (-1, 1, 0, WHITE),
             (-1, -1, 0, WHITE)]
    yield "ndc-viewport-edges", scene + ndc(edges) + draw(STRIP, 0, 4) + bytes([END])
    spots = [(0, 0, 0.5, RED)] * 2 + [(0.0025, 0.0025, 0.5, RED), (0, 0, 0.5, RED)]
    yield "zero-and-one-pixel-lines", (scene + ndc(spots) + draw(LIST, 0, 2) +
                                       state(LASTPIXEL, 0) + draw(LIST, 0, 2) + bytes([END]))
    odd = [(0, 0, 0.5, RED), ("nan", 0, 0.5, RED), ("inf", 1, 0, RED), (0, "-inf", 0, RED),
           ("max", "lowest", 0.5, RED), ("1e30", "1e-30", 0.5, RED), ("denorm", 0, "1e7", RED)]
    yield "non-finite-vertices", scene + ndc(odd) + draw(STRIP, 0, 6) + bytes([END])
    w_zero = [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 1], [0, 0, 0, 0]]
    crossing = [(0, 0, -1, GREEN), (0.5, 0.5, 1, GREEN), (0, 0, 0, RED), (1, 1, 0, RED)]
    yield "w-zero-projection", (matrix(PROJECTION, w_zero) + scene + ndc(crossing) +
                                draw(LIST, 0, 2) + bytes([END]))
    huge = [["1e30"] * 4, ["lowest"] * 4, ["max"] * 4, ["nan"] * 4]
    yield "huge-matrix", matrix(WORLD, huge) + scene + ndc(flat) + draw(LIST, 0, 2) + bytes([END])
    behind = [(0, 0, 5, YELLOW), (0, 0, -5, YELLOW), (-30, 2, 0.5, GREEN), (30, -2, 0.5, GREEN)]
    yield "crossing-the-eye", (camera(VIEW, (0, 0, 0), (0, 0, 1)) + scene + ndc(behind) +
                               draw(LIST, 0, 2) + bytes([END]))
    yield "draw-outside-scene", ndc(flat) + bytes([FVF, 0]) + draw(LIST, 0, 2)
    yield "draw-too-long", (scene + ndc(flat) + draw(LIST, 0, 3) + draw(LIST, 1, 2) +
                            draw(STRIP, 0, 4) + draw(LIST, 0xFFFFFFFF, 1) +
                            draw(LIST, 0, 0x80000000) + draw(LIST, 0, 0) + bytes([END]))
    yield "draw-while-locked", scene + ndc(flat) + lock(0) + draw(LIST, 0, 2) + bytes([END])
    yield "draw-after-release", (scene + ndc(flat) + bytes([RELEASE, 0]) + draw(LIST, 0, 2) +
                                 bytes([END]))
    yield "draw-no-stream", scene + bytes([FVF, 0]) + draw(LIST, 0, 1) + bytes([END])
    yield "stream-offsets-strides", (scene + bytes([FVF, 0]) + fill(0, flat) + stream(0, 1) +
                                     draw(LIST, 0, 1) + stream(0, 32) + draw(LIST, 0, 1) +
                                     stream(0, 0, 0) + draw(LIST, 0, 1) + stream(0, 0, 17) +
                                     draw(LIST, 0, 1) + stream(0, 0xFFFFFFFF) +
                                     draw(LIST, 0, 1) + bytes([STREAM, 230, 0]) + extent(0) + bytes([0]) +
                                     stream(4) + bytes([END]))
    yield "fvf-and-types", (scene + ndc(flat) + bytes([FVF, 192]) + u32(0x2) + draw(LIST, 0, 1) +
                            bytes([FVF, 0]) + draw(160 + 4, 0, 1) + draw(160 + 1, 0, 1) +
                            draw(160 + 0, 0, 1) + draw(160 + 95, 0, 1) + bytes([END]))
    yield "buffer-lengths", (create(0, 0) + create(1, 15) + create(2, 16) + create(3, 17) +
                             create(0, 0xFFFFFFFF) + create(1, 0x80000000) + create(2, 64, 200) +
                             create(3, 64, 240) + u32(0x102) + create(0, 64, 0, 3) +
                             create(1, 64, 0, 1, 1) + create(2, 64, 0, 1, 2))
    yield "lock-ranges", (create(0, 64) + lock(0, 64, 0) + lock(0, 65, 0) + lock(0, 0, 65) +
                          lock(0, 48, 17) + lock(0, 0xFFFFFFFF, 1) + lock(0, 1, 0xFFFFFFFF) +
                          lock(0, 8, 0) + write(0, flat * 2, at=3) + bytes([UNLOCK, 0]) +
                          bytes([UNLOCK, 0]) * 8 + lock(0, 0, 0, 1) + lock(0, 16, 16, 2) +
                          write(0, flat) + bytes([RELEASE, 0]))
    yield "clear-rects", (clear(3, 0x123456, 0.5, [(-10, -10, 10, 10), (790, 590, 900, 700)]) +
                          clear(1, 0, 1, [(-(2**31), -(2**31), 2**31 - 1, 2**31 - 1)]) +
                          clear(2, 0, 0, [(500, 400, 100, 50), (0, 0, 0, 0), (799, 599, 800, 600),
                                          (400, -5, 401, 605)]))
    yield "clear-refusals", (clear(2, 0, "nan") + clear(2, 0, 1.5) + clear(2, 0, -0.25) +
                             clear(4) + clear(0) + bytes([CLEAR, 0, 1, 200]) + u32(0x10) +
                             u32(0) + f32(1) + bytes([0]) + bytes([CLEAR, 2]) +
                             coordinate(0) * 8 + bytes([1, 1]) + u32(0) + f32(1) + bytes([0]))
    yield "presents", b"".join(present(mode) for mode in range(5))
    yield "read-back", (clear(1, 0xFF00FF) + read(points=[(0, 0), (799, 599), (65535, 65535)]) +
                        read((10, 20, 30, 40), [(5, 5)]) + read((0, 0, 800, 600)) +
                        read((799, 599, 800, 600)) + read((-1, 0, 10, 10)) +
                        read((0, 0, 801, 10)) + read((10, 10, 10, 20)) + bytes([READ, 255, 0]))
    depth = [(-1, 0, 0.25, RED), (1, 0, 0.75, RED), (-1, 0.1, 0.75, GREEN), (1, -0.1, 0.25, GREEN)]
    for func in range(10):
        yield f"depth-func-{func}", (scene + state(ZFUNC, func) + ndc(depth) + draw(LIST, 0, 2) +
                                     bytes([END]))
    yield "render-states", (state(ZENABLE, 0) + state(ZWRITEENABLE, 0) + state(SHADEMODE, 1) +
                            state(LIGHTING, 1) + state(CLIPPING, 0) + state(CULLMODE, 2) +
                            scene + ndc(depth) + draw(LIST, 0, 2) + bytes([END]) +
                            bytes([STATE, 250]) + u32(300) + bytes([5]) +
                            bytes([STATE, 250]) + u32(255) + bytes([200]) + u32(0xFFFFFFFF))
    yield "scene-order", bytes([END, BEGIN, BEGIN, END, END, BEGIN]) + present()
    changes = [(0, "nan"), (15, "inf"), (5, 0), (10, "-0")]
    yield "transform-refusals", (bytes([TRANSFORM, 0, 3, TRANSFORM, 250]) + u32(7) +
                                 bytes([1, 0, 0]) + f32("nan") + bytes([TRANSFORM, 1, 1, 3]) +
                                 b"".join(bytes([i]) + f32(v) for i, v in changes))
    getters = b"".join(bytes([QUERY, which]) + (u32(3) if which < 4 else b"") for which in range(8))
    yield "queries", create(0, 32) + getters + bytes([QUERY, 8, 0, QUERY, 9, 0])
    long_strip = [(math.cos(i / 10) * (i % 7) / 7, math.sin(i / 10) * (i % 5) / 5, (i % 11) / 11,
                   i % 4) for i in range(1000)]
    yield "long-strip", scene + ndc(long_strip) + draw(STRIP, 0, 999) + bytes([END])


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "corpus"
    os.makedirs(out, exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(out, name), "wb") as handle:
            handle.write(data)


if __name__ == "__main__":
    main()
