/*
 * Runs WriteConfigVolumes on real files in a scratch directory of each test and compares the
 * resulting config.ini byte for byte. A successful rewrite drops the old volume lines, appends
 * five new ones and keeps the file's mode. The other tests put an obstacle in the way first: no
 * config.ini, a leftover or blocked config.tmp, a read-only directory, a file-size limit or text
 * that cannot be decoded. They then check the return value, the untouched content, the temporary
 * files and the captured log. Failures that need changed process rights or limits run in a child
 * process, so the test process keeps its own.
 */
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "main/ConfigFile.h"
#include "support/ChildProcess.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

// Copies char for byte with no conversion, so line endings and bytes that are not valid UTF-8
// reach the disk as the test spells them.
TBytes WrittenBytes(const std::string& text)
{
    return TBytes(text.begin(), text.end());
}

std::string WrittenText(const TBytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Uses lstat so that a symbolic link counts as existing itself, even when its target is gone; a
// leftover link would otherwise go unnoticed.
bool Exists(const std::string& path)
{
    struct stat info = {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The five volumes all differ, so two swapped arguments would show up in the written lines. The
// slash is added because the directory is passed as a prefix for the file name.
bool WriteVolumes(const TScratchDirectory& scratch)
{
    return WriteConfigVolumes(wxString::FromUTF8(scratch.Path() + "/"), 10, 20, 30, 40, 50);
}

// Mixes the cases the rewrite must tell apart: upper and lower case keys, a key with a leading
// blank, a longer key that begins with a volume key, an empty line and a last line without an
// ending. The literal is split after \xa7 because a hex escape takes in every hex digit that
// follows, and the "a" of "ais" is one.
const std::string kOriginal = "# my settings\r\n"
                              "MusicVolume = 80\r\n"
                              "Language = Fran\xc3\xa7"
                              "ais\r\n"
                              " SoundVolume = 5\r\n"
                              "speechvolume=7\r\n"
                              "Fullscreen = No\r\n"
                              "GlobalVolumeBoost = 1\r\n"
                              "\r\n"
                              "MOVIEVOLUME = 3";

TEST(ConfigFileWriteTest, VolumeLinesAreReplacedAtTheEndAndEverythingElseIsKept)
{
    TScratchDirectory scratch;
    const std::string ini = scratch.File("config.ini");
    WriteWholeFile(ini, WrittenBytes(kOriginal));
    // Sets the mode explicitly so that the comparison after the rewrite does not depend on the
    // umask under which the file was created.
    ASSERT_EQ(::chmod(ini.c_str(), 0640), 0);

    TLogCapture log;
    EXPECT_TRUE(WriteVolumes(scratch));
    EXPECT_EQ(log.Count(), 0u);
    // Lines whose lower-case text starts with a volume key go, the one with a leading blank stays;
    // every line ends with "\n" now.
    EXPECT_EQ(WrittenText(ReadWholeFile(ini)), "# my settings\n"
                                               "Language = Fran\xc3\xa7"
                                               "ais\n"
                                               " SoundVolume = 5\n"
                                               "Fullscreen = No\n"
                                               "\n"
                                               "MusicVolume = 10\n"
                                               "SoundVolume = 20\n"
                                               "SpeechVolume = 30\n"
                                               "MovieVolume = 40\n"
                                               "GlobalVolume = 50\n");
    struct stat info = {};
    ASSERT_EQ(::stat(ini.c_str(), &info), 0);
    // The mask removes the file type bits from st_mode and leaves the permission bits together
    // with set-user-ID, set-group-ID and sticky.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_FALSE(Exists(scratch.File("config.tmp")));
    EXPECT_FALSE(Exists(scratch.File("config.tmp2")));

    // The written file reads back with the new volumes.
    TStartupSettings settings;
    EXPECT_TRUE(ReadConfigFile(wxString::FromUTF8(scratch.Path() + "/"), settings, {}));
    EXPECT_EQ(settings.musicVolume, 10);
    EXPECT_EQ(settings.globalVolume, 50);
    EXPECT_FALSE(settings.fullScreen);
}

// A missing config.ini makes the call answer false but logs nothing, unlike the failures further
// down that give a warning.
TEST(ConfigFileWriteTest, WithoutConfigIniNothingIsWritten)
{
    TScratchDirectory scratch;
    TLogCapture log;
    EXPECT_FALSE(WriteVolumes(scratch));
    EXPECT_FALSE(Exists(scratch.File("config.ini")));
    EXPECT_FALSE(Exists(scratch.File("config.tmp")));
    EXPECT_EQ(log.Count(), 0u);
}

TEST(ConfigFileWriteTest, LeftoverTemporaryFileOrLinkIsReplacedNotWrittenThrough)
{
    TScratchDirectory scratch;
    // Stands for an unrelated file that a leftover link points to. Opening config.tmp for writing
    // without removing the link first would overwrite it.
    const std::string victim = scratch.File("victim");
    WriteWholeFile(victim, WrittenBytes("precious"));
    // The plain file comes first and the link second. The link can be made only because the first
    // round left no config.tmp: symlink fails when the name exists.
    for (bool link : {false, true}) {
        WriteWholeFile(scratch.File("config.ini"), WrittenBytes("Intro = No\n"));
        if (link) {
            ASSERT_EQ(::symlink(victim.c_str(), scratch.File("config.tmp").c_str()), 0);
        } else {
            WriteWholeFile(scratch.File("config.tmp"), WrittenBytes("half a file"));
        }
        EXPECT_TRUE(WriteVolumes(scratch)) << link;
        EXPECT_EQ(WrittenText(ReadWholeFile(scratch.File("config.ini"))),
                  "Intro = No\nMusicVolume = 10\nSoundVolume = 20\nSpeechVolume = 30\n"
                  "MovieVolume = 40\nGlobalVolume = 50\n");
        EXPECT_FALSE(Exists(scratch.File("config.tmp")));
        EXPECT_EQ(WrittenText(ReadWholeFile(victim)), "precious");
    }
}

// Every failure leaves "config.ini" exactly as it was and no temporary file behind.
TEST(ConfigFileWriteTest, FailuresLeaveConfigIniByteIdentical)
{
    struct TCase
    {
        const char* name;
        // Called once config.ini holds kOriginal. An ASSERT inside it leaves just the lambda, so
        // the case still goes on to run.
        std::function<void(const TScratchDirectory&)> prepare;
        // Runs the rewrite and answers whether it reported success.
        std::function<bool(const TScratchDirectory&)> run;
        // True where config.tmp is the directory that the case made itself, which the rewrite must
        // not remove.
        bool temporaryStays;
    };
    const TCase cases[] = {
        {"directory in place of config.tmp",
         [](const TScratchDirectory& s) {
             ASSERT_EQ(::mkdir(s.File("config.tmp").c_str(), 0700), 0);
         },
         [](const TScratchDirectory& s) { return WriteVolumes(s); }, true},
        // As root the permission bits do not stop writes, so the child gives up root first.
        {"directory without write permission",
         [](const TScratchDirectory& s) {
             // Lets the child read config.ini after giving up root, so the failure comes from the
             // directory and not from reading the file.
             ASSERT_EQ(::chmod(s.File("config.ini").c_str(), 0644), 0);
             ASSERT_EQ(::chmod(s.Path().c_str(), 0555), 0);
         },
         [](const TScratchDirectory& s) {
             const int status = RunInChildProcess([&] {
                 // The group goes first, since a process that has given up root may no longer
                 // change it. Exit code 2 keeps a failed switch apart from a failed rewrite, which
                 // gives 1.
                 if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
                     return 2;
                 }
                 return WriteVolumes(s) ? 0 : 1;
             });
             ::chmod(s.Path().c_str(), 0700);
             EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << status;
             return WIFEXITED(status) && WEXITSTATUS(status) == 0;
         },
         false},
        // The file-size limit makes a write fail part-way, as a full disk would.
        {"failing write", [](const TScratchDirectory&) {},
         [](const TScratchDirectory& s) {
             const int status = RunInChildProcess([&] {
                 // The default action of SIGXFSZ ends the process; with the signal ignored, the
                 // write returns an error that the rewrite has to handle.
                 std::signal(SIGXFSZ, SIG_IGN);
                 // "# my settings" and its line end take 14 bytes, so a limit of 16 is reached
                 // inside the second line.
                 const rlimit limit{16, 16};
                 ::setrlimit(RLIMIT_FSIZE, &limit);
                 return WriteVolumes(s) ? 0 : 1;
             });
             EXPECT_TRUE(WIFEXITED(status)) << status;
             return WIFEXITED(status) && WEXITSTATUS(status) == 0;
         },
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TScratchDirectory scratch;
        const std::string ini = scratch.File("config.ini");
        WriteWholeFile(ini, WrittenBytes(kOriginal));
        c.prepare(scratch);

        TLogCapture log;
        EXPECT_FALSE(c.run(scratch));
        EXPECT_EQ(WrittenText(ReadWholeFile(ini)), kOriginal);
        EXPECT_EQ(Exists(scratch.File("config.tmp")), c.temporaryStays);
        EXPECT_FALSE(Exists(scratch.File("config.tmp2")));
    }
}

// The text library reads such a file as empty without a word; the rewrite must not replace the
// user's settings by the five volume lines.
TEST(ConfigFileWriteTest, FileThatCannotBeDecodedIsNotRewritten)
{
    TScratchDirectory scratch;
    // The byte order mark announces UTF-8, but \xe7 opens a three-byte sequence and the "a" after
    // it cannot continue one, so decoding fails.
    const std::string undecodable = "\xef\xbb\xbf"
                                    "Fullscreen = No\nLanguage = Fran\xe7"
                                    "ais\n";
    WriteWholeFile(scratch.File("config.ini"), WrittenBytes(undecodable));
    TLogCapture log;
    EXPECT_FALSE(WriteVolumes(scratch));
    EXPECT_EQ(WrittenText(ReadWholeFile(scratch.File("config.ini"))), undecodable);
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "Could not read the settings file '" +
                                                scratch.File("config.ini") +
                                                "'; the sound volumes are not saved."));
}

TEST(ConfigFileWriteTest, FailureIsOneWarningNamingTheFile)
{
    TScratchDirectory scratch;
    WriteWholeFile(scratch.File("config.ini"), WrittenBytes(kOriginal));
    // A directory under the temporary name makes opening it for writing fail with a known error,
    // whose text the expected message quotes.
    ASSERT_EQ(::mkdir(scratch.File("config.tmp").c_str(), 0700), 0);
    TLogCapture log;
    EXPECT_FALSE(WriteVolumes(scratch));
    // Stops the test here unless there is exactly one message, because the next lines index into
    // the list.
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0].level, wxLOG_Warning);
    EXPECT_EQ(log.Messages()[0].text, "Could not save the sound volumes in the settings file '" +
                                          scratch.File("config.ini") +
                                          "' (Is a directory); the file is left as it was.");
}

} // namespace
