// The commands an ActionParts record (table 8) can hold in field 179, as one table: each
// command's id, its name (as the action trace and the tests write it), the group of the
// interpreter that runs it and, for the commands that a scene change in progress refuses, the
// title its warning gives. The enum, the lookups below, the interpreter's dispatch and trace, the
// playthrough test's list and the fuzz target's bound all come from the table, so a command is
// added in one row. The interpreter itself belongs to the actions subsystem. Constants and pure
// functions; any thread may use them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

// Which part of the interpreter (game/ActionInterpreter.cpp, TGAction::RunPart) runs a command.
enum class TActionPartGroup : uint8_t
{
    // The interpreter itself: blocks, jumps, pauses, cutscenes, values, quitting and actions.
    Interpreter,
    // Opens an IF block, which runs only when the condition holds (EvaluateCondition).
    Condition,
    // Shows a scene or changes the character (ChangeSceneOrCharacter).
    SceneChange,
    // Walks and the wait for a walk (WalkCharacter).
    Walk,
    Character,           // RunCharacterCommand
    Scene,               // RunSceneCommand
    ItemInterfaceText,   // RunItemInterfaceTextCommand
    MediaScriptSavegame, // RunMediaScriptSavegameCommand
};

// X(NAME, id, group, refusal): a row of the table, in the order of the ids. The id is stored in
// project files and savegames and never changes. The refusal is null for a command that runs
// while the scene changes, else the part's title in the traced warning that a scene change in
// progress gives when it refuses the part. Two commands have a second id of their own
// (WALK_TO_POSITION_2, WALK_TO_OBJECT_2); every id without a row does nothing.
// clang-format off
#define ORV_ACTION_PART_COMMANDS(X)                                                  \
    X(ELSE,                     5,   Interpreter,         nullptr)                   \
    X(END_IF,                   6,   Interpreter,         nullptr)                   \
    X(CHANGE_SCENE,             10,  SceneChange,         "Change scene")            \
    X(CHANGE_CHARACTER,         12,  SceneChange,         "Change character")        \
    X(START_DIALOG,             13,  ItemInterfaceText,   nullptr)                   \
    X(END_DIALOG,               14,  ItemInterfaceText,   nullptr)                   \
    X(STOP_CURRENT_ACTION,      16,  Interpreter,         nullptr)                   \
    X(PLAY_HIDE_ANIMATION,      19,  MediaScriptSavegame, nullptr)                   \
    X(WAIT_FOR_ANIMATION,       22,  MediaScriptSavegame, nullptr)                   \
    X(DISPLAY_TEXT,             23,  ItemInterfaceText,   nullptr)                   \
    X(PLAY_SOUND,               24,  MediaScriptSavegame, nullptr)                   \
    X(PAUSE,                    30,  Interpreter,         nullptr)                   \
    X(WALK_TO_OBJECT,           31,  Walk,                nullptr)                   \
    X(WAIT_FOR_CHARACTER,       32,  Walk,                nullptr)                   \
    X(SET_COMMAND,              45,  ItemInterfaceText,   nullptr)                   \
    X(SHOW_SCENE,               46,  SceneChange,         "Show scene")              \
    X(WALK_TO_POSITION,         47,  Walk,                nullptr)                   \
    X(SCROLL_TO_OBJECT,         48,  Scene,               nullptr)                   \
    X(SCROLL_TO_POSITION,       49,  Scene,               nullptr)                   \
    X(CHARACTER_TO_OBJECT,      50,  Character,           nullptr)                   \
    X(SET_OUTFIT,               51,  Character,           nullptr)                   \
    X(SET_COMMENT_SET,          52,  Character,           nullptr)                   \
    X(SET_LANGUAGE,             53,  ItemInterfaceText,   nullptr)                   \
    X(SHOW_CHARACTER,           54,  SceneChange,         "Show character")          \
    X(QUIT_GAME,                55,  Interpreter,         nullptr)                   \
    X(SHOW_HIDE_INTERFACE,      56,  ItemInterfaceText,   nullptr)                   \
    X(TURN_CHARACTER,           58,  Character,           nullptr)                   \
    X(SET_SCENE_MUSIC,          59,  MediaScriptSavegame, nullptr)                   \
    X(SCROLL_FOLLOW_CHARACTER,  60,  Scene,               nullptr)                   \
    X(PLAY_VIDEO,               66,  MediaScriptSavegame, nullptr)                   \
    X(IF_VALUE,                 69,  Condition,           nullptr)                   \
    X(SET_VALUE,                70,  Interpreter,         nullptr)                   \
    X(DISPLAY_TEXT_AT_POSITION, 71,  ItemInterfaceText,   nullptr)                   \
    X(PLAY_SOUND_LOOPED,        72,  MediaScriptSavegame, nullptr)                   \
    X(STOP_SOUND,               73,  MediaScriptSavegame, nullptr)                   \
    X(SET_SOUND_VOLUME,         77,  MediaScriptSavegame, nullptr)                   \
    X(JUMP_TO_PART,             78,  Interpreter,         nullptr)                   \
    X(IF_CURRENT_CHARACTER,     79,  Condition,           nullptr)                   \
    X(REMOVE_ALL_ITEMS,         80,  ItemInterfaceText,   nullptr)                   \
    X(GIVE_ALL_ITEMS,           81,  ItemInterfaceText,   nullptr)                   \
    X(SET_OUTFIT_SPEED,         82,  Character,           nullptr)                   \
    X(SET_RANDOM_VALUE,         83,  MediaScriptSavegame, nullptr)                   \
    X(IF_CHARACTER_ON_SCENE,    84,  Condition,           nullptr)                   \
    X(FOLLOW_CHARACTER,         85,  Character,           nullptr)                   \
    X(STOP_FOLLOWING,           86,  Character,           nullptr)                   \
    X(STOP_WALKING,             87,  Character,           nullptr)                   \
    X(SET_WALK_SOUND,           88,  Character,           nullptr)                   \
    X(SET_CHARACTER_FONT,       89,  Character,           nullptr)                   \
    X(REPLACE_INTERFACE,        90,  ItemInterfaceText,   nullptr)                   \
    X(IF_LANGUAGE,              92,  Condition,           nullptr)                   \
    X(SET_CURSOR,               94,  ItemInterfaceText,   nullptr)                   \
    X(IF_COMMAND,               95,  Condition,           nullptr)                   \
    X(WALK_TO_POSITION_2,       96,  Walk,                nullptr)                   \
    X(WALK_TO_OBJECT_2,         97,  Walk,                nullptr)                   \
    X(SHOW_HIDE_CHARACTER,      98,  Character,           nullptr)                   \
    X(SAVE_OBJECT_UNDER_CURSOR, 99,  ItemInterfaceText,   nullptr)                   \
    X(SWITCH_TO_SAVED_OBJECT,   100, ItemInterfaceText,   nullptr)                   \
    X(IF_OBJECT_UNDER_CURSOR,   103, Condition,           nullptr)                   \
    X(HIGHLIGHT_BUTTON,         105, ItemInterfaceText,   nullptr)                   \
    X(CLEAR_SAVED_OBJECT,       106, ItemInterfaceText,   nullptr)                   \
    X(SKIP_TEXT,                107, ItemInterfaceText,   nullptr)                   \
    X(SET_SCENE_CHANGE_FADE,    110, Scene,               nullptr)                   \
    X(FADE_OBJECT,              111, Scene,               nullptr)                   \
    X(FADE_INTERFACE,           112, ItemInterfaceText,   nullptr)                   \
    X(SET_LIGHT_MAP,            114, Scene,               nullptr)                   \
    X(SET_BRIGHTNESS,           115, Scene,               nullptr)                   \
    X(FADE_CHARACTER,           116, Character,           nullptr)                   \
    X(SET_USED_ITEM,            117, ItemInterfaceText,   nullptr)                   \
    X(WALK_TO_OBJECT_AND_WAIT,  119, Walk,                nullptr)                   \
    X(DELETE_SAVEGAME,          121, MediaScriptSavegame, nullptr)                   \
    X(IF_SAVEGAME_EXISTS,       123, Condition,           nullptr)                   \
    X(SET_ANIMATION_VARIANT,    124, Character,           nullptr)                   \
    X(WAIT_FOR_SOUND,           125, MediaScriptSavegame, nullptr)                   \
    X(SET_SCROLL_RANGE_X,       126, Scene,               nullptr)                   \
    X(SET_SCROLL_RANGE_Y,       127, Scene,               nullptr)                   \
    X(SET_OBJECT_COUNTDOWNS,    130, Scene,               nullptr)                   \
    X(SET_TEXT_OUTPUT,          131, ItemInterfaceText,   nullptr)                   \
    X(CHARACTER_TO_POSITION,    132, Character,           nullptr)                   \
    X(SET_WAY_SYSTEM,           133, Scene,               nullptr)                   \
    X(SET_FIRST_FRAME,          134, MediaScriptSavegame, nullptr)                   \
    X(SET_LAST_FRAME,           135, MediaScriptSavegame, nullptr)                   \
    X(SET_TEXT_SPEED,           136, ItemInterfaceText,   nullptr)                   \
    X(RUN_SCRIPT,               137, MediaScriptSavegame, nullptr)                   \
    X(RUN_LUA_CODE,             138, MediaScriptSavegame, nullptr)                   \
    X(SET_CONDITION,            139, MediaScriptSavegame, nullptr)                   \
    X(IF_CONDITION,             140, Condition,           nullptr)                   \
    X(HIDE_CURSOR,              141, ItemInterfaceText,   nullptr)                   \
    X(HIDE_INTERFACES,          142, ItemInterfaceText,   nullptr)                   \
    X(QUAKE,                    143, Scene,               nullptr)                   \
    X(CUTSCENE,                 144, Interpreter,         nullptr)                   \
    X(LOAD_SAVE_AUTOSAVE,       145, MediaScriptSavegame, "Load/Save autosave")      \
    X(LOAD_SAVE_GAME,           146, MediaScriptSavegame, "Load/Save game")          \
    X(SET_VOLUME,               147, MediaScriptSavegame, nullptr)                   \
    X(START_STOP_ACTION,        148, Interpreter,         nullptr)                   \
    X(PRELOAD_UNLOAD_ANIMATION, 149, MediaScriptSavegame, nullptr)                   \
    X(ADD_REMOVE_ITEM,          150, ItemInterfaceText,   nullptr)                   \
    X(SCROLL_SAVEGAMES,         151, MediaScriptSavegame, nullptr)                   \
    X(SET_ANIMATION_POSITION,   152, MediaScriptSavegame, nullptr)                   \
    X(FADE_OVERLAYS,            153, Scene,               nullptr)                   \
    X(PRELOAD_UNLOAD_CHARACTER, 154, Character,           nullptr)                   \
    X(DISPLAY_OBJECT_TEXT,      155, ItemInterfaceText,   nullptr)                   \
    X(REMOVE_OBJECT_TEXT,       156, ItemInterfaceText,   nullptr)
// clang-format on

#define ORV_ACTION_PART_ENUMERATOR(name, id, group, refusal) name = id,
enum TActionPartCommand : int32_t
{
    ORV_ACTION_PART_COMMANDS(ORV_ACTION_PART_ENUMERATOR)
};
#undef ORV_ACTION_PART_ENUMERATOR

// One row of the table.
struct TActionPartCommandInfo
{
    TActionPartCommand id;
    // The enumerator's name, "CHANGE_SCENE".
    const char* name;
    TActionPartGroup group;
    // Null for a command that runs while the scene changes; else the title of its warning.
    const char* refusal;
};

#define ORV_ACTION_PART_ROW(name, id, group, refusal)                                              \
    TActionPartCommandInfo{name, #name, TActionPartGroup::group, refusal},
inline constexpr TActionPartCommandInfo kActionPartCommands[] = {
    ORV_ACTION_PART_COMMANDS(ORV_ACTION_PART_ROW)};
#undef ORV_ACTION_PART_ROW
#undef ORV_ACTION_PART_COMMANDS

inline constexpr int32_t kActionPartCommandCount =
    static_cast<int32_t>(std::size(kActionPartCommands));
// One more than the highest command id.
inline constexpr int32_t kActionPartCommandEnd =
    kActionPartCommands[kActionPartCommandCount - 1].id + 1;

namespace action_part_rows {

// The table is in the order of the ids, each id once.
constexpr bool IdsAscend()
{
    for (int32_t row = 1; row < kActionPartCommandCount; ++row) {
        if (kActionPartCommands[row - 1].id >= kActionPartCommands[row].id) {
            return false;
        }
    }
    return kActionPartCommands[0].id > 0;
}
static_assert(IdsAscend(), "the commands' rows must be in the order of their ids");
static_assert(kActionPartCommandCount < 255);

// The row of each id below kActionPartCommandEnd, 255 for an id without a row.
inline constexpr std::array<uint8_t, kActionPartCommandEnd> kRowOfId = [] {
    std::array<uint8_t, kActionPartCommandEnd> rows{};
    rows.fill(255);
    for (int32_t row = 0; row < kActionPartCommandCount; ++row) {
        rows[kActionPartCommands[row].id] = static_cast<uint8_t>(row);
    }
    return rows;
}();

// The group of each id, with kRefusedFlag for a command that a scene change in progress
// refuses; kNoCommand for an id without a row.
inline constexpr uint8_t kNoCommand = 255;
inline constexpr uint8_t kRefusedFlag = 0x80;
inline constexpr std::array<uint8_t, kActionPartCommandEnd> kDispatchOfId = [] {
    std::array<uint8_t, kActionPartCommandEnd> dispatch{};
    dispatch.fill(kNoCommand);
    for (int32_t row = 0; row < kActionPartCommandCount; ++row) {
        const TActionPartCommandInfo& command = kActionPartCommands[row];
        dispatch[command.id] = static_cast<uint8_t>(
            static_cast<uint8_t>(command.group) | (command.refusal != nullptr ? kRefusedFlag : 0));
    }
    return dispatch;
}();
static_assert(static_cast<uint8_t>(TActionPartGroup::MediaScriptSavegame) < kRefusedFlag);

} // namespace action_part_rows

// The row of the command id; null for an id that no command has. Inline: the interpreter asks
// for every part it runs or skips.
inline const TActionPartCommandInfo* FindActionPartCommand(int32_t commandId)
{
    if (commandId < 0 || commandId >= kActionPartCommandEnd) {
        return nullptr;
    }
    const uint8_t row = action_part_rows::kRowOfId[static_cast<size_t>(commandId)];
    return row != 255 ? &kActionPartCommands[row] : nullptr;
}

// The command's group, and whether a scene change in progress refuses it, in one look: the
// interpreter dispatches every part it runs by them. False for an id that no command has.
inline bool FindActionPartGroup(int32_t commandId, TActionPartGroup& group,
                                bool& refusedWhileChanging)
{
    if (commandId < 0 || commandId >= kActionPartCommandEnd) {
        return false;
    }
    const uint8_t dispatch = action_part_rows::kDispatchOfId[static_cast<size_t>(commandId)];
    if (dispatch == action_part_rows::kNoCommand) {
        return false;
    }
    group = static_cast<TActionPartGroup>(dispatch & ~action_part_rows::kRefusedFlag);
    refusedWhileChanging = (dispatch & action_part_rows::kRefusedFlag) != 0;
    return true;
}

// True for the command ids that open a conditional block (the group Condition).
inline bool IsIfActionPartCommand(int32_t commandId)
{
    const TActionPartCommandInfo* command = FindActionPartCommand(commandId);
    return command != nullptr && command->group == TActionPartGroup::Condition;
}
