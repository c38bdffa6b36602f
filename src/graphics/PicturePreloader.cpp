#include "graphics/PicturePreloader.h"

#include <new>
#include <wx/log.h>

#include "graphics/PictureIO.h"
#include "graphics/PictureLoadQueue.h"

namespace {

// Idle workers look for work this often; a stop wakes them at once.
constexpr int kIdlePollMilliseconds = 50;

} // namespace

TPicturePreloader::TPicturePreloader(TPictureLoadQueue& queue, int64_t bufferBytes)
    : wxThread(wxTHREAD_JOINABLE), m_queue(queue), m_semaphore(0, 0)
{
    if (bufferBytes > 0) {
        m_block.reset(new (std::nothrow) uint8_t[static_cast<size_t>(bufferBytes)]);
        if (m_block == nullptr) {
            wxLogError("Could not reserve memory (%lld KB) for a picture preloader.",
                       static_cast<long long>(bufferBytes / 1024));
        } else {
            m_buffer.data = m_block.get();
            m_buffer.size = static_cast<uint64_t>(bufferBytes);
        }
    }
}

TPicturePreloader::~TPicturePreloader() = default;

void TPicturePreloader::Stop()
{
    m_stop.store(true);
    m_semaphore.Post();
}

void TPicturePreloader::Release()
{
    m_semaphore.Post();
}

wxThread::ExitCode TPicturePreloader::Entry()
{
    while (!m_stop.load()) {
        TPictureIO* picture = m_queue.PopPending();
        if (picture == nullptr) {
            // Only Stop posts while the worker has no picture out, so this wait consumes no
            // release.
            m_semaphore.WaitTimeout(kIdlePollMilliseconds);
            continue;
        }
        picture->SetExternalBuffer(&m_buffer);
        picture->SetWorker(this);
        // A picture that fails to decode goes on like the others: its upload finds no pixels.
        picture->Load(eLoadDecodeOnly);
        m_queue.PushLoaded(picture);
        // The pixels lie in this worker's buffer until the main thread has uploaded them.
        m_semaphore.Wait();
    }
    return nullptr;
}
