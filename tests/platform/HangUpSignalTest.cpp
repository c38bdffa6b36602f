// A hang-up handled as the termination signal: it reaches whatever handles SIGTERM, unless it was
// ignored before, as under nohup, when it stays ignored. Each case changes the signal handlers,
// so it runs in a child process.
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "platform/HangUpSignal.h"
#include "support/ChildProcess.h"

namespace {

volatile sig_atomic_t g_terminations = 0;

void CountTermination(int)
{
    g_terminations = g_terminations + 1;
}

TEST(HangUpSignalTest, AHangUpReachesTheTerminationHandlerUnlessItWasIgnored)
{
    struct TCase
    {
        bool ignoredBefore;
        int terminations;
    };
    for (const TCase& c : {TCase{false, 1}, TCase{true, 0}}) {
        const int status = RunInChildProcess([&c] {
            std::signal(SIGTERM, CountTermination);
            if (c.ignoredBefore) {
                std::signal(SIGHUP, SIG_IGN);
            }
            if (!PassHangUpOnAsTermination()) {
                return 2;
            }
            std::raise(SIGHUP);
            return g_terminations == c.terminations ? 0 : 1;
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "ignored before: " << c.ignoredBefore << ", status " << status;
    }
}

} // namespace
