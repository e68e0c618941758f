M = '''e5 e5 d5 e5 | e5 d5 e5:4 | e5 e5 d5 e5 | e5 d5 b4:4 |
c5 c5 b4 a4 | b4 c5 b4:4 | a4 a4 f4 a4 | b4 a4 e4:4 |
e4 f4 a4 b4 | c5 b4 a4:4 | a4 a4 f4 a4 | b4 a4 e4:4 |
b4 b4 c5 b4 | a4 f4 a4:4 | b4 c5 b4 a4 | f4 e4 f4:4 |
e5 e5 d5 e5 | c5 b4 a4:4 | a4 b4 a4 f4 | e4:8 |'''
C = ('Am:8 Am:8 Am:8 Em:8 F:8 Em:8 Dm:8 Am:4 E:4 Am:8 F:8 Dm:8 Am:4 E:4 '
     'Em:8 Dm:8 Em:8 Dm:4 F:4 Am:8 F:8 Dm:8 E:8 ')
PLAN = dict(
    name='TORYANSE',
    comment=['通りゃんせ: traditional (a children\'s gate game song from the Edo period).',
             'Arranged for Plinkat: an unhurried walk; a hollow folded-sine lead, a koto pluck and a',
             'shrine-bell counter-line, soft wood blocks like the crossing chime, two bars of call first.'],
    step=180, meter=(4, 2), beat=2, stretch=2,
    melody='r:8 | r:8 |' + M,
    chords='Am:8 E:8 ' + C,
    sections=[(0, 0.8), (2, 0.9), (12, 1.0), (18, 0.92)],
    waves=[91, 65, 48, 34, 60, 58],
    lead_v=205, double_v=90, double_octave=-1, double_tune=1002, double_pan=3,
    harmony_v=120, harmony_range=(45, 64), harmony_pan=9,
    arp=[0, 2, 1, 2, 3, 2, 1, 2], arp_step=1, arp_low=44, arp_opts=' pizzicato', arp_v=150, arp_pan=10,
    bass=[(0, 'r'), (2, '5')], bass_v=160, bass_range=(28, 42),
    pad_v=95, pad_pan=2,
    drums=[
        (8, 'per01', 34, 8, 125, 'x...o...', {0: 'x.x.x.x.', 1: 'x.x.x...'}),
        (9, 'tom01', 20, 5, 140, 'x.......', {}, ()),
        (10, 'hiclose', 28, 3, 85, '..o...o.', {}, range(0, 6)),
    ],
)
