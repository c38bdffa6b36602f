// The field ids of dialogs and their parts. Every field id that code names has its one constant
// in the header of its table's family (data/Fields*.h); FieldIdConstantsTest holds them to the
// schema (data/Schema*.cpp). Constants; any thread.
#pragma once

#include <cstdint>

// Dialogs (table 11).
inline constexpr int32_t kDialogParts = 202;

// DialogParts (table 12), the lines of a dialog.
inline constexpr int32_t kDialogPartCondition = 204;
inline constexpr int32_t kDialogPartLine = 205;
inline constexpr int32_t kDialogPartAction = 206;
inline constexpr int32_t kDialogPartLegacyFlag = 219;
inline constexpr int32_t kDialogPartAnswer = 286;
inline constexpr int32_t kDialogPartReturn = 287;
inline constexpr int32_t kDialogPartOnce = 288; // the part disappears once chosen
inline constexpr int32_t kDialogPartNextDialog = 289;
inline constexpr int32_t kDialogPartAvailable = 317;
inline constexpr int32_t kDialogPartOtherLine = 465;
inline constexpr int32_t kDialogPartSaysOther = 466;
inline constexpr int32_t kDialogPartNegateCondition = 614;
inline constexpr int32_t kDialogPartSecondAction = 655; // used when 206 is null
