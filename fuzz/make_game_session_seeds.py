# Writes the seeds of fuzz_game_session into the directory given first: hand-made games that
# reach the places where the game's parts meet, and, when the demo game's project file is given
# second, one game per demo action whose parts become the start action's, with the links mapped
# to the small game's records of the same kind and the texts to wordings of the target's own.
#   python3 fuzz/make_game_session_seeds.py fuzz/corpus/game_session build/test/games/demo/demo.gpf
import os, struct, sys
import xml.etree.ElementTree as ET
out = sys.argv[1]
ACT = 4
# The records the parts link to, in the order the target lists them after its four actions.
O = dict(value1=0, cond1=1, object1=2, value2=3, cond2=4, object2=5, keeper=6, other=7,
         scene1=8, scene2=9, item=10, font=11, script=12, dialog=13, dialogpart=14, line=15,
         outfit=16, animation=17, button1=18, button2=19, interface=20, talk=21, save=22,
         load=23, startdialog=24, handlers=25)
def other(name): return ACT + O[name]
# No link: the selector one past the last record.
NONE = ACT + len(O)

# Handler bodies by name, as the target lists them (the byte is the index plus one).
BODY = dict(count=0, scene=1, fade_scene=2, start=3, stop=4, talk=5, save=6, load=7, dialog=8,
            fail=9, unregister=10, value=11, character=12, start_animation=13,
            stop_animation=14, touch=15, menu=16, aside=17, reply=18, scene_on_run=19,
            menu_on_run=20, keeper=21, long_pattern=22, pile_strings=23, many_sounds=24,
            extreme_write=25, wrong_links=26)
EVENTS = ['textStarted', 'textStopped', 'mainLoop', 'animationStarted', 'animationStopped',
          'mouseEvent']

# The keeper's direction byte: bit 2 releases the graphics of the characters left behind.
RELEASE = 4

def header(frames, save, step, start, fade, script=0, kinds=(2, 2, 0, 1), speed=8, damage=0,
           damage_at=0x8000, handlers=None, bearing=1):
    b = bytes([frames, save, step, start, fade])
    for v in (5, 9):
        b += bytes([v & 0xff, 40, 150, 220, 160, 100, 120])
    b += bytes([bearing, script]) + bytes(kinds)
    # The keeper's walk speed, the animation's three frames, the two buttons.
    b += bytes([speed]) + bytes([60, 100, 10, 80, 100, 10, 100, 100, 10])
    b += bytes([0, 10, 10, 1, 200, 10])
    b += bytes([damage, damage_at & 0xff, damage_at >> 8])
    handlers = handlers or {}
    for event in EVENTS:
        body, argument = handlers.get(event, (None, 0))
        b += bytes([0 if body is None else BODY[body] + 1, argument])
    return b

def part(cmd, said=0, linkA=None, linkB=None, a=0, b=0, c=0, widths=0):
    r = bytes([cmd, said])
    w = widths
    ints = b''
    for i, v in enumerate((a, b, c)):
        if -128 <= v < 128 and not (widths >> i) & 1:
            ints += struct.pack('<b', v)
        else:
            w |= 1 << i
            ints += struct.pack('<i', v)
    la = NONE if linkA is None else linkA
    lb = NONE if linkB is None else linkB
    return r + bytes([w, la, lb]) + ints

def actions(*lists):
    b = b''
    for i in range(ACT):
        ps = lists[i] if i < len(lists) else []
        b += bytes([len(ps)]) + b''.join(ps)
    return b

def frames(ops):
    return b''.join(bytes(o) for o in ops)

seeds = {}
say = lambda wording: 1 | (wording << 1)
# A text said, the scene changed while it runs, saved and loaded while walking.
seeds['say_change_save'] = header(80, 12, 10, 0, 1) + actions(
    [part(23, say(1), linkB=other('keeper')), part(10, 0, other('scene2')),
     part(47, 0, a=200, b=120, widths=3)],
    [], [part(23, say(4), linkB=other('other'))], [part(23, say(2), linkB=other('keeper'))]) + \
    frames([(0, 100, 100), (9, 50, 0), (1, 10, 10), (9, 200, 0), (7, 0, 0), (9, 100, 0)] * 10)
# Every fade kind in turn, between the two scenes, with the clock moved on.
seeds['fade_kinds'] = header(60, 200, 30, 255, 0) + actions([], [], [], []) + \
    frames(sum([[(5, k, (k + 1) & 1 | 2), (9, 60, 0), (0, 30 * k, 90)] for k in range(9)], []) + [(1, 0, 0)] * 4)
# A cutscene with a pause skipped, then clicks during the fade it starts.
seeds['cutscene_skip'] = header(50, 200, 20, 0, 3) + actions(
    [part(144, 0, a=1), part(30, 0, a=5000, widths=1), part(46, 0, other('scene2'), a=1),
     part(144, 0, a=0)], [], [], []) + \
    frames([(9, 20, 0), (7, 1, 0), (1, 40, 40), (5, 4, 3), (1, 41, 41), (9, 90, 0)] * 8)
# A dialog started and answered by clicks and keys.
seeds['dialog_clicks'] = header(60, 30, 10, 0, 2) + actions(
    [part(13, 0, other('dialog')), part(23, say(3), linkB=other('keeper')), part(14)], [], [], []) + \
    frames([(1, 20, 180), (3, 1, 0), (4, ord('x'), 0), (9, 30, 0), (2, 80, 80), (1, 21, 170)] * 10)
# Actions that start each other, the load of a savegame from a part and a quit.
seeds['start_load_quit'] = header(90, 3, 40, 0, 5) + actions(
    [part(148, 0, 1, a=1), part(146, 0, a=3), part(23, say(6), linkB=other('keeper'))],
    [part(148, 0, 0, a=0), part(70, 0, other('value1'), a=7), part(55)], [], []) + \
    frames([(9, 100, 0), (0, 1, 1), (8, 1, 1), (9, 100, 0), (6, 0, 1), (1, 3, 3)] * 15)
# A text-stop handler that changes the scene with each of the fades that run a transition while
# the text stops, and a mouse handler that says another line.
for kind in (1, 2, 3):
    seeds['stop_handler_fade_%d' % kind] = header(60, 200, 10, 0, kind, handlers={
        'textStopped': ('fade_scene', 8 + kind), 'mouseEvent': ('talk', 0)}) + actions(
        [part(23, say(1), linkB=other('keeper')), part(23, say(8), linkB=other('keeper'))],
        [], [], []) + frames([(9, 30, 0), (7, 0, 0), (1, 20, 20), (9, 100, 0)] * 15)
# A savegame saved mid-walk, loaded, and then loaded again damaged in each way.
for damage in range(1, 6):
    seeds['damaged_savegame_%d' % damage] = header(40, 6, 10, 0, 0, damage=damage,
        damage_at=0x3000 * damage, handlers={'mainLoop': ('count', 0)}) + actions(
        [part(23, say(9), linkB=other('keeper'))], [], [], []) + \
        frames([(1, 200, 150), (9, 10, 0), (0, 30, 30), (9, 10, 0)] * 10)
# Handlers that save and load, start the dialog, animate and fail, from the main loop and the
# text and animation events.
seeds['handlers_save_load_dialog'] = header(80, 200, 10, 0, 4, handlers={
    'textStarted': ('save', 0), 'textStopped': ('load', 0), 'mainLoop': ('start_animation', 0),
    'animationStarted': ('dialog', 0), 'animationStopped': ('fail', 0),
    'mouseEvent': ('stop_animation', 0)}) + actions(
    [part(23, say(10), linkB=other('keeper')), part(23, say(11), linkB=other('keeper'))],
    [], [], []) + frames([(9, 40, 0), (1, 20, 180), (3, 1, 0), (9, 40, 0), (7, 0, 0)] * 16)
# Faults found before where the game's parts meet, one seed each.
# A script part where the definition script guards the globals.
seeds['guarded_globals'] = header(20, 200, 10, 0, 0, script=4) + actions(
    [part(138, 0, widths=0), part(137, 0, other('script')), part(23, say(1), linkB=other('keeper'))],
    [], [], []) + frames([(9, 50, 0)] * 20)
# A scene change with a fade duration of 2,000,000,000 ms, and one with a short one.
seeds['huge_fade_duration'] = header(20, 200, 250, 255, 1) + actions([], [], [], []) + \
    frames([(10, 255, 0), (5, 1, 1), (9, 10, 0), (10, 10, 0), (5, 2, 0), (9, 10, 0)] * 3)
# Walks that cannot move: an outfit with walk speed 0 and the speed set to -100 by a part.
seeds['walk_without_speed'] = header(30, 200, 10, 0, 0, speed=64) + actions(
    [part(47, 0, a=250, b=150, c=1, widths=3), part(82, 0, other('keeper'), a=-100),
     part(47, 0, a=20, b=150, c=1, widths=3), part(23, say(0), linkB=other('keeper'))],
    [], [], []) + frames([(9, 50, 0), (1, 200, 100)] * 15)
# A cutscene skipped while it waits on an animation, then a blocking line and a waiting walk.
seeds['skip_while_animation_waits'] = header(40, 200, 10, 0, 0) + actions(
    [part(144, 0, a=1), part(19, 0, other('animation'), c=1), part(144, 0, a=0),
     part(23, say(1), linkB=other('keeper')), part(47, 0, a=200, b=100, c=1, widths=3)],
    [], [], []) + frames([(9, 20, 0), (7, 1, 0)] + [(9, 60, 0), (7, 0, 0)] * 19)
# The character changed to one on the other scene, then that scene's brightness and music set.
seeds['character_scene_change'] = header(40, 20, 10, 0, 2) + actions(
    [part(12, 0, other('other')), part(115, 0, other('scene2'), a=40),
     part(59, 0, other('scene2'), widths=1 << 3), part(12, 0, other('keeper'))],
    [], [], []) + frames([(9, 40, 0), (0, 100, 100)] * 20)

# Handlers that change the game inside the walks that run them, one seed each.
# The keeper's preloaded talk animation starts as he speaks, and its started handler changes the
# scene, which unloads the animations of the keeper it leaves behind.
seeds['talk_start_leaves_the_speaker_behind'] = header(10, 200, 10, 0, 0, handlers={
    'animationStarted': ('scene', 1)}) + actions(
    [part(23, say(1), linkB=other('keeper'))], [], [], []) + frames([(9, 10, 0)] * 10)
# The keeper, in no outfit, speaks and the menu opens; a pointer move on the menu has him put his
# outfit on. As the menu closes his talk animation starts, and its handler changes to the second
# scene, whose beginning gives him a new line in place of the one the menu suspended.
seeds['menu_closes_into_a_new_line'] = header(12, 200, 10, 0, 0, kinds=(0, 4, 2, 2), speed=0,
    handlers={'animationStarted': ('scene', 1), 'mouseEvent': ('start', 2)}) + actions(
    [part(23, say(4), linkB=other('keeper'))], [part(23, say(1), linkB=other('keeper'))],
    [part(51, 0, other('outfit'))], []) + frames(
    [(9, 10, 0), (5, 0, 4), (0, 10, 10), (9, 10, 0), (5, 0, 0)] + [(9, 10, 0)] * 7)
# The keeper's background line starts; its handler changes to the second scene with a fade, and
# the second scene's beginning gives him another background line before the first is listed.
seeds['background_line_while_another_is_made'] = header(10, 200, 10, 0, 1, kinds=(0, 4, 2, 2),
    handlers={'textStarted': ('fade_scene', 1)}) + actions(
    [part(23, say(1), linkB=other('keeper'), a=1)],
    [part(23, say(4), linkB=other('keeper'), a=1)], [], []) + frames([(9, 10, 0)] * 10)
# Both characters speak while the handlers open the menu, change the character and the scene.
seeds['speakers_menus_and_scenes'] = header(60, 200, 10, 0, 1, bearing=2 | RELEASE, handlers={
    'textStarted': ('reply', 0), 'animationStarted': ('menu_on_run', 3),
    'animationStopped': ('character', 0), 'mouseEvent': ('scene_on_run', 5),
    'textStopped': ('keeper', 0)}) + actions(
    [part(23, say(1), linkB=other('keeper')), part(23, say(2), linkB=other('other'))],
    [], [], []) + frames([(9, 40, 0), (5, 0, 4), (1, 20, 20), (5, 1, 1), (7, 0, 0)] * 12)
# An author's mistakes at once: a backtracking pattern in the main loop, extreme numbers written
# into the running animations and texts, strings piled up to the ceiling, sound starts by the
# hundred and links of the wrong table, while the keeper speaks and the scenes change.
seeds['author_mistakes'] = header(60, 30, 10, 0, 2, bearing=1 | RELEASE, handlers={
    'mainLoop': ('long_pattern', 16), 'animationStarted': ('extreme_write', 118),
    'textStarted': ('extreme_write', 119), 'textStopped': ('pile_strings', 3),
    'mouseEvent': ('many_sounds', 200), 'animationStopped': ('wrong_links', 1)}) + actions(
    [part(23, say(1), linkB=other('keeper')), part(19, 0, other('animation')),
     part(23, say(2), linkB=other('other'))], [], [], []) + frames(
    [(9, 30, 0), (5, 0, 4), (1, 20, 20), (5, 1, 1), (9, 60, 0)] * 10)
# Every handler body on the animations' events: the keeper speaks (his talk animation starts and
# stops), the object animation plays, the menu opens and closes and the scenes change.
names = sorted(BODY, key=BODY.get)
for index, body in enumerate(names):
    seeds['animation_handlers_%s' % body] = header(30, 200, 10, 0, 0, kinds=(0, 4, 2, 2),
        bearing=1 | RELEASE, handlers={
            'animationStarted': (body, 5 + index), 'animationStopped': (
                names[(index + len(names) // 2) % len(names)], 6 + index)}) + actions(
        [part(23, say(1), linkB=other('keeper')), part(19, 0, other('animation')),
         part(23, say(2), linkB=other('other'))],
        [part(23, say(4), linkB=other('keeper'))], [], []) + frames(
        [(9, 30, 0), (5, 0, 4), (9, 30, 0), (5, 0, index & 1), (7, 0, 0), (9, 60, 0)] * 5)


# The demo's actions: table 7 holds them (field 162 lists their parts, 159 is the kind), table 8
# their parts (179 the command, 242, 291 and 591 the integers, 180 and 290 the links, 181 the
# path, 654 the Lua text).
def link_of(element, field):
    node = element.find('T%d' % field)
    if node is None or node.get('T21') != 'T':
        return None
    return int(node.get('T19')), int(node.get('T13'))

def mapped(link, text_allowed):
    if link is None:
        return NONE, 0
    table, record = link
    if table == 14:
        return (NONE, 1 | ((record % 12) << 1)) if text_allowed else (NONE, 0)
    names = {0: ['keeper', 'other'], 1: ['interface'], 2: ['button1', 'button2'], 3: ['font'],
             4: ['scene1', 'scene2'], 6: ['object1', 'object2', 'item'], 9: ['animation'],
             10: ['cond1', 'cond2'], 11: ['dialog'], 12: ['dialogpart'], 17: ['outfit'],
             20: ['value1', 'value2'], 30: ['script']}
    if table == 7:
        return record % ACT, 0
    if table in names:
        choices = names[table]
        return other(choices[record % len(choices)]), 0
    return NONE, 0

def demo_seeds(path):
    root = ET.parse(path).getroot()
    tables = {}
    for section in root:
        if section.get('T19') is not None:
            tables[int(section.get('T19'))] = {int(r.get('T13')): r for r in section}
    made = {}
    for action_id, action in sorted(tables.get(7, {}).items()):
        listed = action.find('T162')
        if listed is None:
            continue
        parts = []
        for entry in listed:
            record = tables.get(8, {}).get(int(entry.get('T13')))
            if record is None or len(parts) == 32:
                continue
            linkA, said = mapped(link_of(record, 180), True)
            linkB, _ = mapped(link_of(record, 290), False)
            path = record.get('T181', '')
            widths = (1 if 'sound' in path else 3 if 'video' in path else 5 if path else 0) << 3
            widths |= (0 if record.get('T654', '') else 3) << 6
            parts.append(part(int(record.get('T179')) % 161, said, linkA, linkB,
                              int(record.get('T242', 0)), int(record.get('T291', 0)),
                              int(record.get('T591', 0)), widths))
        if parts:
            name = 'demo_%03d_%s' % (action_id, ''.join(
                c if c.isalnum() else '_' for c in action.get('T12', ''))[:24])
            made[name] = header(120, 60, 10, 0, 1, handlers={
                'textStopped': ('count', 0), 'mainLoop': ('count', 0),
                'mouseEvent': ('count', 0)}) + actions(parts) + frames(
                [(9, 30, 0), (1, 100, 120), (9, 60, 0), (7, 0, 0), (2, 40, 150)] * 24)
    return made

if len(sys.argv) > 2:
    seeds.update(demo_seeds(sys.argv[2]))
os.makedirs(out, exist_ok=True)
for name, data in seeds.items():
    open(os.path.join(out, name), 'wb').write(data)
    print(name, len(data))
