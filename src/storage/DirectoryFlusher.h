// Directory flushes on a thread of their own. A file renamed into a directory is on the disk's
// copy of the directory only after the directory's next flush. A writer that has synced the file
// itself and renamed it into place hands that flush over and carries on; one flush is under way
// at a time, and the flusher's end waits for it.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// Flushes a directory to the disk; false when it cannot be opened or synced.
bool SyncDirectory(const std::string& path);

class TDirectoryFlusher
{
public:
    TDirectoryFlusher() = default;
    TDirectoryFlusher(const TDirectoryFlusher&) = delete;
    TDirectoryFlusher& operator=(const TDirectoryFlusher&) = delete;
    // Waits for the flush under way, then ends the thread.
    ~TDirectoryFlusher();

    // Waits for the flush under way, then hands this directory's over. Where no thread can be
    // started, the directory is flushed before this returns.
    void Flush(const std::string& directory);
    // Waits until no flush is under way.
    void Wait();

private:
    void Run();

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::string m_directory;
    bool m_pending = false;
    bool m_stopping = false;
    std::thread m_thread;
};
