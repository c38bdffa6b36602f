#include "main/AutoRun.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sys/mman.h>
#include <unistd.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include "control/GameControl.h"
#include "graphics/GraphicsOGL.h"
#include "graphics/PictureMEM.h"
#include "graphics/PicturePNG.h"
#include "media/SoundInterface.h"
#include "script/LuaCall.h"

namespace {

// A frame number of 1 or more.
bool ParseFrame(const wxString& text, int64_t& frame)
{
    long long value = 0;
    if (!text.ToLongLong(&value) || value < 1) {
        return false;
    }
    frame = value;
    return true;
}

// Splits "VALUE@F" at its last "@".
bool SplitAtFrame(const wxString& text, wxString& value, int64_t& frame)
{
    const int at = text.Find('@', true);
    if (at == wxNOT_FOUND || at == 0) {
        return false;
    }
    value = text.Left(static_cast<size_t>(at));
    return ParseFrame(text.Mid(static_cast<size_t>(at) + 1), frame);
}

void RequestQuit()
{
    if (g_gameControl != nullptr) {
        g_gameControl->RequestQuit();
    }
}

// Writes the text as UTF-8; a failure is a warning.
void WriteTextFile(const wxString& path, const wxString& text)
{
    std::FILE* file = std::fopen(path.utf8_string().c_str(), "w");
    const std::string bytes = text.utf8_string();
    const bool written =
        file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = file != nullptr && std::fclose(file) == 0;
    if (!written || !closed) {
        wxLogWarning("Could not write the file '%s' of the scripted run.", path);
    }
}

void WriteReport(const wxString& path)
{
    int width = 0;
    int height = 0;
    if (g_window != nullptr) {
        SDL_GetWindowSize(g_window, &width, &height);
    }
    WriteTextFile(path, wxString::Format("window %d %d\ndraw %d %d %d %d\n", width, height,
                                         g_drawOffset.x, g_drawOffset.y, g_drawSize.width,
                                         g_drawSize.height));
}

TSoundInterface* Sound()
{
    return g_gameControl != nullptr ? g_gameControl->GetSound() : nullptr;
}

void WriteSoundList(const wxString& path)
{
    TStringList lines;
    if (TSoundInterface* sound = Sound()) {
        sound->GetDebugText(lines);
    }
    wxString text;
    for (const wxString& line : lines) {
        text += line + "\n";
    }
    WriteTextFile(path, text);
}

void SaveShot(const wxString& path)
{
    auto* renderer = dynamic_cast<TGraphicsOGL*>(g_graphics);
    TPictureMEM picture;
    if (renderer == nullptr || !renderer->CapturePicture(picture)) {
        wxLogWarning("Could not read the frame back for '%s'.", path);
        return;
    }
    TPicturePNG writer;
    if (!writer.Write(wxFileName(path), picture, picture.GetWidth(), picture.GetHeight(),
                      picture.GetBytesPerPixel(), false)) {
        wxLogWarning("Could not save the frame to '%s'.", path);
    }
}

[[noreturn]] void WriteToUnmappedAddress()
{
    // A page that was mapped and given back: writing to it faults, and it is not address 0.
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    void* page = ::mmap(nullptr, static_cast<size_t>(pageSize), PROT_NONE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED) {
        ::munmap(page, static_cast<size_t>(pageSize));
        *static_cast<volatile int*>(page) = 1;
    }
    std::abort();
}

} // namespace

bool TAutoRun::Parse(const wxString& text)
{
    wxStringTokenizer items(text, ";", wxTOKEN_STRTOK);
    bool allUnderstood = true;
    while (items.HasMoreTokens()) {
        const wxString item = items.GetNextToken().Trim(true).Trim(false);
        const wxString name = item.BeforeFirst('=');
        const wxString value = item.AfterFirst('=');
        bool understood = false;
        wxString part;
        int64_t frame = 0;
        if (name == "frames") {
            understood = ParseFrame(value, m_quitFrame);
        } else if (name == "key") {
            understood = SplitAtFrame(value, part, frame) &&
                         SDL_GetKeyFromName(part.utf8_string().c_str()) != SDLK_UNKNOWN;
            if (understood) {
                m_key = SDL_GetKeyFromName(part.utf8_string().c_str());
                m_keyFrame = frame;
            }
        } else if (name == "shot") {
            understood = SplitAtFrame(value, m_shotPath, m_shotFrame);
        } else if (name == "report") {
            // The frame is optional; without one the report follows the first frame.
            if (!SplitAtFrame(value, m_reportPath, m_reportFrame)) {
                m_reportPath = value;
                m_reportFrame = 1;
            }
            understood = !m_reportPath.empty();
        } else if (name == "sound") {
            understood = SplitAtFrame(value, m_soundFile, m_soundFrame);
        } else if (name == "soundlist") {
            understood = SplitAtFrame(value, m_soundListPath, m_soundListFrame);
        } else if (name == "scriptlimit") {
            long milliseconds = 0;
            understood = value.ToLong(&milliseconds) && milliseconds >= 1 &&
                         milliseconds <= std::numeric_limits<int32_t>::max();
            if (understood) {
                m_scriptLimitMs = static_cast<int32_t>(milliseconds);
            }
        } else if (name == "fault") {
#ifdef ORV_AUTORUN_FAULTS
            understood = SplitAtFrame(value, part, frame) && part == "segv";
            if (understood) {
                m_faultFrame = frame;
            }
#endif
        }
        if (!understood) {
            wxLogWarning("%s", "The scripted-run item '" + item + "' is not understood.");
            allUnderstood = false;
            continue;
        }
        m_active = true;
    }
    return allUnderstood;
}

void TAutoRun::ApplyScriptLimit() const
{
    if (m_scriptLimitMs > 0) {
        SetLuaTimeLimit(m_scriptLimitMs);
    }
}

void TAutoRun::OnEvent(const SDL_Event& event)
{
    if (m_keyPushed && event.type == SDL_KEYDOWN && event.key.keysym.sym == m_key) {
        RequestQuit();
    }
}

bool TAutoRun::WantsFrameBeforePresent(int64_t frame) const
{
    return frame == m_shotFrame;
}

void TAutoRun::OnFrameBeforePresent(int64_t frame)
{
    if (frame == m_shotFrame) {
        SaveShot(m_shotPath);
    }
}

void TAutoRun::OnFramePainted(int64_t frame)
{
    if (frame == m_reportFrame && !m_reportPath.empty()) {
        WriteReport(m_reportPath);
    }
    if (frame == m_soundFrame && Sound() != nullptr) {
        Sound()->StartSound(wxFileName(m_soundFile), 100, 0, false, TSoundInterface::kCategorySound,
                            false, 0);
    }
    if (frame == m_soundListFrame) {
        WriteSoundList(m_soundListPath);
    }
    if (frame == m_faultFrame) {
        WriteToUnmappedAddress();
    }
    if (frame == m_keyFrame) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.windowID = g_window != nullptr ? SDL_GetWindowID(g_window) : 0;
        event.key.keysym.sym = m_key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(m_key);
        m_keyPushed = SDL_PushEvent(&event) == 1;
        if (!m_keyPushed) {
            wxLogWarning("Could not push the key of the scripted run: %s",
                         wxString::FromUTF8(SDL_GetError()));
            RequestQuit();
        }
    }
    if (m_quitFrame > 0 && frame >= m_quitFrame) {
        RequestQuit();
    }
}

TAutoRun ReadAutoRunFromEnvironment()
{
    TAutoRun run;
    if (const char* text = std::getenv("ORPLAYER_AUTORUN")) {
        run.Parse(wxString::FromUTF8(text));
    }
    return run;
}
