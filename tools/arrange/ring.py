#!/usr/bin/env python3
"""Turns a plucked (pizzicato) track of a song text into notes that ring.

    tools/arrange/ring.py content/songs/x.zvs 2 [ring=700] [decay=18] [gain=0] [wave=N]

A pizzicato note plays a fixed number of cycles at one level: 16 to 38 ms in
the octaves the broken chords use, a click with no pitch to it. Here the track
becomes a normal, looping one; each note holds until the track's next event,
for at most `ring` milliseconds, and control events (`x` with `v`) step its
volume down by `decay` dB a second on every step it holds, so it sounds and
dies away as a pluck does. `gain` (dB) moves every note's starting volume;
`wave` picks another waveform. Volumes stay in 0..254: a step is 0.08 dB, so
a quiet pluck has little room left to decay in and ends at v0 (-20.4 dB).

The track's events are read from `zvo decompile` of the compiled song (so
repeats and defaults are resolved); its lines are then written again, one
bar a line. Other tracks and every comment are left as they are.
"""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ZVO = os.environ.get('ZVO', os.path.join(HERE, '..', '..', 'build', 'zvo'))
NAMES = ['c', 'c#', 'd', 'd#', 'e', 'f', 'f#', 'g', 'g#', 'a', 'a#', 'b']
STEPS_PER_DB = 12.5


def decompiled(path):
    with tempfile.TemporaryDirectory() as work:
        song = os.path.join(work, 'song.zvo')
        subprocess.run([ZVO, 'compile', path, '-o', song], check=True, stdout=subprocess.DEVNULL)
        return subprocess.run([ZVO, 'decompile', song], check=True, capture_output=True,
                              text=True).stdout


def head(text):
    """step_ms, bar length in steps, loop_end from the decompiled head."""
    step = int(re.search(r'^step (\d+)', text, re.M).group(1))
    a, b = map(int, re.search(r'^meter (\d+) (\d+)', text, re.M).groups())
    loop = re.search(r'^loop (\S+(?: \d+)?) (\S+(?: \d+)?)$', text, re.M).groups()

    def at(point):
        return (int(point.split()[1]) - 1) * a * b if point.startswith('bar') else int(point)
    return step, a * b, at(loop[0]), at(loop[1])


def events(text, track):
    """(position, key or None for x, length, duration, volume or None, pan or None)."""
    block = re.search(r'^track %d .*\n((?:  .*\n?)*)' % track, text, re.M).group(1)
    out, cursor, default, vol, pan = [], 0, 1, None, None
    token = re.compile(r'([lvp@])(\d+)|(r)(?::(\d+))?|([a-g]#?\d|k\d+|x)(?::(\d+))?(?:/(\d+))?|(\|)')
    for m in token.finditer(block):
        if m.group(1):
            n = int(m.group(2))
            if m.group(1) == 'l':
                default = n
            elif m.group(1) == 'v':
                vol = n
            elif m.group(1) == 'p':
                pan = n
            else:
                cursor = n
        elif m.group(3):
            cursor += int(m.group(4) or default)
        elif m.group(5):
            name, length = m.group(5), int(m.group(6) or default)
            if name == 'x':
                key = None
            elif name[0] == 'k':
                key = int(name[1:])
            else:
                key = NAMES.index(name[:-1]) + 12 * int(name[-1])
            dur = int(m.group(7)) if m.group(7) else (0 if key is None else min(length, 255))
            out.append([cursor, key, length, dur, vol, pan])
            cursor += length
            vol = pan = None
    return out


def rung(evs, step_ms, loop_end, ring_ms, decay_db, gain_db):
    """The events again, each note holding and stepping down until the next event.
    Every note sets its own volume, since the decay before it moved the track's."""
    most = max(1, round(ring_ms / step_ms))
    per_step = decay_db * step_ms / 1000 * STEPS_PER_DB
    out, level = [], None
    for i, (pos, key, _, dur, vol, pan) in enumerate(evs):
        if vol is not None:
            level = vol
        if key is None:
            out.append((pos, None, 0, vol, pan))
            continue
        start = max(0, min(254, round(level + gain_db * STEPS_PER_DB)))
        after = evs[i + 1][0] if i + 1 < len(evs) else loop_end - 1
        hold = max(1, min(after - pos, most))
        if i + 1 == len(evs):
            hold = min(hold, dur)
        out.append((pos, key, hold, start, pan))
        for k in range(1, hold):
            if pos + k >= after:
                break
            out.append((pos + k, None, 0, max(0, round(start - per_step * k)), None))
    return out


def written(evs, bar):
    """Track lines: one bar a line, every event with its volume and pan."""
    lines, line, cursor = [], [], 0

    def advance(to):
        nonlocal cursor, line
        while cursor < to:
            edge = (cursor // bar + 1) * bar
            n = min(edge, to) - cursor
            line.append('r:%d' % n)
            cursor += n
            if cursor % bar == 0:
                lines.append('  ' + ' '.join(line + ['|']))
                line = []

    for i, (pos, key, hold, vol, pan) in enumerate(evs):
        advance(pos)
        nxt = evs[i + 1][0] if i + 1 < len(evs) else pos + max(1, hold)
        length = max(1, min(nxt, (pos // bar + 1) * bar) - pos)
        words = []
        if vol is not None:
            words.append('v%d' % vol)
        if pan is not None:
            words.append('p%d' % pan)
        if key is None:
            words.append('x:%d' % length)
        else:
            name = NAMES[key % 12] + str(key // 12) if key <= 95 else 'k%d' % key
            words.append('%s:%d' % (name, length) + ('/%d' % hold if hold != length else ''))
        line.append(' '.join(words))
        cursor = pos + length
        if cursor % bar == 0:
            lines.append('  ' + ' '.join(line + ['|']))
            line = []
    if line:
        lines.append('  ' + ' '.join(line))
    return lines


def main():
    path, track = sys.argv[1], int(sys.argv[2])
    opts = dict(a.split('=') for a in sys.argv[3:])
    text = decompiled(path)
    step_ms, bar, _, loop_end = head(text)
    evs = rung(events(text, track), step_ms, loop_end, float(opts.get('ring', 700)),
               float(opts.get('decay', 18)), float(opts.get('gain', 0)))
    source = open(path, encoding='utf-8').read().split('\n')
    first = next(i for i, l in enumerate(source) if re.match(r'track %d\b' % track, l))
    last = first + 1
    while last < len(source) and re.match(r'\s+\S', source[last]) and not source[last].lstrip().startswith(';'):
        last += 1
    header = re.sub(r'\s+pizzicato(\s+\d+)?', '', source[first])
    if 'wave' in opts:
        header = re.sub(r'wave \d+', 'wave %s' % opts['wave'], header)
    source[first:last] = [header] + written(evs, bar)
    open(path, 'w', encoding='utf-8').write('\n'.join(source))


main()
