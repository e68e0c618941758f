#!/usr/bin/env python3
"""Arranging aid: turns a song plan (a melody, its chords and a few choices)
into song text with harmony, broken chords, bass and drums written out, then
balances the volumes by rendering the song with zvo.

    tools/arrange/draft_song.py PLAN.py OUT.zvs [--zvo build/zvo] [--no-fit]

A plan is a Python file that defines PLAN, a dict (see tools/arrange/README.md, "draft_song.py").
The song text it writes is the song: edit it by hand from then on if you like.
"""
import os
import re
import subprocess
import sys
import tempfile
import wave
import struct

NOTE_PC = {'c': 0, 'd': 2, 'e': 4, 'f': 5, 'g': 7, 'a': 9, 'b': 11}
PC_NAME = ['c', 'c#', 'd', 'd#', 'e', 'f', 'f#', 'g', 'g#', 'a', 'a#', 'b']
QUALITY = {
    '': [0, 4, 7], 'm': [0, 3, 7], '7': [0, 4, 7, 10], 'm7': [0, 3, 7, 10],
    'M7': [0, 4, 7, 11], 'dim': [0, 3, 6], 'sus4': [0, 5, 7], '6': [0, 4, 7, 9],
    'aug': [0, 4, 8], '5': [0, 7], 'm6': [0, 3, 7, 9], 'add9': [0, 4, 7, 14],
}


def key_name(k):
    return PC_NAME[k % 12] + str(k // 12)


def parse_notes(text, default_len):
    """Melody text: notes (c4, f#3, bb2), r, :len, ~len ties, lN, | bars.
    Returns [(step, key or None, length)]."""
    out, cur, l = [], 0, default_len
    for tok in re.findall(r'\||l\d+|[a-gr][#b+-]*\d?(?::\d+)?(?:~\d+)*', text):
        if tok == '|':
            continue
        if tok[0] == 'l' and tok[1:].isdigit():
            l = int(tok[1:])
            continue
        m = re.fullmatch(r'([a-gr])([#b+-]*)(\d?)(?::(\d+))?((?:~\d+)*)', tok)
        name, acc, octv, ln, ties = m.groups()
        n = int(ln) if ln else l
        for t in re.findall(r'~(\d+)', ties or ''):
            n += int(t)
        if name == 'r':
            out.append((cur, None, n))
        else:
            k = int(octv) * 12 + NOTE_PC[name]
            k += acc.count('#') + acc.count('+') - acc.count('b') - acc.count('-')
            out.append((cur, k, n))
        cur += n
    return out, cur


def parse_chords(text):
    """Chords: 'C:16 Am:8 G7:8' (root, quality, optional /bass, length in steps)."""
    out, cur = [], 0
    for tok in text.split():
        if tok == '|':
            continue
        m = re.fullmatch(r'([A-G])([#b]?)([A-Za-z0-9]*)(?:/([A-G][#b]?))?:(\d+)', tok)
        if not m:
            raise SystemExit('bad chord ' + tok)
        root, acc, q, bass, n = m.groups()
        pc = (NOTE_PC[root.lower()] + (1 if acc == '#' else -1 if acc == 'b' else 0)) % 12
        bpc = pc
        if bass:
            bpc = (NOTE_PC[bass[0].lower()] + (1 if bass[1:] == '#' else -1 if bass[1:] == 'b' else 0)) % 12
        out.append((cur, pc, [(pc + i) % 12 for i in QUALITY[q]], int(n), bpc))
        cur += int(n)
    return out, cur


def chord_at(chords, step):
    for c in chords:
        if c[0] <= step < c[0] + c[3]:
            return c
    return chords[-1]


def note_at(melody, step):
    for s, k, n in melody:
        if s <= step < s + n:
            return k
    return None


def tones_in(pcs, lo, hi):
    return [k for k in range(lo, hi + 1) if k % 12 in pcs]


class Track:
    """Events of one track: (step, token, length, release, volume, pan)."""

    def __init__(self, head):
        self.head = head
        self.events = []
        # A melody track sounds through sixteen buffers and a pan reaches only
        # the one sounding, so every note carries the track's pan.
        self.melody = int(head.split()[1]) < 8
        self.pan = None

    def add(self, step, tok, n, vol=None, pan=None, rel=None):
        if pan is not None:
            self.pan = pan
        elif self.melody and tok != 'x':
            pan = self.pan
        self.events.append([step, tok, n, vol, pan, rel])

    def text(self, total, bar):
        ev = sorted(self.events, key=lambda e: e[0])
        # A held note must not run past the loop end; the last step gets an
        # event so the fade still reaches the track.
        lines, cur, line = [], 0, []
        if not ev or ev[-1][0] < total - 1:
            ev.append([total - 1, 'x', 1, None, None, None])
        for i, (s, tok, n, vol, pan, rel) in enumerate(ev):
            nxt = ev[i + 1][0] if i + 1 < len(ev) else total
            if s < cur:
                continue   # overlapping event: drop
            while cur < s:
                gap = min(s - cur, bar - cur % bar)
                line.append('r:%d' % gap)
                cur += gap
                if cur % bar == 0:
                    line.append('|')
                    lines.append(' '.join(line))
                    line = []
            length = min(n, nxt - s)
            r = min(rel if rel is not None else n, total - s, 255)
            pre = ''
            if vol is not None:
                pre += 'v%d ' % max(0, min(254, int(round(vol))))
            if pan is not None:
                pre += 'p%d ' % pan
            t = pre + tok + ':%d' % length
            if r != length:
                t += '/%d' % r
            line.append(t)
            cur = s + length
            if cur % bar == 0:
                line.append('|')
                lines.append(' '.join(line))
                line = []
        if line:
            lines.append(' '.join(line))
        return self.head + '\n' + '\n'.join('  ' + l for l in lines) + '\n'


DRUM_TRIM = {'bass01': -30, 'tom01': -25, 'snare01': 5, 'hiclose': 30, 'hiopen': 20, 'per01': 30}


def fit_into(n, rest):
    return max(1, min(n, rest))


def arrange(plan, gain):
    # stretch: every length times n, for tempos slower than the step allows.
    stretch = plan.get('stretch', 1)
    a, b = plan['meter']
    b *= stretch
    bar = a * b
    beat = plan.get('beat', b // stretch) * stretch
    melody, total = parse_notes(plan['melody'], plan.get('l', beat // stretch))
    chords, ctotal = parse_chords(plan['chords'])
    melody = [(s * stretch, key, n * stretch) for s, key, n in melody]
    total *= stretch
    chords = [(s * stretch, r, pcs, n * stretch, bp) for s, r, pcs, n, bp in chords]
    ctotal *= stretch
    tr = plan.get('transpose', 0)
    melody = [(s, None if k is None else k + tr, n) for s, k, n in melody]
    chords = [(s, (r + tr) % 12, [(x + tr) % 12 for x in pcs], n, (bp + tr) % 12) for s, r, pcs, n, bp in chords]
    if ctotal != total:
        raise SystemExit('%s: melody %d steps, chords %d steps' % (plan['name'], total, ctotal))
    if total % bar:
        raise SystemExit('%s: %d steps is not whole bars of %d' % (plan['name'], total, bar))
    sections = plan.get('sections', [(0, 1.0)])   # (bar, loudness factor)

    def loud(step):
        f = 1.0
        for sb, lf in sections:
            if step >= sb * bar:
                f = lf
        return f

    def vol(base, step):
        return base * loud(step) + gain

    tracks = []
    waves = plan['waves']   # melody, harmony, chords, bass, [double]
    # Melody: the lead, with its phrase dynamics.
    t = Track('track 0 wave %d%s' % (waves[0], plan.get('lead_opts', '')))
    last_vol = None
    for s, k, n in melody:
        if k is None:
            continue
        v = vol(plan.get('lead_v', 200), s)
        if plan.get('accent') and s % bar == 0:
            v += 8
        v = round(v)
        rel = n - 1 if (n > 2 and plan.get('detached')) else n
        t.add(s, key_name(k), n, v if v != last_vol else None, plan.get('lead_pan', 6), rel)
        last_vol = v
    tracks.append(t)

    # Chorus double of the lead: the same notes a little detuned, to one side.
    if len(waves) > 4 and waves[4] is not None:
        t = Track('track 5 wave %d tune %d' % (waves[4], plan.get('double_tune', 1004)))
        last_vol = None
        oct_shift = plan.get('double_octave', 0) * 12
        for s, k, n in melody:
            if k is None:
                continue
            v = round(vol(plan.get('double_v', 120), s))
            t.add(s, key_name(k + oct_shift), n, v if v != last_vol else None, plan.get('double_pan', 8))
            last_vol = v
        tracks.append(t)

    # Harmony: a chord tone a third to a sixth under the lead, one per beat,
    # held while it stays the same.
    hb = plan.get('harmony_beat', beat // stretch) * stretch
    t = Track('track 1 wave %d%s' % (waves[1], plan.get('harmony_opts', '')))
    prev, start, last_vol = None, 0, None
    hline = []
    for s in range(0, total, hb):
        c = chord_at(chords, s)
        m = note_at(melody, s)
        lo, hi = plan.get('harmony_range', (40, 62))
        cands = tones_in(c[2], lo, hi)
        if m is not None:
            under = [k for k in cands if 3 <= m - k <= 9]
            pick = under[-1] if under else (max([k for k in cands if k < m], default=cands[0]))
        else:
            pick = prev if prev in cands else cands[len(cands) // 2]
        hline.append((s, pick))
        prev = pick
    merged = []
    for s, k in hline:
        if merged and merged[-1][1] == k and s % bar != 0:
            merged[-1][2] += hb
        else:
            merged.append([s, k, hb])
    for s, k, n in merged:
        v = round(vol(plan.get('harmony_v', 140), s))
        t.add(s, key_name(k), n, v if v != last_vol else None, plan.get('harmony_pan', 4))
        last_vol = v
    tracks.append(t)

    # Broken chords.
    pat = plan.get('arp', [0, 1, 2, 1])
    arp_step = (plan.get('arp_step', beat // stretch // 2 if beat // stretch % 2 == 0 else 1) or 1) * stretch
    lo = plan.get('arp_low', 48)
    t = Track('track 2 wave %d%s' % (waves[2], plan.get('arp_opts', ' pizzicato')))
    last_vol = None
    i = 0
    for s in range(0, total, arp_step):
        c = chord_at(chords, s)
        if s == c[0]:
            i = 0
        tones = tones_in(c[2], lo, lo + 14)[:4]
        idx = pat[i % len(pat)]
        i += 1
        if idx is None:
            continue
        k = tones[min(idx, len(tones) - 1)]
        v = vol(plan.get('arp_v', 130), s) + (6 if s % bar == 0 else 0) - (4 if (s // arp_step) % 2 else 0)
        v = round(v)
        t.add(s, key_name(k), arp_step, v if v != last_vol else None,
              plan.get('arp_pan', 9))
        last_vol = v
    tracks.append(t)

    # Bass: root and fifth by the plan's pattern (positions in beats).
    bpat = plan.get('bass', [(0, 'r'), (2, '5')])
    t = Track('track 3 wave %d%s' % (waves[3], plan.get('bass_opts', '')))
    last_vol = None
    bl, bh = plan.get('bass_range', (31, 45))
    for bs in range(0, total, bar):
        for pos, what in bpat:
            s = bs + int(pos * beat)
            if s >= total:
                continue
            c = chord_at(chords, s)
            pc = c[4] if what == 'r' else (c[1] + 7) % 12 if what == '5' else c[1]
            ks = tones_in([pc], bl, bh)
            k = ks[0] if what != 'o' else ks[-1]
            nxt = [bs + int(p * beat) for p, _ in bpat if bs + int(p * beat) > s] + [bs + bar]
            n = min(nxt) - s
            rel = n if plan.get('bass_legato') else max(1, n - 1)
            v = round(vol(plan.get('bass_v', 175) - 12, s) + (5 if pos == 0 else 0))
            t.add(s, key_name(k), n, v if v != last_vol else None, plan.get('bass_pan', 6), rel)
            last_vol = v
    tracks.append(t)

    # A soft pad: the chord's third (or fifth) held through each chord.
    if len(waves) > 5 and waves[5] is not None:
        t = Track('track 4 wave %d tune %d' % (waves[5], plan.get('pad_tune', 997)))
        last_vol = None
        plo, phi = plan.get('pad_range', (52, 64))
        for s, root, pcs, n, _ in chords:
            k = tones_in(pcs[1:2], plo, phi)[0]
            v = round(vol(plan.get('pad_v', 110), s))
            t.add(s, key_name(k), n, v if v != last_vol else None, plan.get('pad_pan', 2))
            last_vol = v
        tracks.append(t)

    # Drums: each row is (track, drum, key, pan, base volume, hits), hits a
    # string per bar, one character a step: 'X' accent, 'x' hit, 'o' soft, '.' none.
    for row in plan['drums']:
        num, name, key, pan, base, pattern = row[:6]
        # Kicks and toms carry far more energy than hats and blocks at the
        # same level; even them out so the lead stays on top.
        base += DRUM_TRIM.get(name, 0)
        fills = row[6] if len(row) > 6 else {}
        skip = row[7] if len(row) > 7 else ()
        t = Track('track %d drum %s key %d' % (num, name, key))
        last_vol = None
        nbars = total // bar
        first = True
        for bi in range(nbars):
            p = fills.get(bi, fills.get(bi - nbars, pattern))
            if bi in skip:
                continue
            p = ''.join(c + '.' * (stretch - 1) for c in p.replace(' ', ''))
            if len(p) != bar:
                raise SystemExit('%s: drum pattern %r is not %d steps' % (plan['name'], p, bar))
            for j, ch in enumerate(p):
                if ch == '.':
                    continue
                s = bi * bar + j
                f = {'X': 1.0, 'x': 0.82, 'o': 0.6}[ch]
                v = round((base * f) * loud(s) + gain)
                t.add(s, 'h', 1, v if v != last_vol else None, pan if first else None)
                first = False
                last_vol = v
        tracks.append(t)

    head = []
    for line in plan['comment']:
        head.append('; ' + line)
    head.append('step %d' % plan['step'])
    head.append('meter %d %d' % (a, b))
    head.append('loop bar %d bar %d' % (plan.get('loop_from', 1), total // bar + 1))
    body = [tr.text(total, bar) for tr in tracks]
    return '\n'.join(head) + '\n\n' + '\n'.join(body)


def peak_db(path):
    with wave.open(path) as w:
        width, n = w.getsampwidth(), w.getnframes()
        data = w.readframes(n)
    if width == 1:
        peak = max(abs(x - 128) for x in data) / 128.0
    else:
        vals = struct.unpack('<%dh' % (len(data) // 2), data)
        peak = max(max(vals), -min(vals)) / 32768.0
    import math
    return 20 * math.log10(max(peak, 1e-9))


def render_peak(zvo, text, editions):
    with tempfile.TemporaryDirectory() as d:
        src, obj = os.path.join(d, 's.zvs'), os.path.join(d, 's.zvo')
        open(src, 'w').write(text)
        r = subprocess.run([zvo, 'compile', src, '-o', obj], capture_output=True, text=True)
        if r.returncode:
            raise SystemExit(r.stderr)
        worst = -99
        for e in editions:
            out = os.path.join(d, e + '.wav')
            subprocess.run([zvo, 'render', obj, '-o', out, '--edition', e], check=True, capture_output=True)
            worst = max(worst, peak_db(out))
        return worst


def main():
    args = sys.argv[1:]
    zvo = 'build/zvo'
    if '--zvo' in args:
        i = args.index('--zvo')
        zvo = args[i + 1]
        del args[i:i + 2]
    fit = '--no-fit' not in args
    args = [x for x in args if x != '--no-fit']
    env = {}
    exec(open(args[0]).read(), env)
    plan = env['PLAN']
    gain = plan.get('gain', 0)
    text = arrange(plan, gain)
    if fit:
        # Aim the loudest edition at -3 dBFS: 12.5 volume steps make 1 dB.
        editions = plan.get('fit_editions', ['2001-09-29', '2003-02-09c', '2004-12-14'])
        for _ in range(3):
            p = render_peak(zvo, text, editions)
            print('%s: gain %+d, peak %.2f dBFS' % (plan['name'], gain, p), file=sys.stderr)
            if -3.6 <= p <= -2.6:
                break
            gain += int(round((-3.1 - p) * 12.5))
            text = arrange(plan, gain)
    open(args[1], 'w').write(text)


if __name__ == '__main__':
    main()
