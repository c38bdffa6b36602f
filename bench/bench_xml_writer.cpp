// The string writer's output rate against fwrite of the same bytes. The writer side builds a
// savegame-like document of about 4 MiB (records with integer, text, bool, float and path
// attributes, points, rectangles, lists and sprites) in a fresh TXMLStringWriter and finishes it;
// the raw side stores the writer's final bytes as a file: fopen, fwrite and fclose. The
// record values are made before the timing, so only the writing is measured.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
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
    writer.WriteAttribute(17, TXMLAttributeValue::FromInt(158));
    writer.CloseStartTag(true);
    writer.StartElement(105);
    writer.WriteAttribute(18, TXMLAttributeValue::FromInt(kRecordCount));
    writer.CloseStartTag(true);
    for (const TBenchRecord& record : Records()) {
        writer.StartElement(148);
        writer.WriteAttribute(12, TXMLAttributeValue::FromString(record.name));
        writer.WriteAttribute(13, TXMLAttributeValue::FromInt(record.objectId));
        writer.WriteAttribute(14, TXMLAttributeValue::FromInt(record.parentId));
        writer.WriteAttribute(55, TXMLAttributeValue::FromInt(-1));
        writer.WriteAttribute(150, TXMLAttributeValue::FromBool(record.visible));
        writer.WriteAttribute(151, TXMLAttributeValue::FromFloat(record.speed));
        writer.WriteAttribute(152, TXMLAttributeValue::FromString(record.description));
        writer.WritePathAttribute(153, record.picture);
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

void BM_XMLStringWriter(benchmark::State& state)
{
    const size_t size = DocumentBytes().size();
    for (auto _ : state) {
        TXMLStringWriter writer;
        WriteDocument(writer);
        if (!writer.Finish() || writer.GetBuffer().GetLength() != size) {
            state.SkipWithError("the writer did not produce the document");
            break;
        }
        benchmark::DoNotOptimize(writer.GetBuffer().GetData());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

void BM_RawFwrite(benchmark::State& state)
{
    const std::string& bytes = DocumentBytes();
    const std::string path =
        MakeTemporaryFilePath("bench-xml-writer", "xml").GetFullPath().utf8_string();
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            state.SkipWithError("cannot create the file");
            break;
        }
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (std::fclose(file) != 0 || !written) {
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
