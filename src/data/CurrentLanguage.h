// The language the game shows its texts in and the script hook that picks the speech language.
// Both are process-wide and live for the whole run: a new game or a restored savegame does not
// reset them. The game control sets the language from the game record whenever it changes.
// Main thread only.
#pragma once

#include <cstdint>
#include <wx/string.h>

class TOrvaneObject;

// Makes the record's object id the current language when the record is a Languages record;
// a null record or a record of another table changes nothing.
void SetCurrentLanguage(const TOrvaneObject& record);
// The object id of the current language; -1 until one is chosen.
int32_t GetCurrentLanguageId();

// Stores the name of the script function registered for the "setSpeechLanguage" hook.
void SetSpeechLanguageHook(const wxString& name);
// The stored name; empty until a script registers the hook.
const wxString& GetSpeechLanguageHook();
