#include "media/SoundLibrary.h"

#include <SFML/Audio/SoundFileFactory.hpp>
#include <SFML/System/Err.hpp>
#include <mutex>
#include <streambuf>
#include <string>
#include <wx/log.h>

#include "media/SndfileReader.h"

namespace {

// Collects what SFML writes to its error stream and logs it line by line as warnings; the
// player's own message about a sound that failed follows at error level. SFML writes from its
// streaming threads too: the lines wait in the log's buffer until the main thread flushes it.
class TSFMLErrorLog : public std::streambuf
{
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
        const std::lock_guard<std::mutex> lock(m_lock);
        for (size_t i = 0; i < count; ++i) {
            if (text[i] != '\n') {
                m_line += text[i];
                continue;
            }
            if (!m_line.empty()) {
                // The library's text is an argument, never part of the format.
                wxLogWarning("%s", "Audio library: " + wxString::FromUTF8(m_line));
            }
            m_line.clear();
        }
    }

    std::mutex m_lock;
    std::string m_line;
};

} // namespace

void PrepareSoundLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // It stays for the whole process: SFML may write to its stream as late as its own
        // clean-up at exit.
        static TSFMLErrorLog* const errorLog = new TSFMLErrorLog();
        sf::err().rdbuf(errorLog);
        // SFML adds its own readers behind every reader registered before its first use, and
        // asks them in order: libsndfile's reader is asked first and claims only what SFML's
        // readers would refuse, since SFML's WAV reader takes every RIFF WAVE file and then
        // fails on those that are not integer PCM.
        sf::SoundFileFactory::registerReader<TSndfileReader>();
    });
}
