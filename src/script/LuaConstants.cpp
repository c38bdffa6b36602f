/*
 * Writes integer constants into a Lua state's globals, so that scripts can use names in place of
 * numbers. Three setters cover field ids, table ids and enumeration values; each of them goes
 * through SetNumberGlobal and needs nothing from the other two. Field and table names are asked
 * for at run time, while the enumeration names stand in a fixed table, which is also handed out as
 * a view. Where a name is written twice, the later value stays, so the order of the setters
 * matters only if their names overlap.
 */
#include "script/LuaConstants.h"

#include <string>

#include "data/FieldsAnimations.h"
#include "data/Orvane.h"
#include "data/TableIds.h"
#include "storage/XMLNames.h"

namespace {

// Both bounds belong to the range, so 649 ids become globals; the loop below therefore compares
// with <=.
constexpr int32_t kFirstScriptFieldId = 101;
constexpr int32_t kLastScriptFieldId = 749;

// The values are the data model's field codes and the main loop's mouse codes, which scripts
// compare with them; names are spelled as games use them.
const TLuaConstant kEnumerationConstants[] = {
    {"eTransparencyUndefined", -1},
    {"eTransparencyAlpha", 2},
    {"eTransparencyNone", 0},
    {"eTransparencyColorKey", 1},
    {"eExecutionTypeRightMouseClick", 0},
    {"eExecutionTypeMouseEntersArea", 1},
    {"eExecutionTypeMouseLeavesArea", 2},
    {"eExecutionTypeFixtureDropped", 3},
    {"eExecutionTypeCalledByOtherAction", 5},
    {"eExecutionTypeActionCommand", 6},
    {"eExecutionTypeLeftMouseClickIm", 7},
    {"eExecutionTypeLeftMouseDblClick", 12},
    {"eExecutionTypeLeftMouseDblClickIm", 13},
    {"eExecutionTypeLeftMouseHold", 14},
    {"eExecutionTypeLeftMouseHoldIm", 15},
    {"eExecutionTypeRightMouseClickIm", 16},
    {"eExecutionTypeActionCommandIm", 17},
    {"eExecutionTypeCommandMouseClickIm", 18},
    {"eExecutionTypeCombinedCommandMouseClickIm", 19},
    {"eExecutionTypeFixtureDroppedIm", 20},
    {"eExecutionTypeActionCommandBoth", 21},
    {"eExecutionTypeActionCommandImBoth", 22},
    {"eExecutionTypeActionCommandOther", 23},
    {"eExecutionTypeActionCommandImOther", 24},
    {"eExecutionTypeFixtureDroppedBoth", 25},
    {"eExecutionTypeFixtureDroppedImBoth", 26},
    {"eExecutionTypeFixtureDroppedOther", 27},
    {"eExecutionTypeFixtureDroppedImOther", 28},
    {"eAtBeginningOfScene", 31},
    {"eAtEndOfScene", 32},
    {"eReplayNormal", 0},
    {"eReplayReverse", 1},
    {"eReplayRandom", 2},
    {"eButtonNormal", 0},
    {"eButtonCombined", 1},
    {"eButtonGive", 2},
    {"eButtonPlaceholder", 0},
    {"eButtonScrollUp", 1},
    {"eButtonScrollDown", 2},
    {"eButtonCommand", 3},
    {"eButtonActionArea", 4},
    {"eButtonCommandGroup", 5},
    {"eButtonCommandInGroup", 6},
    {"eButtonNormal", 0},
    {"eButtonCombined", 1},
    {"eButtonGive", 2},
    {"eUseOnAll", 0},
    {"eUseOnCharacters", 1},
    {"eUseOnObjects", 2},
    {"eDialogReturnToSame", 0},
    {"eDialogReturnToUpper", 1},
    {"eDialogReturnToEnd", 2},
    {"eIndividualAction", 0},
    {"eActivateStandardCommand", 1},
    {"eActivateNextCommand", 2},
    {"eStandardAction", 3},
    {"eSandardActionWithIndividual", 4},
    {"eLinearInterpolation", 0},
    {"eNearestNeighborInterpolation", 1},
    {"eTriLinearInterpolation", 2},
    {"eMainContainer", 0},
    {"eSingleContainer", 1},
    {"eMultipleContainers", 2},
    {"eSetStdCommandAlways", 0},
    {"eSetStdCommandNever", 1},
    {"eSetStdCommandOnSuccess", 2},
    {"eTextAndSpeechOutput", 0},
    {"eOnlySpeechOutput", 1},
    {"eOnlyTextOutput", 2},
    {"eDrawNoActionText", 0},
    {"eDrawActionTextAtCurrentPos", 1},
    {"eDrawActionTextAtRect", 2},
    {"eDisableInteractionNever", 0},
    {"eDisableInteractionCharacterAnim", 1},
    {"eDisableInteractionAlways", 2},
    {"eFadeNo", 0},
    {"eFadeIn", 1},
    {"eFadeOut", 2},
    {"eFadeInAndOut", 3},
    {"eFadeToNew", 4},
    {"eShiftLeft", 5},
    {"eShiftRight", 6},
    {"eTunnelEffect", 7},
    {"eInterfaceDisplacementTop", 0},
    {"eInterfaceDisplacementBottom", 1},
    {"eInterfaceDisplacementLeft", 2},
    {"eInterfaceDisplacementRight", 3},
    {"eInterfaceDisplacementAbsolute", 4},
    {"eInterfaceDisplacementRelative", 5},
    {"eScriptTypeExecution", 0},
    {"eScriptTypeDefinition", 1},
    {"eAlignLeft", 0},
    {"eAlignRight", 1},
    {"eAlignCentered", 2},
    {"eAlignLeftWithCenterPos", 3},
    {"eAlignRightWithCenterPos", 4},
    {"eAlignCenteredWithLeftPos", 5},
    {"eMusicVolume", 0},
    {"eSoundVolume", 1},
    {"eSpeechVolume", 2},
    {"eMovieVolume", 3},
    {"eGlobalVolume", 4},
    {"eEvtMouseMove", 1},
    {"eEvtMouseLeftButtonDoubleClick", 2},
    {"eEvtMouseLeftButtonDown", 3},
    {"eEvtMouseLeftButtonUp", 4},
    {"eEvtMouseLeftButtonHold", 5},
    {"eEvtMouseLeftButtonHolding", 6},
    {"eEvtMouseRightButtonDoubleClick", 7},
    {"eEvtMouseRightButtonDown", 8},
    {"eEvtMouseRightButtonUp", 9},
    {"eEvtMouseMiddleButtonDown", 10},
    {"eEvtMouseMiddleButtonUp", 11},
    {"eEvtMouseWheelUp", 12},
    {"eEvtMouseWheelDown", 13},
};

// Leaves the stack as it was, for lua_setfield pops the value pushed before it. It needs one free
// stack slot, and as a normal assignment it would run a __newindex metamethod if the globals table
// had one.
void SetNumberGlobal(lua_State* L, const char* name, int32_t value)
{
    lua_pushinteger(L, value);
    lua_setfield(L, LUA_GLOBALSINDEX, name);
}

} // namespace

// The span points at the static table, so it stays valid for the whole process and the caller
// frees nothing. It shows the rows as they stand, repeated names included.
std::span<const TLuaConstant> GetLuaEnumerationConstants()
{
    return kEnumerationConstants;
}

void SetFieldIdGlobals(lua_State* L)
{
    for (int32_t id = kFirstScriptFieldId; id <= kLastScriptFieldId; ++id) {
        // The UTF-8 copy of the name is a temporary that lives until the end of this statement.
        // That is long enough, since Lua makes its own string of the key.
        SetNumberGlobal(L, GetXMLName(id).utf8_string().c_str(), id);
    }
}

// The names come from the project, so the globals describe the project passed in; calling this
// again with another one adds its names but does not remove the earlier ones.
void SetTableIdGlobals(lua_State* L, const TOrvane& project)
{
    // Unlike the field range, the end is exclusive here: kTableCount itself gets no global.
    for (int32_t id = eGameTable; id < kTableCount; ++id) {
        SetNumberGlobal(L, project.GetTableEName(id, false).utf8_string().c_str(), id);
    }
}

void SetEnumerationGlobals(lua_State* L)
{
    // The rows are written in table order. eButtonNormal, eButtonCombined and eButtonGive appear
    // twice with equal values, so their second writing changes nothing; if only the first of such
    // a pair were edited, the later row would still win.
    for (const TLuaConstant& constant : kEnumerationConstants) {
        SetNumberGlobal(L, constant.name, constant.value);
    }
}
