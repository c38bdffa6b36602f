#include "storage/XMLNames.h"

#include <algorithm>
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
    // The UTF-8 bytes of the same names, in the same order.
    std::vector<std::string> utf8Names;
    // UTF-8 bytes of each name to its id; a name registered again keeps the later id.
    std::unordered_map<std::string, int32_t, TNameHash, std::equal_to<>> idsByName;
    // The same map for the names of the form "T" and a number without leading zeros, indexed by
    // that number (0: not registered). The reader looks up every element and attribute name, and
    // all of them have this form, so most lookups need no hashing.
    std::vector<int32_t> idsByNumber;
    bool baseNamesRegistered = false;
    bool tableSortingEnabled = false;
};

TXMLNameRegistry g_registry;

// Names longer than this are never of the numbered form the registry fills.
constexpr size_t kLongestNumberedName = 6;

// The number of a name "T<number>" written without leading zeros, or -1 for any other name.
int32_t NumberOfName(std::string_view name)
{
    if (name.size() < 2 || name.size() > kLongestNumberedName || name[0] != 'T' || name[1] == '0') {
        return -1;
    }
    int32_t number = 0;
    for (size_t i = 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return -1;
        }
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

} // namespace

void AddXMLName(const wxString& name, int32_t id)
{
    // Names are addressed by position, so an id out of sequence would shift every later name.
    if (id < 1 || static_cast<size_t>(id) != g_registry.names.size() + 1) {
        ShowFatalErrorAndExit("Fatal Error", "AddXMLName failed: " + name);
    }
    g_registry.names.push_back(name);
    const std::string& utf8 = g_registry.utf8Names.emplace_back(name.utf8_string());
    const int32_t number = NumberOfName(utf8);
    if (number >= 0) {
        if (static_cast<size_t>(number) >= g_registry.idsByNumber.size()) {
            g_registry.idsByNumber.resize(static_cast<size_t>(number) + 1, 0);
        }
        g_registry.idsByNumber[static_cast<size_t>(number)] = id;
    }
    g_registry.idsByName.insert_or_assign(utf8, id);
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

std::string_view GetXMLNameUtf8(int32_t id)
{
    // Like the empty name, the empty view points somewhere, so callers may copy from it.
    static const std::string empty;
    if (id < 1 || static_cast<size_t>(id) > g_registry.utf8Names.size()) {
        return empty;
    }
    return g_registry.utf8Names[static_cast<size_t>(id) - 1];
}

int32_t GetXMLNameId(const wxString& name)
{
    return GetXMLNameIdWide(std::wstring_view(name.wc_str(), name.length()));
}

int32_t GetXMLNameIdWide(std::wstring_view name)
{
    // Scripts name fields by short ASCII names, whose bytes are their characters: those need no
    // conversion.
    char bytes[32];
    if (name.size() <= sizeof(bytes) &&
        std::all_of(name.begin(), name.end(), [](wchar_t c) { return c > 0 && c < 0x80; })) {
        std::copy(name.begin(), name.end(), bytes);
        return GetXMLNameIdUtf8(bytes, bytes + name.size());
    }
    const std::string utf8 = wxString(name.data(), name.size()).utf8_string();
    return GetXMLNameIdUtf8(utf8.data(), utf8.data() + utf8.size());
}

int32_t GetXMLNameIdUtf8(const char* begin, const char* end)
{
    if (begin == nullptr || end == nullptr || end < begin) {
        return -1;
    }
    const std::string_view name(begin, static_cast<size_t>(end - begin));
    const int32_t number = NumberOfName(name);
    if (number >= 0) {
        const size_t index = static_cast<size_t>(number);
        if (index < g_registry.idsByNumber.size() && g_registry.idsByNumber[index] != 0) {
            return g_registry.idsByNumber[index];
        }
        return -1;
    }
    const auto found = g_registry.idsByName.find(name);
    return found == g_registry.idsByName.end() ? -1 : found->second;
}

void ClearXMLNames()
{
    g_registry.names.clear();
    g_registry.utf8Names.clear();
    g_registry.idsByName.clear();
    g_registry.idsByNumber.clear();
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
