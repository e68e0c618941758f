#!/usr/bin/env python3
"""Writes COUNT random songs as song text into DIR, the same ones for the same
seed, for comparing two builds' renders byte for byte (random-render-check.sh).

    tools/checks/random-songs.py DIR [COUNT] [SEED]

The songs reach corners the shipped songs do not: odd step lengths and
tunings, keys across the whole range (drum keys to the top, where the rate
goes past what a buffer takes), every volume and pan byte, pizzicato notes,
overlapping events placed with @, and short loops."""
import os
import random
import sys

DRUMS = ["bass01", "bass02", "snare01", "snare02", "tom01", "hiclose", "hiopen", "crash",
         "per01", "per02", "bass03", "tom02"]


def events(rng, melody, steps):
    out = []
    cursor = 0
    while cursor < steps:
        roll = rng.random()
        if roll < 0.15:
            n = rng.randint(1, 4)
            out.append("r:%d" % n)
            cursor += n
            continue
        if rng.random() < 0.5:
            out.append("v%d" % rng.choice([0, 1, rng.randint(0, 254), 254, 120]))
        if rng.random() < 0.4:
            out.append("p%d" % rng.choice([0, 6, 12, rng.randint(0, 12), rng.randint(0, 254)]))
        if roll < 0.22:
            token = "x"
        elif melody:
            token = "k%d" % rng.choice([rng.randint(0, 95), rng.randint(0, 95), rng.randint(96, 254)])
        else:
            token = rng.choice(["h", "k%d" % rng.randint(0, 254), "k%d" % rng.randint(18, 45)])
        length = rng.choice([1, 1, 2, 3, 4, 7])
        token += ":%d" % length
        if token[0] != "x" and rng.random() < 0.3:
            token += "/%d" % rng.randint(0, 255)
        out.append(token)
        cursor += length
    if rng.random() < 0.3:   # a few events back in time or sharing a step
        for _ in range(rng.randint(1, 3)):
            out.append("@%d k%d:1" % (rng.randint(0, max(0, steps - 1)),
                                      rng.randint(0, 95) if melody else rng.randint(0, 254)))
    return out


def song(rng):
    steps_per_bar = 16
    bars = rng.randint(1, 4)
    steps = bars * steps_per_bar
    lines = ["step %d" % rng.choice([rng.randint(20, 250), 50, 93, 128, 71]),
             "meter 4 4"]
    if rng.random() < 0.7:
        first = rng.randint(1, bars)
        lines.append("loop bar %d bar %d" % (first, rng.randint(first + 1, bars + 1)))
    tracks = rng.sample(range(16), rng.randint(1, 16))
    for t in sorted(tracks):
        melody = t < 8
        head = "track %d " % t
        if melody:
            head += "wave %d" % rng.randint(0, 99)
            if rng.random() < 0.3:
                head += " pizzicato" + (" %d" % rng.randint(1, 255) if rng.random() < 0.5 else "")
        else:
            head += "drum %s key %d" % (rng.choice(DRUMS), rng.choice([27, rng.randint(0, 254), 254]))
        if rng.random() < 0.5:
            head += " tune %d" % rng.choice([rng.randint(500, 2000), rng.randint(0, 65535), 1003, 997])
        lines.append(head)
        toks = events(rng, melody, steps)
        for i in range(0, len(toks), 16):
            lines.append("  " + " ".join(toks[i:i + 16]))
    return "\n".join(lines) + "\n"


def main():
    out = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 20261217
    rng = random.Random(seed)
    os.makedirs(out, exist_ok=True)
    for i in range(count):
        with open(os.path.join(out, "r%04d.zvs" % i), "w") as f:
            f.write(song(rng))


if __name__ == "__main__":
    main()
