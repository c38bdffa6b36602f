/*
 * Encodes small test clips, packs one into a game container that it then opens, and feeds a
 * playback with input events while recording what it shows. A test passes the bytes from WriteClip
 * to OpenVideoGame, which must run before its references can resolve. The checks here are EXPECTs,
 * so a failed step marks the test but the helper still runs on and returns.
 */
#include "VideoFixtures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "media/VideoClock.h"
#include "storage/ComposedFile.h"
#include "storage/ContainerRegistry.h"
#include "storage/FileReference.h"
#include "storage/MemoryBuffer.h"

TClipDescription MakeShortClip(int frames)
{
    TClipDescription clip = MakePatternClipDescription();
    clip.frames = frames;
    // Subtitles run from 100 to 400 ms, inside the 500 ms of the default five pictures; a smaller
    // frame count does not shorten them.
    for (TClipSubtitleTrack& subtitle : clip.subtitles) {
        subtitle.startMs = 100;
        subtitle.durationMs = 300;
    }
    return clip;
}

TBytes WriteClip(const std::string& path, const TClipDescription& clip)
{
    TBytes bytes = EncodeVideoClip(clip);
    EXPECT_FALSE(bytes.empty());
    WriteWholeFile(path, bytes);
    return bytes;
}

wxFileName OpenVideoGame(const std::string& directory, const TBytes& entry)
{
    const wxFileName path(wxString::FromUTF8(directory + "/game.orv"));
    TComposedFile container;
    container.Reset(-1, eContainerMain, true);
    TMemoryBuffer buffer;
    buffer.Append(entry.data(), static_cast<uint32_t>(entry.size()));
    wxFileName reference;
    EXPECT_TRUE(container.AddBuffer(buffer, wxFileName("clip.mkv"), reference, 0));
    EXPECT_TRUE(container.Build(path, "", nullptr));
    EXPECT_TRUE(OpenMainContainer(path, ""));
    TExtraContainers extra;
    extra.videoCount = 1;
    extra.videoBasePath = wxFileName(wxString::FromUTF8(directory + "/clip.vv"));
    SetupContainers("", extra);
    wxFileName name(wxString::FromUTF8(directory + "/clip.mkv"));
    // Entry 0 is the clip, the only one added.
    name.SetExt(FormatReferenceExtension("mkv", eContainerMain, -1, 0));
    return name;
}

wxFileName SeparateVideoReference(int32_t number)
{
    return wxFileName(FormatReferenceExtension("clip.mkv", eContainerVideo, number, 0));
}

std::string SeparateVideoPath(const std::string& directory, int32_t number)
{
    // Must keep the same base as videoBasePath in OpenVideoGame.
    return directory + "/clip.vv" + FormatContainerNumber(number).utf8_string();
}

void PushVideoKey(int32_t key)
{
    // SDL copies the event into its queue, so a local is enough.
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

void PushMouseMotion()
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = 10;
    event.motion.y = 10;
    SDL_PushEvent(&event);
}

TPictureRecorder::TPictureRecorder()
{
    SetVideoObserver(this);
}

TPictureRecorder::~TPictureRecorder()
{
    // Clears the observer instead of restoring an earlier one, so recorders must not overlap.
    SetVideoObserver(nullptr);
}

void TPictureRecorder::OnVideoPictureDrawn(int64_t number, double /*seconds*/)
{
    if (onDrawn) {
        onDrawn(number);
    }
}

void TPictureRecorder::OnVideoPicturePresented(int64_t number, double /*seconds*/)
{
    // Stamped before the hook runs, so the hook's own time is not counted and it already finds
    // this picture in the list.
    presented.push_back(GetVideoTimeNow());
    if (onPresented) {
        onPresented(number);
    }
}
