/*
 * Runs directory flushes on one worker thread, which the first Flush starts. Flush puts a
 * directory into a single slot and Run takes it out; m_pending stays true until the sync has
 * ended, and that is what Flush and Wait wait for. One condition variable serves both sides, so
 * changes are announced with notify_all.
 */
#include "storage/DirectoryFlusher.h"

#include <fcntl.h>
#include <system_error>
#include <unistd.h>

bool SyncDirectory(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
    if (descriptor < 0) {
        return false;
    }
    const bool synced = ::fsync(descriptor) == 0;
    // The close comes first in the expression so that the descriptor is released even when the
    // sync failed.
    return ::close(descriptor) == 0 && synced;
}

TDirectoryFlusher::~TDirectoryFlusher()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void TDirectoryFlusher::Flush(const std::string& directory)
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_changed.wait(guard, [this] { return !m_pending; });
    if (!m_thread.joinable()) {
        try {
            m_thread = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            guard.unlock();
            SyncDirectory(directory);
            return;
        }
    }
    m_directory = directory;
    m_pending = true;
    guard.unlock();
    m_changed.notify_all();
}

void TDirectoryFlusher::Wait()
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_changed.wait(guard, [this] { return !m_pending; });
}

void TDirectoryFlusher::Run()
{
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        // A flush handed over before the end is still made.
        m_changed.wait(guard, [this] { return m_pending || m_stopping; });
        if (!m_pending) {
            return;
        }
        // Copied so that the sync can run without the lock.
        const std::string directory = m_directory;
        guard.unlock();
        SyncDirectory(directory);
        guard.lock();
        m_pending = false;
        m_changed.notify_all();
    }
}
