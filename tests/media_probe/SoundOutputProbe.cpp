// sound_output_probe FILE BALANCE MUTED: plays the sound file once through the player's sound
// object at full volume with the balance (-100 to 100), muted when MUTED is 1, waits for its end
// and lets the audio device close. The output test runs it with OpenAL Soft's wave writer, whose
// driver must be chosen before the process first touches OpenAL. Exit status 0 when the sound
// played to its end, 1 on wrong arguments, 2 when it could not be played.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <wx/init.h>

#include "media/SoundSFML.h"

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk() || argc != 4) {
        std::fputs("Usage: sound_output_probe FILE BALANCE MUTED\n", stderr);
        return 1;
    }
    bool ended = false;
    {
        TSoundSFML sound;
        sound.SetMuted(std::atoi(argv[3]) == 1);
        const int32_t id =
            sound.Play(wxFileName(wxString::FromUTF8(argv[1])), 100, std::atoi(argv[2]), false,
                       false, false, TSoundInterface::kCategorySound, 0);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (id >= 0 && !ended && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ended = !sound.IsPlayingById(id);
        }
        // Deleting the last stream closes the device, which completes the wave file.
    }
    return ended ? 0 : 2;
}
