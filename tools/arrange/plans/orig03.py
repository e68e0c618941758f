M = '''a4:4 c5:2 b4:2 | a4:2 e4:2 e4:4 | f4:2 a4:2 g4:2 f4:2 | e4:8 |
d4:2 e4:2 f4:2 a4:2 | g4:4 e4:2 c4:2 | d4:2 e4:2 f4:2 d4:2 | e4:8 |
a4:4 c5:2 d5:2 | e5:4 d5:2 c5:2 | b4:2 c5:2 d5:2 b4:2 | a4:4 e4:4 |
f4:2 a4:2 c5:2 b4:2 | a4:4 g#4:2 b4:2 | a4:2 e4:2 c5:2 b4:2 | a4:8 |'''
C = 'Am:8 Am:8 Dm:8 E:8 Dm:8 C:8 Dm:8 E:8 Am:8 C:8 G:8 Am:8 F:8 E7:8 Am:4 E:4 Am:8 '
PLAN = dict(
    name='ORIG03',
    comment=['あまやどり (Waiting out the rain): composed for Plinkat.',
             'Arranger\'s notes: a wistful slow tune in A minor; a soft random-harmonic lead, drops of',
             'plucked chords like rain on the eaves, a bowed-bass line and brushes; the second half brightens.'],
    step=160, meter=(4, 2), beat=2, stretch=2,
    melody=M,
    chords=C,
    sections=[(0, 0.88), (8, 1.0), (14, 0.9)],
    waves=[96, 55, 68, 33, 98, 0],
    lead_v=205, double_v=100, double_tune=1004, double_pan=9, lead_pan=5,
    harmony_v=120, harmony_range=(43, 62), harmony_pan=3,
    arp=[2, None, 1, 3, None, 0, 2, None], arp_step=1, arp_low=52, arp_opts=' pizzicato', arp_v=150, arp_pan=10,
    bass=[(0, 'r'), (2, '5')], bass_v=160, bass_range=(28, 42),
    pad_v=100, pad_pan=2,
    drums=[
        (8, 'bass01', 25, 6, 140, 'x.......', {}, ()),
        (9, 'hiclose', 27, 9, 85, 'o.o.o.oo', {}, range(0, 2)),
        (10, 'snare01', 22, 4, 95, '....o...', {7: '....o.oo', 15: '....o...'}, range(0, 4)),
    ],
)
