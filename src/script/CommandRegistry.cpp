/*
 * Keeps the syntaxes in a map that is built on first use, and moves a counter on with each change
 * of it, by which a caller knows whether a pointer it kept may still be used.
 */
#include "script/CommandRegistry.h"

#include <memory>
#include <unordered_map>
#include <wx/hashmap.h>
#include <wx/log.h>

#include "script/ArgSyntax.h"

TArgValue g_commandResult;

namespace {

uint64_t g_generation = 1;

using TSyntaxMap =
    std::unordered_map<wxString, std::unique_ptr<TArgSyntax>, wxStringHash, wxStringEqual>;

TSyntaxMap& Syntaxes()
{
    static TSyntaxMap syntaxes;
    return syntaxes;
}

} // namespace

bool RegisterCommandSyntax(const wxString& name, TArgSyntax* syntax)
{
    // Taken over before any check, so that both failing returns delete the syntax.
    std::unique_ptr<TArgSyntax> owned(syntax);
    if (!owned) {
        return false;
    }
    auto& syntaxes = Syntaxes();
    if (syntaxes.count(name) != 0) {
        wxLogError("Command \"%s\" already defined.", name);
        return false;
    }
    syntaxes.emplace(name, std::move(owned));
    ++g_generation;
    return true;
}

const TArgSyntax* FindCommandSyntax(const wxString& name)
{
    const auto& syntaxes = Syntaxes();
    const auto found = syntaxes.find(name);
    return found != syntaxes.end() ? found->second.get() : nullptr;
}

void ClearCommandSyntaxes()
{
    Syntaxes().clear();
    // Pointers that FindCommandSyntax gave out dangle from here on; the new count tells their
    // holders.
    ++g_generation;
}

uint64_t GetCommandSyntaxGeneration()
{
    return g_generation;
}
