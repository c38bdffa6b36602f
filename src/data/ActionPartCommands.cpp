#include "data/ActionPartCommands.h"

#include <array>

namespace {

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

// The row of each id below kActionPartCommandEnd, 255 for an id without a row: the interpreter
// asks for every part it runs or skips.
constexpr std::array<uint8_t, kActionPartCommandEnd> kRowOfId = [] {
    std::array<uint8_t, kActionPartCommandEnd> rows{};
    rows.fill(255);
    for (int32_t row = 0; row < kActionPartCommandCount; ++row) {
        rows[kActionPartCommands[row].id] = static_cast<uint8_t>(row);
    }
    return rows;
}();

} // namespace

const TActionPartCommandInfo* FindActionPartCommand(int32_t commandId)
{
    if (commandId < 0 || commandId >= kActionPartCommandEnd) {
        return nullptr;
    }
    const uint8_t row = kRowOfId[commandId];
    return row != 255 ? &kActionPartCommands[row] : nullptr;
}

bool IsIfActionPartCommand(int32_t commandId)
{
    const TActionPartCommandInfo* command = FindActionPartCommand(commandId);
    return command != nullptr && command->group == TActionPartGroup::Condition;
}
