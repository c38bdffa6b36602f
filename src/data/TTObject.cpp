/*
 * Picks the name to show, with the record's own name as fallback.
 */
#include "data/TTObject.h"

#include "data/TTText.h"

wxString TTObject::GetDisplayName() const
{
    if (IsNull()) {
        return wxString();
    }
    const wxString text = TTText(GetLink(251)).GetText();
    return text.empty() ? GetName() : text;
}
