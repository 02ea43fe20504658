#!/usr/bin/env python3
"""Writes golden.dat and plain/: a "PACKDAT." archive whose members were coded
by this script's own encoders, written from the stage descriptions alone and
independently of the C++ encoders, so that a mistake made the same way in the
C++ encoder and decoder (bit order, flag order, ring start, model update) shows
up as a member that does not decode. Run it from this folder; the output is
committed as test data.

With --check it writes both into a temporary folder instead and compares
them with the committed files beside the script, byte for byte: exit code 1
and the files that differ when they do (the test suite runs this).
"""
import filecmp
import os
import struct
import sys
import tempfile

SCRAMBLE, RECENCY, RANGE, LZSS, BWT = 0x10000, 0x1, 0x2, 0x200, 0x100
M32 = 0xFFFFFFFF


def rotl(v, n):
    n &= 31
    return ((v << n) | (v >> (32 - n))) & M32 if n else v


def scramble(data):
    out = bytearray(data)
    words = len(out) // 4
    key = 0x3C6EF372 ^ ((words * 0x9E3779B1) & M32)
    for i in range(words):
        plain = struct.unpack_from("<I", out, 4 * i)[0]
        struct.pack_into("<I", out, 4 * i, plain ^ key)
        key = rotl(key, plain & 31) ^ ((plain + 0x7F4A7C15) & M32)
    return bytes(out)


def recency(data):
    bits = []
    recent = []  # recent[0] is rank 1
    for b in data:
        if b in recent:
            rank = recent.index(b) + 1
            bits.append("1")
            code = bin(rank)[2:]
            bits.append("0" * (len(code) - 1) + code)
            recent.remove(b)
        else:
            bits.append("0" + format(b, "08b"))
        recent.insert(0, b)
        del recent[15:]
    s = "".join(bits)
    s += "0" * (-len(s) % 8)
    body = bytes(int(s[i:i + 8], 2) for i in range(0, len(s), 8))
    return struct.pack(">I", len(data)) + body


def range_code(data):
    freq = [1] * 257
    out = bytearray(struct.pack(">I", len(data)))
    low, rng = 0, M32

    def put(sym):
        nonlocal low, rng, freq
        total = sum(freq)
        r = rng // total
        low = (low + r * sum(freq[:sym])) & M32
        rng = (r * freq[sym]) & M32
        freq[sym] += 1
        if sum(freq) >= 0x10000:
            freq = [(f >> 1) | 1 for f in freq]
        while (low >> 24) == (((low + rng) & M32) >> 24):
            out.append(low >> 24)
            low = (low << 8) & M32
            rng = (rng << 8) & M32
        while rng < 0x10000:
            out.append(low >> 24)
            rng = (0x1000000 - ((low & 0xFFFF) << 8)) & M32
            low = (low << 8) & M32

    for b in data:
        put(b)
    put(256)
    out += struct.pack(">I", low)
    return bytes(out)


def lzss(data):
    # Ring of 4096 bytes, zero at the start, writing from 0xFEE. A reference
    # is taken only from ring bytes that hold what it claims and are not
    # overwritten while it is copied: at most 4078 bytes back in the stream
    # of (4078 zero bytes, then the data).
    stream = bytes(4078) + data
    out = bytearray(struct.pack(">I", len(data)))
    t = 4078
    group = []
    flags = 0
    nbits = 0

    def flush():
        nonlocal group, flags, nbits
        out.append(flags)
        out.extend(b"".join(group))
        group, flags, nbits = [], 0, 0

    while t < len(stream):
        best_len, best_src = 0, 0
        limit = min(18, len(stream) - t)
        for src in range(t - 1, max(-1, t - 4079), -1):
            n = 0
            while n < limit and stream[src + n] == stream[t + n]:
                n += 1
            if n > best_len:
                best_len, best_src = n, src
                if n == limit:
                    break
        if best_len >= 3:
            pos = best_src % 4096
            group.append(bytes([pos & 0xFF, ((pos >> 8) << 4) | (best_len - 3)]))
            t += best_len
        else:
            flags |= 1 << nbits
            group.append(stream[t:t + 1])
            t += 1
        nbits += 1
        if nbits == 8:
            flush()
    if nbits:
        flush()
    return bytes(out)


def bwt(data):
    n = len(data)
    if n == 0:
        return struct.pack(">I", 0)
    doubled = data + data
    rows = sorted(range(n), key=lambda i: doubled[i:i + n])
    last = bytes(data[(i - 1) % n] for i in rows)
    return last + struct.pack(">I", rows.index(0))


def apply(data, flags):
    if flags & BWT:
        data = bwt(data)
    if flags & LZSS:
        data = lzss(data)
    if flags & RANGE:
        data = range_code(data)
    if flags & RECENCY:
        data = recency(data)
    if flags & SCRAMBLE:
        data = scramble(data)
    return data


def inputs():
    seed = 12345
    rnd = bytearray()
    for _ in range(1500):
        seed = (seed * 214013 + 2531011) & M32
        rnd.append((seed >> 16) & 0xFF)
    text = ("\x82\xb1\x82\xea\x82\xcd\x83\x65\x83\x58\x83\x67\x82\xc5\x82\xb7\x81\x42 " * 6).encode("latin-1")
    text += b"The quick brown fox jumps over the lazy dog. " * 8
    pattern = bytes((i * 7) % 23 for i in range(2000))
    return {
        "banana": b"banana",
        "empty": b"",
        "text": text,
        "random": bytes(rnd),
        "pattern": pattern,
        "zeros": bytes(300) + b"end",
        "skewed": bytes([0x41] * 3000 + [0x42, 0x43] * 50),
    }


COMBOS = [0, SCRAMBLE, RECENCY, RANGE, LZSS, BWT, RANGE | BWT, RECENCY | LZSS,
          SCRAMBLE | LZSS | BWT, SCRAMBLE | RECENCY | RANGE | LZSS | BWT]


# Long enough for the range model to be halved several times.
def long_input():
    seed = 777
    out = bytearray()
    for _ in range(140000):
        seed = (seed * 214013 + 2531011) & M32
        r = (seed >> 16) & 0x7FFF
        out.append(0x20 if r % 16 else r & 0xFF)
    return bytes(out)


LONG_COMBOS = [RANGE, RECENCY, SCRAMBLE | RECENCY | RANGE]


def write(folder):
    members = []
    os.makedirs(os.path.join(folder, "plain"), exist_ok=True)
    cases = [(name, data, COMBOS) for name, data in inputs().items()]
    cases.append(("long", long_input(), LONG_COMBOS))
    for name, data, combos in cases:
        with open(os.path.join(folder, "plain", name), "wb") as f:
            f.write(data)
        for flags in combos:
            members.append(("G%05X\\%s" % (flags, name.upper()), flags, apply(data, flags)))
    offset = 16 + 48 * len(members)
    directory = bytearray(b"PACKDAT." + struct.pack("<Ii", 0, len(members)))
    body = bytearray()
    for name, flags, stored in members:
        raw = name.encode("ascii")
        directory += raw + bytes(32 - len(raw))
        directory += struct.pack("<IIII", offset + len(body), flags, len(stored), len(stored))
        body += stored
    with open(os.path.join(folder, "golden.dat"), "wb") as f:
        f.write(directory + body)


def check():
    here = os.path.dirname(os.path.abspath(__file__))
    with tempfile.TemporaryDirectory() as made:
        write(made)
        names = ["golden.dat"] + [os.path.join("plain", n) for n in sorted(os.listdir(os.path.join(made, "plain")))]
        committed = sorted(os.listdir(os.path.join(here, "plain")))
        differ = [n for n in names if not os.path.isfile(os.path.join(here, n))
                  or not filecmp.cmp(os.path.join(made, n), os.path.join(here, n), shallow=False)]
        extra = [os.path.join("plain", n) for n in committed
                 if not os.path.exists(os.path.join(made, "plain", n))]
    for n in differ:
        print(f"make_golden: {n} differs from what the script writes", file=sys.stderr)
    for n in extra:
        print(f"make_golden: {n} is committed but not written by the script", file=sys.stderr)
    if differ or extra:
        return 1
    print(f"make_golden: the {len(names)} committed files are the script's output")
    return 0


if __name__ == "__main__":
    sys.exit(check() if sys.argv[1:] == ["--check"] else write("."))
