// The string writer's output rate against fwrite of the same bytes. The writer side builds a
// savegame-like document of about 4 MiB (records with integer, text, bool, float and path
// attributes, points, rectangles, lists and sprites) in a fresh TXMLStringWriter, finishes it and
// writes the buffer with fwrite; the raw side puts the writer's final bytes into a fresh block
// of memory with memcpy and writes them with fwrite. Both write to a stream that is open already
// and rewound before each write, so neither side waits for the file system, which made earlier
// timings of fopen, fwrite and fclose swing widely. The record values are made before the
// timing, so only the producing and the writing of the bytes are measured.
//
// Two reports explain what stands between the writer and fwrite. The records' texts and paths
// lie in tens of thousands of small blocks, far more memory than the caches hold: reading every
// character and number the writer reads, and writing nothing, is timed on its own. And the same
// pair of sides is timed on a document of a few hundred records, whose records stay in the
// caches, so that only the XML work itself (markup, numbers, every character escaped from wide
// characters to UTF-8) is left between the writer and fwrite.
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
// A document whose records and text stay in the caches (about 180 KB of XML).
constexpr int32_t kInCacheRecordCount = 400;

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

std::vector<TBenchRecord> MakeRecords(int32_t count)
{
    std::vector<TBenchRecord> made(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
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
        record.picture = wxFileName(wxString::Format("/games/demo/pictures/p%04d.png", i % 500));
        record.sprite = TSprite(record.picture);
        record.sprite.SetText("frame");
        record.sprite.SetPause(100);
        record.sprite.SetTransparency(i % 3, 0xFF00FF);
        record.sprite.SetPosition(record.position, 100);
    }
    return made;
}

void WriteDocument(TXMLWriter& writer, const std::vector<TBenchRecord>& records)
{
    writer.StartElement(33);
    writer.WriteIntAttribute(17, 158);
    writer.CloseStartTag(true);
    writer.StartElement(105);
    writer.WriteIntAttribute(18, static_cast<int32_t>(records.size()));
    writer.CloseStartTag(true);
    for (const TBenchRecord& record : records) {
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

// The records of a document and the writer's final bytes for them, the raw side's data.
struct TDocument
{
    explicit TDocument(int32_t count) : records(MakeRecords(count))
    {
        TXMLStringWriter writer;
        WriteDocument(writer, records);
        writer.Finish();
        const TMemoryBuffer& buffer = writer.GetBuffer();
        bytes.assign(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
    }

    std::vector<TBenchRecord> records;
    std::string bytes;
};

const TDocument& LargeDocument()
{
    static const TDocument document(kRecordCount);
    return document;
}

const TDocument& InCacheDocument()
{
    static const TDocument document(kInCacheRecordCount);
    return document;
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

void RunWriter(benchmark::State& state, const TDocument& document)
{
    const size_t size = document.bytes.size();
    TOpenStream stream;
    if (!stream.IsOpen()) {
        state.SkipWithError("cannot create the file");
        return;
    }
    for (auto _ : state) {
        TXMLStringWriter writer;
        WriteDocument(writer, document.records);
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

void RunRawFwrite(benchmark::State& state, const TDocument& document)
{
    const std::string& bytes = document.bytes;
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

// Every character of a text, read as the escaping reads it.
uint64_t ReadText(const wxString& text)
{
    uint64_t sum = text.length();
    const wxStringCharType* characters = text.wx_str();
    for (size_t i = 0; i < text.length(); ++i) {
        sum += static_cast<uint64_t>(characters[i]);
    }
    return sum;
}

// A path's directories, name and extension, taken as the writer takes them (the name and the
// extension are copies: the file name hands out nothing else).
uint64_t ReadPath(const wxFileName& path)
{
    uint64_t sum = path.IsAbsolute() ? 1 : 0;
    for (const wxString& directory : path.GetDirs()) {
        sum += ReadText(directory);
    }
    return sum + ReadText(path.GetName()) + ReadText(path.GetExt());
}

void BM_XMLStringWriter(benchmark::State& state)
{
    RunWriter(state, LargeDocument());
}

void BM_RawFwrite(benchmark::State& state)
{
    RunRawFwrite(state, LargeDocument());
}

// What the writer cannot avoid before it writes a byte: the reading of its input. Every text,
// path and number of the large document's records, summed; nothing is written.
void BM_ReadRecords(benchmark::State& state)
{
    const TDocument& document = LargeDocument();
    for (auto _ : state) {
        uint64_t sum = 0;
        for (const TBenchRecord& record : document.records) {
            sum += ReadText(record.name) + ReadText(record.description) + ReadPath(record.picture);
            sum += static_cast<uint64_t>(record.objectId + record.parentId + record.visible);
            sum += static_cast<uint64_t>(record.speed);
            sum += static_cast<uint64_t>(record.position.x + record.position.y + record.area.x +
                                         record.area.y + record.area.width + record.area.height);
            for (const int32_t value : record.values) {
                sum += static_cast<uint64_t>(value);
            }
            for (const wxString& line : record.lines) {
                sum += ReadText(line);
            }
            if (record.objectId % 4 == 0) {
                const TSprite& sprite = record.sprite;
                sum += ReadText(sprite.GetText()) + ReadPath(sprite.GetPath());
                sum += static_cast<uint64_t>(sprite.GetPause() + sprite.GetTransparencyMode() +
                                             sprite.GetPosition().x + sprite.GetPosition().y);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_XMLStringWriterInCache(benchmark::State& state)
{
    RunWriter(state, InCacheDocument());
}

void BM_RawFwriteInCache(benchmark::State& state)
{
    RunRawFwrite(state, InCacheDocument());
}

BENCHMARK(BM_XMLStringWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFwrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XMLStringWriterInCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFwriteInCache)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    RegisterNames();
    std::fprintf(stderr, "Documents: %zu bytes, and %zu bytes in the caches.\n",
                 LargeDocument().bytes.size(), InCacheDocument().bytes.size());
    AddBenchmarkRatio("BM_XMLStringWriter", "BM_RawFwrite", 0.5);
    // Reports: the share of the writer's time that reading its records alone takes; and the
    // writer against fwrite when the records are in the caches, which leaves the XML work alone.
    AddBenchmarkRatio("BM_XMLStringWriter", "BM_ReadRecords", 0.0);
    AddBenchmarkRatio("BM_XMLStringWriterInCache", "BM_RawFwriteInCache", 0.0);
    // Report: the most any writer of these records can reach against fwrite, one that reads them
    // and writes nothing.
    AddBenchmarkRatio("BM_ReadRecords", "BM_RawFwrite", 0.0);
    const int result = RunBenchmarksWithRatios(argc, argv);
    DeleteTemporaryFiles();
    ClearXMLNames();
    return result;
}
