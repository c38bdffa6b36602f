#include "control/Savegame.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/log.h>

#include "control/GameControl.h"
#include "control/SteamSDK.h"
#include "data/FieldsGame.h"
#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "data/TTScene.h"
#include "data/TableIds.h"
#include "graphics/FontManager.h"
#include "graphics/GraphicsInterface.h"
#include "platform/UserDirectory.h"
#include "storage/BufferedProjectFileWriter.h"
#include "storage/ComposedFile.h"
#include "storage/ContainerRegistry.h"
#include "storage/DirectoryFlusher.h"
#include "storage/MemoryBuffer.h"
#include "storage/TemporaryFiles.h"

wxString g_savegameDirectory;

namespace {

constexpr int32_t kSavegameContainerKind = 4;
// Entry 0 is stored scrambled with the pass phrase.
constexpr uint32_t kSavegameXmlFlags = 2;

TSavegameWriteFault g_writeFault = TSavegameWriteFault::eNone;

bool ReadLocalTime(std::tm& time)
{
    const std::time_t now = std::time(nullptr);
    return now != static_cast<std::time_t>(-1) && localtime_r(&now, &time) != nullptr;
}

TLocalTimeSource g_clock = ReadLocalTime;

std::string Utf8(const wxString& text)
{
    return text.utf8_string();
}

bool Fails(TSavegameWriteFault step)
{
    return g_writeFault == step;
}

// The directory flush that makes a save's rename last through a power cut goes on beside the
// game: the file itself is already on the disk and in place. The end of the program waits for it.
TDirectoryFlusher g_directoryFlusher;

// Whether the path names a regular file with no other name.
bool IsSoleRegularFile(const std::string& path)
{
    struct stat status
    {
    };
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1;
}

// The hidden name beside a savegame file that its next save is written under.
wxString TemporaryNameOf(const wxFileName& file)
{
    return file.GetPath() + "/." + file.GetFullName() + ".new";
}

// Calls the function with every name in the savegame directory; false when it cannot be read.
template <typename F> bool ForEachSavegameName(F&& function)
{
    if (g_savegameDirectory.empty()) {
        return false;
    }
    DIR* directory = ::opendir(Utf8(g_savegameDirectory).c_str());
    if (directory == nullptr) {
        return false;
    }
    while (const dirent* entry = ::readdir(directory)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, "savegame", 8) == 0) {
            function(wxString::FromUTF8(name));
        }
    }
    ::closedir(directory);
    return true;
}

TOrvaneObject SavegameFont()
{
    if (g_gameControl == nullptr) {
        return TOrvaneObject();
    }
    const TOrvaneObject font = g_gameControl->GetScene().GetLink(kSceneSavegameFont);
    if (font.IsNull() || font.GetObjectLink().tableId != eFonts) {
        return TOrvaneObject();
    }
    return font;
}

} // namespace

void SetSavegameDirectory(const wxString& company, const wxString& game)
{
    g_savegameDirectory = GetUserDirectoryPath(company, game) + "Savegames";
}

void SetSavegameDirectoryFromGameFile(const wxFileName& gameFile)
{
    wxString directory = gameFile.GetPath(wxPATH_GET_VOLUME);
    while (directory.length() > 1 && directory.EndsWith("/")) {
        directory.RemoveLast();
    }
    g_savegameDirectory = directory + "/Savegames";
}

bool ParseSavegameNumber(const wxString& name, int32_t& number)
{
    if (!name.StartsWith("savegame")) {
        return false;
    }
    const wxString digits = name.Mid(8).BeforeFirst('.');
    if (digits.empty()) {
        return false;
    }
    int64_t value = 0;
    for (const wxUniChar c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c.GetValue() - '0');
        // The next free number is the last one plus one: the largest must leave room for it.
        if (value > INT32_MAX - 1) {
            return false;
        }
    }
    number = static_cast<int32_t>(value);
    return true;
}

bool ListSavegameNumbers(std::vector<int32_t>& numbers)
{
    numbers.clear();
    ForEachSavegameName([&](const wxString& name) {
        int32_t number = 0;
        if (ParseSavegameNumber(name, number)) {
            numbers.push_back(number);
        }
    });
    std::sort(numbers.begin(), numbers.end());
    return !numbers.empty();
}

bool AnySavegameExists()
{
    bool found = false;
    ForEachSavegameName([&](const wxString&) { found = true; });
    return found;
}

void SetSavegameClock(TLocalTimeSource source)
{
    g_clock = source != nullptr ? source : ReadLocalTime;
}

wxString BuildSavegameCaption(const TOrvaneObject& scene)
{
    wxString caption = TTScene(scene).GetDisplayName();
    std::tm time{};
    if (g_clock(time)) {
        caption += wxString::Format(" %d.%d.%d, %d:%s%dh", time.tm_mday, time.tm_mon + 1,
                                    time.tm_year + 1900, time.tm_hour, time.tm_min < 10 ? "0" : "",
                                    time.tm_min);
    }
    return caption;
}

void SetSavegameWriteFault(TSavegameWriteFault fault)
{
    g_writeFault = fault;
}

TSavegameWriteFault GetSavegameWriteFault()
{
    return g_writeFault;
}

TMSavegameArea::TMSavegameArea(const TRect& rect)
{
    m_boundingBox = rect;
    m_noWalk = true;
    m_noDefaultReaction = true;
    m_reverseItem = false;
}

void TMSavegameArea::DispatchInteraction(const InteractionTrigger& /*trigger*/) {}

bool TMSavegameArea::ContainsPoint(const TPoint& point) const
{
    const int64_t dx = int64_t{point.x} - m_boundingBox.x;
    const int64_t dy = int64_t{point.y} - m_boundingBox.y;
    return m_shown && dx >= 0 && dy >= 0 && dx < m_boundingBox.width && dy < m_boundingBox.height;
}

TMSavegame::TMSavegame(bool isBookmark, int32_t number, int32_t width, int32_t height)
    : m_number(number), m_width(width), m_height(height), m_bookmark(isBookmark)
{
    m_shown = false;
    m_thumbnail.SetPath(wxFileName(wxString::Format("orv_savepic%d.png#g#-01#00001#", number)));
    m_thumbnail.SetTransparency(0, 0);
}

void TMSavegame::DispatchInteraction(const InteractionTrigger& /*trigger*/) {}

wxString TMSavegame::savegameFilePath() const
{
    return wxString::Format("%s/%s%s%d.dat", g_savegameDirectory,
                            m_bookmark ? "bookmark" : "savegame",
                            m_number >= 0 && m_number < 10 ? "0" : "", m_number);
}

void TMSavegame::SetPosition(const TRect& rect)
{
    m_thumbnail.SetPosition(TPoint{rect.x, rect.y}, 0);
    m_captionPosition = TPoint{rect.x + m_captionOffsetX, rect.y + rect.height - 1};
}

void TMSavegame::ReadCaption(const TOrvaneObject& font)
{
    {
        // A project of its own: the running game's records must not change for a caption.
        TOrvaneGame separate;
        const wxFileName reference(wxString::Format("orv_savedata%d.xml#g#-01#00000#", m_number));
        if (separate.LoadSavegame(reference, kSavegamePassPhrase)) {
            TOrvaneObject game;
            separate.GetGameObject(game);
            m_caption = game.GetString(kGameSavegameDescription);
        }
    }
    if (TFontManager* fonts = CurrentFontManager()) {
        fonts->SelectFont(font);
        TSize size;
        fonts->MeasureText(m_caption, size);
        m_captionOffsetX = (m_width >> 1) - (size.width >> 1);
    }
}

void TMSavegame::SetShown(bool shown)
{
    if (m_bookmark || shown == m_shown) {
        return;
    }
    if (!shown) {
        m_thumbnail.ReleaseTexture();
        m_shown = false;
        return;
    }
    if (OpenSavegameContainer(wxFileName(savegameFilePath()), kSavegamePassPhrase)) {
        const TOrvaneObject font = SavegameFont();
        if (!font.IsNull()) {
            ReadCaption(font);
        }
        // The next open replaces the container, so the thumbnail is read now.
        m_thumbnail.EnsureLoaded(false);
    }
    m_shown = true;
}

void TMSavegame::Draw()
{
    if (m_thumbnail.GetTexture() == nullptr && !m_thumbnailFailed) {
        const wxFileName path(savegameFilePath());
        // A file that does not open, or whose thumbnail does not load, is not read every frame.
        const bool opened =
            OpenSavegameContainer(path, kSavegamePassPhrase) || OpenSavegameContainer(path, "");
        if (!opened || !m_thumbnail.Load(0)) {
            m_thumbnailFailed = true;
        }
    }
    // Drawing would load a thumbnail that failed from whatever savegame is open now.
    if (m_thumbnail.GetTexture() != nullptr) {
        m_thumbnail.Draw(1.0f, -1);
    }
    const TOrvaneObject font = SavegameFont();
    TFontManager* fonts = CurrentFontManager();
    if (!font.IsNull() && fonts != nullptr) {
        fonts->SelectFont(font);
        fonts->DrawText(m_caption, 0, m_captionPosition, 1.0f);
    }
}

bool TMSavegame::FileExists() const
{
    struct stat status
    {
    };
    return ::stat(Utf8(savegameFilePath()).c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool TMSavegame::DeleteFile() const
{
    const wxString path = savegameFilePath();
    // The cloud copy goes first; its failure is only logged.
    TSteamSDK* steam = g_gameControl != nullptr ? g_gameControl->GetSteam() : nullptr;
    if (steam != nullptr) {
        steam->DeleteCloudFile(path);
    }
    // The savegame that the file's last save replaced goes with it.
    ::unlink(Utf8(TemporaryNameOf(wxFileName(path))).c_str());
    return ::unlink(Utf8(path).c_str()) == 0;
}

bool TMSavegame::SaveThumbnail(TMemoryBuffer& png) const
{
    TPictureIO* screenshot = g_graphics != nullptr ? g_graphics->GetSavegameScreenshot() : nullptr;
    if (Fails(TSavegameWriteFault::eScreenshot) || screenshot == nullptr ||
        !screenshot->HasPixels() || screenshot->GetWidth() <= 0 || screenshot->GetHeight() <= 0 ||
        m_width <= 0 || m_height <= 0) {
        return false;
    }
    TPictureIO thumbnail;
    // The renderer's picture buffer spares an allocation when the thumbnail fits into it.
    TPictureBuffer* buffer = g_graphics->GetPictureBuffer();
    if (buffer != nullptr && buffer->data != nullptr &&
        uint64_t{static_cast<uint32_t>(m_width)} * static_cast<uint32_t>(m_height) * 3 <=
            buffer->size) {
        thumbnail.SetExternalBuffer(buffer);
    }
    if (!thumbnail.ScaleBicubic(*screenshot, m_width, m_height, !screenshot->IsRgbOrder(),
                                screenshot->IsBottomUp())) {
        return false;
    }
    return !Fails(TSavegameWriteFault::eThumbnail) && thumbnail.SaveAsPng(png);
}

bool TMSavegame::WriteContainerFile(TBufferedProjectFileWriter& writer, TMemoryBuffer& thumbnail)
{
    if (writer.GetBuffer().GetLength() == 0) {
        return false;
    }
    TComposedFile container;
    container.Reset(-1, kSavegameContainerKind, true);
    wxFileName reference;
    if (!container.AddBuffer(writer.GetBuffer(), writer.GetFileName(), reference,
                             kSavegameXmlFlags)) {
        return false;
    }
    if (!m_bookmark &&
        !container.AddBuffer(thumbnail, wxFileName(wxString::Format("orv_savepic%d.png", m_number)),
                             reference, 0)) {
        return false;
    }
    if (Fails(TSavegameWriteFault::eDirectory) ||
        !CreateDirectoryWithParents(g_savegameDirectory)) {
        return false;
    }

    // Written beside the file under a name the listing never shows, then put in its place: the
    // previous savegame stays whole until the new one is complete on the disk.
    const wxFileName target(savegameFilePath());
    const std::string targetPath = Utf8(target.GetFullPath());
    const wxString temporary = TemporaryNameOf(target);
    const std::string temporaryPath = Utf8(temporary);
    if (Fails(TSavegameWriteFault::eTemporary)) {
        return false;
    }
    // The temporary holds the savegame the last save replaced (see below). Written over, its
    // blocks serve again, where a new file would take new ones and the old ones would be freed,
    // which a disk that discards freed blocks makes wait for. Anything but a plain file with no
    // other name is removed first: writing over it would change what its other names show.
    if (!IsSoleRegularFile(temporaryPath)) {
        ::unlink(temporaryPath.c_str());
    }
    // The build writes the temporary itself and syncs it before closing.
    bool written = container.BuildSynced(wxFileName(temporary), kSavegamePassPhrase);
    written = written && !Fails(TSavegameWriteFault::eEntry0) &&
              (m_bookmark || !Fails(TSavegameWriteFault::eEntry1)) &&
              !Fails(TSavegameWriteFault::eClose) && !Fails(TSavegameWriteFault::eSync);
    // The new file and the previous one change names in one step, so the previous savegame
    // becomes the next save's temporary. Where there is none (or no plain file), or the file
    // system cannot exchange names, the new file is renamed over the name.
    const auto exchanged = [&] {
        return IsSoleRegularFile(targetPath) &&
               ::renameat2(AT_FDCWD, temporaryPath.c_str(), AT_FDCWD, targetPath.c_str(),
                           RENAME_EXCHANGE) == 0;
    };
    written = written && !Fails(TSavegameWriteFault::eRename) &&
              (exchanged() || std::rename(temporaryPath.c_str(), targetPath.c_str()) == 0);
    if (!written) {
        ::unlink(temporaryPath.c_str());
        return false;
    }
    // The directory holds the new names; its flush goes on beside the game.
    g_directoryFlusher.Flush(Utf8(target.GetPath()));
    return true;
}

bool TMSavegame::writeSavegameArchive(TBufferedProjectFileWriter& writer)
{
    // The thumbnail goes into the container from memory.
    TMemoryBuffer thumbnail;
    if (!m_bookmark) {
        if (!SaveThumbnail(thumbnail)) {
            wxLogWarning("SaveGame: Saving snapshot failed");
            return false;
        }
    }
    const bool written = WriteContainerFile(writer, thumbnail);
    if (!written) {
        wxLogWarning("SaveGame: Write to disk failed");
    }
    DeleteTemporaryFiles();
    if (!written) {
        return false;
    }
    if (g_graphics != nullptr) {
        g_graphics->RemoveFromSpriteCache(m_thumbnail.GetCacheKey());
    }
    // A shown slot reads its caption and thumbnail again from the new file, which also ends an
    // earlier failure to read them.
    m_thumbnail.Unload();
    m_thumbnailFailed = false;
    SetShown(false);
    SetShown(true);
    return true;
}
