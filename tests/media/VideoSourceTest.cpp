// Where a video's bytes come from and how they reach the decoders: the source's views over a
// plain file, a file with its header served from memory and a container entry read in place,
// FFmpeg's input over them (other files a video names are refused), and the packet queues with
// their serials and abort.
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "VideoFixtures.h"
#include "media/FFmpeg.h"
#include "media/PacketQueue.h"
#include "media/VideoSource.h"
#include "storage/ContainerRegistry.h"
#include "support/LogCapture.h"

namespace {

// Everything the source gives from its current position.
TBytes ReadRest(TVideoSource& source)
{
    TBytes bytes;
    uint8_t buffer[97];
    for (;;) {
        const int count = source.Read(buffer, sizeof buffer);
        if (count == AVERROR_EOF) {
            return bytes;
        }
        EXPECT_GT(count, 0);
        if (count <= 0) {
            return bytes;
        }
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
}

TEST(VideoSourceTest, ViewsServeTheFileTheHeaderCopyOrTheEntry)
{
    TScratchDirectory scratch;
    const TBytes file = MakeNoiseBytes(1000, 7);
    WriteWholeFile(scratch.File("clip.vv000"), file);
    const wxFileName path(wxString::FromUTF8(scratch.File("clip.vv000")));

    TVideoSource plain;
    ASSERT_TRUE(plain.OpenFile(path));
    ASSERT_NE(plain.GetContext(), nullptr);
    EXPECT_EQ(plain.Seek(0, AVSEEK_SIZE), 1000);
    EXPECT_EQ(ReadRest(plain), file);
    EXPECT_EQ(plain.Seek(-10, SEEK_END), 990);
    EXPECT_EQ(ReadRest(plain), TBytes(file.end() - 10, file.end()));
    EXPECT_EQ(plain.Seek(-5, SEEK_CUR), 995);
    EXPECT_EQ(plain.Seek(-1, SEEK_SET), AVERROR(EINVAL));
    EXPECT_EQ(plain.Seek(5000, SEEK_SET), 5000);
    uint8_t byte = 0;
    EXPECT_EQ(plain.Read(&byte, 1), AVERROR_EOF);

    // The header copy stands in for the file's first bytes; the rest is the file's.
    const TBytes header = MakeNoiseBytes(300, 8);
    TVideoSource withHeader;
    ASSERT_TRUE(withHeader.OpenFileWithHeader(path, header.data(), header.size()));
    TBytes expected = header;
    expected.insert(expected.end(), file.begin() + 300, file.end());
    EXPECT_EQ(ReadRest(withHeader), expected);
    EXPECT_EQ(withHeader.Seek(290, SEEK_SET), 290);
    EXPECT_EQ(ReadRest(withHeader), TBytes(expected.begin() + 290, expected.end()));
    // A header longer than the file gives no more bytes than the file has.
    const TBytes shortFile = {1, 2, 3};
    WriteWholeFile(scratch.File("short.bin"), shortFile);
    TVideoSource shortSource;
    ASSERT_TRUE(shortSource.OpenFileWithHeader(
        wxFileName(wxString::FromUTF8(scratch.File("short.bin"))), header.data(), header.size()));
    EXPECT_EQ(shortSource.GetSize(), 3);
    EXPECT_EQ(ReadRest(shortSource), TBytes(header.begin(), header.begin() + 3));

    // A container entry is read in place through its window.
    const wxFileName entry = OpenVideoGame(scratch.Path(), file);
    TVideoSource referenced;
    ASSERT_TRUE(referenced.OpenReferenced(entry));
    EXPECT_EQ(referenced.GetSize(), 1000);
    EXPECT_EQ(ReadRest(referenced), file);
    TVideoSource missing;
    EXPECT_FALSE(missing.OpenFile(wxFileName(wxString::FromUTF8(scratch.File("none.mkv")))));
    EXPECT_FALSE(missing.OpenReferenced(wxFileName("clip.mkv#v#-01#00001#")));
    FreeContainers();
}

TEST(VideoSourceTest, InputFindsTheStreamsAndRefusesWhatNamesOtherFiles)
{
    TScratchDirectory scratch;
    const std::string clip = scratch.File("clip.mkv");
    WriteClip(clip, MakeShortClip());
    TVideoSource source;
    ASSERT_TRUE(source.OpenFile(wxFileName(wxString::FromUTF8(clip))));
    AVFormatContext* format = OpenVideoInput(source, "clip.mkv", nullptr);
    ASSERT_NE(format, nullptr);
    ASSERT_EQ(format->nb_streams, 5u);
    const char* const languages[] = {nullptr, "eng", "ger", "eng", "ger"};
    for (unsigned int i = 0; i < format->nb_streams; ++i) {
        const AVDictionaryEntry* language =
            av_dict_get(format->streams[i]->metadata, "language", nullptr, 0);
        if (languages[i] != nullptr) {
            ASSERT_NE(language, nullptr) << i;
            EXPECT_STREQ(language->value, languages[i]) << i;
        }
    }
    avformat_close_input(&format);

    // A playlist naming the clip beside it: the nested open is refused.
    const std::string playlist = "ffconcat version 1.0\nfile 'clip.mkv'\n";
    WriteWholeFile(scratch.File("list.ffconcat"), TBytes(playlist.begin(), playlist.end()));
    WriteWholeFile(scratch.File("garbage.mkv"), MakeNoiseBytes(4096, 3));
    for (const char* name : {"list.ffconcat", "garbage.mkv"}) {
        TLogCapture log;
        TVideoSource refused;
        ASSERT_TRUE(refused.OpenFile(wxFileName(wxString::FromUTF8(scratch.File(name)))));
        EXPECT_EQ(OpenVideoInput(refused, name, nullptr), nullptr) << name;
        EXPECT_TRUE(
            log.Contains(wxLOG_Warning, std::string("Could not open video file '") + name + "'"))
            << name;
    }
}

// A packet whose data is the text.
AVPacket* MakePacket(const std::string& text)
{
    AVPacket* packet = av_packet_alloc();
    EXPECT_EQ(av_new_packet(packet, static_cast<int>(text.size())), 0);
    std::copy(text.begin(), text.end(), packet->data);
    return packet;
}

TEST(VideoSourceTest, QueueCarriesSerialsAcrossFlushesAndRefusesOnceAborted)
{
    TPacketQueue queue;
    AVPacket* packet = MakePacket("early");
    // A queue is aborted until it starts; what it refuses is freed.
    EXPECT_EQ(queue.Put(packet), -1);
    EXPECT_EQ(packet->data, nullptr);
    queue.Start();
    EXPECT_EQ(queue.GetSerial(), 1);
    EXPECT_EQ(queue.GetCount(), 1);
    EXPECT_EQ(queue.GetSize(), TPacketQueue::kNodeOverhead);
    av_packet_free(&packet);
    packet = MakePacket("one");
    ASSERT_EQ(queue.Put(packet), 0);
    EXPECT_EQ(queue.GetSize(), 2 * TPacketQueue::kNodeOverhead + 3);
    ASSERT_EQ(queue.PutFlush(), 0);
    av_packet_free(&packet);
    packet = MakePacket("two");
    ASSERT_EQ(queue.Put(packet), 0);
    ASSERT_EQ(queue.PutEmpty(4), 0);

    struct TExpected
    {
        bool flush;
        int32_t serial;
        std::string data;
    };
    const TExpected expected[] = {
        {true, 1, ""}, {false, 1, "one"}, {true, 2, ""}, {false, 2, "two"}, {false, 2, ""}};
    AVPacket* taken = av_packet_alloc();
    for (const TExpected& e : expected) {
        TPacketQueue::TItem item;
        ASSERT_EQ(queue.Get(taken, false, item), 1);
        EXPECT_EQ(item.flush, e.flush);
        EXPECT_EQ(item.serial, e.serial);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(taken->data),
                              static_cast<size_t>(taken->size)),
                  e.data);
    }
    EXPECT_EQ(taken->stream_index, 4);
    TPacketQueue::TItem item;
    EXPECT_EQ(queue.Get(taken, false, item), 0);
    EXPECT_EQ(queue.GetSize(), 0);

    // A blocked consumer wakes when the queue aborts.
    std::atomic<int> answer{2};
    std::thread consumer([&] {
        AVPacket* waiting = av_packet_alloc();
        TPacketQueue::TItem waited;
        answer = queue.Get(waiting, true, waited);
        av_packet_free(&waiting);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(answer, 2);
    queue.Abort();
    consumer.join();
    EXPECT_EQ(answer, -1);
    // Packets still held are freed with the queue.
    av_packet_free(&packet);
    packet = MakePacket("kept");
    queue.Start();
    ASSERT_EQ(queue.Put(packet), 0);
    av_packet_free(&packet);
    av_packet_free(&taken);
}

} // namespace
