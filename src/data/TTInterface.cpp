/*
 * Moves an interface's active command on to the next usable one. The button list is searched from
 * behind the active button to its end and then from its start, and the first match is written to
 * field 607.
 */
#include "data/TTInterface.h"

#include "data/ObjectVector.h"
#include "data/TTButton.h"

namespace {

// The condition is evaluated only for buttons that are commands.
bool IsUsableCommand(const TOrvaneObject& record)
{
    const TTButton button(record);
    return button.IsCommand() && button.IsConditionMet();
}

} // namespace

void TTInterface::SelectNextCommand()
{
    if (IsNull()) {
        return;
    }
    const TOrvaneObject active = GetLink(607);
    if (active.IsNull()) {
        return;
    }
    TObjectVector buttons;
    GetLinkList(140, 1, buttons);
    size_t activeIndex = buttons.size();
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->Equals(active)) {
            activeIndex = i;
            break;
        }
    }
    const TOrvaneObject* next = nullptr;
    if (activeIndex < buttons.size()) {
        for (size_t i = activeIndex + 1; i < buttons.size() && next == nullptr; ++i) {
            if (IsUsableCommand(*buttons[i])) {
                next = buttons[i];
            }
        }
        // With five buttons and index 3 active, the order tried is 4, 0, 1, 2.
        for (size_t i = 0; i < activeIndex && next == nullptr; ++i) {
            if (IsUsableCommand(*buttons[i])) {
                next = buttons[i];
            }
        }
    }
    if (next != nullptr) {
        // next points into buttons, so this must come before the clear.
        SetLink(607, *next, true);
    }
    OwnedPointerVectorClear(buttons);
}
