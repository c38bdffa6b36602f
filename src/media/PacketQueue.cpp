/*
 * Passes packets between threads in order, under one mutex. Append moves a packet's data into a
 * shell the queue owns; Get moves it out and keeps the emptied shell for reuse. Entries carry a
 * serial that a flush entry raises, so a reader can tell older packets from newer ones. After
 * Abort, puts and gets return -1 until Start.
 */
#include "media/PacketQueue.h"

#include "media/FFmpeg.h"

TPacketQueue::~TPacketQueue()
{
    Flush();
    for (AVPacket*& packet : m_spare) {
        av_packet_free(&packet);
    }
}

void TPacketQueue::Start()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    m_abort = false;
    Append(nullptr, true);
}

// The caller must hold m_lock; a null packet queues a blank shell.
int TPacketQueue::Append(AVPacket* packet, bool flush)
{
    if (m_abort) {
        return -1;
    }
    AVPacket* held = nullptr;
    if (!m_spare.empty()) {
        held = m_spare.back();
        m_spare.pop_back();
    } else {
        held = av_packet_alloc();
    }
    if (held == nullptr) {
        return -1;
    }
    if (packet != nullptr) {
        av_packet_move_ref(held, packet);
    }
    // Raised before the entry is made, so the flush entry carries the new serial: behind packets
    // of serial 4 it gets 5.
    if (flush) {
        ++m_serial;
    }
    m_nodes.push_back(TNode{held, m_serial, flush});
    m_count = static_cast<int32_t>(m_nodes.size());
    m_size += held->size + kNodeOverhead;
    m_wake.notify_one();
    return 0;
}

int TPacketQueue::Put(AVPacket* packet)
{
    int result = 0;
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        result = Append(packet, false);
    }
    // A failed Append has moved nothing, so the data is released here and the caller's packet ends
    // up blank either way.
    if (result < 0) {
        av_packet_unref(packet);
    }
    return result;
}

int TPacketQueue::PutFlush()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return Append(nullptr, true);
}

int TPacketQueue::PutEmpty(int streamIndex)
{
    AVPacket* packet = av_packet_alloc();
    if (packet == nullptr) {
        return -1;
    }
    packet->stream_index = streamIndex;
    const int result = Put(packet);
    av_packet_free(&packet);
    return result;
}

int TPacketQueue::Get(AVPacket* packet, bool block, TItem& item)
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        if (m_abort) {
            return -1;
        }
        if (!m_nodes.empty()) {
            TNode node = m_nodes.front();
            m_nodes.pop_front();
            m_count = static_cast<int32_t>(m_nodes.size());
            // Must precede the move, which resets the shell's size to 0.
            m_size -= node.packet->size + kNodeOverhead;
            // The move overwrites its target without releasing what it held.
            av_packet_unref(packet);
            av_packet_move_ref(packet, node.packet);
            if (m_spare.size() < kSpareCount) {
                m_spare.push_back(node.packet);
            } else {
                av_packet_free(&node.packet);
            }
            item.serial = node.serial;
            item.flush = node.flush;
            return 1;
        }
        if (!block) {
            return 0;
        }
        m_wake.wait(lock);
    }
}

// Leaves the serial unchanged and frees the shells instead of keeping them.
void TPacketQueue::Flush()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    for (TNode& node : m_nodes) {
        av_packet_free(&node.packet);
    }
    m_nodes.clear();
    m_count = 0;
    m_size = 0;
}

void TPacketQueue::Abort()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    m_abort = true;
    // Wakes every waiting Get, which returns -1 even if entries remain.
    m_wake.notify_all();
}

int64_t TPacketQueue::GetSize() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_size;
}
