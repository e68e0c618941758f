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
               canon=[(6, 4, 2, 9, 150), (7, 52, 4, 3, 140)]),
    levels=dict(lead=190, bass=176), gain=-66,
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
           'flute takes the tune and the first voice answers a third below.',
           'Score: Greensleeves (hymn tune), the Mutopia Project LilyPond after the Cyber',
           'Hymnal (public domain), soprano in E minor, played in G minor.'],
    step=105, meter=(6, 2), beat=6, style='lilt6', tonic=9, mode='minor', transpose=-2,
    intro_bars=1, intro_chords='Am', intro_melody='r:10 a3:2 |',
    melody='''
      c4:4 d4:2 e4:3 f4:1 e4:2 | d4:4 b3:2 g3:3 a3:1 b3:2 | c4:4 a3:2 a3:3 g#3:1 a3:2 | b3:6 e3:4 a3:2 |
      c4:4 d4:2 e4:3 f4:1 e4:2 | d4:4 b3:2 g3:3 a3:1 b3:2 | c4:3 b3:1 a3:2 g#3:3 f#3:1 g#3:2 | a3:6 a3:4 r:2 |
      g4:6 g4:3 f#4:1 e4:2 | d4:4 b3:2 g3:3 a3:1 b3:2 | c4:4 a3:2 a3:3 g#3:1 a3:2 | b3:4 g#3:2 e3:4 r:2 |
      g4:6 g4:3 f4:1 e4:2 | d4:4 b3:2 g3:3 a3:1 b3:2 | c4:3 b3:1 a3:2 g#3:3 f#3:1 g#3:2 | a3:6 a3:4 a3:2 |''',
    chords='''Am | G | Am | E | Am | G | Am:6 E:6 | Am |
              C | G | Am | E | C | G | Am:6 E:6 | Am |''',
    waves=dict(lead=54, harm=30, arp=66, bass=47, pad=57),
    levels=dict(lead=225, harm=160, arp=128, pad=104, bass=150),
    pans=dict(lead=5, lead1=7, harm=8, harm0=4, arp=3, pad=9),
    arp_pizz=True, harm_skip=1,
    passes=[dict(dyn=-8, drums='light', harm=False), dict(dyn=0, lead=1)],
)

SONGS['scarboro'] = dict(
    tune='Scarborough Fair', source='traditional',
    title='♪ スカボロー・フェア',
    notes=['A slow waltz in the dorian mode: a harp of glassy plucks, a breathy voice',
           'on the tune, and a flute an octave up answering it the second time.'],
    step=150, meter=(3, 4), beat=4, style='waltz', tonic=2, mode='dorian', transpose=2,
    intro_bars=1, intro_chords='Dm',
    melody='''
      d3:8 d3:4 | a3:8 a3:4 | e3:6 f3:2 e3:4 | d3:8 a3:4 |
      c4:8 d4:4 | c4:4 a3:4 b3:4 | g3:4 a3:8 | a3:8 d4:4 |
      d4:8 d4:4 | c4:8 a3:4 | a3:4 g3:4 f3:4 | e3:4 c3:4 d3:4 |
      a3:8 g3:4 | f3:4 e3:4 d3:4 | c3:4 d3:8 | ~12 |''',
    chords='''Dm | Dm | C | Dm | Am | G | Am | Dm |
              Dm | Am | F | C | Am:8 G:4 | Dm | C:4 Dm:8 | Dm |''',
    waves=dict(lead=56, harm=30, arp=67, bass=5, pad=58, octave=31),
    levels=dict(lead=228, harm=150, arp=136, bass=160, pad=110, octave=156),
    pans=dict(lead=6, lead1=6, harm=8, harm0=4, arp=4, pad=8, octave=8),
    arp_pizz=True, bass_low=26, bass_detached=False,
    pattern=dict(stab=[(o, 2, [0, 1, 2, 3, 2, 1][o // 2]) for o in range(0, 12, 2)]),
    passes=[dict(dyn=-10, drums='light', harm=False, arp='stab'),
            dict(dyn=-2, lead=0, octave=True, harm=True, arp='stab')],
    phrase_bars=8,
)

SONGS['amazing'] = dict(
    tune='Amazing Grace', source='traditional',
    title='♪ アメイジング・グレイス',
    notes=['A hymn on pipes: a nasal chanter on the tune over a held drone and an organ',
           'arpeggio; the second verse rises an octave and the harmony joins in.',
           'Score: New Britain (Virginia Harmony, 1831), the Mutopia Project LilyPond after the',
           'Cyber Hymnal (public domain), soprano in G, played in F; "me" is held into the',
           'fifth beat before "I once" as hymnals print it.'],
    step=165, meter=(3, 4), beat=4, style='ballad', tonic=7, transpose=-2,
    intro_bars=1, intro_chords='G', intro_melody='r:8 d3:4 |',
    melody='''
      g3:8 b3:2 g3:2 | b3:8 a3:4 | g3:8 e3:4 | d3:8 d3:4 |
      g3:8 b3:2 g3:2 | b3:8 a3:4 | d4:20 b3:4 |
      d4:6 b3:2 d4:2 b3:2 | g3:8 d3:4 | e3:6 g3:2 g3:2 e3:2 | d3:8 d3:4 |
      g3:8 b3:2 g3:2 | b3:8 a3:4 | g3:20 d3:4 |''',
    chords='''G | G7:8 Am7:4 | C | G | G | Em:8 D:4 | D | D7 |
              G | G | C | G | G | G:8 D7:4 | G | G |''',
    waves=dict(lead=24, harm=2, arp=3, bass=46, pad=1),
    levels=dict(lead=192, harm=150, arp=124, bass=160, pad=130), gain=-46,
    pans=dict(lead=6, lead1=6, harm=8, harm0=4, arp=4, pad=8),
    bass_low=31, articulation='legato',
    # the bass moves with the chord on the third beat, where the cadences change it
    pattern=dict(bass=[(0, 8, 0), (8, 4, 0)]),
    passes=[dict(dyn=-12, drums='light', harm=False), dict(dyn=-2, oct=12, harm=True)],
    phrase_bars=8,
)

SONGS['saints'] = dict(
    tune='When the Saints Go Marching In', source='traditional',
    title='♪ 聖者の行進',
    notes=['A street-band march: a clarinet leads, then a brassy voice takes over with',
           'the clarinet under it; tuba bass on one and three, banjo stabs between.'],
    step=110, meter=(4, 4), beat=4, style='march', tonic=0, transpose=-2,
    melody='''
      r:4 c3:4 e3:4 f3:4 | g3:16 | r:4 c3:4 e3:4 f3:4 | g3:16 |
      r:4 c3:4 e3:4 f3:4 | g3:8 e3:8 | c3:8 e3:8 | d3:16 |
      r:4 e3:4 e3:4 d3:4 | c3:12 c3:4 | e3:8 g3:4 g3:4 | f3:16 |
      r:4 c3:4 e3:4 f3:4 | g3:8 e3:8 | c3:8 d3:8 | c3:16 |''',
    chords='''C | C | C | C | C | C | C | G |
              C | C7 | C | F | C | C:8 A7:8 | Dm:8 G7:8 | C |''',
    waves=dict(lead=13, harm=41, arp=62, bass=44, stab2=61),
    levels=dict(lead=196, harm=146, stab=120, bass=180),
    pans=dict(lead=6, lead1=6, harm=8, harm0=4, arp=3, stab2=9),
    arp_pizz=True, stab2_pizz=True, harm_skip=2, triads=True,
    passes=[dict(dyn=-8, drums='light', arp='stab'), dict(dyn=2, lead=1, arp='stab')],
)

SONGS['susanna'] = dict(
    tune='Oh! Susanna', source='Stephen Foster, 1848',
    title='♪ おお スザンナ',
    notes=['A banjo song: plucked rolls under a bright reed tune, a fiddle-like voice',
           'a third below, and the tune an octave up on a whistle in the last chorus.'],
    step=95, meter=(4, 4), beat=4, style='march', tonic=0, transpose=2,
    intro_bars=1, intro_chords='C:8 G:8', intro_melody='r:12 c3:2 d3:2 |',
    melody='''
      e3:4 g3:4 g3:6 a3:2 | g3:4 e3:4 c3:6 d3:2 | e3:4 e3:4 d3:4 c3:4 | d3:12 c3:2 d3:2 |
      e3:4 g3:4 g3:6 a3:2 | g3:4 e3:4 c3:6 d3:2 | e3:4 e3:4 d3:4 d3:4 | c3:12 r:4 |
      f3:8 f3:8 | a3:4 a3:8 a3:4 | g3:4 g3:4 e3:4 c3:4 | d3:12 c3:2 d3:2 |
      e3:4 g3:4 g3:6 a3:2 | g3:4 e3:4 c3:6 d3:2 | e3:4 e3:4 d3:4 d3:4 | c3:12 c3:2 d3:2 |''',
    chords='''C | C | C:8 G:8 | G | C | C | C:8 G7:8 | C |
              F | F | C | G | C | C | C:8 G7:8 | C |''',
    waves=dict(lead=26, harm=43, arp=64, bass=12, octave=30),
    levels=dict(lead=194, harm=144, arp=128, bass=184, octave=138),
    pans=dict(lead=6, lead1=6, harm=8, harm0=4, arp=4, octave=8),
    arp_pizz=True, harm_skip=2,
    passes=[dict(dyn=-8, drums='light', harm=False, arp='arp'), dict(dyn=2, arp='arp', octave=True)],
)

SONGS['camptown'] = dict(
    tune='Camptown Races', source='Stephen Foster, 1850',
    title='♪ 草競馬',
    notes=['A galloping race in four laps: the tune passes from a reed to a whistle, the',
           'banjo rolls, and the last lap runs an octave up with everyone in.'],
    step=80, meter=(4, 4), beat=4, style='march', tonic=0, transpose=2,
    intro_bars=1, intro_chords='G7',
    melody='''
      g3:2 g3:2 e3:2 g3:2 a3:2 g3:2 e3:4 | e3:2 d3:6 e3:2 d3:6 |
      g3:2 g3:2 e3:2 g3:2 a3:2 g3:2 e3:4 | d3:4 e3:2 d3:2 c3:8 |
      c3:3 c3:1 e3:2 g3:2 c4:8 | a3:3 a3:1 c4:2 a3:2 g3:8 |
      g3:2 g3:2 e3:2 g3:2 a3:2 g3:2 e3:4 | d3:4 e3:2 d3:2 c3:8 |''',
    chords='''C | C:8 G7:8 | C | G7:8 C:8 | C | F:8 C:8 | C | G7:8 C:8 |''',
    waves=dict(lead=22, harm=10, arp=63, bass=45, octave=0),
    levels=dict(lead=194, harm=146, arp=126, bass=182, octave=150), gain=-58,
    pans=dict(lead=6, lead1=6, harm=8, harm0=4, arp=3, octave=8),
    arp_pizz=True, harm_skip=1,
    passes=[dict(dyn=-10, drums='light', harm=False), dict(dyn=-4, lead=1),
            dict(dyn=0, arp='stab'), dict(dyn=4, lead=1, oct=12, octave='down')],
)

SONGS['londondr'] = dict(
    tune='Londonderry Air', source='traditional',
    title='♪ ロンドンデリーの歌',
    notes=['A slow air: a flute and its slightly detuned twin sing the tune over harp',
           'arpeggios and a soft choir; it swells into the high phrase and settles again.'],
    step=175, meter=(4, 4), beat=4, style='ballad', tonic=0, transpose=3,
    intro_bars=1, intro_chords='G7', intro_melody='r:10 g3:2 a3:2 b3:2 |',
    melody='''
      c4:6 b3:2 c4:2 e4:2 d4:2 c4:2 | a3:4 g3:8 e3:2 g3:2 | a3:6 g3:2 e3:2 c3:2 e3:2 d3:2 | d3:10 g3:2 a3:2 b3:2 |
      c4:6 b3:2 c4:2 e4:2 d4:2 c4:2 | a3:4 g3:8 e3:2 g3:2 | a3:6 c4:2 d4:2 e4:2 d4:2 c4:2 | c4:12 r:2 g3:2 |
      e4:6 e4:2 d4:4 c4:4 | d4:4 c4:2 a3:2 g3:8 | g3:2 f4:4 f4:2 e4:4 d4:4 | e4:4 d4:4 c4:4 c4:2 d4:2 |
      e4:2 g4:8 e4:2 d4:2 c4:2 | a3:4 g3:8 c4:2 e4:2 | d4:6 c4:2 a3:2 c4:4 d4:2 | c4:10 g3:2 a3:2 b3:2 |''',
    chords='''C | F:4 C:12 | F:8 C:8 | G | C | F:4 C:12 | F:8 G:8 | C |
              C | F:8 C:8 | Dm:8 C:4 G:4 | Am:8 G:8 | C | F:4 C:12 | G:8 F:4 G7:4 | C |''',
    waves=dict(lead=31, harm=7, arp=60, bass=47, pad=57, chorus=(30, 1110)),
    levels=dict(lead=206, harm=154, arp=126, bass=150, pad=122, chorus=164),
    pans=dict(lead=7, harm=9, arp=4, pad=8, chorus=5),
    arp_pizz=True, articulation='legato', bass_detached=False, bass_low=31,
    passes=[dict(harm=True, chorus=True)],
    dyn_curve=[(0, -14), (4, -10), (8, -4), (12, 2), (14, -4), (15, -10)],
    phrase_bars=8,
)

# Old draft: TURKEY now plays its tune as its score has it (content/songs/turkey.zvs), not as written here.
SONGS['turkey'] = dict(
    tune='Turkey in the Straw', source='traditional',
    title='♪ 藁の中の七面鳥',
    notes=['A barn dance in two-four: a scratchy fiddle on the tune, a reed fiddle a third',
           'under it, banjo plucks on the off-beats and a boom-chick bass.'],
    step=90, meter=(2, 4), beat=2, style='march', tonic=7,
    intro_bars=1, intro_chords='D7', intro_melody='r:4 d4:2 c4:2 |',
    melody='''
      b3:2 a3:2 g3:2 a3:2 | b3:2 g3:2 d3:4 | g3:2 a3:2 b3:2 c4:2 | d4:4 d4:4 |
      e4:2 d4:2 e4:2 f#4:2 | g4:2 d4:2 b3:2 a3:2 | g3:2 a3:2 b3:2 a3:2 | g3:4 d4:2 c4:2 |
      b3:2 a3:2 g3:2 a3:2 | b3:2 g3:2 d3:4 | g3:2 a3:2 b3:2 c4:2 | d4:4 d4:4 |
      e4:2 d4:2 e4:2 g4:2 | f#4:2 e4:2 d4:2 c4:2 | b3:2 g3:2 a3:2 f#3:2 | g3:4 r:2 d4:2 |
      d4:2 g4:4 g4:2 | g4:2 e4:2 d4:2 b3:2 | d4:2 g4:4 g4:2 | g4:2 e4:2 d4:4 |
      e4:2 d4:2 e4:2 g4:2 | f#4:2 e4:2 d4:2 c4:2 | b3:2 g3:2 a3:2 f#3:2 | g3:4 d4:2 c4:2 |''',
    chords='''G | G | G | D | C | G | D | G | G | G | G | D | C | D | G:4 D:4 | G |
              G | C:4 G:4 | G | C:4 G:4 | C | D | G:4 D:4 | G |''',
    waves=dict(lead=37, harm=11, arp=65, bass=44, stab2=63),
    levels=dict(lead=210, harm=140, stab=118, bass=182),
    pans=dict(lead=6, lead1=6, harm=8, harm0=4, arp=3, stab2=9),
    arp_pizz=True, stab2_pizz=True, triads=True, articulation='staccato',
    kick_gain=-36,
    passes=[dict(dyn=-6, arp='stab', harm=False), dict(dyn=2, lead=1, arp='stab')],
    phrase_bars=8,
)

# Old draft: RADETZKY now plays its tune as its score has it (content/songs/radetzky.zvs), not as written here.
SONGS['radetzky'] = dict(
    tune='Radetzky March', source='Johann Strauss I, 1848',
    title='♪ ラデツキー行進曲',
    notes=['A brass-band march for clapping along: a piccolo-like voice first, then the',
           'brass with the piccolo above, tuba on the beat and a snare that builds.'],
    step=100, meter=(2, 4), beat=2, style='march', tonic=2,
    melody='''
      f#4:2 f#4:1 f#4:1 f#4:2 f#4:2 | f#4:2 e4:1 f#4:1 g4:4 | a4:2 a4:1 a4:1 a4:2 a4:2 | a4:2 g4:1 f#4:1 e4:4 |
      e4:2 e4:1 e4:1 e4:2 e4:2 | e4:2 d4:1 e4:1 f#4:4 | g4:2 f#4:2 e4:2 c#4:2 | d4:4 a3:4 |
      f#4:2 f#4:1 f#4:1 f#4:2 f#4:2 | f#4:2 e4:1 f#4:1 g4:4 | a4:2 a4:1 a4:1 a4:2 a4:2 | b4:2 a4:1 g4:1 f#4:4 |
      e4:2 e4:1 e4:1 e4:2 e4:2 | e4:2 d4:1 e4:1 f#4:2 a4:2 | g4:2 e4:2 c#4:2 e4:2 | d4:6 r:2 |''',
    chords='''D | D | D | A7 | A7 | A7:4 D:4 | G:4 A7:4 | D |
              D | D | D | G:4 D:4 | A7 | A7:4 D:4 | G:4 A7:4 | D |''',
    waves=dict(lead=28, harm=39, arp=20, bass=48, octave=39),
    levels=dict(lead=186, harm=150, stab=112, bass=184, octave=130),
    pans=dict(lead=6, lead1=6, harm=8, harm0=4, arp=4, octave=8),
    articulation='staccato', triads=True, harm_skip=1, transpose=-12,
    kick_gain=-36, gain=-48,
    # Later passes: the tune stays up on the piccolo (track 0) and the brass
    # plays it an octave below on track 6.
    passes=[dict(dyn=-10, arp='stab', drums='light', oct=12), dict(dyn=-2, oct=12, arp='stab', octave='down'),
            dict(dyn=4, oct=12, arp='stab', octave='down')],
    phrase_bars=8,
    # A parade march: bass drum on both beats, the snare's off-beats with a
    # sixteenth pick-up, hats in eighths; the fill is a snare roll into the tom.
    drums=dict(
        kit={8: ('bass01', 27, 6, 0), 9: ('snare01', 29, 7, 0), 10: ('hiclose', 31, 9, 0),
             11: ('tom01', 25, 4, 0)},
        accent=(11, 150),
        full=[(8, 0, 200), (8, 4, 184), (9, 2, 158), (9, 6, 158), (9, 7, 120),
              (10, 0, 118), (10, 2, 100), (10, 4, 112), (10, 6, 100)],
        light=[(8, 0, 178), (10, 2, 96), (10, 6, 96), (9, 6, 120)],
        full_fill=[(8, 0, 200), (9, 2, 150), (9, 4, 140), (9, 5, 146), (9, 6, 152), (9, 7, 158),
                   (11, 6, 160)],
    ),
)

# Old draft: CANCAN now plays its tune as its score has it (content/songs/cancan.zvs), not as written here.
SONGS['cancan'] = dict(
    tune='Galop infernal', source='Jacques Offenbach, 1858',
    title='♪ 天国と地獄',
    notes=['The can-can at full tilt in G: a reedy voice, then a bright one, kicks up',
           'its heels over oom-pah stabs; each lap adds a line and the last one shouts.'],
    step=75, meter=(2, 4), beat=2, style='march', tonic=0, transpose=7,
    melody='''
      c3:8 | d3:2 f3:2 e3:2 d3:2 | g3:4 g3:4 | g3:2 a3:2 e3:2 f3:2 |
      d3:4 d3:4 | d3:2 f3:2 e3:2 d3:2 | c3:2 c4:2 b3:2 a3:2 | g3:2 f3:2 e3:2 d3:2 |
      c3:8 | d3:2 f3:2 e3:2 d3:2 | g3:4 g3:4 | g3:2 a3:2 e3:2 f3:2 |
      d3:4 d3:4 | d3:2 f3:2 e3:2 d3:2 | c3:2 g3:2 d3:2 e3:2 | c3:4 r:4 |''',
    chords='''C | G7 | G7 | C | G7 | G7 | C | G7 | C | G7 | G7 | C | G7 | G7 | C:4 G7:4 | C |''',
    waves=dict(lead=25, harm=14, arp=62, bass=45, octave=71, stab2=61),
    levels=dict(lead=204, harm=144, stab=118, bass=180, octave=132),
    pans=dict(lead=6, lead1=6, harm=8, harm0=4, arp=3, stab2=9, octave=8),
    articulation='staccato', arp_pizz=True, stab2_pizz=True, triads=True, harm_skip=1,
    kick_gain=-36,
    gain=-42,
    passes=[dict(dyn=-12, arp='stab', harm=False, drums='light'), dict(dyn=-6, lead=1, arp='stab'),
            dict(dyn=0, arp='stab', octave=True), dict(dyn=6, lead=1, arp='stab', octave=True)],
    phrase_bars=8,
    # A galop: kick on the beats, a snare backbeat on the eighths between and a
    # tom answering on the last sixteenth, hats on every sixteenth.
    drums=dict(
        kit={8: ('bass01', 28, 6, 0), 9: ('snare01', 27, 7, 0), 10: ('hiclose', 33, 9, 0),
             11: ('tom01', 27, 4, 0)},
        accent=(11, 150),
        full=[(8, 0, 200), (8, 4, 186), (9, 2, 160), (9, 6, 160), (11, 3, 128), (11, 7, 134)] +
             [(10, o, 108 if o % 2 else 96) for o in range(8)],
        light=[(8, 0, 180), (8, 4, 166), (10, 2, 100), (10, 6, 100)],
        full_fill=[(8, 0, 200), (9, 2, 160), (9, 4, 150), (9, 5, 150), (9, 6, 156), (9, 7, 164),
                   (11, 7, 150)],
    ),
)

SONGS['mountain'] = dict(
    tune='In the Hall of the Mountain King', source='Edvard Grieg, 1875',
    title='♪ 山の魔王の宮殿にて',
    notes=['Creeping in B minor: a low reed tiptoes over plucked chords, climbs an',
           'octave as the drums and everything else pile in.',
           'Score: Peer Gynt suite no. 1, op. 46 no. 4, the composer\'s piano version (The',
           'University Society, 1918), the Mutopia Project LilyPond (public domain): each',
           'phrase twice as written, the second half an octave up in place of the Più vivo.'],
    step=90, meter=(4, 4), beat=4, style='march', tonic=11, mode='minor',
    melody='''
      b2:2 c#3:2 d3:2 e3:2 f#3:2 d3:2 f#3:4 | f3:2 c#3:2 f3:4 e3:2 c3:2 e3:4 | b2:2 c#3:2 d3:2 e3:2 f#3:2 d3:2 f#3:2 b3:2 | a3:2 f#3:2 d3:2 f#3:2 a3:8 |
      b2:2 c#3:2 d3:2 e3:2 f#3:2 d3:2 f#3:4 | f3:2 c#3:2 f3:4 e3:2 c3:2 e3:4 | b2:2 c#3:2 d3:2 e3:2 f#3:2 d3:2 f#3:2 b3:2 | a3:2 f#3:2 d3:2 f#3:2 a3:8 |
      f#3:2 g#3:2 a#3:2 b3:2 c#4:2 a#3:2 c#4:4 | d4:2 a#3:2 d4:4 c#4:2 a#3:2 c#4:4 | f#3:2 g#3:2 a#3:2 b3:2 c#4:2 a#3:2 c#4:4 | d4:2 a#3:2 d4:4 c#4:8 |
      f#3:2 g#3:2 a#3:2 b3:2 c#4:2 a#3:2 c#4:4 | d4:2 a#3:2 d4:4 c#4:2 a#3:2 c#4:4 | f#3:2 g#3:2 a#3:2 b3:2 c#4:2 a#3:2 c#4:4 | d4:2 a#3:2 d4:4 c#4:8 |
      b3:2 c#4:2 d4:2 e4:2 f#4:2 d4:2 f#4:4 | f4:2 c#4:2 f4:4 e4:2 c4:2 e4:4 | b3:2 c#4:2 d4:2 e4:2 f#4:2 d4:2 f#4:2 b4:2 | a4:2 f#4:2 d4:2 f#4:2 a4:8 |
      b3:2 c#4:2 d4:2 e4:2 f#4:2 d4:2 f#4:4 | f4:2 c#4:2 f4:4 e4:2 c4:2 e4:4 | b3:2 c#4:2 d4:2 e4:2 f#4:2 d4:2 f#4:2 b4:2 | a4:2 f#4:2 d4:2 f#4:2 a4:8 |
      f#4:2 g#4:2 a#4:2 b4:2 c#5:2 a#4:2 c#5:4 | d5:2 a#4:2 d5:4 c#5:2 a#4:2 c#5:4 | f#4:2 g#4:2 a#4:2 b4:2 c#5:2 a#4:2 c#5:4 | d5:2 a#4:2 d5:4 c#5:8 |
      f#4:2 g#4:2 a#4:2 b4:2 c#5:2 a#4:2 c#5:4 | d5:2 a#4:2 d5:4 c#5:2 a#4:2 c#5:4 | f#4:2 g#4:2 a#4:2 b4:2 c#5:2 a#4:2 c#5:4 | d5:2 a#4:2 d5:4 c#5:8 |''',
    chords='''Bm | F#:8 C:8 | Bm | D | Bm | F#:8 C:8 | Bm | D |
              F# | F# | F# | F# | F# | F# | F# | F# |
              Bm | F#:8 C:8 | Bm | D | Bm | F#:8 C:8 | Bm | D |
              F# | F# | F# | F# | F# | F# | F# | F#''',
    waves=dict(lead=17, harm=50, arp=62, bass=47, octave=33),
    levels=dict(lead=200, harm=146, stab=120, bass=186, octave=136),
    pans=dict(lead=6, harm=8, arp=4, octave=8),
    arp_pizz=True, articulation='staccato', triads=True,
    passes=[dict(arp='stab', octave='down')],
    dyn_curve=[(0, -24), (8, -14), (16, -4), (20, 6)],
    drum_curve=[(0, 'light'), (16, 'full')],
    phrase_bars=8,
    # The trolls' tread: a low tom on every beat, the kick on one and three and a
    # snare on four; the fill doubles the tom into sixteenths.
    drums=dict(
        kit={8: ('bass01', 26, 6, 0), 9: ('snare01', 26, 7, 0), 10: ('hiclose', 29, 9, 0),
             11: ('tom01', 21, 4, 0)},
        accent=(9, 150),
        full=[(8, 0, 196), (8, 8, 180), (9, 12, 150), (11, 0, 146), (11, 4, 138), (11, 8, 146),
              (11, 12, 138)] + [(10, o, 104 if o % 4 == 0 else 90) for o in range(2, 16, 4)],
        light=[(8, 0, 176), (11, 4, 126), (11, 12, 126)],
        full_fill=[(8, 0, 196), (8, 8, 180), (11, 0, 146), (11, 4, 138)] +
                  [(11, o, 130 + 3 * (o - 8)) for o in range(8, 16)],
    ),
)

# Old draft: MORNING now plays its tune as its score has it (content/songs/morning.zvs), not as written here.
SONGS['morning'] = dict(
    tune='Morning Mood', source='Edvard Grieg, 1875',
    title='♪ 朝（ペール・ギュント）',
    notes=['Sunrise in six-eight: a flute calls, an oboe answers, the whole band takes',
           'the call up a third and brings it home; soft organ waves and a gentle pulse.'],
    step=110, meter=(6, 2), beat=6, style='lilt6', tonic=4,
    melody='''
      g#4:2 f#4:2 e4:2 d#4:2 e4:2 f#4:2 | g#4:2 f#4:2 e4:2 d#4:2 e4:2 f#4:2 |
      g#4:2 f#4:2 g#4:2 b4:2 g#4:2 b4:2 | c#5:2 g#4:2 c#5:2 b4:2 g#4:2 f#4:2 |
      e4:10 r:2 | g#4:2 f#4:2 e4:2 d#4:2 e4:2 f#4:2 |
      g#4:2 f#4:2 g#4:2 b4:2 c#5:2 d#5:2 | e5:10 r:2 |''',
    chords='E | E | E | A:6 B:6 | E | E | E:6 B:6 | E |',
    waves=dict(lead=30, harm=53, arp=9, bass=47, pad=58, octave=0),
    levels=dict(lead=200, harm=160, arp=118, bass=150, pad=118, octave=130),
    pans=dict(lead=6, lead1=7, harm=8, harm0=4, arp=3, pad=9, octave=5),
    articulation='legato', transpose=-12,
    passes=[dict(dyn=-14, harm=False, drums='light', oct=12), dict(dyn=-8, lead=1, harm=False, drums='light'),
            dict(dyn=-2, trans=3, oct=12), dict(dyn=4, oct=12, octave='down')],
)

SONGS['entertnr'] = dict(
    tune='The Entertainer', source='Scott Joplin, 1902',
    title='♪ ジ・エンターテイナー',
    notes=['A rag on a honky-tonk upright: two slightly mistuned voices on the tune,',
           'an oom-pah left hand of bass and plucked chords, brushed hats.',
           'Score: The Entertainer (1902 edition), the Mutopia Project LilyPond',
           '(public domain), first strain: the lower octave of its doubled tune.'],
    step=140, meter=(2, 4), beat=2, style='march', tonic=0,
    intro_bars=1, intro_chords='G7', intro_melody='r:6 d4:1 d#4:1 |',
    melody='''
      e4:1 c5:2 e4:1 c5:2 e4:1 c5:1 | ~5 c5:1 d5:1 d#5:1 | e5:1 c5:1 d5:1 e5:2 b4:1 d5:2 | c5:6 d4:1 d#4:1 |
      e4:1 c5:2 e4:1 c5:2 e4:1 c5:1 | ~6 a4:1 g4:1 | f#4:1 a4:1 c5:1 e5:2 d5:1 c5:1 a4:1 | d5:6 d4:1 d#4:1 |
      e4:1 c5:2 e4:1 c5:2 e4:1 c5:1 | ~5 c5:1 d5:1 d#5:1 | e5:1 c5:1 d5:1 e5:2 b4:1 d5:2 | c5:6 c5:1 d5:1 |
      e5:1 c5:1 d5:1 e5:2 c5:1 d5:1 c5:1 | e5:1 c5:1 d5:1 e5:2 c5:1 d5:1 c5:1 | e5:1 c5:1 d5:1 e5:2 b4:1 d5:2 | c5:6 d4:1 d#4:1 |''',
    chords='''C | F:4 C:4 | C:4 G7:4 | C | C | F:4 D7:4 | D7 | G7 |
              C | F:4 C:4 | C:4 G7:4 | C | C:4 C7:4 | F:4 Fm:4 | C:4 G7:4 | C |''',
    waves=dict(lead=4, harm=6, arp=61, bass=45, chorus=(4, 1120)),
    levels=dict(lead=190, harm=136, stab=116, bass=180, chorus=156), gain=-56,
    pans=dict(lead=7, lead1=6, harm=8, harm0=4, arp=4, chorus=5),
    arp_pizz=True, triads=True, transpose=-12, harm_skip=1,
    kick_gain=-36,
    passes=[dict(dyn=-8, arp='stab', chorus=True, harm=False, drums='light'),
            dict(dyn=0, arp='stab', chorus=True)],
    phrase_bars=4,
    # A rag two-step: boom on one, chick on two, hats on the eighths with the
    # wood block's syncopation on the sixteenth before each beat.
    drums=dict(
        kit={8: ('bass01', 27, 6, 0), 9: ('snare01', 25, 7, 0), 10: ('hiclose', 30, 9, 0),
             11: ('per01', 28, 4, 0)},
        full=[(8, 0, 196), (9, 4, 150), (10, 0, 108), (10, 2, 96), (10, 4, 108), (10, 6, 96),
              (11, 3, 100), (11, 7, 94)],
        light=[(8, 0, 176), (10, 2, 92), (10, 4, 100), (10, 6, 92)],
        full_fill=[(8, 0, 196), (9, 4, 150), (9, 6, 140), (9, 7, 146), (10, 0, 108), (10, 2, 96),
                   (11, 3, 104)],
    ),
)

SONGS['turkish'] = dict(
    tune='Rondo alla Turca', source='Wolfgang Amadeus Mozart, 1783',
    title='♪ トルコ行進曲',
    notes=['A janissary band in A minor: a bright keyboard voice on the running tune,',
           'stabs on the off-beats, the shaker and snare of a marching band, three times.',
           'Score: Sonata K. 331, Rondo alla Turca, the Mutopia Project LilyPond (public',
           'domain): the first section with its second ending; the trill before the last',
           'note is played as a plain quarter, and E minor stands where Mozart keeps it.'],
    step=105, meter=(2, 4), beat=2, style='march', tonic=9, mode='minor',
    intro_bars=1, intro_chords='E', intro_melody='r:4 b3:1 a3:1 g#3:1 a3:1 |',
    melody='''
      c4:2 r:2 d4:1 c4:1 b3:1 c4:1 | e4:2 r:2 f4:1 e4:1 d#4:1 e4:1 | b4:1 a4:1 g#4:1 a4:1 b4:1 a4:1 g#4:1 a4:1 | c5:4 a4:2 c5:2 |
      b4:2 a4:2 g4:2 a4:2 | b4:2 a4:2 g4:2 a4:2 | b4:2 a4:2 g4:2 f#4:2 | e4:4 b3:1 a3:1 g#3:1 a3:1 |
      c4:2 r:2 d4:1 c4:1 b3:1 c4:1 | e4:2 r:2 f4:1 e4:1 d#4:1 e4:1 | b4:1 a4:1 g#4:1 a4:1 b4:1 a4:1 g#4:1 a4:1 | c5:2 r:2 a4:2 b4:2 |
      c5:2 b4:2 a4:2 g#4:2 | a4:2 e4:2 f4:2 d4:2 | c4:4 b3:4 | a3:4 b3:1 a3:1 g#3:1 a3:1 |''',
    chords='''Am | Am | E:4 Am:4 | Am | Em | Em | Em:4 B7:4 | E |
              Am | Am | E:4 Am:4 | F | Am:4 E7:4 | Am:4 E7:4 | Am:4 E:4 | Am |''',
    waves=dict(lead=9, harm=33, arp=70, bass=46, octave=64),
    levels=dict(lead=206, harm=140, stab=116, bass=180, octave=126),
    pans=dict(lead=6, lead1=6, harm=8, harm0=4, arp=4, octave=8),
    arp_pizz=True, triads=True, harm_skip=1, kick_gain=-30, gain=-60,
    passes=[dict(dyn=-10, arp='stab', harm=False, drums='light'), dict(dyn=-4, lead=1, arp='stab'),
            dict(dyn=2, arp='stab', octave=True)],
    phrase_bars=8,
    # A janissary band: the big drum (a low tom) on one, a lighter stroke on two,
    # cymbal-like open hats on the off-beats and a shaker on the sixteenths.
    drums=dict(
        kit={8: ('bass01', 26, 6, 0), 9: ('snare01', 28, 7, 0), 10: ('hiopen', 30, 9, 0),
             11: ('tom01', 20, 4, 0), 12: ('per01', 32, 3, 0)},
        accent=(11, 160),
        full=[(8, 0, 200), (11, 0, 150), (11, 4, 130), (10, 2, 110), (10, 6, 110),
              (12, 1, 92), (12, 3, 88), (12, 5, 92), (12, 7, 88)],
        light=[(8, 0, 180), (11, 4, 120), (12, 2, 90), (12, 6, 90)],
        full_fill=[(8, 0, 200), (11, 0, 150), (9, 4, 140), (9, 5, 146), (9, 6, 152), (9, 7, 158),
                   (10, 2, 110)],
    ),
)

SONGS['nachtmsk'] = dict(
    tune='Eine kleine Nachtmusik, first movement', source='Wolfgang Amadeus Mozart, 1787',
    title='♪ アイネ・クライネ・ナハト',
    notes=['A string serenade in G: the rocket theme on a bowed voice with a slightly',
           'detuned desk partner, broken chords in the violas, a light pulse below.',
           'Score: Eine kleine Nachtmusik K. 525, first movement, violin 1, the Mutopia',
           'Project LilyPond (public domain), bars 1-8, an octave down; the trills as',
           'their written notes.'],
    step=110, meter=(4, 4), beat=4, style='alberti', tonic=7,
    melody='''
      g3:4 r:2 d3:2 g3:4 r:2 d3:2 | g3:2 d3:2 g3:2 b3:2 d4:4 r:4 |
      c4:4 r:2 a3:2 c4:4 r:2 a3:2 | c4:2 a3:2 f#3:2 a3:2 d3:4 r:4 |
      g3:2 r:2 g3:6 b3:2 a3:2 g3:2 | g3:2 f#3:2 f#3:6 a3:2 c4:2 f#3:2 |
      a3:2 g3:2 g3:6 b3:2 a3:2 g3:2 | g3:2 f#3:2 f#3:6 a3:2 c4:2 f#3:2 |''',
    chords='''G | G | D7 | D7 | G | D7 | G | D7 |''',
    waves=dict(lead=43, harm=47, arp=72, bass=44, chorus=(42, 1085), pad=8),
    levels=dict(lead=210, harm=144, arp=118, bass=150, chorus=156, pad=104),
    pans=dict(lead=5, lead1=7, harm=8, harm0=4, arp=3, chorus=7, pad=9),
    arp_pizz=True, articulation='normal',
    passes=[dict(dyn=-8, drums='light', harm=False), dict(dyn=-2, lead=1),
            dict(dyn=4, chorus=True)],
)

SONGS['santaluc'] = dict(
    tune='Santa Lucia', source='Teodoro Cottrau, 1849',
    title='♪ サンタ・ルチア',
    notes=['A barcarolle in B flat that rocks like a boat: an accordion with its musette',
           'twin on the tune, a mandolin plucking the waltz, a low voice a third below.'],
    step=140, meter=(3, 4), beat=4, style='waltz', tonic=0, transpose=-2,
    melody='''
      g3:6 g3:2 c4:4 | c4:6 b3:2 b3:4 | a3:6 a3:2 d4:4 | c4:12 |
      f3:6 f3:2 b3:4 | b3:6 a3:2 a3:4 | g3:6 a3:2 b3:4 | c4:8 r:4 |
      e4:6 d4:2 c4:4 | a3:6 g3:2 g3:4 | f4:6 e4:2 d4:4 | b3:8 r:4 |
      g3:4 c4:4 e4:4 | d4:8 c4:4 | g3:4 b3:4 d4:4 | c4:8 r:4 |''',
    chords='''C | G | Dm:8 G:4 | C | G7 | G7 | C:8 G:4 | C |
              C | F:8 C:4 | Dm | G | C | G7:8 C:4 | G7 | C |''',
    waves=dict(lead=8, harm=51, arp=68, bass=12, chorus=(8, 1120)),
    levels=dict(lead=186, harm=146, stab=122, arp=122, bass=176, chorus=160),
    pans=dict(lead=7, lead1=6, harm=4, harm0=8, arp=9, chorus=5),
    arp_pizz=True, gain=-36,
    join_loop=True,
    passes=[dict(dyn=-10, arp='stab', drums='light', chorus=True, harm=False),
            dict(dyn=0, arp='arp', chorus=True)],
    phrase_bars=4,
)

SONGS['funiculi'] = dict(
    tune='Funiculì, Funiculà', source='Luigi Denza, 1880',
    title='♪ フニクリ・フニクラ',
    notes=['Up the mountain in six-eight, A major: a bright reed and a brassy voice swap',
           'the tune, plucked chords skip along, and every lap climbs a little louder.'],
    step=100, meter=(6, 2), beat=6, style='lilt6', tonic=0, transpose=-3,
    melody='''
      g3:6 c4:6 | g3:6 c4:6 | g3:4 a3:2 b3:4 c4:2 | d4:10 r:2 |
      a3:6 d4:6 | a3:6 d4:6 | a3:4 b3:2 c4:4 d4:2 | e4:10 r:2 |
      e4:2 d4:2 c4:2 g4:6 | f4:2 e4:2 d4:2 a4:6 | g4:4 e4:2 d4:4 b3:2 | c4:10 r:2 |''',
    chords='''C | C | C:6 G:6 | G | G7 | G7 | G7 | C | C | Dm | C:6 G7:6 | C |''',
    waves=dict(lead=23, harm=36, arp=61, bass=48, octave=66),
    levels=dict(lead=196, harm=148, arp=122, stab=122, bass=150, octave=124),
    pans=dict(lead=6, lead1=6, harm=8, harm0=4, arp=3, octave=9),
    arp_pizz=True, triads=True, gain=-44,
    passes=[dict(dyn=-10, drums='light', harm=False, arp='stab'), dict(dyn=-4, lead=1, arp='arp'),
            dict(dyn=2, arp='stab', octave=True)],
)
