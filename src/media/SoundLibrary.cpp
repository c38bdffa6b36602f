#include "media/SoundLibrary.h"

#include <SFML/Audio/SoundFileFactory.hpp>
#include <SFML/System/Err.hpp>
#include <algorithm>
#include <alsa/asoundlib.h>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <streambuf>
#include <wx/log.h>

#include "media/SndfileReader.h"
#include "platform/LibraryLog.h"

namespace {

// What SFML writes while its thread captures (CaptureSoundLibraryMessages); null otherwise.
thread_local std::string* t_captured = nullptr;
// A capture keeps the first few lines; SFML says what went wrong in one.
constexpr size_t kMaxCapturedBytes = 4096;

// Passes what SFML writes to its error stream on to the library log, line by line as warnings;
// the player's own message about a sound that failed follows at error level. SFML writes from its
// streaming threads too: their lines wait in the library log for the main thread's next flush.
class TSFMLErrorLog : public std::streambuf
{
public:
    TSFMLErrorLog() : m_log("audio library") {}

protected:
    int_type overflow(int_type character) override
    {
        if (traits_type::eq_int_type(character, traits_type::eof())) {
            return traits_type::not_eof(character);
        }
        const char text = traits_type::to_char_type(character);
        Append(&text, 1);
        return character;
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        Append(text, static_cast<size_t>(count));
        return count;
    }

private:
    void Append(const char* text, size_t count)
    {
        if (t_captured != nullptr) {
            const size_t room = kMaxCapturedBytes - std::min(kMaxCapturedBytes, t_captured->size());
            t_captured->append(text, std::min(count, room));
            return;
        }
        m_log.Write(text, count);
    }

    TLibraryLog m_log;
};

// ALSA's library, which OpenAL and SDL load to look for a device, writes its errors to standard
// error unless told otherwise. The handler is the library's, for the whole process and any
// thread: the log lives as long.
TLibraryLog& AlsaLog()
{
    static TLibraryLog* const log =
        new TLibraryLog("ALSA sound library", TLibraryLog::kDefaultCapacity, TLogLevel::Info);
    return *log;
}

void PassAlsaLine(const char* /*file*/, int /*line*/, const char* /*function*/, int error,
                  const char* format, ...)
{
    char text[TLibraryLog::kMaxLineLength];
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::string line(text, static_cast<size_t>(std::clamp<int>(written, 0, sizeof text - 1)));
    if (error != 0) {
        line += std::string(": ") + snd_strerror(error);
    }
    line += '\n';
    AlsaLog().Write(line.data(), line.size());
}

// Whether the player has said that it plays without sound.
std::atomic<bool> g_withoutSoundTold{false};

} // namespace

void PrepareSoundLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // It stays for the whole process: SFML may write to its stream as late as its own
        // clean-up at exit.
        static TSFMLErrorLog* const errorLog = new TSFMLErrorLog();
        sf::err().rdbuf(errorLog);
        snd_lib_error_set_handler(&PassAlsaLine);
        // SFML adds its own readers behind every reader registered before its first use, and
        // asks them in order: libsndfile's reader is asked first and claims only what SFML's
        // readers would refuse, since SFML's WAV reader takes every RIFF WAVE file and then
        // fails on those that are not integer PCM.
        sf::SoundFileFactory::registerReader<TSndfileReader>();
    });
}

std::string CaptureSoundLibraryMessages(const std::function<void()>& work)
{
    std::string captured;
    std::string* const outer = t_captured;
    t_captured = &captured;
    work();
    t_captured = outer;
    return captured;
}

void TellPlayingWithoutSound(const wxString& message)
{
    // The text is an argument, never part of the format.
    if (!g_withoutSoundTold.exchange(true)) {
        wxLogWarning("%s", message);
    } else {
        wxLogMessage("%s", message);
    }
}
