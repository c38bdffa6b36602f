// Reads a project file (root T100) or a savegame (root T33) into a project: a libxml2 SAX2 push
// parser fed in slices, whose element callbacks write every value straight into the records'
// field storage. The driver undoes the storage of the data first (chunked streams, one zlib
// stream, scrambling). One reader runs at a time, on the main thread, inside the project's load
// step; the project must outlive the reader.
#pragma once

#include <cstdint>
#include <wx/string.h>

class TGpfFile;
class TOrvane;
class TSignalSlot;
class wxEvtHandler;

// The answer to a progress signal that stops the read: the receiver (the loading screen) was
// asked to end the program, and the rest of the file is not wanted.
inline constexpr int32_t kProgressAnswerStop = 1;

// What a read takes from the file.
enum TProjectReadMode : int32_t
{
    eReadStartup = 0, // the game record and the Loadings table only; stops after that table
    eReadMain = 1,    // every table but Loadings; the game record is skipped
    eReadSavegame = 2 // everything
};

class TProjectFileReader
{
public:
    explicit TProjectFileReader(TOrvane& project) : m_project(project) {}

    // Reads the open file. True when the document was read to its end (in the start-up mode, to
    // the end of the Loadings table) without error; every failure is logged. The file version is
    // stored in *version when it is not null. The signal receiver is told the progress (code 256,
    // tables begun and table count) as each table begins and again before each further slice of
    // text, and the event receiver gets progress events; both may be null. A receiver that
    // answers the progress with kProgressAnswerStop stops the read before the next slice, and the
    // read counts as done: the receiver asked for it and knows that the project holds only the
    // part read so far.
    bool ParseProjectFile(TGpfFile& file, const wxString& passPhrase, int32_t rootElementId,
                          int32_t mode, int32_t* version, TSignalSlot* signalReceiver,
                          wxEvtHandler* eventReceiver, int32_t tableCount);

private:
    TOrvane& m_project;
};

// Frees libxml2's process-wide state (its encoding handlers among it) once, at shutdown, after
// the last read; no read may be running. Reads never free it themselves: a document in another
// encoding still uses its handler until the parser is freed. A read after this prepares the
// library again.
void ReleaseProjectReaderGlobals();
