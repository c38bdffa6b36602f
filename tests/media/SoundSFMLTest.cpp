// The SFML backend on real streams over OpenAL Soft's null device (ALSOFT_DRIVERS=null), with
// tone files written by libsndfile: sound ids over every format SFML or libsndfile decodes, the
// failures and the ids they take, durations and offsets, reuse, waiting fade-ins, ended sounds,
// volumes, balance and the listener, pausing, sounds from a container's entries, and sounds
// beyond the device's voices.
#include <AL/al.h>
#include <AL/alc.h>
#include <SFML/Audio/Listener.hpp>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <string>
#include <thread>

#include "SoundFixtures.h"
#include "media/SoundSFML.h"
#include "platform/LibraryLog.h"
#include "storage/ComposedFile.h"
#include "storage/ContainerRegistry.h"
#include "storage/StorageFlags.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

const std::string kFailure = "Failed to open soundfile '%s'. Audio format is probably not "
                             "supported or file is corrupt.";

std::string FailureFor(const std::string& name)
{
    std::string text = kFailure;
    return text.replace(text.find("%s"), 2, name);
}

// Polls until the condition holds; false after the time limit. The null device plays in real
// time, so ends of sounds are waited for.
bool WaitUntil(const std::function<bool()>& condition, int32_t limitMs = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The backend with its streams open to inspection.
class TInspectableSound : public TSoundSFML
{
public:
    const sf::Music* Stream(int32_t id) const
    {
        for (const auto& item : m_items) {
            if (item->id == id) {
                return static_cast<const TSFMLSoundItem*>(item.get())->GetStream();
            }
        }
        return nullptr;
    }
    size_t Count() const { return m_items.size(); }
};

class SoundSFMLTest : public testing::Test
{
protected:
    // What the audio library wrote on the main thread waits for the log's next flush, which the
    // player makes every frame: the lines of earlier tests are no concern of this one, and this
    // one's own go into its capture.
    void SetUp() override
    {
        TLibraryLog::FlushAll();
        m_log.Clear();
    }
    void TearDown() override { TLibraryLog::FlushAll(); }

    // A tone file in the scratch directory; its full path.
    wxFileName Tone(const std::string& name, int format = SF_FORMAT_OGG | SF_FORMAT_VORBIS,
                    int channels = 1, int32_t milliseconds = 500)
    {
        const std::string path = m_scratch.File(name);
        EXPECT_TRUE(WriteToneFile(path, format, channels, milliseconds));
        return wxFileName(wxString::FromUTF8(path));
    }

    int32_t PlaySound(const wxFileName& file, bool reuse = false, bool fadeIn = false,
                      int32_t offsetMs = 0)
    {
        return m_sound.Play(file, 100, 0, false, reuse, fadeIn, reuse ? 3 : 1, offsetMs);
    }

    TScratchDirectory m_scratch;
    TLogCapture m_log;
    TInspectableSound m_sound;
};

TEST_F(SoundSFMLTest, EveryFormatPlaysWithItsLengthAndTheNextId)
{
    int32_t expectedId = 0;
    for (const TToneFormat& format : kToneFormats) {
        SCOPED_TRACE(format.name);
        const wxFileName file = Tone(std::to_string(expectedId) + "." + format.extension,
                                     format.format, expectedId % 2 + 1);
        const int32_t id = PlaySound(file);
        ASSERT_EQ(id, expectedId);
        ++expectedId;
        EXPECT_TRUE(m_sound.IsPlayingById(id));
        EXPECT_NEAR(m_sound.GetDuration(id), 500, 20);
        EXPECT_FALSE(m_sound.GetLoop(id));
    }
    EXPECT_EQ(m_log.Count(), 0u);
}

// The voices (OpenAL sources) of the open device: each sound that plays holds one.
int32_t DeviceVoiceCount()
{
    ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
    ALCint mono = 0;
    ALCint stereo = 0;
    alcGetIntegerv(device, ALC_MONO_SOURCES, 1, &mono);
    alcGetIntegerv(device, ALC_STEREO_SOURCES, 1, &stereo);
    return mono + stereo;
}

// A game that starts more looping sounds than the device has voices: the sounds beyond them fail
// at their start with one warning for the burst, take no id and are not kept, and the frames
// after find nothing to complain about; a voice set free lets the next sound start.
TEST_F(SoundSFMLTest, SoundsBeyondTheDevicesVoicesFailAtTheirStartWithOneWarningABurst)
{
    const wxFileName file = Tone("loop.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 500);
    const auto playLoop = [&] { return m_sound.Play(file, 100, 0, true, false, false, 1, 0); };
    const std::string warning = "No free sound voice for '" + m_scratch.File("loop.wav") +
                                "': the sound is not played, nor is any that follows until a "
                                "voice is free again.";
    // The frame's log flush passes on what the audio library wrote meanwhile.
    const auto flushedWarnings = [&] {
        TLibraryLog::FlushAll();
        for (const TLoggedMessage& message : m_log.Messages()) {
            EXPECT_EQ(message.text, warning);
        }
        return m_log.Count();
    };
    // The first sound opens the device.
    std::vector<int32_t> ids = {playLoop()};
    ASSERT_EQ(ids.front(), 0);
    const size_t voices = static_cast<size_t>(DeviceVoiceCount());
    for (int32_t id = playLoop(); id != -1 && ids.size() <= voices; id = playLoop()) {
        ASSERT_EQ(id, static_cast<int32_t>(ids.size()));
        ids.push_back(id);
    }
    ASSERT_EQ(ids.size(), voices);
    for (int32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(playLoop(), -1);
    }
    EXPECT_EQ(flushedWarnings(), 1u);

    // Frames later every sound kept still plays, and nothing was asked of a stream in vain.
    m_sound.RemoveFinished();
    m_sound.RemoveFinished();
    EXPECT_EQ(m_sound.Count(), ids.size());
    for (const int32_t id : ids) {
        EXPECT_TRUE(m_sound.IsPlayingById(id)) << id;
    }
    EXPECT_EQ(flushedWarnings(), 1u);

    // A voice set free plays the next sound, whose id follows the last one given; the burst that
    // follows is warned of once more.
    ASSERT_TRUE(m_sound.StopById(ids.front()));
    const int32_t next = playLoop();
    EXPECT_EQ(next, ids.back() + 1);
    EXPECT_TRUE(m_sound.IsPlayingById(next));
    EXPECT_EQ(playLoop(), -1);
    EXPECT_EQ(playLoop(), -1);
    EXPECT_EQ(flushedWarnings(), 2u);

    // So many streams are stopped side by side: each of them stops.
    m_sound.PauseAll();
    ids.front() = next;
    for (const int32_t id : ids) {
        ASSERT_NE(m_sound.Stream(id), nullptr) << id;
        EXPECT_EQ(m_sound.Stream(id)->getStatus(), sf::SoundSource::Stopped) << id;
    }
    m_sound.StopAll();
    EXPECT_EQ(m_sound.Count(), 0u);
}

// Voices held by others than the sound object, here sources made through OpenAL itself, are
// found taken too.
TEST_F(SoundSFMLTest, VoicesHeldElsewhereAreFoundTakenToo)
{
    const wxFileName file = Tone("loop.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 500);
    const auto playLoop = [&] { return m_sound.Play(file, 100, 0, true, false, false, 1, 0); };
    ASSERT_EQ(playLoop(), 0);
    // The test takes all voices but three, one of which the sound holds: two are left.
    std::vector<ALuint> taken(static_cast<size_t>(DeviceVoiceCount() - 3));
    alGenSources(static_cast<ALsizei>(taken.size()), taken.data());
    ASSERT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_EQ(playLoop(), 1);
    EXPECT_EQ(playLoop(), 2);
    EXPECT_EQ(playLoop(), -1);
    EXPECT_EQ(m_sound.Count(), 3u);
    EXPECT_TRUE(m_log.ContainsPart(wxLOG_Warning, "No free sound voice for '"));
    alDeleteSources(static_cast<ALsizei>(taken.size()), taken.data());
    EXPECT_EQ(playLoop(), 3);
    m_sound.StopAll();
}

TEST_F(SoundSFMLTest, UnreadableFilesTakeNoIdButUndecodableOnesDo)
{
    const wxFileName tone = Tone("tone.ogg");
    const std::string missing = m_scratch.File("missing.ogg");
    EXPECT_EQ(PlaySound(wxFileName(wxString::FromUTF8(missing))), -1);
    EXPECT_TRUE(m_log.Contains(wxLOG_Error, FailureFor(missing)));
    // Nothing was read: the id is still free.
    EXPECT_EQ(PlaySound(tone), 0);

    const std::string text = m_scratch.File("notes.txt");
    const std::string words = "These are no sounds, only words.\n";
    WriteWholeFile(text, TBytes(words.begin(), words.end()));
    const std::string empty = m_scratch.File("empty.wav");
    WriteWholeFile(empty, TBytes());
    // A file of 15 MiB is never held in memory.
    const std::string large = m_scratch.File("large.wav");
    WriteWholeFile(large, TBytes(15 * 1024 * 1024));
    m_log.Clear();
    EXPECT_EQ(PlaySound(wxFileName(wxString::FromUTF8(empty))), -1);
    EXPECT_EQ(PlaySound(wxFileName(wxString::FromUTF8(large))), -1);
    EXPECT_TRUE(m_log.Contains(wxLOG_Error, FailureFor(empty)));
    EXPECT_TRUE(m_log.Contains(wxLOG_Error, FailureFor(large)));
    EXPECT_EQ(PlaySound(tone), 1);

    // The text was read, so it took id 2 before SFML refused it; SFML's own word is logged too.
    m_log.Clear();
    EXPECT_EQ(PlaySound(wxFileName(wxString::FromUTF8(text))), -1);
    EXPECT_TRUE(m_log.Contains(wxLOG_Error, FailureFor(text)));
    // SFML's words reach the log with the next flush.
    TLibraryLog::FlushAll();
    EXPECT_TRUE(m_log.ContainsPart(wxLOG_Warning, "Audio library: Failed to open sound file"));
    EXPECT_EQ(PlaySound(tone), 3);
    EXPECT_EQ(m_sound.Count(), 3u);
}

// An Ogg stream whose first page is damaged, followed by a Vorbis stream whose identification
// header is sound and whose comment header is not.
TBytes DamagedVorbis()
{
    TBytes bytes = {'O', 'g', 'g', 'S', 0xA4};
    bytes.resize(96, 0);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 7);
    // Version 0, one channel, 8000 Hz, no bit rates, blocks of 256 and 2048, the framing bit.
    unsigned char identification[30] = {1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 1, 0x40, 0x1F};
    identification[28] = 0xB8;
    identification[29] = 1;
    unsigned char comment[16] = {3, 'v', 'o', 'r', 'b', 'i', 's', 0xFF, 0xFF, 0xFF, 0x7F};
    ogg_packet packet{};
    packet.packet = identification;
    packet.bytes = sizeof(identification);
    packet.b_o_s = 1;
    ogg_stream_packetin(&stream, &packet);
    packet = ogg_packet{};
    packet.packet = comment;
    packet.bytes = sizeof(comment);
    packet.packetno = 1;
    ogg_stream_packetin(&stream, &packet);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) {
        bytes.insert(bytes.end(), page.header, page.header + page.header_len);
        bytes.insert(bytes.end(), page.body, page.body + page.body_len);
    }
    ogg_stream_clear(&stream);
    return bytes;
}

TEST_F(SoundSFMLTest, FilesSFMLWouldCrashOnOrCannotPlayAreRefused)
{
    // SFML opens a FLAC file without stream information as one of no channels, and would divide
    // by that count when the stream is moved or deleted.
    const std::string flac = m_scratch.File("empty.flac");
    WriteWholeFile(flac, TBytes{'f', 'L', 'a', 'C', 0xA4, 0, 0, 0});
    // SFML's WAV reader would divide by the sample size of a format it has not met yet.
    const std::string wave = m_scratch.File("formatless.wav");
    WriteWholeFile(wave, TBytes{'R', 'I', 'F', 'F', 16, 0, 0, 0, 'W', 'A', 'V', 'E',
                                'd', 'a', 't', 'a', 4,  0, 0, 0, 1,   2,   3,   4});
    // OpenAL plays no three-channel sound.
    const std::string three = m_scratch.File("three.wav");
    ASSERT_TRUE(WriteToneFile(three, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 200));
    // A damaged Vorbis header behind a damaged page is SFML's to refuse: libsndfile would lose
    // the decoder's set-up on it, which the leak check at exit reports.
    const std::string vorbis = m_scratch.File("damaged.ogg");
    WriteWholeFile(vorbis, DamagedVorbis());
    for (const std::string& file : {flac, wave, three, vorbis}) {
        EXPECT_EQ(PlaySound(wxFileName(wxString::FromUTF8(file))), -1) << file;
        EXPECT_TRUE(m_log.Contains(wxLOG_Error, FailureFor(file))) << file;
    }
    // All were read, so each took an id.
    EXPECT_EQ(PlaySound(Tone("tone.ogg")), 4);
}

TEST_F(SoundSFMLTest, OffsetStartsTheStreamThereAtOnce)
{
    const wxFileName file = Tone("long.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 3000);
    const int32_t id = PlaySound(file, false, false, 1500);
    EXPECT_GE(m_sound.GetOffset(id), 1500);
    EXPECT_LT(m_sound.GetOffset(id), 2500);
    EXPECT_TRUE(m_sound.IsPlayingById(id));
    // Moved again while it plays, it plays on from there.
    ASSERT_TRUE(m_sound.SetPropertiesById(id, 100, 0, 1, false, 500));
    EXPECT_GE(m_sound.GetOffset(id), 500);
    EXPECT_LT(m_sound.GetOffset(id), 1500);
    EXPECT_TRUE(m_sound.IsPlayingById(id));
}

TEST_F(SoundSFMLTest, ReusedSoundKeepsItsIdAndBytesAfterTheFileIsGone)
{
    const wxFileName file = Tone("click.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const int32_t id = PlaySound(file, true);
    ASSERT_EQ(id, 0);
    ASSERT_TRUE(m_sound.StopById(id));
    EXPECT_FALSE(m_sound.IsPlayingById(id));
    std::filesystem::remove(file.GetFullPath().utf8_string());
    EXPECT_EQ(PlaySound(file, true), id);
    EXPECT_TRUE(m_sound.IsPlayingById(id));
    EXPECT_EQ(m_sound.Count(), 1u);
    // Without reuse the file is read again, and it is gone.
    EXPECT_EQ(PlaySound(file), -1);
    // A reusable sound is never collected as ended.
    ASSERT_TRUE(WaitUntil([&] { return !m_sound.IsPlayingById(id); }));
    m_sound.RemoveFinished();
    m_sound.RemoveFinished();
    EXPECT_EQ(m_sound.Count(), 1u);
}

TEST_F(SoundSFMLTest, WaitingFadeInRunsSilentlyUntilTheFadeRaisesIt)
{
    const int32_t id =
        PlaySound(Tone("new.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 2000), false, true);
    ASSERT_EQ(id, 0);
    m_sound.RemoveFinished();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    m_sound.RemoveFinished();
    ASSERT_NE(m_sound.Stream(id), nullptr);
    EXPECT_EQ(m_sound.Stream(id)->getStatus(), sf::SoundSource::Playing);
    EXPECT_EQ(m_sound.Stream(id)->getVolume(), 0.0f);
    EXPECT_EQ(m_sound.GetVolume(id), 100);
    m_sound.StartFade(1, 1000, false);
    m_sound.FinishFade();
    EXPECT_EQ(m_sound.Stream(id)->getVolume(), 100.0f);
    EXPECT_TRUE(m_sound.IsPlayingById(id));
}

TEST_F(SoundSFMLTest, EndedSoundIsMarkedOnOneFrameAndDeletedOnTheNext)
{
    const int32_t id = PlaySound(Tone("short.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 300));
    ASSERT_EQ(id, 0);
    m_sound.RemoveFinished();
    EXPECT_EQ(m_sound.GetSoundFile(id), m_scratch.File("short.wav"));
    ASSERT_TRUE(WaitUntil([&] { return !m_sound.IsPlayingById(id); }));
    m_sound.RemoveFinished();
    // Marked finished: listed no more and found by nothing, but not yet deleted.
    EXPECT_EQ(m_sound.Count(), 1u);
    EXPECT_EQ(m_sound.GetVolume(id), -1);
    TStringList lines;
    m_sound.GetDebugText(lines);
    EXPECT_EQ(lines, TStringList{"Loaded Sounds:"});
    m_sound.RemoveFinished();
    EXPECT_EQ(m_sound.Count(), 0u);
}

TEST_F(SoundSFMLTest, VolumeBalanceAndCategoryGiveTheStreamItsGainAndPosition)
{
    m_sound.SetVolumes(100, 80, 100, 100, 100);
    const int32_t id = m_sound.Play(Tone("mono.ogg"), 50, -100, true, false, false, 1, 0);
    const sf::Music* stream = m_sound.Stream(id);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(m_sound.GetVolume(id), 40);
    EXPECT_EQ(m_sound.GetBalance(id), -100);
    EXPECT_FLOAT_EQ(stream->getVolume(), 40.0f);
    EXPECT_EQ(stream->getPosition(), sf::Vector3f(-1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(stream->getLoop());

    // Out of range values are clamped; the category given only scales this gain.
    ASSERT_TRUE(m_sound.SetPropertiesById(id, 150, 350, 2, false, 0));
    EXPECT_EQ(m_sound.GetVolume(id), 100);
    EXPECT_EQ(m_sound.GetBalance(id), 100);
    EXPECT_EQ(stream->getPosition(), sf::Vector3f(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(stream->getLoop());
    ASSERT_TRUE(m_sound.SetPropertiesById(id, 50, 50, 1, false, 0));
    EXPECT_EQ(m_sound.GetBalance(id), 50);
    // Play clamps before it scales: no amplified gain reaches the stream.
    const int32_t loud = m_sound.Play(Tone("loud.ogg"), 150, -300, false, false, false, 1, 0);
    EXPECT_EQ(m_sound.GetVolume(loud), 80);
    EXPECT_EQ(m_sound.GetBalance(loud), -100);
    EXPECT_FLOAT_EQ(m_sound.Stream(loud)->getVolume(), 80.0f);

    // A new sound volume rescales sounds only; speech keeps its gain.
    const int32_t speech = m_sound.Play(Tone("line.ogg"), 90, 0, false, false, false, 2, 0);
    m_sound.ApplyVolumes(-1, 60, -1, -1, -1);
    EXPECT_FLOAT_EQ(stream->getVolume(), 30.0f);
    EXPECT_EQ(m_sound.GetVolume(speech), 90);
    // A volume that is not stored is not applied.
    m_sound.SetVolumes(-1, 150, -5, 100, 100);
    EXPECT_FLOAT_EQ(stream->getVolume(), 30.0f);
    EXPECT_EQ(m_sound.GetVolume(speech), 90);
    EXPECT_EQ(m_sound.GetSoundVolume(), 80);
}

TEST_F(SoundSFMLTest, MutingSilencesTheStreamsAndLeavesTheListener)
{
    m_sound.SetVolumes(100, 100, 100, 100, 70);
    EXPECT_FLOAT_EQ(sf::Listener::getGlobalVolume(), 70.0f);
    EXPECT_FLOAT_EQ(m_sound.GetListenerVolume(), 70.0f);
    const int32_t id = m_sound.Play(Tone("tone.ogg"), 60, 0, true, false, false, 1, 0);
    m_sound.SetMuted(true);
    EXPECT_EQ(m_sound.Stream(id)->getVolume(), 0.0f);
    // Started or changed while muted, a sound stays silent; volumes change the listener only
    // when not muted.
    const int32_t other = m_sound.Play(Tone("other.ogg"), 60, 0, true, false, false, 1, 0);
    EXPECT_EQ(m_sound.Stream(other)->getVolume(), 0.0f);
    m_sound.SetPropertiesById(id, 80, 0, 1, true, 0);
    EXPECT_EQ(m_sound.Stream(id)->getVolume(), 0.0f);
    m_sound.SetVolumes(100, 100, 100, 100, 40);
    EXPECT_FLOAT_EQ(sf::Listener::getGlobalVolume(), 70.0f);
    sf::Listener::setGlobalVolume(20.0f);
    m_sound.SetMuted(false);
    EXPECT_FLOAT_EQ(m_sound.Stream(id)->getVolume(), 80.0f);
    EXPECT_FLOAT_EQ(m_sound.Stream(other)->getVolume(), 60.0f);
    EXPECT_FLOAT_EQ(sf::Listener::getGlobalVolume(), 40.0f);
    m_sound.SetVolumes(100, 100, 100, 100, 100);
}

// Once the last sound is deleted, SFML closes its audio device; volumes set after that still
// reach the listener, without an OpenAL error about a context that is gone, and the next sound
// plays at them.
TEST_F(SoundSFMLTest, VolumesSetAfterTheLastSoundEndedReachTheListenerQuietly)
{
    const int32_t id = PlaySound(Tone("short.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 200));
    ASSERT_EQ(id, 0);
    ASSERT_TRUE(m_sound.StopById(id));
    m_sound.RemoveFinished();
    m_sound.RemoveFinished();
    ASSERT_EQ(m_sound.Count(), 0u);
    m_sound.SetVolumes(100, 60, 100, 100, 50);
    m_sound.SetVolumes(100, 80, 100, 100, 90);
    EXPECT_EQ(m_log.Count(), 0u) << (m_log.Count() > 0 ? m_log.Messages().front().text : "");
    EXPECT_FLOAT_EQ(sf::Listener::getGlobalVolume(), 90.0f);
    const int32_t next = PlaySound(Tone("next.ogg"));
    ASSERT_NE(next, -1);
    EXPECT_EQ(m_sound.GetVolume(next), 80);
    EXPECT_EQ(m_log.Count(), 0u) << (m_log.Count() > 0 ? m_log.Messages().front().text : "");
    m_sound.SetVolumes(100, 100, 100, 100, 100);
}

TEST_F(SoundSFMLTest, TogglePauseContinuesAndPauseAllStartsAgainFromTheBeginning)
{
    const int32_t id =
        PlaySound(Tone("long.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 3000), false, false, 1000);
    ASSERT_TRUE(m_sound.TogglePause(id));
    EXPECT_EQ(m_sound.Stream(id)->getStatus(), sf::SoundSource::Paused);
    const int32_t pausedAt = m_sound.GetOffset(id);
    EXPECT_GE(pausedAt, 1000);
    ASSERT_TRUE(m_sound.TogglePause(id));
    EXPECT_TRUE(m_sound.IsPlayingById(id));
    EXPECT_GE(m_sound.GetOffset(id), pausedAt);

    m_sound.PauseAll();
    EXPECT_EQ(m_sound.Stream(id)->getStatus(), sf::SoundSource::Stopped);
    m_sound.ResumeAll();
    EXPECT_TRUE(m_sound.IsPlayingById(id));
    EXPECT_LT(m_sound.GetOffset(id), 1000);

    // Not resumed before the next frame, a paused sound is taken for ended.
    m_sound.PauseAll();
    m_sound.RemoveFinished();
    m_sound.RemoveFinished();
    EXPECT_EQ(m_sound.Count(), 0u);
}

TEST_F(SoundSFMLTest, ContainerEntriesPlayOnlyWhenStoredAsTheyAre)
{
    const wxFileName tone = Tone("theme.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 500);
    TComposedFile container;
    container.Reset(-1, eContainerMain, true);
    TReferenceMap added;
    wxFileName plain;
    wxFileName packed;
    ASSERT_TRUE(container.AddFile(tone, plain, added, 0, false));
    ASSERT_TRUE(container.AddFile(tone, packed, added, eStorageCompressed, false));
    const wxFileName path(wxString::FromUTF8(m_scratch.File("sounds.orv")));
    ASSERT_TRUE(container.Build(path, "T7R4N1K", nullptr));
    ASSERT_TRUE(OpenMainContainer(path, "T7R4N1K"));

    const int32_t id = PlaySound(plain);
    ASSERT_EQ(id, 0);
    EXPECT_TRUE(m_sound.IsPlayingById(id));
    // The sound goes by its plain file name.
    EXPECT_EQ(m_sound.GetSoundFile(id), m_scratch.File("theme.ogg"));
    EXPECT_TRUE(m_sound.IsPlayingByName(tone));
    // SFML gets the stored bytes, which are compressed here.
    EXPECT_EQ(PlaySound(packed), -1);
    EXPECT_TRUE(m_log.Contains(wxLOG_Error, FailureFor(m_scratch.File("theme.ogg"))));
    FreeContainers();
}

} // namespace
