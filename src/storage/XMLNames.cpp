#include "storage/XMLNames.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/FatalError.h"

namespace {

// Hash and equality that accept string views, so the reader can look up a name straight from
// the parser's bytes without building a string first.
struct TNameHash
{
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

struct TXMLNameRegistry
{
    // The name of id i is entry i - 1.
    std::vector<wxString> names;
    // UTF-8 bytes of each name to its id; a name registered again keeps the later id.
    std::unordered_map<std::string, int32_t, TNameHash, std::equal_to<>> idsByName;
    bool baseNamesRegistered = false;
    bool tableSortingEnabled = false;
};

TXMLNameRegistry g_registry;

} // namespace

void AddXMLName(const wxString& name, int32_t id)
{
    // Names are addressed by position, so an id out of sequence would shift every later name.
    if (id < 1 || static_cast<size_t>(id) != g_registry.names.size() + 1) {
        ShowFatalErrorAndExit("Fatal Error", "AddXMLName failed: " + name);
    }
    g_registry.names.push_back(name);
    g_registry.idsByName.insert_or_assign(name.utf8_string(), id);
}

void RegisterBaseXMLNames()
{
    if (g_registry.baseNamesRegistered) {
        return;
    }
    g_registry.baseNamesRegistered = true;
    for (int32_t id = 1; id <= 99; ++id) {
        AddXMLName(wxString::Format("T%d", id), id);
    }
}

const wxString& GetXMLName(int32_t id)
{
    static const wxString empty;
    if (id < 1 || static_cast<size_t>(id) > g_registry.names.size()) {
        return empty;
    }
    return g_registry.names[static_cast<size_t>(id) - 1];
}

int32_t GetXMLNameId(const wxString& name)
{
    const std::string utf8 = name.utf8_string();
    return GetXMLNameIdUtf8(utf8.data(), utf8.data() + utf8.size());
}

int32_t GetXMLNameIdUtf8(const char* begin, const char* end)
{
    if (begin == nullptr || end == nullptr || end < begin) {
        return -1;
    }
    const auto found =
        g_registry.idsByName.find(std::string_view(begin, static_cast<size_t>(end - begin)));
    return found == g_registry.idsByName.end() ? -1 : found->second;
}

void ClearXMLNames()
{
    g_registry.names.clear();
    g_registry.idsByName.clear();
    // An emptied registry may be filled again from the start.
    g_registry.baseNamesRegistered = false;
}

size_t GetXMLNameCount()
{
    return g_registry.names.size();
}

bool IsTableSortingEnabled()
{
    return g_registry.tableSortingEnabled;
}

void SetTableSortingEnabled(bool enabled)
{
    g_registry.tableSortingEnabled = enabled;
}
