// The field ids of conditions and of the values they test. Every field id that code names has
// its one constant in the header of its table's family (data/Fields*.h); FieldIdConstantsTest
// holds them to the schema (data/Schema*.cpp). Constants; any thread.
#pragma once

#include <cstdint>

// Conditions (table 10).
// A plain condition holds its value (194); any other compares operands 199 and 200 with operator
// 198.
inline constexpr int32_t kConditionIsPlain = 193;
inline constexpr int32_t kConditionValue = 194;
inline constexpr int32_t kConditionNegate = 195;
inline constexpr int32_t kConditionOperator = 198;
inline constexpr int32_t kConditionOperand1 = 199;
inline constexpr int32_t kConditionOperand2 = 200;

// Values (table 20).
inline constexpr int32_t kValueInteger = 328;
inline constexpr int32_t kValueRandom = 345;
inline constexpr int32_t kValueRandomMin = 346;
inline constexpr int32_t kValueRandomMax = 347;
inline constexpr int32_t kValueString = 632;
