// TArgSyntax declares how one script command is called: its positional arguments with their
// types (the mandatory ones first), its named flags with a short name (at most 3 characters) and
// a long name (at least 4), and its documentation. TArgFlag and TArgDoc are its parts; the
// syntax owns them. A registered syntax belongs to the registry (CommandRegistry.h). Main
// thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>
#include <wx/string.h>

struct TArgDoc
{
    wxString name;
    wxString text;
};

struct TArgFlag
{
    // The number of flags the syntax had before this one.
    int32_t index = 0;
    wxString shortName;
    wxString longName;
    bool mandatory = false;
    int32_t type = 0;
    // "short/long", set with the texts.
    wxString title;
    wxString text;
    wxString text2;
    wxString text3;
};

class TArgSyntax
{
public:
    TArgSyntax() = default;
    ~TArgSyntax();
    TArgSyntax(const TArgSyntax&) = delete;
    TArgSyntax& operator=(const TArgSyntax&) = delete;

    // Appends an argument of the type (a TArgType). A mandatory argument after an optional one
    // stays optional, with an error logged. Always true.
    bool AddArgument(int32_t type, bool mandatory);
    // Adds a flag; false, with an error logged, for a missing name, a short name of more than 3
    // or a long name of fewer than 4 characters, or a short name the syntax has already.
    bool AddFlag(const wxString& shortName, const wxString& longName, int32_t type, bool mandatory);
    // Documents a flag named by its short name (fewer than 4 characters) or its long name.
    void SetFlagDoc(const wxString& name, const wxString& text, const wxString& text2,
                    const wxString& text3);
    // Documents the next undocumented argument; a warning and nothing when all are documented.
    void AddArgumentDoc(const wxString& name, const wxString& text = wxString());
    void AddReturnDoc(const wxString& name, const wxString& text = wxString());
    void AddExample(const wxString& title, const wxString& code);
    void SetVersion(const wxString& version) { m_version = version; }
    void SetDescription(const wxString& description) { m_description = description; }
    // Replaces a short flag name by its long name; false, with the name unchanged, for an
    // unknown short name.
    bool ShortToLongName(wxString& name) const;
    // Deletes the flags and the arguments; the documentation stays.
    void Clear();

    const std::vector<int32_t>& GetArgumentTypes() const { return m_argumentTypes; }
    int32_t GetMandatoryCount() const { return m_mandatoryCount; }
    // The short flag names in the order the flags were added.
    const std::vector<wxString>& GetFlagShortNames() const { return m_shortNames; }
    // The flag of the short or long name; null when there is none.
    const TArgFlag* FindFlagByShortName(const wxString& name) const;
    const TArgFlag* FindFlagByLongName(const wxString& name) const;
    const wxString& GetVersion() const { return m_version; }
    const wxString& GetDescription() const { return m_description; }
    const std::vector<TArgDoc>& GetArgumentDocs() const { return m_argumentDocs; }
    const std::vector<TArgDoc>& GetReturnDocs() const { return m_returnDocs; }
    const std::vector<TArgDoc>& GetExamples() const { return m_examples; }

private:
    std::vector<wxString> m_shortNames;
    std::map<wxString, std::unique_ptr<TArgFlag>> m_flagsByShortName;
    std::map<wxString, TArgFlag*> m_flagsByLongName;
    std::vector<int32_t> m_argumentTypes;
    int32_t m_mandatoryCount = 0;
    wxString m_version;
    wxString m_description;
    std::vector<TArgDoc> m_argumentDocs;
    std::vector<TArgDoc> m_returnDocs;
    std::vector<TArgDoc> m_examples;
};
