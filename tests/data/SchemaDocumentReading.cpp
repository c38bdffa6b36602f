/*
 * Wraps the fragment in a root element, writes it to a scratch file and hands the opened file to
 * the project reader.
 */
#include "SchemaDocumentReading.h"

#include <wx/filename.h>

#include "data/Orvane.h"
#include "storage/GpfFile.h"
#include "storage/ProjectFileReader.h"
#include "support/TestFiles.h"

bool ReadSchemaDocument(TOrvane& project, const std::string& inner, bool savegame)
{
    // The number in the tag must match the root id passed to ParseProjectFile below: T33 goes with
    // 33, T100 with 100.
    const std::string root = savegame ? "T33" : "T100";
    const std::string text = "<" + root + " T17=\"158\">" + inner + "</" + root + ">";
    TScratchDirectory scratch;
    const std::string path = scratch.File(savegame ? "game.sav" : "game.xml");
    WriteWholeFile(path, TBytes(text.begin(), text.end()));
    TGpfFile file;
    if (!file.OpenRead(wxFileName(wxString::FromUTF8(path)))) {
        return false;
    }
    file.SetSavegame(savegame);
    TProjectFileReader reader(project);
    return reader.ParseProjectFile(file, wxString(), savegame ? 33 : 100, eReadSavegame, nullptr,
                                   nullptr, nullptr, project.GetTableCount());
}
