// A queue of demultiplexed packets between a video's read thread and one of its decoders (the
// video and subtitle decode threads, or the audio output on SDL's audio thread). Every packet put
// after a flush packet carries the queue's new serial, so a consumer can tell packets from before
// and after a flush. The queue owns the packets it holds. Any thread; Put, Get and the counts
// take the queue's own lock, and a blocking Get waits on its condition.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

struct AVPacket;

class TPacketQueue
{
public:
    // What the size counts for each packet besides its data.
    static constexpr int32_t kNodeOverhead = 80;

    // What Get hands out.
    struct TItem
    {
        // The queue's serial when the item was put.
        int32_t serial = 0;
        // The flush packet: the consumer flushes its decoder; the packet is empty.
        bool flush = false;
    };

    // Empty and aborted until Start.
    TPacketQueue() = default;
    // Frees every packet.
    ~TPacketQueue();
    TPacketQueue(const TPacketQueue&) = delete;
    TPacketQueue& operator=(const TPacketQueue&) = delete;

    // Clears the abort flag and puts the flush packet.
    void Start();
    // Takes over the packet's data (the packet is left empty either way); an aborted queue
    // refuses it and frees the data. 0 or -1.
    int Put(AVPacket* packet);
    // The flush packet: the serial increases. 0 or -1 (aborted).
    int PutFlush();
    // An empty packet of the stream, which asks the decoder to give out what it still holds.
    int PutEmpty(int streamIndex);
    // 1 with the first packet moved into `packet` (unreferenced first), 0 when empty and not
    // blocking, -1 when aborted. A blocking call waits until a packet comes or the queue aborts.
    int Get(AVPacket* packet, bool block, TItem& item);
    // Frees every packet; count and size 0. The serial and the abort flag stay.
    void Flush();
    // Wakes every waiting Get, which then answers -1, and refuses further packets.
    void Abort();

    int64_t GetSize() const;
    // These three without the lock, so that code holding other locks (and the audio callback)
    // may ask them.
    int32_t GetCount() const { return m_count.load(); }
    int32_t GetSerial() const { return m_serial.load(); }
    bool IsAborted() const { return m_abort.load(); }

private:
    struct TNode
    {
        AVPacket* packet = nullptr;
        int32_t serial = 0;
        bool flush = false;
    };

    // Appends under the lock held by the caller.
    int Append(AVPacket* packet, bool flush);

    // Empty packet records of taken nodes, kept for the next ones (at most kSpareCount).
    static constexpr size_t kSpareCount = 32;

    std::deque<TNode> m_nodes;
    std::vector<AVPacket*> m_spare;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    int64_t m_size = 0;
    // Changed under the lock.
    std::atomic<int32_t> m_count{0};
    std::atomic<int32_t> m_serial{0};
    std::atomic<bool> m_abort{true};
};
