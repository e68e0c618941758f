# Melody from the score, an octave up (the trio is in A flat, 2/2): The Stars and
# Stripes Forever, the Mutopia Project LilyPond of the John Church Company piano
# edition (public domain). A quarter is two steps; its half-note pickup in a bar
# of its own; the trio (bars 39-70) twice, as the score plays it (its second time
# grandioso), the tune on the lower note where the score doubles it in octaves.
# The trio's last bar holds the pickup of the next pass where the score rests,
# so the loop runs from bar 2.
T = '''eb5:4 db5:2 c5:2 | c5:4 b4:2 c5:2 | c5:8~4 | b4:2 c5:2 | c5:4 b4:2 c5:2 |
eb5:4 c5:3 eb5:1 | db5:8 | bb4:4 bb4:4 | bb4:4 a4:2 bb4:2 | bb4:4 a4:2 bb4:2 |
db5:8~4 | c5:2 bb4:2 | c5:2 eb5:6 | f5:6 f5:2 | bb4:8~4 | eb5:4 |
eb5:4 db5:2 c5:2 | c5:4 b4:2 c5:2 | c5:8~4 | b4:2 c5:2 | c5:4 b4:2 c5:2 |
db5:2 c5:2 bb4:3 g5:1 | bb4:8 | ab4:4 ab4:4 | ab4:4 g4:2 ab4:2 | cb5:4 bb4:2 ab4:2 |
ab4:8~2 | ab4:2 bb4:2 c5:2 | eb5:1 r:1 ab4:2 bb4:2 c5:2 | eb5:1 r:1 eb4:2 f4:2 c5:2 |
bb4:8 | ab4:2 r:2 eb5:4 |'''
M = 'r:4 eb5:4 | ' + T + T
CT = ('Ab:8 Ab:8 Ab:8 Ab:8 Ab:8 Ab:8 Eb7:8 Eb7:8 Eb7:8 Eb7:8 Eb7:8 Eb7:8 '
      'Ab:8 Db:8 Eb:8 Eb:8 Ab:8 Ab:8 Ab:8 Ab:8 C7:8 C7:8 Fsus4:8 Fm:8 Dbm:8 E:8 '
      'Ab:8 Ab:8 Ab:8 Ab:8 Eb7:8 Ab:8 ')
PLAN = dict(
    name='STARS',
    comment=['星条旗よ永遠なれ: John Philip Sousa, 1896 (The Stars and Stripes Forever, march).',
             'Score: the Mutopia Project LilyPond of the John Church Company piano edition (public',
             'domain): its trio, in A flat, 2/2, with its pickup; played an octave up, a quarter 2',
             'steps, twice as the score plays it, the tune on the lower note of its octaves; the',
             'trio\'s closing rest carries the pickup of the next pass. Chords after its left hand.',
             'title: ♪ 星条旗よ永遠なれ',
             'Arranged for Plinkat: a bright brass lead with a reed twin, a horn line a third under,',
             'ringing off-beat chords, a bass on the beat, a street drum and cymbal; louder the second time.'],
    step=110, meter=(2, 4), beat=4,
    melody=M,
    chords='Eb:8 ' + CT + CT,
    sections=[(0, 0.9), (33, 1.0), (57, 1.04)],
    loop_from=2,
    waves=[42, 15, 63, 46, 26, None],
    lead_v=200, double_v=100, double_tune=1005, double_pan=9, lead_pan=5,
    harmony_v=130, harmony_range=(46, 62), harmony_pan=3,
    arp=[None, 0, None, 1], arp_step=1, arp_low=51, arp_opts=' pizzicato', arp_v=140, arp_pan=10,
    bass=[(0, 'r'), (1, '5')], bass_v=170, bass_range=(32, 44),
    drums=[
        (8, 'bass01', 27, 6, 160, 'X...x...', {}),
        (9, 'snare01', 28, 7, 115, '..x...x.', {32: '..x.x.xx', 64: '..x.x.xx'}, range(0, 1)),
        (10, 'hiclose', 30, 8, 95, 'x.o.x.o.', {}, range(0, 1)),
        (11, 'hiopen', 26, 3, 80, '........', {b: 'x.......' for b in range(33, 65, 4)}),
    ],
)
