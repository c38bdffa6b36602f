// The containers of the running game, found by kind letter and number: the main container, the
// extra containers the game record names, the savegame container, and the base path of the
// separate video files; and the functions that open, load or extract a file by its reference or
// plain path. The registry lives for the whole process. The main thread opens and replaces
// containers; any thread may look them up and read entries: a looked-up container stays alive
// while its shared pointer is held, even when FreeContainers drops it from the registry.
#pragma once

#include <cstdint>
#include <memory>
#include <wx/filename.h>
#include <wx/string.h>

#include "storage/ComposedFile.h"
#include "storage/FileReference.h"

class TFile;
class TMemoryBuffer;
class TMemoryFile;

// The extra containers of a game. The game opener fills this from the game record: the 'o'
// container from fields 682 and 683, the 's' containers from 617 and 618, the 'c' containers
// from 619 and 620, the 'i' containers from 670 and 671 and the videos from 621 and 622 (count
// first, then the path).
struct TExtraContainers
{
    int32_t oCount = 0;
    wxFileName oPath;
    int32_t sCount = 0;
    wxFileName sBasePath;
    int32_t cCount = 0;
    wxFileName cBasePath;
    int32_t iCount = 0;
    wxFileName iBasePath;
    int32_t videoCount = 0;
    wxFileName videoBasePath;
};

// References name container numbers with three characters, so no more containers of one kind
// than this can be addressed.
inline constexpr int32_t kMaximumContainersPerKind = 1000;

// True when the file starts with the container magic "ORV3".
bool IsComposedFile(const wxFileName& path);

// Records whether the file is a container, then opens it as the main container (number -1).
bool OpenMainContainer(const wxFileName& path, const wxString& passPhrase);
bool IsMainFileComposed();
// The main container object, which exists for the whole process.
TComposedFile& GetMainContainer();

// Opens the extra containers with the main container's pass phrase; does nothing unless the main
// file is a container. Failures to open are not reported here; references into such a container
// find no entries.
void SetupContainers(const wxString& passPhrase, const TExtraContainers& containers);
// Drops the 's', 'c' and 'i' containers and sets their counts to 0.
void FreeContainers();
// Reopens the savegame container on the file (number -1).
bool OpenSavegameContainer(const wxFileName& path, const wxString& passPhrase);

// Kind 0 the main, 4 the savegame and 6 the 'o' container; kinds 1, 2 and 5 the container with
// that number when it lies in 0 to count - 1, or the only one when the number is -1 and the
// count is 1; otherwise (and for kind 3, the videos) null.
std::shared_ptr<TComposedFile> GetContainer(const TParsedFileReference& reference);

// Opens a reference as a window on its entry, or a plain path as a whole file.
bool OpenReferencedFile(TFile& file, const wxFileName& fileName);
// Fills the memory file with a referenced entry's stored bytes or a plain file's bytes. The
// memory file is either complete (true) or freed.
bool LoadFileToMemory(TMemoryFile& memoryFile, const wxFileName& fileName);
// Copies a referenced entry's stored bytes to a temporary file named after the name-giver's
// base name and extension; false for plain paths and references to no container.
bool ExtractEntryToFile(const wxFileName& fileName, const wxFileName& nameGiver,
                        wxFileName& outFileName);

// For a reference of kind 'm' with a number of 0 or more: the video base path with its
// extension replaced by "vv" and the number as "%03ld" (the entry index is not used). False,
// leaving the out name unchanged, for anything else or when no videos were set up.
bool GetVideoFilePath(const wxFileName& fileName, wxFileName& outFileName);
// The separate video file of such a reference and, unscrambled in memory with the pass phrase,
// its first (up to) 300 bytes; the video player serves the start of the file from the header
// and the rest from the file itself (or unscrambles pieces with UnscrambleHeaderPiece), so the
// game's file is never rewritten. False when the reference names no video file or the file
// cannot be read; the latter is logged.
bool DecryptVideoFileHeader(const wxFileName& fileName, wxFileName& outFileName,
                            const wxString& passPhrase, TMemoryBuffer& header);
