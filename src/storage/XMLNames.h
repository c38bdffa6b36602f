// The registry of XML names: ids 1 to 750 map to the names "T1" to "T750" and back. Ids are
// registered strictly in order; the project registers the field ids after the base names.
// Filled once before the first project is read or written and kept until shutdown.
// Main thread only (lookups after registration may come from any thread that reads no further
// registration).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <wx/string.h>

// Registers the name for the id, which must be the next one; anything else ends the process.
void AddXMLName(const wxString& name, int32_t id);
// Registers "T1" to "T99" the first time it is called.
void RegisterBaseXMLNames();
// The name of a registered id; an empty shared string for any other id.
const wxString& GetXMLName(int32_t id);
// The same name as UTF-8 bytes, kept beside it so that writers need not convert it; empty for
// any other id. The view stays valid until the next name is registered or the registry is
// emptied.
std::string_view GetXMLNameUtf8(int32_t id);
// The id of a name, or -1.
int32_t GetXMLNameId(const wxString& name);
int32_t GetXMLNameIdWide(std::wstring_view name);
int32_t GetXMLNameIdUtf8(const char* begin, const char* end);
// Empties the registry (shutdown).
void ClearXMLNames();
size_t GetXMLNameCount();

// Whether the project save and reader sort the tables (false at start; the start-up enables it).
bool IsTableSortingEnabled();
void SetTableSortingEnabled(bool enabled);
