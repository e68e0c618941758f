M = '''a4:4 c5:2 a4:2 | d5 c5 a4 c5 | d5 c5 a4:4 | d5 c5 a4 g4 | a4:8 | r:2 g4:2 a4:2 r:2 |
a4 a4 c5 a4 | g4 a4 g4 f4 | d4 f4 g4 a4 | g4:8 | a4 c5 d5 c5 | a4 g4 a4:4 | g4 f4 d4 f4 | d4:8 |
r:4 a4:4 | d5 c5 a4 c5 | a4 g4 a4:4 | g4:2 a4:1 g4:1 f4:2 d4:2 | d4:8 | r:8 |'''
C = ('Dm:8 Dm:8 Dm:8 F:4 C:4 Dm:8 C:8 F:8 C:8 Dm:8 C:8 Dm:8 Dm:8 C:4 Dm:4 Dm:8 '
     'Dm:8 Dm:8 Dm:8 C:4 Dm:4 Dm:8 Dm:8 ')
PLAN = dict(
    name='SORAN',
    comment=['ソーラン節: traditional (a Hokkaidō fishermen\'s work song).',
             'Arranged for Plinkat: a brisk sea shanty; a bright nasal lead and a vowel twin, a pulsing',
             'bass, taiko-like toms with clappers answering the calls, a hard drum break at the end.'],
    step=135, meter=(4, 2), beat=2, stretch=2, transpose=2,
    melody=M,
    chords=C,
    sections=[(0, 0.92), (10, 1.0), (18, 0.96)],
    waves=[26, 71, 47, 36, 53, None],
    lead_v=200, double_v=105, double_tune=1005, double_pan=9, lead_pan=5,
    harmony_v=125, harmony_range=(45, 64), harmony_pan=3,
    arp=[0, 1, 2, 1], arp_step=1, arp_low=50, arp_opts=' pizzicato', arp_v=140, arp_pan=10,
    bass=[(0, 'r'), (1, 'r'), (2, '5'), (3, 'r')], bass_v=165, bass_range=(26, 40),
    drums=[
        (8, 'tom01', 21, 5, 165, 'X..x..x.', {5: 'X.X.X.XX', 19: 'XxXxX.X.'}),
        (9, 'per01', 29, 9, 125, '..x...x.', {5: '..x...x.', 19: 'x.x.x.x.'}),
        (10, 'bass01', 25, 6, 150, 'X...x...', {}, ()),
        (11, 'hiclose', 31, 3, 95, 'o.o.o.o.', {}, range(0, 6)),
    ],
)
