// The callbacks of the texts and running texts. The builders in SchemaTexts.cpp install them; the
// tables call them with a handle on the new record, which stays the caller's. Main thread only.
#pragma once

#include <wx/string.h>

class TOrvaneObject;

// A new text gets one empty entry per language of the project, in object-id order, each linked to
// its language.
void CreateTextLanguageEntries(TOrvaneObject& record);
// The describe callback of the texts: where the text is held (by the first rule that fits its
// ancestors: comment set, character, object or scene, dialog line) after "Id: N - ".
void DescribeText(wxString& description, const TOrvaneObject& record);
// A new running text starts with field 529 off.
void SetActiveTextDefaults(TOrvaneObject& record);
