/*
 * Saves the process-wide state that loading a project changes, sets up the state the game loads
 * under, and puts the saved state back after each test.
 */
#include "GameProjectFixture.h"

#include <wx/filefn.h>

#include "data/FieldIndex.h"
#include "data/StaticTypeGroups.h"
#include "data/TypeGroup.h"
#include "storage/ProjectFileReader.h"
#include "storage/XMLNames.h"

TGameProjectFixture::TGameProjectFixture()
    : m_sorting(IsTableSortingEnabled()), m_directory(wxGetCwd())
{
    ClearFieldIndex();
    // The start-up of the game enables table sorting.
    SetTableSortingEnabled(true);
}

TGameProjectFixture::~TGameProjectFixture()
{
    // The main pass of a load makes the file's directory current. m_scratch is destroyed only
    // after this body, so the process has left the scratch directory by then.
    wxSetWorkingDirectory(m_directory);
    SetTableSortingEnabled(m_sorting);
    for (TTypeGroup& group : GetAllTypeGroups()) {
        group.BeginBuild(kGameCurrentVersion, kGameCurrentVersion);
    }
    ClearFieldIndex();
}

wxFileName TGameProjectFixture::Write(const std::string& name, const std::string& text) const
{
    WriteWholeFile(m_scratch.File(name), TBytes(text.begin(), text.end()));
    return wxFileName(wxString::FromUTF8(m_scratch.File(name)));
}

bool TGameProjectFixture::LoadGame(TOrvaneGame& project, const wxFileName& file,
                                   const wxString& passPhrase, TSignalSlot* slot,
                                   wxEvtHandler* receiver)
{
    // The main pass runs only on a project whose start-up pass succeeded, and it alone gets the
    // slot and the receiver.
    return project.LoadFile(file, passPhrase, kFileKindProject, eReadStartup, nullptr, nullptr,
                            nullptr) &&
           project.LoadGame(file, passPhrase, eReadMain, true, slot, receiver);
}
