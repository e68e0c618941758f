M = '''b4 b4 a4 b4 | c5 b4 a4:4 | a4 b4 a4 f4 | e4:8 |
a4 a4 b4 c5 | b4 a4 b4:4 | a4 f4 e4 f4 | e4:8 |
e5 e5 c5 b4 | c5 e5 b4:4 | a4 b4 c5 b4 | a4 f4 a4:4 |
b4 b4 a4 b4 | c5 b4 a4:4 | a4 b4 a4 f4 | e4:8 |'''
C = 'Em:8 Am:8 F:8 E:8 Am:8 Em:8 Dm:8 E:8 Am:8 Am:4 Em:4 F:8 Dm:8 Em:8 Am:8 F:8 Esus4:8 '
PLAN = dict(
    name='EDOKOMOR',
    comment=['江戸子守唄: traditional (the Edo lullaby "nenne korori yo").',
             'Arranged for Plinkat: rocked slowly; a soft vowel lead, a glass-bell answer an octave up',
             'in the second half, a koto pluck, a hum of sine pad and only a heartbeat of low tom.'],
    step=200, meter=(4, 2), beat=2, stretch=2, transpose=-2,
    melody=M,
    chords=C,
    sections=[(0, 0.82), (8, 0.95), (14, 0.82)],
    waves=[59, 0, 49, 30, 68, 9],
    lead_v=210, double_v=85, double_octave=1, double_tune=1002, double_pan=9,
    harmony_v=115, harmony_range=(43, 62), harmony_pan=3,
    arp=[0, 1, 2, 1], arp_step=2, arp_low=44, arp_opts=' pizzicato', arp_v=150, arp_pan=9,
    bass=[(0, 'r')], bass_v=155, bass_range=(28, 42), bass_legato=True,
    pad_v=105, pad_pan=4,
    drums=[
        (8, 'tom01', 17, 6, 130, 'x...o...', {}, ()),
        (9, 'hiclose', 24, 10, 75, '..o...o.', {}, range(0, 4)),
    ],
)
