M = '''c4:2 e4:2 g4:3 e4:1 | c5:4 a4:2 g4:2 | e4:2 g4:2 a4:2 c5:2 | g4:8 |
c5:2 a4:2 g4:3 e4:1 | d4:2 e4:2 g4:2 a4:2 | g4:2 e4:2 d4:2 e4:2 | c4:8 |
e4:2 e4:2 g4:3 a4:1 | c5:4 c5:2 d5:2 | e5:2 d5:2 c5:2 a4:2 | g4:8 |
c5:3 c5:1 a4:2 c5:2 | g4:3 e4:1 d4:2 e4:2 | g4:2 e4:2 d4:2 d4:2 | c4:8 |'''
C = 'C:8 F:4 C:4 C:4 F:4 C:8 F:4 C:4 G:8 C:4 G:4 C:8 C:8 F:8 Am:4 F:4 C:8 F:8 C:4 G:4 G7:8 C:8 '
PLAN = dict(
    name='AOGEBA',
    comment=['仰げば尊し: published 1884 (the graduation song of Japanese schools).',
             'Arranged for Plinkat: a school organ lead and a choir-like counter-line over a held',
             'reed pad and slow bass; the second half adds a fine-tuned twin and a soft processional drum.'],
    step=190, meter=(4, 2), beat=2, stretch=2, transpose=3,
    melody=M,
    chords=C,
    sections=[(0, 0.88), (8, 1.0), (14, 1.03)],
    waves=[5, 52, 1, 35, 9, 56],
    lead_v=200, double_v=105, double_tune=1004, double_pan=9, lead_pan=5,
    harmony_v=130, harmony_range=(43, 62), harmony_pan=3,
    arp=[0, 1, 2, 1], arp_step=2, arp_low=48, arp_opts='', arp_v=115, arp_pan=10,
    bass=[(0, 'r'), (2, '5')], bass_v=165, bass_range=(29, 43),
    pad_v=100, pad_pan=2,
    drums=[
        (8, 'bass01', 24, 6, 140, 'x.......', {}, range(0, 4)),
        (9, 'snare01', 24, 5, 95, '....o...', {7: 'o...o.o.', 15: 'o.o.oooo'}, range(0, 4)),
        (10, 'hiclose', 27, 8, 80, 'o...o...', {}, ()),
    ],
)
