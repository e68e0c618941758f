# Old draft: KIRAKIRA now plays the air as Mozart's theme has it (content/songs/kirakira.zvs), not as written here.
A = 'c4 c4 g4 g4 | a4 a4 g4:8 | f4 f4 e4 e4 | d4 d4 c4:8 |'
B = 'g4 g4 f4 f4 | e4 e4 d4:8 | g4 g4 f4 f4 | e4 e4 d4:8 |'
A2 = 'c5 c5 g5 g5 | a5 a5 g5:8 | f5 f5 e5 e5 | d5 d5 c5:8 |'
B2 = 'g5 g5 f5 f5 | e5 e5 d5:8 | g5 g5 f5 f5 | e5 e5 d5:8 |'
CA = 'C:16 F:8 C:8 F:8 C:8 G:8 C:8 '
CB = 'C:8 F:8 C:8 G:8 C:8 F:8 C:8 G:8 '
PLAN = dict(
    name='KIRAKIRA',
    comment=['きらきら星: traditional (the French air also known as Ah! vous dirai-je, maman).',
             'Arranged for Plinkat: music-box bells over a walking bass, then the tune an octave',
             'up with a light backbeat; the full arrangement that replaces the short test song.'],
    step=140, meter=(4, 4), beat=4, transpose=2,
    melody=A + B + A + A2 + B2 + A2,
    chords=(CA + CB + CA) * 2,
    sections=[(0, 0.88), (12, 1.0), (20, 0.95)],
    waves=[64, 32, 61, 38, None, 1],
    lead_v=200, harmony_v=120, harmony_range=(45, 74), harmony_pan=3,
    arp=[0, 2, 1, 2], arp_step=2, arp_low=55, arp_opts=' pizzicato', arp_v=140, arp_pan=10,
    bass=[(0, 'r'), (1, '5'), (2, 'o'), (3, '5')], bass_v=160, bass_range=(26, 40),
    pad_v=100, pad_pan=2, pad_range=(48, 60),
    drums=[
        (8, 'bass01', 27, 6, 170, 'X.......x.......', {11: 'X.......x...x.x.'}),
        (9, 'snare01', 28, 7, 130, '....x.......x...', {11: '....x.......xxxx', 23: '....x.......x...'}, range(0, 12)),
        (10, 'hiclose', 31, 4, 110, 'o.x.o.x.o.x.o.x.', {}, range(0, 4)),
        (11, 'per01', 33, 9, 100, '......o.......o.', {}, range(0, 12)),
    ],
)
