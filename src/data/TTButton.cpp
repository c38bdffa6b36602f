#include "data/TTButton.h"

#include "data/TTCondition.h"
#include "data/TTText.h"
#include "data/TableIds.h"

bool TTButton::IsStandardCommand() const
{
    // A null button would otherwise equal the empty field of an interface without a standard
    // command. Buttons of a command group have a button as parent, which has no field 298.
    if (IsNull()) {
        return false;
    }
    const TOrvaneObject parent = GetParent();
    if (parent.IsNull() || parent.GetObjectLink().tableId != eInterfaces) {
        return false;
    }
    return parent.GetLink(298).Equals(*this);
}

bool TTButton::IsCommand() const
{
    const int32_t type = GetInt(297);
    return type == eButtonCommand || type == eButtonCommandInGroup;
}

bool TTButton::IsConditionMet() const
{
    const bool met = TTCondition(GetLink(543)).Evaluate();
    return GetBool(544) ? !met : met;
}

wxString TTButton::GetCommandName() const
{
    if (IsNull()) {
        return wxString();
    }
    return TTText(GetLink(295)).GetText();
}

wxString TTButton::GetCommandConnector() const
{
    if (IsNull()) {
        return wxString();
    }
    return TTText(GetLink(296)).GetText();
}
