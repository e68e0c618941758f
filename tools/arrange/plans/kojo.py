M = '''e4 e4 a4 b4 | c5 b4 a4:4 | f4 f4 e4 d4 | e4:8 | e4 e4 a4 b4 | c5 b4 a4:4 | f4 d4 e4 e4 | a3:8 |
c5 c5 b4 a4 | g#4 a4 b4:4 | f4 f4 e4 d4 | e4:8 | e4 e4 a4 b4 | c5 b4 a4:4 | f4 d4 e4 e4 | a3:8 |'''
C = 'Am:8 Am:4 F:4 Dm:8 E:8 Am:8 Am:4 F:4 Dm:4 E7:4 Am:8 Am:8 E:8 Dm:8 E:8 Am:8 Am:4 F:4 Dm:4 E7:4 Am:8 '
PLAN = dict(
    name='KOJO',
    comment=['荒城の月: Taki Rentarō, 1901.',
             'Arranged for Plinkat: a shakuhachi-like vowel lead over a slow koto pluck and held bass;',
             'the second half adds a low bell an octave down and a single temple-drum beat a bar.'],
    step=200, meter=(4, 2), beat=2, stretch=2, transpose=-2,
    melody=M,
    chords=C,
    sections=[(0, 0.85), (8, 1.0), (14, 0.9)],
    waves=[53, 34, 44, 31, 66, 0],
    lead_v=205, double_v=90, double_octave=-1, double_tune=1002, double_pan=3, lead_pan=6,
    harmony_v=115, harmony_range=(40, 60), harmony_pan=9,
    arp=[0, 2, 1, 2, 3, 2, 1, 2], arp_step=1, arp_low=44, arp_opts=' pizzicato', arp_v=150, arp_pan=9,
    bass=[(0, 'r')], bass_v=160, bass_range=(28, 42), bass_legato=True,
    pad_v=100, pad_pan=4,
    drums=[
        (8, 'tom01', 18, 6, 150, 'x.......', {}, range(0, 4)),
        (9, 'per01', 24, 8, 100, '....o...', {}, ()),
        (10, 'hiclose', 26, 3, 80, 'o.o.o.o.', {}, range(0, 2)),
    ],
)
