M = '''e5:1 g5:1 e5:1 c5:1 g4:2 | a4:1 c5:1 e5:1 c5:1 a4:2 | f4:1 a4:1 d5:1 c5:1 b4:2 | c5:2 g4:2 r:2 |
e5:1 g5:1 e5:1 c5:1 g4:2 | a4:1 c5:1 f5:1 e5:1 d5:2 | b4:1 d5:1 g5:1 f5:1 d5:1 b4:1 | c5:4 r:2 |
a4:2 b4:1 c5:1 d5:2 | e5:2 d5:2 c5:2 | f4:2 g4:1 a4:1 b4:2 | c5:2 b4:2 a4:2 |
g4:2 a4:1 b4:1 c5:2 | d5:2 e5:1 f5:1 g5:2 | a5:1 g5:1 f5:1 e5:1 d5:1 b4:1 | c5:6 |'''
C = 'C:6 Am:6 Dm:3 G:3 C:6 C:6 F:3 Dm:3 G7:6 C:6 Dm:6 C:6 G7:6 Am:6 C:6 G:6 G7:6 C:6 '
PLAN = dict(
    name='ORIG02',
    comment=['こんぺいとう (Sugar stars): composed for Plinkat.',
             'Arranger\'s notes: a sweet little waltz that skips; a glassy lead played short, a sync-buzz',
             'counter-line, plucked chords and bass, a shaker and finger snaps; three rounds, the middle one fuller.'],
    step=140, meter=(3, 2), beat=2, transpose=1,
    melody=M * 3,
    chords=C * 3,
    sections=[(0, 0.9), (16, 1.0), (32, 0.93)],
    waves=[66, 82, 63, 37, 21, None],
    lead_v=200, detached=True, double_v=95, double_octave=-1, double_tune=1003, double_pan=3, lead_pan=7,
    harmony_v=110, harmony_range=(45, 64), harmony_pan=9,
    arp=[None, 0, 1, None, 1, 2], arp_step=1, arp_low=50, arp_opts=' pizzicato', arp_v=140, arp_pan=3,
    bass=[(0, 'r')], bass_v=165, bass_range=(31, 45), bass_opts=' pizzicato',
    drums=[
        (8, 'bass01', 29, 6, 150, 'X.....', {}, ()),
        (9, 'per01', 36, 10, 110, '..o.o.', {}, ()),
        (10, 'hiclose', 35, 2, 95, 'o.oxo.', {}, range(0, 16)),
        (11, 'snare01', 34, 8, 90, '......', {15: '....xx', 31: '..x.xx', 47: 'x.....'}),
    ],
)
