/*
 * Moves pictures from a pending deque through worker threads to a loaded deque, and from there to
 * the uploading thread. A picture's load state records where it is: Enqueue marks it queued,
 * PopPending decoding, PushLoaded decoded, TakeLoaded taken and ReleaseWorker done. The first four
 * changes are made under the lock of the deque concerned, so state and membership agree for
 * whoever holds that lock. The cancel methods rely on this to catch a picture at whichever stage
 * it has reached. A taken picture still ties up its worker's buffer until ReleaseWorker is called
 * for it.
 */
#include "graphics/PictureLoadQueue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <wx/app.h>
#include <wx/log.h>

#include "graphics/PictureIO.h"
#include "graphics/PicturePreloader.h"

namespace {

// The main thread looks again this often while a picture it waits for is being decoded.
constexpr std::chrono::milliseconds kDecodePoll(5);

// Counting starts at 1, so no queue gets 0, the value m_serial has by default.
std::atomic<uint64_t> g_nextQueueSerial{1};

// Taken is left out on purpose: such a picture is in neither deque, and Cancel has nothing to undo
// for it.
bool IsBeingLoaded(int32_t state)
{
    return state == ePictureQueued || state == ePictureDecoding || state == ePictureDecoded;
}

} // namespace

TPictureLoadQueue::TPictureLoadQueue() : m_serial(g_nextQueueSerial.fetch_add(1)) {}

TPictureLoadQueue::~TPictureLoadQueue()
{
    Shutdown();
}

void TPictureLoadQueue::StartWorkers(int32_t count, int64_t bufferBytes)
{
    if (count <= 0) {
        return;
    }
    // wxWidgets' threads need the library's thread state, which its initialisation makes.
    if (wxAppConsole::GetInstance() == nullptr) {
        wxLogError("The picture preloader cannot start its %d threads before wxWidgets is "
                   "initialised; pictures load when they are first drawn.",
                   count);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        auto worker = std::make_unique<TPicturePreloader>(*this, bufferBytes);
        // A failed start ends the loop but keeps the workers already running, so GetWorkerCount
        // can be lower than count.
        if (worker->Create() != wxTHREAD_NO_ERROR || worker->Run() != wxTHREAD_NO_ERROR) {
            wxLogError("Picture preloader thread %d of %d could not be started.", i + 1, count);
            break;
        }
        m_workers.push_back(std::move(worker));
    }
}

void TPictureLoadQueue::Enqueue(std::vector<TPictureIO*> pictures)
{
    // With no worker to pop them, the pictures would stay queued for good.
    if (m_workers.empty()) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_pendingLock);
    for (TPictureIO* picture : pictures) {
        if (picture == nullptr || picture->GetTexture() != nullptr) {
            continue;
        }
        // A picture in the queue already would be decoded twice, by two workers at once.
        if (picture->IsInLoadQueue()) {
            continue;
        }
        if (picture->FindInCache()) {
            continue;
        }
        // Serial and state are set before the lock is released, so a worker that pops the picture
        // finds both in place.
        picture->SetQueueSerial(m_serial);
        picture->SetLoadState(ePictureQueued);
        m_pending.push_back(picture);
    }
}

bool TPictureLoadQueue::Prioritize(TPictureIO* picture)
{
    std::lock_guard<std::mutex> lock(m_pendingLock);
    auto found = std::find(m_pending.begin(), m_pending.end(), picture);
    if (found == m_pending.end()) {
        return false;
    }
    // The others keep their order: A B C with C prioritised becomes C A B.
    m_pending.erase(found);
    m_pending.push_front(picture);
    return true;
}

TPictureIO* TPictureLoadQueue::PopPending()
{
    std::lock_guard<std::mutex> lock(m_pendingLock);
    if (m_pending.empty()) {
        return nullptr;
    }
    TPictureIO* picture = m_pending.front();
    m_pending.pop_front();
    // Changed under the same lock as the removal; otherwise CancelOne could see a queued picture
    // that is no longer in the deque.
    picture->SetLoadState(ePictureDecoding);
    return picture;
}

void TPictureLoadQueue::PushLoaded(TPictureIO* picture)
{
    std::lock_guard<std::mutex> lock(m_loadedLock);
    // The state turns decoded just before the picture is in the deque. A canceller that sees it
    // early must still wait for this lock, and then finds the picture there.
    picture->SetLoadState(ePictureDecoded);
    m_loaded.push_back(picture);
}

std::vector<TPictureIO*> TPictureLoadQueue::TakeLoaded()
{
    std::vector<TPictureIO*> taken;
    {
        std::lock_guard<std::mutex> lock(m_loadedLock);
        taken.assign(m_loaded.begin(), m_loaded.end());
        m_loaded.clear();
        for (TPictureIO* picture : taken) {
            picture->SetLoadState(ePictureTaken);
        }
    }
    // The workers' messages wait in wxWidgets' buffer until the main thread passes them on.
    wxLog::FlushActive();
    return taken;
}

void TPictureLoadQueue::LetWorkerGo(TPictureIO* picture)
{
    // Read first, because SetWorker(nullptr) below clears it; Release comes last, once the picture
    // no longer refers to the buffer.
    TPicturePreloader* worker = picture->GetWorker();
    // The worker reuses its buffer as soon as it goes on.
    picture->ForgetExternalBuffer();
    picture->SetWorker(nullptr);
    if (worker != nullptr) {
        worker->Release();
    }
}

void TPictureLoadQueue::ReleaseWorker(TPictureIO* picture)
{
    if (picture == nullptr) {
        return;
    }
    LetWorkerGo(picture);
    picture->SetLoadState(ePictureDone);
}

bool TPictureLoadQueue::Remove(std::deque<TPictureIO*>& queue, const TPictureIO* picture)
{
    auto found = std::find(queue.begin(), queue.end(), picture);
    if (found == queue.end()) {
        return false;
    }
    queue.erase(found);
    return true;
}

void TPictureLoadQueue::CancelOne(TPictureIO* picture)
{
    if (picture == nullptr) {
        return;
    }
    int32_t state = picture->GetLoadState();
    if (state == ePictureQueued) {
        std::lock_guard<std::mutex> lock(m_pendingLock);
        // A worker may have taken the picture since the state was read; the pending lock keeps
        // it from doing so now.
        state = picture->GetLoadState();
        if (state == ePictureQueued) {
            // A queued picture that is not in this deque keeps its state.
            if (Remove(m_pending, picture)) {
                picture->SetLoadState(ePictureDone);
            }
            return;
        }
    }
    if (state != ePictureDecoding && state != ePictureDecoded) {
        return;
    }
    // No lock is held while waiting: PushLoaded needs the loaded lock to end the decoding state,
    // so holding it here would deadlock.
    while (picture->GetLoadState() == ePictureDecoding) {
        std::this_thread::sleep_for(kDecodePoll);
    }
    std::lock_guard<std::mutex> lock(m_loadedLock);
    if (picture->GetLoadState() == ePictureDecoded && Remove(m_loaded, picture)) {
        LetWorkerGo(picture);
        picture->SetLoadState(ePictureDone);
    }
}

void TPictureLoadQueue::Cancel(std::vector<TPictureIO*> pictures)
{
    // The lambdas and loops below dereference each entry without a null test.
    pictures.erase(std::remove(pictures.begin(), pictures.end(), nullptr), pictures.end());
    {
        std::lock_guard<std::mutex> lock(m_pendingLock);
        const bool anyInQueue = std::any_of(pictures.begin(), pictures.end(), [](TPictureIO* p) {
            return IsBeingLoaded(p->GetLoadState());
        });
        if (!anyInQueue) {
            return;
        }
        // Everything pending goes before the wait starts, or workers that become free would begin
        // decoding pictures about to be cancelled.
        for (TPictureIO* picture : pictures) {
            if (picture->GetLoadState() == ePictureQueued && Remove(m_pending, picture)) {
                picture->SetLoadState(ePictureDone);
            }
        }
    }
    const auto anyDecoding = [&pictures]() {
        return std::any_of(pictures.begin(), pictures.end(),
                           [](TPictureIO* p) { return p->GetLoadState() == ePictureDecoding; });
    };
    while (anyDecoding()) {
        std::this_thread::sleep_for(kDecodePoll);
    }
    // Taking the lock also waits for a PushLoaded that has set the state but not yet appended the
    // picture.
    std::lock_guard<std::mutex> lock(m_loadedLock);
    for (TPictureIO* picture : pictures) {
        if (picture->GetLoadState() == ePictureDecoded && Remove(m_loaded, picture)) {
            LetWorkerGo(picture);
            picture->SetLoadState(ePictureDone);
        }
    }
}

void TPictureLoadQueue::Shutdown()
{
    for (std::unique_ptr<TPicturePreloader>& worker : m_workers) {
        worker->Stop();
        worker->Wait();
    }
    // Cleared only after every thread has been joined, so nothing can push into the deques emptied
    // below. From here on Enqueue queues nothing.
    m_workers.clear();
    {
        std::lock_guard<std::mutex> lock(m_pendingLock);
        m_pending.clear();
    }
    std::lock_guard<std::mutex> lock(m_loadedLock);
    m_loaded.clear();
}

void TPictureLoadQueue::GetQueued(std::vector<TPictureIO*>& pending,
                                  std::vector<TPictureIO*>& loaded)
{
    {
        // Each lock is dropped before the next is taken, so a picture popped and pushed between
        // the two copies appears in neither, as does one being decoded throughout.
        std::lock_guard<std::mutex> lock(m_loadedLock);
        loaded.assign(m_loaded.begin(), m_loaded.end());
    }
    std::lock_guard<std::mutex> lock(m_pendingLock);
    pending.assign(m_pending.begin(), m_pending.end());
}
