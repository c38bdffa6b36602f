/*
 * Holds the declared shape of a script command: its argument types in order, its flags and the
 * texts that document them. Arguments and flags are added first, since the functions that document
 * them check against what is already declared. Each flag is owned by the map of short names, while
 * the map of long names only points to it. TArgParser reads the result to check calls.
 */
#include "script/ArgSyntax.h"

#include <wx/log.h>

TArgSyntax::~TArgSyntax()
{
    Clear();
}

bool TArgSyntax::AddArgument(int32_t type, bool mandatory)
{
    // A count below the number of types means an optional argument is already there. After one
    // mandatory and one optional argument, 1 < 2, so a third is demoted. The mandatory ones thus
    // always come first, and a single count describes them.
    if (mandatory && m_mandatoryCount < static_cast<int32_t>(m_argumentTypes.size())) {
        wxLogError("Can't add mandatory argument after optional argument (argument added as "
                   "optional).");
        mandatory = false;
    }
    m_argumentTypes.push_back(type);
    if (mandatory) {
        ++m_mandatoryCount;
    }
    return true;
}

bool TArgSyntax::AddFlag(const wxString& shortName, const wxString& longName, int32_t type,
                         bool mandatory)
{
    if (shortName.empty() || longName.empty()) {
        wxLogError("TArgSyntax::AddFlag You must specify both short and long name for the flag.");
        return false;
    }
    // The two length ranges must not overlap, as SetFlagDoc and TArgParser::FindFlagArgument tell
    // the kind of a name by its length.
    if (shortName.length() > 3 || longName.length() < 4) {
        wxLogError("TArgSyntax::AddFlag Der Kurzname darf max. 3 Zeichen, der Langname muss "
                   "mind. 4 Zeichen lang sein.");
        return false;
    }
    if (m_flagsByShortName.count(shortName) != 0) {
        wxLogError("The flag \"%s\" already exists.", longName);
        return false;
    }
    auto flag = std::make_unique<TArgFlag>();
    // The flag's position in m_shortNames, taken before its name is appended.
    flag->index = static_cast<int32_t>(m_shortNames.size());
    flag->shortName = shortName;
    flag->longName = longName;
    flag->type = type;
    flag->mandatory = mandatory;
    m_shortNames.push_back(shortName);
    // The plain pointer is taken before the move empties flag; the object itself stays at its
    // address.
    m_flagsByLongName[longName] = flag.get();
    m_flagsByShortName[shortName] = std::move(flag);
    return true;
}

void TArgSyntax::SetFlagDoc(const wxString& name, const wxString& text, const wxString& text2,
                            const wxString& text3)
{
    // The lookups return const pointers, but the flags belong to this non-const object and may be
    // changed here.
    TArgFlag* flag = const_cast<TArgFlag*>(name.length() < 4 ? FindFlagByShortName(name)
                                                             : FindFlagByLongName(name));
    if (flag == nullptr) {
        wxLogError("The flag \"%s\" to be documented does not exist.", name);
        return;
    }
    flag->title = flag->shortName + "/" + flag->longName;
    flag->text = text;
    flag->text2 = text2;
    flag->text3 = text3;
}

void TArgSyntax::AddArgumentDoc(const wxString& name, const wxString& text)
{
    // Texts pair with arguments by position, so an argument must be added before its text.
    if (m_argumentDocs.size() >= m_argumentTypes.size()) {
        wxLogWarning("Can't add doc, no undocumented arguments present");
        return;
    }
    m_argumentDocs.push_back({name, text});
}

void TArgSyntax::AddReturnDoc(const wxString& name, const wxString& text)
{
    m_returnDocs.push_back({name, text});
}

void TArgSyntax::AddExample(const wxString& title, const wxString& code)
{
    m_examples.push_back({title, code});
}

bool TArgSyntax::ShortToLongName(wxString& name) const
{
    const TArgFlag* flag = FindFlagByShortName(name);
    if (flag == nullptr) {
        return false;
    }
    // Replaces the caller's short name in place; an unknown name is left unchanged.
    name = flag->longName;
    return true;
}

void TArgSyntax::Clear()
{
    // The pointers go before the flags they point to.
    m_flagsByLongName.clear();
    m_flagsByShortName.clear();
    m_shortNames.clear();
    m_argumentTypes.clear();
    m_mandatoryCount = 0;
}

const TArgFlag* TArgSyntax::FindFlagByShortName(const wxString& name) const
{
    const auto found = m_flagsByShortName.find(name);
    return found != m_flagsByShortName.end() ? found->second.get() : nullptr;
}

const TArgFlag* TArgSyntax::FindFlagByLongName(const wxString& name) const
{
    const auto found = m_flagsByLongName.find(name);
    return found != m_flagsByLongName.end() ? found->second : nullptr;
}
