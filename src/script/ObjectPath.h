// Object paths: the texts by which scripts name records. A tuple "(table id,object id)", or a
// path: a plural table name (or "Game"), an object name in square brackets (none for "Game"),
// then field steps ".T<id>" through link fields, with an object name in brackets for link-list
// fields, e.g. "Scenes[Beach].T123[Boat]". Paths resolve against the project set here, which
// stays the caller's. Errors are logged; "not found" warnings only when asked. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>
#include <wx/string.h>

class TFieldDefinition;
class TOrvane;
class TOrvaneObject;

using TFieldList = std::vector<std::unique_ptr<TFieldDefinition>>;

// The project paths resolve against; null for none (every path then fails).
void SetPathParserProject(TOrvane* project);
TOrvane* GetPathParserProject();

// Resolves a tuple or a path. "(-1,-1)" succeeds and leaves the handle as it was; any tuple of
// table -1 names the game record. On failure the handle is made null.
bool FindObjectByPathOrTuple(const wxString& text, TOrvaneObject& handle, bool warnings);
// Resolves a path; after a failure the handle refers to the record reached so far.
bool ParseObjectPath(const wxString& text, TOrvaneObject& handle, bool warnings);
// Walks the field steps from the handle's record, in place.
bool ParsePathFields(const wxString& text, TOrvaneObject& handle, bool warnings);

// The field descriptions of a table (-1 the game record, 0 to 35); null for other ids or
// without a project. They belong to the table's type group.
const TFieldList* GetTableFields(int32_t tableId);
// The description of the field in the list, or null.
const TFieldDefinition* FindFieldInList(const TFieldList& fields, int32_t fieldId);
