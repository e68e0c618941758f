M = '''d4:3 d4:1 f#4:3 f#4:1 | a4:3 a4:1 f#4:4 | b4:3 b4:1 a4:3 f#4:1 | e4:8 |
e4:3 e4:1 f#4:3 g4:1 | a4:3 b4:1 a4:4 | f#4:3 e4:1 d4:3 e4:1 | f#4:8 |
a4:3 a4:1 b4:3 d5:1 | d5:3 b4:1 a4:4 | b4:3 b4:1 a4:3 f#4:1 | e4:8 |
d4:3 d4:1 f#4:3 a4:1 | b4:3 a4:1 f#4:4 | e4:3 f#4:1 e4:3 d4:1 | d4:8 |'''
C = 'D:8 D:8 G:4 D:4 A:8 A:8 D:8 Bm:4 G:4 D:8 D:8 G:8 G:4 D:4 A:8 D:8 G:4 D:4 A7:8 D:8 '
PLAN = dict(
    name='HANA',
    comment=['花: Taki Rentarō, 1900 (the spring boat song of the Sumida river).',
             'Arranged for Plinkat: boats on the river; a clear lead with a rowing dotted rhythm,',
             'a reed twin, rippling harp and a plucked bass, and a gentle kit in the second half.'],
    step=165, meter=(4, 2), beat=2, stretch=2,
    melody=M,
    chords=C,
    sections=[(0, 0.88), (8, 1.0), (14, 0.93)],
    waves=[3, 50, 61, 36, 57, 1],
    lead_v=200, double_v=105, double_tune=1004, double_pan=9, lead_pan=5,
    harmony_v=120, harmony_range=(45, 63), harmony_pan=3,
    arp=[0, 1, 2, 3, 2, 1, 2, 1], arp_step=1, arp_low=50, arp_opts=' pizzicato', arp_v=150, arp_pan=10,
    bass=[(0, 'r'), (2, '5')], bass_v=160, bass_range=(26, 40), bass_opts=' pizzicato',
    pad_v=95, pad_pan=2,
    drums=[
        (8, 'bass01', 26, 6, 145, 'x.......', {}, ()),
        (9, 'hiclose', 30, 8, 95, '..o...o.', {}, range(0, 4)),
        (10, 'per01', 28, 3, 95, '....o...', {7: '....o.oo', 15: 'o.o.o...'}, range(0, 4)),
    ],
)
