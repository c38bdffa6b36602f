// The callbacks of the game record (the settings of a new game, the run-time fields of a game
// record read from a project file) and the values of its enumerated fields under the names the
// scripting layer gives them; scripts use these names, so their spellings must not change. The
// builder in SchemaGame.cpp installs the callbacks. Main thread only.
#pragma once

#include <cstdint>

class TOrvaneObject;

// Right-click mode, game field 304.
enum TRightClickMode : int32_t
{
    eIndividualAction = 0,
    eActivateStandardCommand = 1,
    eActivateNextCommand = 2,
    eStandardAction = 3,
    // Spelled this way in the scripting layer; games may use the name.
    eSandardActionWithIndividual = 4
};

// When the standard command is made active again after an interaction, game field 244.
enum TStandardCommandMode : int32_t
{
    eSetStdCommandAlways = 0,
    eSetStdCommandNever = 1,
    eSetStdCommandOnSuccess = 2
};

// Scene change effect, game field 547.
enum TSceneChangeEffect : int32_t
{
    eFadeNo = 0,
    eFadeIn = 1,
    eFadeOut = 2,
    eFadeInAndOut = 3,
    eFadeToNew = 4,
    eShiftLeft = 5,
    eShiftRight = 6,
    eTunnelEffect = 7
};

// Text output mode, game field 583.
enum TTextOutputMode : int32_t
{
    eTextAndSpeechOutput = 0,
    eOnlySpeechOutput = 1,
    eOnlyTextOutput = 2
};

// Action text mode, game field 588.
enum TActionTextMode : int32_t
{
    eDrawNoActionText = 0,
    eDrawActionTextAtCurrentPos = 1,
    eDrawActionTextAtRect = 2
};

// Interaction lock, game field 643.
enum TInteractionLock : int32_t
{
    eDisableInteractionNever = 0,
    eDisableInteractionCharacterAnim = 1,
    eDisableInteractionAlways = 2
};

// The names of the five interface classes of a new game, in their order.
inline constexpr const char* kDefaultInterfaceClassNames[] = {
    "MainInterface", "Inventory", "SecondaryInterface", "OptionsInterface", "Miscellaneous"};

// A new game record: its loading screen, its language (also the current one), its five
// interface classes, its settings and the random number text of field 370.
void SetGameDefaults(TOrvaneObject& record);
// A game record read from a project file starts with its run-time fields reset.
int InitGameSavegameFields(TOrvaneObject& record);
