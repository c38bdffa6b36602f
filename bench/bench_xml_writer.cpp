// The string writer's output rate against fwrite of the same bytes. The writer side builds a
// savegame-like document of about 4 MiB (records with integer, text, bool, float and path
// attributes, points, rectangles, lists and sprites) in a fresh TXMLStringWriter, finishes it and
// writes the buffer with fwrite; the raw side puts the writer's final bytes into a fresh block
// of memory with memcpy and writes them with fwrite. Both write to a stream that is open already
// and rewound before each write, so neither side waits for the file system, which made earlier
// timings of fopen, fwrite and fclose swing widely. The record values are made before the
// timing, so only the producing and the writing of the bytes are measured.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "data/Sprite.h"
#include "storage/TemporaryFiles.h"
#include "storage/XMLNames.h"
#include "storage/XMLStringWriter.h"

namespace {

constexpr int32_t kRecordCount = 9000;

struct TBenchRecord
{
    wxString name;
    wxString description;
    int32_t objectId = 0;
    int32_t parentId = 0;
    float speed = 0.0f;
    bool visible = false;
    TPoint position;
    TRect area;
    TIntList values;
    TStringList lines;
    wxFileName picture;
    TSprite sprite;
};

void RegisterNames()
{
    RegisterBaseXMLNames();
    for (int32_t id = static_cast<int32_t>(GetXMLNameCount()) + 1; id <= 750; ++id) {
        AddXMLName(wxString::Format("T%d", id), id);
    }
}

const std::vector<TBenchRecord>& Records()
{
    static const std::vector<TBenchRecord> records = [] {
        std::vector<TBenchRecord> made(kRecordCount);
        for (int32_t i = 0; i < kRecordCount; ++i) {
            TBenchRecord& record = made[static_cast<size_t>(i)];
            record.name = wxString::Format("Character %d", i);
            record.description = (i % 7 == 0) ? wxString::FromUTF8("Grüße & \"hello\"\nagain")
                                              : wxString::Format("Walks to the door %d", i % 13);
            record.objectId = i;
            record.parentId = i / 10;
            record.speed = static_cast<float>(i % 100) * 0.25f;
            record.visible = (i % 3) != 0;
            record.position = TPoint{i % 1024, (i * 7) % 768};
            record.area = TRect{i % 640, i % 480, 32 + i % 64, 48 + i % 32};
            record.values = {i, -i, i * 3, 42};
            record.lines = {wxString::Format("line %d", i), "say hello"};
            record.picture =
                wxFileName(wxString::Format("/games/demo/pictures/p%04d.png", i % 500));
            record.sprite = TSprite(record.picture);
            record.sprite.SetText("frame");
            record.sprite.SetPause(100);
            record.sprite.SetTransparency(i % 3, 0xFF00FF);
            record.sprite.SetPosition(record.position, 100);
        }
        return made;
    }();
    return records;
}

void WriteDocument(TXMLWriter& writer)
{
    writer.StartElement(33);
    writer.WriteIntAttribute(17, 158);
    writer.CloseStartTag(true);
    writer.StartElement(105);
    writer.WriteIntAttribute(18, kRecordCount);
    writer.CloseStartTag(true);
    for (const TBenchRecord& record : Records()) {
        writer.StartElement(148);
        writer.WriteStringAttribute(12, record.name);
        writer.WriteIntAttribute(13, record.objectId);
        writer.WriteIntAttribute(14, record.parentId);
        writer.WriteIntAttribute(55, -1);
        writer.WriteBoolAttribute(150, record.visible);
        writer.WriteFloatAttribute(151, record.speed);
        writer.WriteStringAttribute(152, record.description);
        writer.WritePathValueAttribute(153, record.picture);
        writer.CloseStartTag(true);
        writer.WritePoint(160, record.position);
        writer.WriteRect(161, record.area);
        writer.WriteIntList(162, record.values);
        writer.WriteStringList(163, record.lines);
        if (record.objectId % 4 == 0) {
            writer.WriteSprite(164, record.sprite);
        }
        writer.EndElement(148);
    }
    writer.EndElement(105);
    writer.EndElement(33);
}

// The writer's final bytes, the raw side's data.
const std::string& DocumentBytes()
{
    static const std::string bytes = [] {
        TXMLStringWriter writer;
        WriteDocument(writer);
        writer.Finish();
        const TMemoryBuffer& buffer = writer.GetBuffer();
        return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
    }();
    return bytes;
}

// The stream both sides write to, opened before the timing and closed after it.
class TOpenStream
{
public:
    TOpenStream()
    {
        const std::string path =
            MakeTemporaryFilePath("bench-xml-writer", "xml").GetFullPath().utf8_string();
        m_file = std::fopen(path.c_str(), "wb");
    }
    ~TOpenStream()
    {
        if (m_file != nullptr) {
            std::fclose(m_file);
        }
    }
    TOpenStream(const TOpenStream&) = delete;
    TOpenStream& operator=(const TOpenStream&) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    // Writes the bytes from the start of the file and hands them to the system.
    bool Write(const void* bytes, size_t size)
    {
        std::rewind(m_file);
        return std::fwrite(bytes, 1, size, m_file) == size && std::fflush(m_file) == 0;
    }

private:
    FILE* m_file = nullptr;
};

void BM_XMLStringWriter(benchmark::State& state)
{
    const size_t size = DocumentBytes().size();
    TOpenStream stream;
    if (!stream.IsOpen()) {
        state.SkipWithError("cannot create the file");
        return;
    }
    for (auto _ : state) {
        TXMLStringWriter writer;
        WriteDocument(writer);
        const TMemoryBuffer& buffer = writer.GetBuffer();
        if (!writer.Finish() || buffer.GetLength() != size) {
            state.SkipWithError("the writer did not produce the document");
            break;
        }
        if (!stream.Write(buffer.GetData(), buffer.GetLength())) {
            state.SkipWithError("fwrite failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

void BM_RawFwrite(benchmark::State& state)
{
    const std::string& bytes = DocumentBytes();
    TOpenStream stream;
    if (!stream.IsOpen()) {
        state.SkipWithError("cannot create the file");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<char[]> block(new char[bytes.size()]);
        std::memcpy(block.get(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(block.get());
        if (!stream.Write(block.get(), bytes.size())) {
            state.SkipWithError("fwrite failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
}

BENCHMARK(BM_XMLStringWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFwrite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    RegisterNames();
    std::fprintf(stderr, "Document: %zu bytes.\n", DocumentBytes().size());
    AddBenchmarkRatio("BM_XMLStringWriter", "BM_RawFwrite", 0.5);
    const int result = RunBenchmarksWithRatios(argc, argv);
    DeleteTemporaryFiles();
    ClearXMLNames();
    return result;
}
