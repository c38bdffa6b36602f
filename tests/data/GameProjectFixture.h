// The fixture of the tests that save and load whole projects the way the game does: table sorting
// is on as after the game's start-up, files are written into a scratch directory, and the
// fixture leaves the process-wide type groups, field index, XML names, table sorting and current
// directory as it found them. Test code only; one thread.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <wx/filename.h>
#include <wx/string.h>

#include "TypeGroupTestSupport.h"
#include "data/OrvaneGame.h"
#include "support/TestFiles.h"

class TSignalSlot;
class wxEvtHandler;

class TGameProjectFixture : public testing::Test
{
protected:
    TGameProjectFixture();
    ~TGameProjectFixture() override;

    // A file of that name and text in the scratch directory.
    wxFileName Write(const std::string& name, const std::string& text) const;

    // The game's two passes over its project file: the start-up pass, then the main pass, which
    // makes the file's directory current and passes its signals and progress events on. False
    // when either pass fails.
    static bool LoadGame(TOrvaneGame& project, const wxFileName& file,
                         const wxString& passPhrase = wxString(), TSignalSlot* slot = nullptr,
                         wxEvtHandler* receiver = nullptr);

    TXMLNamesForTest m_names;
    bool m_sorting;
    wxString m_directory;
    TScratchDirectory m_scratch;
};
