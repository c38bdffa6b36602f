/*
 * Turns text into a record handle in two stages: find a starting record, then follow link fields
 * from it. FindObjectByPathOrTuple sends text in parentheses to ResolveTuple and the rest to
 * ParseObjectPath, which looks up the table and object and passes what remains to ParseFieldSteps.
 * ParsePathFields enters at that second stage with a handle the caller already has. The handle is
 * both input and output, and each step overwrites it, so a failed walk leaves it partway;
 * FindObjectByPathOrTuple alone clears it then.
 */
#include "script/ObjectPath.h"

#include <string_view>
#include <wx/log.h>

#include "data/FieldDefinition.h"
#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "data/Table.h"
#include "data/TableIds.h"
#include "data/TypeGroup.h"
#include "storage/XMLNames.h"

namespace {

// Borrowed, never deleted here; it must be replaced or set to null before the project it points to
// is destroyed.
TOrvane* g_pathParserProject = nullptr;

// Paths are read through views of the caller's text: the steps of a path are looked up without
// copying the text they come from.
using TPathText = std::wstring_view;

// What ends a table or field name.
constexpr TPathText kNameEnds = L"[.";

// The position of the first of the characters at or after start; the text's length for none.
size_t FindFirstOf(TPathText text, TPathText characters, size_t start)
{
    // Answering the length instead of npos lets callers cut with substr and test position < length
    // without a special case.
    const size_t found = text.find_first_of(characters, start);
    return found == TPathText::npos ? text.length() : found;
}

wxString ToString(TPathText text)
{
    return wxString(text.data(), text.length());
}

// Reads "[name]" at position; false, with the error logged, when there is no closing bracket.
// Position moves past the bracket.
bool ReadBracketedName(TPathText text, size_t& position, wxString& name)
{
    // Position must be on the opening bracket. In "Scenes[Beach].T123" it is 6 and close is 12, so
    // the name is the 5 characters from 7 and position becomes 13. The first closing bracket ends
    // the name, so a name cannot contain one.
    const size_t close = text.find(L']', position + 1);
    if (close == TPathText::npos) {
        wxLogError("Missing closing bracket.");
        return false;
    }
    name.assign(text.data() + position + 1, close - position - 1);
    position = close + 1;
    return true;
}

// A tuple's number; -1 when it cannot be read.
int32_t ReadTupleNumber(const wxString& text)
{
    // The range test matters where long has 64 bits: 3000000000 parses there but would not fit the
    // result. An unreadable number and a written -1 are the same to the caller.
    long value = -1;
    if (!text.ToLong(&value, 10) || value < INT32_MIN || value > INT32_MAX) {
        return -1;
    }
    return static_cast<int32_t>(value);
}

bool ResolveTuple(const wxString& text, TOrvaneObject& handle, bool warnings)
{
    const wxString inside = text.substr(1, text.length() - 2);
    const int32_t tableId = ReadTupleNumber(inside.BeforeFirst(','));
    // The link takes the object id first, the reverse of the text: "(0,3)" is table 0, object 3.
    // Without a comma the object id is -1.
    const TObjectLink link(ReadTupleNumber(inside.AfterFirst(',')), tableId);
    // Tested before the project, so this case succeeds even when none is set. Two unreadable
    // numbers, as in "(a,b)", end here too.
    if (link.tableId == -1 && link.objectId == -1) {
        return true;
    }
    if (g_pathParserProject == nullptr) {
        return false;
    }
    if (link.tableId == -1) {
        g_pathParserProject->GetGameObject(handle);
        return true;
    }
    return g_pathParserProject->ResolveLink(link, handle, warnings);
}

// Walks the field steps of the text from the handle's record, in place.
bool ParseFieldSteps(TPathText text, TOrvaneObject& handle, bool warnings)
{
    // At the top of each round position is at the start of a step or at the end of the text. An
    // empty text therefore succeeds with the handle unchanged.
    wxString objectName;
    size_t position = 0;
    while (position < text.length()) {
        if (text[position] != L'.') {
            wxLogError("Expecting '.' before next field-name in path.");
            return false;
        }
        // For ".T123[Boat]" nameEnd is 5: the name is "T123" and position rests on the bracket,
        // which is only looked at until ReadBracketedName moves past it.
        const size_t nameEnd = FindFirstOf(text, kNameEnds, position + 1);
        const TPathText fieldName = text.substr(position + 1, nameEnd - position - 1);
        position = nameEnd;
        // A null handle has no table, so none of its fields exist.
        const TFieldList* fields =
            handle.IsNull() ? nullptr : GetTableFields(handle.GetObjectLink().tableId);
        // The id is searched in the fields of the current record's table, fetched anew each round
        // because the previous step may have led to another table.
        const int32_t fieldId = GetXMLNameIdWide(fieldName);
        const TFieldDefinition* field =
            fields != nullptr ? FindFieldInList(*fields, fieldId) : nullptr;
        if (field == nullptr) {
            wxLogError("Unknown data-field \"%s\".", ToString(fieldName));
            return false;
        }
        const bool indexed = position < text.length() && text[position] == L'[';
        switch (field->GetValueType()) {
        case eValueLink:
            if (indexed) {
                wxLogError("Field \"%s\" must not be indexed.", ToString(fieldName));
                return false;
            }
            // If this gives a null handle, the walk still succeeds when it was the last step; a
            // further step fails as an unknown field.
            handle = handle.GetLink(fieldId);
            break;
        case eValueLinkList: {
            if (!indexed) {
                wxLogError("Field is missing \"index\". You must give an object-name or a number "
                           "in square-brackets.");
                return false;
            }
            if (!ReadBracketedName(text, position, objectName)) {
                return false;
            }
            // A separate handle keeps the current one on the record that owns the list when the
            // lookup fails.
            TOrvaneObject found;
            if (!handle.FindInLinkList(objectName, fieldId, found)) {
                if (warnings) {
                    wxLogWarning("Can't find object \"%s\" in field \"%s\".", objectName,
                                 ToString(fieldName));
                }
                return false;
            }
            handle = found;
            break;
        }
        default:
            wxLogError("Field \"%s\" is not a link-field.", ToString(fieldName));
            return false;
        }
    }
    return true;
}

} // namespace

void SetPathParserProject(TOrvane* project)
{
    g_pathParserProject = project;
}

TOrvane* GetPathParserProject()
{
    return g_pathParserProject;
}

bool FindObjectByPathOrTuple(const wxString& text, TOrvaneObject& handle, bool warnings)
{
    bool found = false;
    if (text.empty()) {
        found = false;
    } else if (text.length() >= 2 && text[0] == '(' && text.Last() == ')') {
        found = ResolveTuple(text, handle, warnings);
    } else {
        found = ParseObjectPath(text, handle, warnings);
    }
    // A path that failed midway has left the last record it reached in the handle; without this,
    // getObject would return that record as if it had been found.
    if (!found) {
        handle.Assign(nullptr);
    }
    return found;
}

bool ParseObjectPath(const wxString& text, TOrvaneObject& handle, bool warnings)
{
    if (g_pathParserProject == nullptr) {
        return false;
    }
    const TPathText path(text.wc_str(), text.length());
    size_t position = FindFirstOf(path, kNameEnds, 0);
    const TPathText tableName = path.substr(0, position);
    // The game record's name is the one the data model answers first; it needs no lookup.
    const int32_t tableId =
        tableName == L"Game" ? eGameTable
                             : g_pathParserProject->GetTableIdByPlural(ToString(tableName), true);
    // -1 is the game table and a valid answer, so the test is not for every negative id.
    if (tableId < -1) {
        wxLogError("Path must start with a valid table-name.");
        return false;
    }
    const bool indexed = position < path.length() && path[position] == L'[';
    if (tableId == eGameTable) {
        if (indexed) {
            wxLogError("Table \"Game\" must not be indexed. There is only one game-object.");
            return false;
        }
        g_pathParserProject->GetGameObject(handle);
        // "Game" alone leaves an empty rest, which succeeds at once; "Game.T123" passes on
        // ".T123".
        return ParseFieldSteps(path.substr(position), handle, warnings);
    }
    if (!indexed) {
        wxLogError("Table is missing \"index\". You must give an object-name or a number in "
                   "square-brackets.");
        return false;
    }
    wxString objectName;
    if (!ReadBracketedName(path, position, objectName)) {
        return false;
    }
    if (!g_pathParserProject->FindObjectByName(objectName, tableId, handle)) {
        if (warnings) {
            wxLogWarning("Can't find object \"%s\" in table \"%s\".", objectName,
                         ToString(tableName));
        }
        return false;
    }
    // Position is now just past the closing bracket and at most the text's length, where substr is
    // still valid and gives an empty rest.
    return ParseFieldSteps(path.substr(position), handle, warnings);
}

bool ParsePathFields(const wxString& text, TOrvaneObject& handle, bool warnings)
{
    // The project is not tested here: without one GetTableFields gives null, so the first field
    // step fails.
    return ParseFieldSteps(TPathText(text.wc_str(), text.length()), handle, warnings);
}

const TFieldList* GetTableFields(int32_t tableId)
{
    if (g_pathParserProject == nullptr) {
        return nullptr;
    }
    const TTypeGroup* group = nullptr;
    TTable* table = nullptr;
    // The game record's fields come straight from the project, not from a table. For other ids the
    // range test runs before GetTable is asked.
    if (tableId == eGameTable) {
        group = g_pathParserProject->GetGameTypeGroup();
    } else if (tableId >= 0 && tableId < kTableCount &&
               g_pathParserProject->GetTable(tableId, table)) {
        group = table->GetTypeGroup();
    }
    return group != nullptr ? &group->GetFieldList() : nullptr;
}

const TFieldDefinition* FindFieldInList(const TFieldList& fields, int32_t fieldId)
{
    // A linear search in which the first match wins; the pointer is borrowed from the list's
    // unique_ptr and is valid only while the list keeps that entry.
    for (const auto& field : fields) {
        if (field->GetFieldId() == fieldId) {
            return field.get();
        }
    }
    return nullptr;
}
