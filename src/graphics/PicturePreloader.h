// One picture preloader worker: a joinable thread that takes pictures from the load queue,
// decodes each into a buffer of its own, hands it to the loaded queue and then waits until the
// main thread has uploaded or cancelled it before it decodes the next. Owned by the load queue,
// which starts and stops it from the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <wx/thread.h>

#include "graphics/PictureMEM.h"

class TPictureLoadQueue;

class TPicturePreloader : public wxThread
{
public:
    // A joinable thread (not yet created) with a decode buffer of bufferBytes; a buffer that
    // cannot be allocated is logged and left empty, so every decode fails.
    TPicturePreloader(TPictureLoadQueue& queue, int64_t bufferBytes);
    ~TPicturePreloader() override;

    // Asks the thread to end and wakes it; it ends after the decode it may be doing.
    void Stop();
    // Lets the thread go on after the picture it decoded was uploaded or cancelled.
    void Release();
    const TPictureBuffer& GetBuffer() const { return m_buffer; }

protected:
    // Until stopped: pop a picture (or wait up to 50 ms for one), decode it into the buffer,
    // push it and wait to be released.
    ExitCode Entry() override;

private:
    TPictureLoadQueue& m_queue;
    std::atomic<bool> m_stop{false};
    std::unique_ptr<uint8_t[]> m_block;
    TPictureBuffer m_buffer;
    wxSemaphore m_semaphore;
};
