// File references: the text that names a file stored inside a container, the source path with a
// suffix "#<kind letter>#<container number>#<entry index>#" on its extension, for example
// "pictures/hall.png#v#-01#00012#". Any other text is a plain path of a file on disk. Values are
// returned by value; no shared state, so any thread may call these.
#pragma once

#include <cstdint>
#include <wx/filename.h>
#include <wx/string.h>

// Container kinds, written as letters in references.
enum TContainerKind : int32_t
{
    eContainerMain = 0,     // 'v': the packed game
    eContainerS = 1,        // 's': numbered extra containers
    eContainerC = 2,        // 'c': numbered extra containers
    eContainerVideo = 3,    // 'm': separate video files, not containers
    eContainerSavegame = 4, // 'g': the savegame container
    eContainerI = 5,        // 'i': numbered extra containers
    eContainerO = 6         // 'o': one extra container
};

struct TParsedFileReference
{
    int32_t entryIndex = 0;
    int32_t containerNumber = -1; // -1 for an unnumbered container
    int32_t kind = eContainerMain;
};

// The letter of a kind from 0 to 6; '?' for anything else.
char GetContainerKindLetter(int32_t kind);

// A container number as "%03ld" writes it: "002", "-01", "1000".
wxString FormatContainerNumber(int32_t number);

// The extension of a reference: extension + "#" + letter + "#" + number as "%03ld" + "#" + entry
// index as "%05ld" + "#". Number -1 is written "-01".
wxString FormatReferenceExtension(const wxString& extension, int32_t kind, int32_t number,
                                  int32_t entryIndex);

// True when the file name is a reference: the extension of its last component (the text after
// its last dot) has at least 13 characters, ends in '#', has '#' 13 characters from its end, a
// known kind letter 12 from the end, and decimal numbers in the 3 characters 10 from the end
// (the container number) and the 5 characters 6 from the end (the entry index). The result is
// filled only on success.
bool ParseFileReference(const wxFileName& fileName, TParsedFileReference& reference);
bool ParseFileReference(const wxString& fileName, TParsedFileReference& reference);
