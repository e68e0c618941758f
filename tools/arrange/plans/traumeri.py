# Melody from the score, an octave up (F major, 4/4): Träumerei, no. 7 of
# Kinderszenen op. 15, the Mutopia Project LilyPond after Leichte Stücke (1900)
# (public domain). A sixteenth is a step; its quarter-note pickup in a bar of
# its own; its first eight bars twice, as its repeat asks, the upper voice as
# the tune (the top note of its chords; its grace note left out). The eighth
# before the repeat is the pickup of the next pass, so the loop runs from bar 2.
T = '''f4:8~2 e4:2 f4:2 a4:2 | c5:2 f5:2 f5:8 e5:2 d5:2 |
c5:2 f5:2 g4:2 a4:2 bb4:2 d5:2 f4:2 g4:2 | a4:2 c5:2 g4:8 c4:4 |
f4:8~2 e4:2 f4:2 a4:2 | c5:2 a5:2 a5:6 g5:2 f5:2 e5:2 |
f5:2 a5:2 d5:2 f5:2 e5:6 eb5:2 | d5:4 e5:4 c5:4 r:2 c4:2 |'''
M = 'r:12 c4:4 | ' + T + T
CT = 'F:16 F:4 Bb/F:12 F/C:4 C7:12 F:4 C:8 C7:4 F:16 F:4 A7:12 Dm:8 C7:8 G7:8 C7:8 '
PLAN = dict(
    name='TRAUMERI',
    comment=['トロイメライ: Robert Schumann, 1838 (Träumerei, no. 7 of Kinderszenen, op. 15).',
             'Score: Kinderscenen - Träumerei, the Mutopia Project LilyPond after Leichte Stücke',
             '(1900) (public domain), in F, 4/4, with its pickup; played an octave up, a sixteenth',
             'a step, its first eight bars twice as its repeat asks, the upper voice as the tune',
             '(its grace note left out). The chords follow its left hand.',
             'title: ♪ トロイメライ',
             'Arranged for Plinkat: a dream at dusk; a soft flute-like lead with an organ twin, a',
             'cello-like line under it, a ringing harp and a held pad; only a soft drum and hat.'],
    step=190, meter=(4, 4), beat=4,
    melody=M,
    chords='C7:16 ' + CT + CT,
    sections=[(0, 0.88), (10, 1.0), (16, 0.92)],
    loop_from=2,
    waves=[31, 37, 63, 31, 4, 55],
    lead_v=205, double_v=95, double_tune=1003, double_pan=8, lead_pan=5,
    harmony_v=120, harmony_range=(43, 60), harmony_pan=3,
    arp=[0, 1, 2, 3, 2, 1, 2, 1], arp_step=2, arp_low=46, arp_opts=' pizzicato', arp_v=145, arp_pan=10,
    bass=[(0, 'r'), (2, '5')], bass_v=160, bass_range=(29, 43), bass_legato=True,
    pad_v=100, pad_pan=2, pad_range=(52, 64),
    drums=[
        (8, 'bass01', 25, 6, 130, 'x.......o.......', {}, ()),
        (9, 'hiclose', 27, 9, 85, '....o.......o...', {}, range(0, 2)),
    ],
)
