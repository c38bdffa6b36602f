// The crash writer is tested in forked children that really crash. The child installs the writer
// after the sanitizer runtime has installed its own handlers, so the writer's handlers replace
// them for the child alone (the runtime lets a program install its own handlers); the test
// program itself keeps the sanitizer's reports.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/BuildInfo.h"
#include "platform/CrashDumpWriter.h"
#include "support/ChildProcess.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

std::string ReadText(const std::string& path)
{
    const TBytes bytes = ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Built from the same build constants as the program, so the expected text follows a change of
// version. The dump and the log must both hold this line.
std::string ExecutableLine()
{
    return std::string("Executable: Orvane ") + kEngineVersion +
           " (Build date: " + kEngineBuildDate + ", Build " + std::to_string(kEngineBuildNumber) +
           ")";
}

// Pads to 16 hex digits, so 0x7f0000001000 becomes 0x00007f0000001000. The result has 18
// characters and fits the buffer with its terminator.
std::string HexAddress(const void* address)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%016jx",
                  static_cast<uintmax_t>(reinterpret_cast<uintptr_t>(address)));
    return text;
}

// The page written to is mapped with PROT_NONE, so the write faults at exactly that page's
// address, while an abort has no faulting address to report.
enum class TCrash
{
    WriteToUnmappedPage,
    Abort
};

// The status is in the form wait gives, to be read with WIFSIGNALED and WTERMSIG. The two texts
// are read back from files the child wrote.
struct TCrashRun
{
    int status = 0;
    std::string log;
    std::string standardError;
};

// Runs a child that installs a writer with the given dump directory, attaches (or attaches and
// detaches) its log file, and crashes.
TCrashRun CrashInChild(const TScratchDirectory& scratch, const std::string& dumpDirectory,
                       TCrash crash, bool detachLog, void* unmappedPage)
{
    const std::string logPath = scratch.File("messages.log");
    const std::string errorPath = scratch.File("stderr.txt");
    TCrashRun run;
    run.status = RunInChildProcess([&] {
        // The crash is deliberate, so a core file would only be litter. The limit is set in the
        // child and leaves the test program's own alone.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // Standard error goes to a file before the writer exists, so that whatever is written
        // there during the crash can be read back by the parent.
        const int errorFile = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(errorFile, STDERR_FILENO);
        const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Left alive on purpose: the process ends inside the crash.
        auto* writer = new CrashDumpWriter("orplayer");
        writer->SetDumpDirectory(wxString::FromUTF8(dumpDirectory));
        writer->SetLogDescriptor(log);
        // The log file is already created and attached here, so a detached run must leave it
        // present but empty.
        if (detachLog) {
            writer->DetachLogDescriptor();
        }
        if (crash == TCrash::Abort) {
            std::abort();
        }
        *static_cast<volatile int*>(unmappedPage) = 1;
        // Reached only if the write did not end the child; the callers then find no terminating
        // signal and fail.
        return 0;
    });
    run.log = ReadText(logPath);
    run.standardError = ReadText(errorPath);
    return run;
}

TEST(CrashDumpWriterTest, CrashWritesTheDumpAndTheTwoMessagesThenDiesOfItsSignal)
{
    // Mapped before the fork, so the child inherits the page at the same address and the parent
    // can predict the address line of the dump.
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    struct TCase
    {
        TCrash crash;
        bool detachLog;
        int signal;
        std::string signalLine;
        std::string addressLine;
    };
    const TCase cases[] = {
        {TCrash::WriteToUnmappedPage, false, SIGSEGV, "Signal: 11 (SIGSEGV)",
         "Address: " + HexAddress(page)},
        {TCrash::Abort, true, SIGABRT, "Signal: 6 (SIGABRT)", "Address: none"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.signalLine);
        TScratchDirectory scratch;
        const TCrashRun run =
            CrashInChild(scratch, scratch.Path() + "/", c.crash, c.detachLog, page);
        ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status;
        EXPECT_EQ(WTERMSIG(run.status), c.signal);

        const std::string dumpPath = scratch.File("orplayer.dmp");
        const std::string dump = ReadText(dumpPath);
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the dump begins with this text.
        EXPECT_EQ(dump.rfind(c.signalLine + "\n" + c.addressLine + "\n" + ExecutableLine() +
                                 "\nBacktrace:\n",
                             0),
                  0u)
            << dump;
        // The heading with its newline is 11 characters long, so this asks for at least two more
        // characters after it.
        EXPECT_GT(dump.size(), dump.find("Backtrace:\n") + 12) << "no frames: " << dump;

        const std::string expectedLines =
            "Error: Abnormal program termination. Saved dump file to '" + dumpPath +
            "'\nError: " + ExecutableLine() + "\n";
        // Standard error is searched, since the child may have other output there, while the log
        // file must match exactly.
        EXPECT_EQ(run.standardError.find(expectedLines) != std::string::npos, true)
            << run.standardError;
        EXPECT_EQ(run.log, c.detachLog ? "" : expectedLines);
    }
    ::munmap(page, 4096);
}

TEST(CrashDumpWriterTest, DumpThatCannotBeCreatedIsReportedWithTheError)
{
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    TScratchDirectory scratch;
    // This directory is never created, so opening the dump file in it fails with ENOENT, which is
    // the error 2 expected below. The child must still die of the original signal.
    const std::string missing = scratch.File("missing") + "/";
    const TCrashRun run = CrashInChild(scratch, missing, TCrash::WriteToUnmappedPage, false, page);
    ::munmap(page, 4096);

    ASSERT_TRUE(WIFSIGNALED(run.status));
    EXPECT_EQ(WTERMSIG(run.status), SIGSEGV);
    EXPECT_EQ(run.log, "Error: Abnormal program termination. Failed to create dump file '" +
                           missing + "orplayer.dmp' (error 2)\nError: " + ExecutableLine() + "\n");
}

TEST(CrashDumpWriterTest, DumpPathAndHandlersFollowTheWritersLife)
{
    // Remembers the handler in place before the writer, to compare with the one found after its
    // destruction.
    struct sigaction before = {};
    ::sigaction(SIGSEGV, nullptr, &before);
    {
        CrashDumpWriter writer("orplayer");
        EXPECT_EQ(writer.GetDumpPath(), "orplayer.dmp");
        writer.SetDumpDirectory("/home/ann/.local/share/Acme/Quest/");
        EXPECT_EQ(writer.GetDumpPath(), "/home/ann/.local/share/Acme/Quest/orplayer.dmp");
        // Without a trailing slash the directory gets one before the file name; with one, as
        // above, none is added.
        writer.SetDumpDirectory("/games");
        EXPECT_EQ(writer.GetDumpPath(), "/games/orplayer.dmp");

        struct sigaction during = {};
        ::sigaction(SIGSEGV, nullptr, &during);
        EXPECT_EQ(during.sa_sigaction, &CrashDumpWriter::TopLevelExceptionFilter);
        // With this flag the handler runs on the alternate signal stack if one is set, which it
        // needs when the crash is an overflow of the normal stack.
        EXPECT_NE(during.sa_flags & SA_ONSTACK, 0);
        // The capture has to begin before the second writer is made, because the warning comes
        // while the first is still alive. The second still answers with a path, from the default
        // name.
        TLogCapture log;
        EXPECT_EQ(CrashDumpWriter().GetDumpPath(), "Application.dmp");
        EXPECT_TRUE(log.Contains(
            wxLOG_Warning, "A crash report writer is already installed; a second one is not."));
    }
    struct sigaction after = {};
    ::sigaction(SIGSEGV, nullptr, &after);
    EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
}

} // namespace
