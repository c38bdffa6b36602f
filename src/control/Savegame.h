// Savegame slots and savegame files: the savegame directory and the file names, the listing of
// the existing savegames, the caption of a savegame, and the two managed objects a menu scene
// shows them with: TMSavegameArea, a rectangle that holds one slot, and TMSavegame, one savegame
// or bookmark with its thumbnail and caption, which also writes its file. A savegame file is a
// container of kind 'g' whose entry 0 is the savegame XML and entry 1 (savegames only) the PNG
// thumbnail. Slots belong to whoever made them (the scene's slot list or a game-control operation).
// Main thread only.
#pragma once

#include <cstdint>
#include <ctime>
#include <vector>
#include <wx/filename.h>
#include <wx/string.h>

#include "control/ManagedObject.h"
#include "graphics/PictureIO.h"

class TBufferedProjectFileWriter;
class TMemoryBuffer;

// The pass phrase of savegame containers.
inline constexpr const char* kSavegamePassPhrase = "MARBLEFOXES42";

// Where savegames are kept, without a trailing "/"; empty until the game file is opened.
extern wxString g_savegameDirectory;

// The user directory of the game (company left out when empty) followed by "Savegames".
void SetSavegameDirectory(const wxString& company, const wxString& game);
// For a game without a name: "Savegames" beside the game file.
void SetSavegameDirectoryFromGameFile(const wxFileName& gameFile);

// The number of a savegame file name: "savegame", then one or more ASCII digits up to the first
// "." or the end, with a value from 0 to INT32_MAX - 1. False for any other name.
bool ParseSavegameNumber(const wxString& name, int32_t& number);
// Fills the vector with the numbers of the savegame files (duplicates kept), sorted; whether any.
bool ListSavegameNumbers(std::vector<int32_t>& numbers);
// Whether the savegame directory holds any entry named "savegame*" (bookmarks do not count).
bool AnySavegameExists();

// The local time the captions use; false when it is not known. Tests replace it.
using TLocalTimeSource = bool (*)(std::tm& time);
void SetSavegameClock(TLocalTimeSource source);
// The scene's display name, then " D.M.YYYY, H:MMh" of the local time when it is known.
wxString BuildSavegameCaption(const TOrvaneObject& scene);

// The steps of writing a savegame file that a test can make fail; eNone in the player.
enum class TSavegameWriteFault : int32_t
{
    eNone,
    eScreenshot,
    eThumbnail,
    eXml,
    eDirectory,
    eTemporary,
    eEntry0,
    eEntry1,
    eClose,
    eSync,
    eRename
};
void SetSavegameWriteFault(TSavegameWriteFault fault);
TSavegameWriteFault GetSavegameWriteFault();

class TMSavegameArea : public TManagedObject
{
public:
    explicit TMSavegameArea(const TRect& rect);

    // Clicks on an area run nothing: the scene selects the slot instead.
    void DispatchInteraction(const InteractionTrigger& trigger) override;
    // Shown and inside the rectangle; there are no polygons.
    bool ContainsPoint(const TPoint& point) const override;
};

class TMSavegame : public TManagedObject
{
public:
    // A savegame (or bookmark) of the number whose thumbnail is width x height; hidden.
    TMSavegame(bool isBookmark, int32_t number, int32_t width, int32_t height);

    void DispatchInteraction(const InteractionTrigger& trigger) override;
    // Showing reads the caption (with the scene's savegame font) and the thumbnail from the file;
    // hiding releases the thumbnail's texture. A bookmark is never shown.
    void SetShown(bool shown) override;
    // The thumbnail (read once; a file that cannot be opened is not tried again) and the caption.
    void Draw() override;

    int32_t GetNumber() const { return m_number; }
    bool IsBookmark() const { return m_bookmark; }
    const wxString& GetCaption() const { return m_caption; }
    bool HasThumbnailFailed() const { return m_thumbnailFailed; }
    const TPictureIO& GetThumbnail() const { return m_thumbnail; }
    const TPoint& GetCaptionPosition() const { return m_captionPosition; }
    // The directory, "savegame" or "bookmark", the number with at least two digits and ".dat".
    wxString savegameFilePath() const;
    // The thumbnail at the rectangle's corner, the caption centred at its bottom.
    void SetPosition(const TRect& rect);
    // The file exists and is no directory.
    bool FileExists() const;
    // Removes the file and the hidden copy of the savegame its last save replaced; true when the
    // file was removed.
    bool DeleteFile() const;
    // Writes the savegame screenshot scaled to the slot's size as PNG bytes into the buffer.
    bool SaveThumbnail(TMemoryBuffer& png) const;
    // Packs the writer's finished savegame XML (and, for a savegame, the thumbnail) into the
    // file. The file is replaced only by a complete, synced new one: after any failure the
    // previous file is left as it was and the warning is logged. True when written.
    bool writeSavegameArchive(TBufferedProjectFileWriter& writer);

private:
    // The container file to a temporary name beside the file, synced and renamed over it.
    bool WriteContainerFile(TBufferedProjectFileWriter& writer, TMemoryBuffer& thumbnail);
    // Reads the caption from the opened container's savegame XML into a separate project.
    void ReadCaption(const TOrvaneObject& font);

    TPictureIO m_thumbnail;
    bool m_thumbnailFailed = false;
    wxString m_caption;
    TPoint m_captionPosition;
    int32_t m_captionOffsetX = 0;
    int32_t m_number = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_bookmark = false;
};
