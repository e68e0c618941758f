# Tunes for tools/arrange/arrange.py: melodies written out by ear from the
# public-domain tunes, chords and settings chosen here.
SONGS = {}

SONGS['frere_jacques'] = dict(
    tune='Frère Jacques', source='traditional',
    title='♪ フレール・ジャック',
    notes=['A round in three voices that never stops: each voice enters two bars after the',
           'last and wraps round the loop, over a drone bass and a small marching band.'],
    step=120, meter=(4, 4), beat=4, style='march', tonic=0, transpose=5,
    melody='''
      c3:4 d3:4 e3:4 c3:4 | c3:4 d3:4 e3:4 c3:4 | e3:4 f3:4 g3:8 | e3:4 f3:4 g3:8 |
      g3:2 a3:2 g3:2 f3:2 e3:4 c3:4 | g3:2 a3:2 g3:2 f3:2 e3:4 c3:4 | c3:4 g2:4 c3:8 | c3:4 g2:4 c3:8 |''',
    chords='C | C | C | C | C | C | C | C |',
    waves=dict(lead=31, harm=61, arp=63, bass=46, chorus=(31, 1090),
               canon=[(6, 4, 16, 9, 150), (7, 52, 32, 3, 140)]),
    levels=dict(lead=190, bass=176), gain=-40,
    pans=dict(lead=6, lead1=6, arp=10, chorus=4),
    arp_pizz=True,
    passes=[dict(dyn=-14, drums='light', harm=False, arp='stab'),
            dict(dyn=-4, lead=1, harm=False, arp='arp'),
            dict(dyn=4, harm=False, chorus=True, arp='arp')],
)

SONGS['greensl'] = dict(
    tune='Greensleeves', source='traditional',
    title='♪ グリーンスリーブス',
    notes=['A lute-like arpeggio in six-eight under a reedy voice; the second time round a',
           'flute takes the tune and the first voice answers a third below.'],
    step=105, meter=(6, 2), beat=6, style='lilt6', tonic=9, mode='minor', transpose=-2,
    intro_bars=1, intro_chords='Am', intro_melody='r:10 a3:2 |',
    melody='''
      c4:4 d4:2 e4:3 f4:1 e4:2 | d4:4 b3:2 g3:3 a3:1 b3:2 | c4:4 a3:2 a3:3 g#3:1 a3:2 | b3:4 g#3:2 e3:4 a3:2 |
      c4:4 d4:2 e4:3 f4:1 e4:2 | d4:4 b3:2 g3:3 a3:1 b3:2 | c4:3 b3:1 a3:2 g#3:3 f#3:1 g#3:2 | a3:10 r:2 |
      g4:6 g4:3 f#4:1 e4:2 | d4:4 b3:2 g3:3 a3:1 b3:2 | c4:4 a3:2 a3:3 g#3:1 a3:2 | b3:4 g#3:2 e3:6 |
      g4:6 g4:3 f#4:1 e4:2 | d4:4 b3:2 g3:3 a3:1 b3:2 | c4:3 b3:1 a3:2 g#3:3 f#3:1 g#3:2 | a3:10 a3:2 |''',
    chords='''Am | G | Am | E | Am | G | Am:6 E:6 | Am |
              C | G | Am | E | C | G | Am:6 E:6 | Am |''',
    waves=dict(lead=54, harm=30, arp=66, bass=47, pad=57),
    levels=dict(lead=200, harm=160, arp=128, pad=104),
    pans=dict(lead=5, lead1=7, harm=8, harm0=4, arp=3, pad=9),
    arp_pizz=True, harm_skip=1,
    passes=[dict(dyn=-8, drums='light', harm=False), dict(dyn=0, lead=1)],
)
