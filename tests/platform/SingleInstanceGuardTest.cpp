/*
 * Exercises the lock file that lets one process at a time hold a name, and the choice of the
 * directory it lies in. The fixture points XDG_RUNTIME_DIR at a scratch directory, so parent and
 * child compete for the same file there. Rival holders are real processes: one reports its own
 * attempt as its exit code, another is forked by hand so that it can be killed while it holds the
 * lock. The path tests take no lock and only compare the computed path under different
 * environments.
 */
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/ScopedEnvironment.h"
#include "platform/SingleInstanceGuard.h"
#include "support/ChildProcess.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

const char kGuardName[] = "Quillon-tester";

class SingleInstanceGuardTest : public testing::Test
{
protected:
    TScratchDirectory m_scratch;
    // Declared after m_scratch because members are initialised in order and this one needs its
    // path; on destruction the variable is put back before the directory object goes.
    TScopedEnvironment m_runtime{"XDG_RUNTIME_DIR", m_scratch.Path()};

    std::string LockPath() const { return m_scratch.File(kGuardName); }
};

// The child's exit code is the result of its own attempt.
int AcquireInChild()
{
    return RunInChildProcess([] {
        TSingleInstanceGuard guard;
        return static_cast<int>(guard.Acquire(kGuardName));
    });
}

TEST_F(SingleInstanceGuardTest, SecondProcessIsRefusedWhileTheFirstHoldsTheGuard)
{
    TSingleInstanceGuard guard;
    ASSERT_EQ(guard.Acquire(kGuardName), TInstanceGuardResult::Acquired);

    struct stat info = {};
    ASSERT_EQ(::lstat(LockPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const int status = AcquireInChild();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(TInstanceGuardResult::AnotherInstance));
}

TEST_F(SingleInstanceGuardTest, LockLeftByAKilledHolderIsTakenAgain)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        TSingleInstanceGuard guard;
        // The byte tells the parent that the attempt is over, so the parent's own attempt cannot
        // come first.
        const char result = guard.Acquire(kGuardName) == TInstanceGuardResult::Acquired ? 'A' : 'x';
        (void)!::write(ready[1], &result, 1);
        // The child must not leave this block: it would run on in the test's code, and the guard's
        // destructor would run before the kill.
        for (;;) {
            ::pause();
        }
    }
    ::close(ready[1]);
    // The parent has closed its own write end, so a child that died before writing gives end of
    // file here instead of a wait without end.
    char result = 0;
    ASSERT_EQ(::read(ready[0], &result, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(result, 'A');

    TSingleInstanceGuard guard;
    // The same guard object is refused here and succeeds below, so a refused attempt must leave it
    // usable.
    EXPECT_EQ(guard.Acquire(kGuardName), TInstanceGuardResult::AnotherInstance);

    ::kill(holder, SIGKILL);
    int status = 0;
    // Waiting comes before the next attempt: kill only sends the signal, while after waitpid the
    // holder has ended and its descriptors are closed.
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    // The dead holder's file is still there; only a live lock counts.
    ASSERT_EQ(::access(LockPath().c_str(), F_OK), 0);
    EXPECT_EQ(guard.Acquire(kGuardName), TInstanceGuardResult::Acquired);
}

TEST_F(SingleInstanceGuardTest, PlantedLinkIsNotFollowedAndThePlayerRunsUnguarded)
{
    const std::string victim = m_scratch.File("victim");
    WriteWholeFile(victim, {'k', 'e', 'e', 'p'});
    ASSERT_EQ(::symlink(victim.c_str(), LockPath().c_str()), 0);

    TLogCapture log;
    TSingleInstanceGuard guard;
    EXPECT_EQ(guard.Acquire(kGuardName), TInstanceGuardResult::Unavailable);
    EXPECT_TRUE(log.ContainsPart(wxLOG_Warning,
                                 "Could not make the single-instance guard '" + LockPath() + "'"));
    // Unchanged bytes show that the attempt neither emptied nor wrote the file behind the link.
    EXPECT_EQ(ReadWholeFile(victim), (TBytes{'k', 'e', 'e', 'p'}));
}

TEST_F(SingleInstanceGuardTest, FileOfAnotherUserIsNotTrusted)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    WriteWholeFile(LockPath(), {});
    // Root can open the file whoever owns it, so the refusal expected below has to come from
    // looking at the owner, not from a failed open.
    ASSERT_EQ(::chown(LockPath().c_str(), 65534, 65534), 0);

    TLogCapture log;
    TSingleInstanceGuard guard;
    EXPECT_EQ(guard.Acquire(kGuardName), TInstanceGuardResult::Unavailable);
    EXPECT_TRUE(log.ContainsPart(wxLOG_Warning, "not a regular file of this user"));
}

TEST(SingleInstanceGuardPathTest, RuntimeDirectoryElseTemporaryDirectory)
{
    TScratchDirectory runtime;
    TScratchDirectory temporary;
    // Set for the whole test, so that each case whose runtime directory is passed over has a known
    // place to fall back to.
    TScopedEnvironment tmpdir("TMPDIR", temporary.Path());
    // "Laufzeit äö 游戏" in UTF-8, which is read as such whatever the locale.
    const std::string beyondAscii =
        runtime.File("Laufzeit \xc3\xa4\xc3\xb6 \xe6\xb8\xb8\xe6\x88\x8f");
    struct TCase
    {
        std::optional<std::string> runtimeDirectory;
        const char* name;
        std::string expected;
    };
    // A trailing slash is not doubled, and a slash in the name becomes an underscore:
    // "Quillon-a/b" gives the file "Quillon-a_b" in the directory itself, not a file "b" in a
    // subdirectory.
    const TCase cases[] = {
        {runtime.Path(), "Quillon-ann", runtime.File("Quillon-ann")},
        {runtime.Path() + "/", "Quillon-ann", runtime.File("Quillon-ann")},
        {beyondAscii, "Quillon-ann", beyondAscii + "/Quillon-ann"},
        // A relative runtime directory is invalid and ignored like a missing one.
        {"relative/run", "Quillon-ann", temporary.File("Quillon-ann")},
        // So is one that is not UTF-8 (here Latin-1).
        {runtime.File("Laufzeit \xe4"), "Quillon-ann", temporary.File("Quillon-ann")},
        {std::nullopt, "Quillon-ann", temporary.File("Quillon-ann")},
        {runtime.Path(), "Quillon-a/b", runtime.File("Quillon-a_b")},
    };
    for (const TCase& c : cases) {
        TScopedEnvironment variable("XDG_RUNTIME_DIR", c.runtimeDirectory);
        // The values passed over are warned about; what the warnings say is checked with the
        // environment's reading.
        TLogCapture log;
        EXPECT_EQ(TSingleInstanceGuard::GetLockFilePath(c.name).utf8_string(), c.expected)
            << c.runtimeDirectory.value_or("(unset)") << " " << c.name;
    }
}

TEST(SingleInstanceGuardPathTest, TemporaryDirectoryBeyondAsciiIsReadAsUtf8)
{
    TScratchDirectory scratch;
    const std::string temporary = scratch.File("Temp \xc3\xa4\xc3\xb6 \xe6\xb8\xb8\xe6\x88\x8f");
    std::filesystem::create_directory(temporary);
    // Without the runtime directory the path has to come from TMPDIR, whose trailing slash must
    // not show up twice in the result.
    TScopedEnvironment runtime("XDG_RUNTIME_DIR", std::nullopt);
    TScopedEnvironment tmpdir("TMPDIR", temporary + "/");
    EXPECT_EQ(TSingleInstanceGuard::GetLockFilePath("Quillon-ann").utf8_string(),
              temporary + "/Quillon-ann");
}

} // namespace
