// The field ids of actions, their action parts and the running state of an action. Every field
// id that code names has its one constant in the header of its table's family (data/Fields*.h);
// FieldIdConstantsTest holds them to the schema (data/Schema*.cpp). Constants; any thread.
#pragma once

#include <cstdint>

// Actions (table 7).
// A key action's key code, any other action's execution type.
inline constexpr int32_t kActionExecutionType = 159;
inline constexpr int32_t kActionItem = 160;
inline constexpr int32_t kActionCommand = 161;
inline constexpr int32_t kActionParts = 162;

// ActionParts (table 8): the command id and its arguments.
inline constexpr int32_t kPartCommand = 179;
inline constexpr int32_t kPartLinkA = 180;
inline constexpr int32_t kPartPath = 181;
inline constexpr int32_t kPartIntegerA = 242;
inline constexpr int32_t kPartLinkB = 290;
inline constexpr int32_t kPartIntegerB = 291;
inline constexpr int32_t kPartIntegerC = 591;
inline constexpr int32_t kPartString = 654; // Lua text for the script commands

// ActiveActions (table 25), the running state of an action.
inline constexpr int32_t kActiveWaiting = 488;
inline constexpr int32_t kActivePartIndex = 489;
inline constexpr int32_t kActiveSkipDepth = 490;
inline constexpr int32_t kActivePausing = 491;
inline constexpr int32_t kActivePauseTime = 492; // milliseconds, for savegames
inline constexpr int32_t kActiveDataAction = 625;
