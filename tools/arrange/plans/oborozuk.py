M = '''e4:2 e4:2 d4:2 | c4:2 e4:2 g4:2 | a4:4 g4:2 | e4:6 | g4:2 a4:2 c5:2 | a4:2 g4:2 e4:2 | d4:6 | d4:6 |
e4:2 e4:2 d4:2 | c4:2 e4:2 g4:2 | a4:4 c5:2 | g4:6 | a4:2 g4:2 e4:2 | d4:2 e4:2 d4:2 | c4:6 | c4:6 |
g4:2 g4:2 a4:2 | c5:4 a4:2 | g4:2 e4:2 g4:2 | a4:6 | c5:2 c5:2 d5:2 | e5:2 d5:2 c5:2 | a4:6 | g4:6 |
e4:2 e4:2 d4:2 | c4:2 e4:2 g4:2 | a4:4 g4:2 | e4:6 | g4:2 a4:2 g4:2 | e4:2 d4:2 e4:2 | c4:6 | c4:6 |'''
C = ('C:6 C:6 F:6 C:6 C:6 Am:6 G:6 G:6 C:6 C:6 F:6 C:6 F:6 G:6 C:6 C:6 '
     'C:6 F:6 C:6 F:6 F:6 C:6 F:6 C:6 C:6 C:6 F:6 C:6 C:6 G:6 C:6 C:6 ')
PLAN = dict(
    name='OBOROZUK',
    comment=['朧月夜: Okano Teiichi, 1914.',
             'Arranged for Plinkat: a misty spring evening in three; a soft formant lead, its twin',
             'detuned for haze, a slow harp and a held sine pad, and barely a drum.'],
    step=160, meter=(3, 2), beat=2, stretch=2, transpose=-3,
    melody=M,
    chords=C,
    sections=[(0, 0.85), (16, 1.0), (24, 0.9)],
    waves=[58, 16, 69, 31, 50, 0],
    lead_v=205, double_v=100, double_tune=1006, double_pan=8, lead_pan=5,
    harmony_v=115, harmony_range=(40, 60), harmony_pan=3,
    arp=[0, 1, 2, 3, 2, 1], arp_step=1, arp_low=44, arp_opts=' pizzicato', arp_v=150, arp_pan=10,
    bass=[(0, 'r')], bass_v=155, bass_range=(26, 40), bass_legato=True,
    pad_v=100, pad_pan=2,
    drums=[
        (8, 'tom01', 18, 6, 120, 'x.....', {}, ()),
        (9, 'hiclose', 25, 9, 80, '....o.', {}, range(0, 8)),
    ],
)
