#include "media/SoundInterface.h"

namespace {

// The file a message names: its path, or its text when the path is empty.
wxFileName MessageFile(const TSignalMessage& message)
{
    if (!message.path.GetFullPath().empty() || message.text.empty()) {
        return message.path;
    }
    return wxFileName(message.text);
}

void Answer(TSignalMessage& answer, int32_t code, int32_t value)
{
    answer.code = code;
    answer.param1 = value;
}

// A volume is stored only from 0 to 100; -1 and other negative values compare as large.
bool IsStorableVolume(int32_t volume)
{
    return static_cast<uint32_t>(volume) <= 100u;
}

} // namespace

TSoundInterface::~TSoundInterface() = default;

void TSoundInterface::ReceiveSignal(const TSignalMessage& message, TSignalMessage& answer)
{
    answer.code = 0;
    switch (message.code) {
    case kSignalIsPlaying:
        Answer(answer, message.code, IsPlayingByName(MessageFile(message)) ? 1 : 0);
        break;
    case kSignalGetMuted:
        // The video's audio thread asks this: no lock, no allocation.
        Answer(answer, message.code, m_muted.load() ? 1 : 0);
        break;
    case kSignalSetMuted:
        SetMuted(message.param1 != 0);
        break;
    case kSignalGetDisabled:
        Answer(answer, message.code, IsDisabled() ? 1 : 0);
        break;
    case kSignalGetMusicVolume:
        Answer(answer, message.code, m_musicVolume);
        break;
    case kSignalGetSpeechVolume:
        Answer(answer, message.code, m_speechVolume);
        break;
    case kSignalGetMovieVolume:
        Answer(answer, message.code, m_movieVolume);
        break;
    case kSignalGetGlobalVolume:
        Answer(answer, message.code, m_globalVolume);
        break;
    case kSignalStartSound:
        StartSound(MessageFile(message), message.param1, message.param2, message.param3 != 0,
                   message.param4, true, 0);
        break;
    case kSignalStopByName:
        StopByName(MessageFile(message));
        break;
    case kSignalUpdateFade:
        UpdateFade(message.param1 != 0);
        break;
    default:
        break;
    }
}

int32_t TSoundInterface::StartSound(const wxFileName& name, int32_t volume, int32_t balance,
                                    bool loop, int32_t category, bool fade, int32_t offsetMs)
{
    if (IsDisabled()) {
        return -1;
    }
    if (category != kCategoryMusic) {
        return Play(name, volume, balance, loop, category == kCategoryReusedSound, false, category,
                    offsetMs);
    }
    // The music that plays already goes on; with fade it survives the coming fade.
    if (GetSoundName(name) == GetSoundName(m_currentMusic)) {
        if (fade) {
            KeepSound(m_currentMusic);
        }
        return -1;
    }
    // Without fade the old music plays on beside the new one.
    if (fade) {
        FadeOutSound(m_currentMusic);
    }
    m_currentMusic = name;
    // Music always loops.
    return Play(m_currentMusic, volume, balance, true, false, fade, kCategoryMusic, offsetMs);
}

void TSoundInterface::StopMusic(bool fade)
{
    if (m_currentMusic.GetFullPath().empty()) {
        return;
    }
    if (fade) {
        FadeOutSound(m_currentMusic);
    } else {
        StopByName(m_currentMusic);
    }
    m_currentMusic.Clear();
}

void TSoundInterface::KeepMusic()
{
    KeepSound(m_currentMusic);
}

void TSoundInterface::KeepMusicIfCurrent(const wxFileName& name)
{
    if (GetSoundName(name) == GetSoundName(m_currentMusic)) {
        KeepSound(m_currentMusic);
    }
}

void TSoundInterface::SetVolumes(int32_t music, int32_t sound, int32_t speech, int32_t movie,
                                 int32_t global)
{
    // A value that is not stored is not applied either: the sounds keep the gains of the stored
    // volumes, which are also what the settings file gets back.
    const auto store = [](int32_t value, int32_t& volume) {
        if (!IsStorableVolume(value)) {
            return -1;
        }
        volume = value;
        return value;
    };
    const int32_t storedMusic = store(music, m_musicVolume);
    const int32_t storedSound = store(sound, m_soundVolume);
    const int32_t storedSpeech = store(speech, m_speechVolume);
    const int32_t storedMovie = store(movie, m_movieVolume);
    const int32_t storedGlobal = store(global, m_globalVolume);
    ApplyVolumes(storedMusic, storedSound, storedSpeech, storedMovie, storedGlobal);
}

int32_t TSoundInterface::ScaleVolume(int32_t volume, int32_t category) const
{
    int32_t categoryVolume = 0;
    switch (category) {
    case kCategoryMusic:
        categoryVolume = m_musicVolume;
        break;
    case kCategorySound:
    case kCategoryReusedSound:
        categoryVolume = m_soundVolume;
        break;
    case kCategorySpeech:
        categoryVolume = m_speechVolume;
        break;
    case kCategoryMovie:
        categoryVolume = m_movieVolume;
        break;
    case kCategoryGlobal:
        categoryVolume = m_globalVolume;
        break;
    default:
        return 0;
    }
    // The volume may be any integer a caller passes; the category volume is 0 to 100, so the
    // quotient fits again.
    return static_cast<int32_t>(int64_t{volume} * categoryVolume / 100);
}

wxString TSoundInterface::GetSoundName(const wxFileName& name)
{
    return name.GetFullPath().BeforeFirst('#');
}

wxString TSoundInterface::GetFadeName(int32_t fade)
{
    switch (fade) {
    case kFadeNone:
        return "No Fade";
    case kFadeIn:
        return "Fade In";
    case kFadeOut:
        return "Fade Out";
    case kFadeInAndOut:
        return "Fade InAndOut";
    case kFadeToNew:
        return "Fade To New";
    case kFadeKeep:
        return "Keep";
    default:
        return wxString();
    }
}
