// Runs an action on a thread of its own and makes one of its write calls into the files of a
// directory fail with EIO, as a failing disk would. The kernel stops each of the thread's write
// system calls (a seccomp filter that hands them to the caller's thread), so the writes the C
// library's streams make inside fwrite, fflush, fseek and fclose are caught as well as direct
// ones. The filter belongs to that thread alone and ends with it: the caller's thread and every
// other thread write as before. The action's log messages go to the caller's log target.
// One run at a time; called from the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TWriteFaultInjector
{
public:
    explicit TWriteFaultInjector(const std::string& directory);

    // Runs the action and waits for it; the write call into the directory numbered
    // `failingCall` (from 1; 0 for none) fails. False, without running the action, when the
    // kernel does not take the filter.
    bool Run(int failingCall, const std::function<void()>& action);
    // The file position each write call into the directory of the last run started at, the
    // failed call included, in the order they came.
    const std::vector<int64_t>& GetCallPositions() const { return m_positions; }

private:
    // Answers one stopped system call: lets it go on, or fails it when it is the chosen write.
    void Answer(int listener, int failingCall);
    // Whether the descriptor names a file below the directory.
    bool IsInDirectory(int descriptor) const;

    std::string m_directory;
    std::vector<int64_t> m_positions;
};
