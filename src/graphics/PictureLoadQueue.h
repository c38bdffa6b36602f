// The pictures waiting to be decoded by the preloader workers and those decoded and waiting to be
// uploaded, and the workers themselves. The renderer owns one queue and starts its workers when
// it is made; the queues hold pictures without owning them. The main thread enqueues,
// prioritises, takes, uploads and cancels; the workers pop and push. The pending and loaded locks
// are never held together, and a queue lock may be held while a picture's lock is taken, never
// the reverse.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class TPictureIO;
class TPicturePreloader;

class TPictureLoadQueue
{
public:
    TPictureLoadQueue();
    // Stops and joins the workers (Shutdown).
    ~TPictureLoadQueue();
    TPictureLoadQueue(const TPictureLoadQueue&) = delete;
    TPictureLoadQueue& operator=(const TPictureLoadQueue&) = delete;

    // Starts count workers, each with a decode buffer of bufferBytes; nothing for a count of 0
    // or less. wxWidgets must be initialised first; without it no worker starts (logged).
    void StartWorkers(int32_t count, int64_t bufferBytes);
    int32_t GetWorkerCount() const { return static_cast<int32_t>(m_workers.size()); }
    // The number that pictures in this queue carry (TPictureIO::GetQueueSerial); unique for the
    // life of the process.
    uint64_t GetSerial() const { return m_serial; }

    // Queues the pictures in order (state 1). A picture whose texture the sprite cache has takes
    // it and is left out, and so is one that has a texture or is already in the queue. Without
    // workers nothing is queued: the pictures load when first drawn.
    void Enqueue(std::vector<TPictureIO*> pictures);
    // Moves a pending picture to the front of the pending queue; true when it was pending.
    bool Prioritize(TPictureIO* picture);
    // Worker side: the front pending picture, now decoding (state 2); null when none waits.
    TPictureIO* PopPending();
    // Worker side: appends a decoded picture to the loaded queue (state 3).
    void PushLoaded(TPictureIO* picture);
    // Main thread: every decoded picture in queue order, now taken (state 4); the loaded queue is
    // empty afterwards. Messages the workers logged are passed on to the log target here.
    std::vector<TPictureIO*> TakeLoaded();
    // Main thread, after the upload of a taken picture: the picture lets go of the worker's
    // buffer, the worker goes on, and the picture is done (state 5).
    void ReleaseWorker(TPictureIO* picture);
    // Takes one picture out of the queue: a pending one at once, one being decoded after its
    // decode has finished (its worker is then released). Taken, idle and done pictures are left
    // alone. The cancelled picture is done (state 5).
    void CancelOne(TPictureIO* picture);
    // CancelOne for every picture of the list, waiting once for all decodes in progress.
    void Cancel(std::vector<TPictureIO*> pictures);
    // Stops every worker and waits for it to end; workers waiting for an upload end too. Pictures
    // still in the queues are not touched. Running it again does nothing.
    void Shutdown();

    // Copies of both queues, for tests. The loaded queue is copied first: a picture can move
    // from the pending to the loaded queue while they are copied, but only the main thread
    // moves one back, so a picture found in both copies really was in both queues.
    void GetQueued(std::vector<TPictureIO*>& pending, std::vector<TPictureIO*>& loaded);

private:
    // Removes the picture from the queue; false when it is not there. The caller holds the
    // queue's lock.
    static bool Remove(std::deque<TPictureIO*>& queue, const TPictureIO* picture);
    // Lets the worker of a decoded picture go on: the picture forgets the worker's buffer first.
    static void LetWorkerGo(TPictureIO* picture);

    std::deque<TPictureIO*> m_pending;
    std::deque<TPictureIO*> m_loaded;
    std::mutex m_pendingLock;
    std::mutex m_loadedLock;
    std::vector<std::unique_ptr<TPicturePreloader>> m_workers;
    uint64_t m_serial = 0;
};
