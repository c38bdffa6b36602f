#include "WriteFaultInjector.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <wx/log.h>

namespace {

// The system calls that write a buffer to a descriptor.
constexpr long kWriteCalls[] = {SYS_write, SYS_writev, SYS_pwrite64, SYS_pwritev, SYS_pwritev2};

// Stops the calling thread's write calls until the returned listener answers them; -1 when the
// kernel refuses. Nothing else the thread does is stopped.
int StopWritesOfThisThread()
{
    constexpr unsigned kCallCount = sizeof kWriteCalls / sizeof kWriteCalls[0];
    sock_filter program[kCallCount + 3];
    program[0] = BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr));
    for (unsigned i = 0; i < kCallCount; ++i) {
        // A match jumps to the last instruction, which hands the call to the listener.
        program[i + 1] = BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(kWriteCalls[i]),
                                  static_cast<uint8_t>(kCallCount - i), 0);
    }
    program[kCallCount + 1] = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
    program[kCallCount + 2] = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF);
    sock_fprog filter{static_cast<unsigned short>(kCallCount + 3), program};
    // Without privileges a thread may filter itself only once it can gain none; the attribute,
    // like the filter, is the thread's own.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        return -1;
    }
    return static_cast<int>(
        ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &filter));
}

// The descriptor's file position as the kernel reports it; -1 when unknown.
int64_t FilePosition(int descriptor)
{
    std::ifstream info("/proc/self/fdinfo/" + std::to_string(descriptor));
    std::string field;
    int64_t position = -1;
    while (info >> field) {
        if (field == "pos:") {
            info >> position;
            break;
        }
    }
    return position;
}

} // namespace

TWriteFaultInjector::TWriteFaultInjector(const std::string& directory)
{
    std::error_code ignored;
    m_directory = std::filesystem::canonical(directory, ignored).string();
}

bool TWriteFaultInjector::Run(int failingCall, const std::function<void()>& action)
{
    m_positions.clear();
    wxLog* target = wxLog::GetActiveTarget();
    // The listener is handed over through an atomic alone: anything more could write (the
    // sanitizers probe memory with writes), and every write of the worker waits for an answer
    // from this thread from the moment the filter is in place.
    constexpr int kNotYet = -2;
    std::atomic<int> handedOver{kNotYet};
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        const int installed = StopWritesOfThisThread();
        handedOver = installed;
        if (installed >= 0) {
            wxLog::SetThreadActiveTarget(target);
            action();
            wxLog::SetThreadActiveTarget(nullptr);
        }
        finished = true;
    });
    int listener = kNotYet;
    while ((listener = handedOver) == kNotYet) {
        std::this_thread::yield();
    }
    // The worker waits in each write until it is answered, so once it has finished no call is
    // left waiting.
    while (listener >= 0 && !finished) {
        pollfd request{listener, POLLIN, 0};
        if (::poll(&request, 1, 10) > 0 && (request.revents & POLLIN) != 0) {
            Answer(listener, failingCall);
        }
    }
    worker.join();
    if (listener < 0) {
        return false;
    }
    ::close(listener);
    return true;
}

void TWriteFaultInjector::Answer(int listener, int failingCall)
{
    seccomp_notif call{};
    if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &call) != 0) {
        return; // the call was interrupted and is no longer waiting
    }
    seccomp_notif_resp answer{};
    answer.id = call.id;
    answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    const int descriptor = static_cast<int>(call.data.args[0]);
    if (IsInDirectory(descriptor)) {
        const bool positioned =
            call.data.nr == SYS_pwrite64 || call.data.nr == SYS_pwritev ||
            (call.data.nr == SYS_pwritev2 && static_cast<int64_t>(call.data.args[3]) >= 0);
        m_positions.push_back(positioned ? static_cast<int64_t>(call.data.args[3])
                                         : FilePosition(descriptor));
        if (static_cast<int>(m_positions.size()) == failingCall) {
            answer.flags = 0;
            answer.error = -EIO;
        }
    }
    ::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &answer);
}

bool TWriteFaultInjector::IsInDirectory(int descriptor) const
{
    std::error_code failed;
    const std::filesystem::path target =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(descriptor), failed);
    const std::string prefix = m_directory + "/";
    return !failed && !m_directory.empty() &&
           target.string().compare(0, prefix.size(), prefix) == 0;
}
