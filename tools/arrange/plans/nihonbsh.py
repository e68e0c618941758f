# Melody from the score, an octave up (the score is in G, 2/4, its tune on B):
# お江戸日本橋 as Nagai and Obata printed it for shamisen in 西洋楽譜日本俗曲集
# (Osaka, 1895), typeset in LilyPond for the Mutopia Project ("O-Edo-Nihonbashi",
# public domain). A quarter is four steps; its twenty bars twice, as its repeat
# asks, with the ties over bars 6-7, 8-9 and 19-20 and the rests as written.
M = '''c5 b4 c5:1 b4:1 b3:1 b4:1 | c5 b4 c5:1 b4:1 b3:1 b4:1 | c5 b4 c5 b4 | c5 b4 c5 e5 |
c5 b4 e4 b4 | e5 c5 b4:4~4 | b4 b4 | f#4 a4 b4:4~2 | r b4:4 |
b4 a4 b4 b4 | e5 c5 b4:1 b4:1 c5:1 c5:1 | g4 g4 f#4:4 | g4 f#4 e4 e4 |
c4 b3 e4 e4 | f#4 f#4 r c5 | b4 g4 f#4 e4 | f#4 a4 b4:4 | c5 c5 b4:4 |
e5 c5 b4:4~6 | r |'''
C = ('Em:8 Em:8 Em:8 Am:8 Em:8 C:4 Em:4 Em:8 D:4 Em:4 Em:8 '
     'Em:8 Am:4 Em:4 Em:4 D:4 Em:8 C:4 Em:4 D:4 Am:4 Em:8 D:4 Em:4 Am:4 Em:4 '
     'Am:4 Em:4 Em:8 ')
PLAN = dict(
    name='NIHONBSH',
    comment=['お江戸日本橋: traditional (an Edo travellers\' song of the Tōkaidō road).',
             'Score: "O-Edo-Nihonbashi", from 西洋楽譜日本俗曲集 (A Collection of Japanese Popular',
             'Music), arranged for shamisen by Nagai Iwai and Obata Kenhachirō (Osaka: Miki Shoten,',
             '1895), typeset in LilyPond by the Mutopia Project (public domain), in G, 2/4, its tune',
             'on B; played an octave up, a quarter 4 steps, its twenty bars twice as its repeat asks',
             '(the shamisen\'s octave drops, the ties and the rests as written).',
             'title: ♪ お江戸日本橋',
             'Arranged for Plinkat: setting out from Nihonbashi at dawn; a bright nasal lead and a',
             'vowel twin, a plucked walking figure, a bass on the beat, taiko-like toms and clappers.'],
    step=140, meter=(2, 4), beat=4, l=2,
    melody=M + M,
    chords=C + C,
    sections=[(0, 0.92), (20, 1.0), (36, 0.96)],
    waves=[26, 71, 47, 36, 53, None],
    lead_v=200, double_v=105, double_tune=1005, double_pan=9, lead_pan=5,
    harmony_v=125, harmony_range=(40, 58), harmony_pan=3,
    arp=[0, 1, 2, 1], arp_step=2, arp_low=40, arp_opts=' pizzicato', arp_v=140, arp_pan=10,
    bass=[(0, 'r'), (1, '5')], bass_v=165, bass_range=(26, 38),
    drums=[
        (8, 'tom01', 21, 5, 160, 'X...x...', {19: 'X.x.X.XX', 39: 'XxX.X.X.'}),
        (9, 'per01', 29, 9, 120, '..x...x.', {}),
        (10, 'bass01', 25, 6, 145, 'X.......', {}, ()),
        (11, 'hiclose', 31, 3, 90, 'o.o.o.o.', {}, range(0, 4)),
    ],
)
