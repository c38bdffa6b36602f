// TTButton is the typed view of a Buttons record (table 2): a command, an item slot, a scroll
// button, an action area or a command group of an interface. It adds no data of its own; it is
// a handle like any other and never owns the record. Strings it returns are new copies.
// Main thread only.
#pragma once

#include <cstdint>
#include <wx/string.h>

#include "data/OrvaneObject.h"

// Button types of Buttons field 297, as the scripting layer names them.
enum TButtonType : int32_t
{
    eButtonPlaceholder = 0,
    eButtonScrollUp = 1,
    eButtonScrollDown = 2,
    eButtonCommand = 3,
    eButtonActionArea = 4,
    eButtonCommandGroup = 5,
    eButtonCommandInGroup = 6
};

// Command kinds of Buttons field 612.
enum TButtonKind : int32_t
{
    eButtonNormal = 0,
    eButtonCombined = 1,
    eButtonGive = 2
};

// What the pointer can hit while a command is active, Buttons field 336.
enum TButtonHitMode : int32_t
{
    eUseOnAll = 0,
    eUseOnCharacters = 1,
    eUseOnObjects = 2
};

class TTButton : public TOrvaneObject
{
public:
    // The null view.
    TTButton() = default;
    // A new handle on the record the handle refers to.
    explicit TTButton(const TOrvaneObject& record) : TOrvaneObject(record) {}

    // True when the button's interface names this button as its standard command (field 298).
    bool IsStandardCommand() const;
    // True for commands and commands in a group.
    bool IsCommand() const;
    // The button's condition (field 543; none counts as met), inverted when field 544 is set.
    bool IsConditionMet() const;
    // The command's name (field 295) in the current language; empty for a null button.
    wxString GetCommandName() const;
    // The text placed after the used item in the action text (field 296) in the current
    // language; empty for a null button.
    wxString GetCommandConnector() const;
};
