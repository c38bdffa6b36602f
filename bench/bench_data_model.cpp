// TOrvaneObject::GetInt by field id on a handle against a plain array read of the same values
// indexed by the same field ids. Both sides read every field of one record per pass, in the same
// shuffled order, and sum what they read, so the ratio shows what the field lookup costs. The
// reads per second of the handle are checked against their own goal too.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "BenchRatio.h"
#include "data/FieldDefinition.h"
#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "data/TypeGroup.h"
#include "data/ValueTypes.h"

namespace {

constexpr int32_t kFirstFieldId = 100;
constexpr int32_t kFieldCount = 64;
constexpr int32_t kVersion = 158;

// The groups are built before the project and destroyed after it, which still walks them.
struct TBenchGroups
{
    TTypeGroup records{700, 0, 2, -1, -1, -1, -1};
    TTypeGroup game{701, -1, 2, -1, -1, -1, -1};
};

class TBenchProject : private TBenchGroups, public TOrvane
{
public:
    TBenchProject() : TOrvane(&game, kVersion)
    {
        ReserveTables(1);
        AddTable(702, 0, "eRecords", "Record", "Records", &records, -1);
        BuildTypeGroups(kVersion);
        Reset();
    }

    void BuildTypeGroups(int32_t fileVersion) override
    {
        records.BeginBuild(fileVersion, kVersion);
        // Mixed value types, so that the integers lie at unaligned offsets as in real records.
        for (int32_t i = 0; i < kFieldCount; ++i) {
            const int32_t type = i % 4 == 3 ? eValueBool : eValueInt;
            records.AddField(
                TFieldDefinition::InitFull(kFirstFieldId + i, type, 2, -1, -1, -1, -1));
        }
        game.BeginBuild(fileVersion, kVersion);
    }
};

struct TFixture
{
    TFixture()
    {
        project.CreateObject(record, 0, TOrvaneObject(), -1);
        values.assign(kFirstFieldId + kFieldCount, 0);
        std::mt19937 random(42);
        for (int32_t i = 0; i < kFieldCount; ++i) {
            if (i % 4 == 3) {
                continue;
            }
            const int32_t fieldId = kFirstFieldId + i;
            const int32_t value = static_cast<int32_t>(random() % 1000);
            record.SetInt(fieldId, value, kWriteSilently);
            values[static_cast<size_t>(fieldId)] = value;
            ids.push_back(fieldId);
        }
        std::shuffle(ids.begin(), ids.end(), random);
    }

    TBenchProject project;
    TOrvaneObject record;
    std::vector<int32_t> ids;
    std::vector<int32_t> values;
};

TFixture& Fixture()
{
    static TFixture fixture;
    return fixture;
}

void BM_HandleGetInt(benchmark::State& state)
{
    TFixture& fixture = Fixture();
    const TOrvaneObject handle(fixture.record);
    const std::vector<int32_t>& ids = fixture.ids;
    int64_t sum = 0;
    for (auto _ : state) {
        for (const int32_t fieldId : ids) {
            sum += handle.GetInt(fieldId);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(ids.size()));
}

void BM_RawArrayRead(benchmark::State& state)
{
    TFixture& fixture = Fixture();
    const std::vector<int32_t>& ids = fixture.ids;
    const int32_t* values = fixture.values.data();
    int64_t sum = 0;
    for (auto _ : state) {
        for (const int32_t fieldId : ids) {
            sum += values[fieldId];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(ids.size()));
}

} // namespace

BENCHMARK(BM_HandleGetInt);
BENCHMARK(BM_RawArrayRead);

int main(int argc, char** argv)
{
    // Goals: a read through the handle at most five times slower than the plain array read, and
    // at least 50 million reads per second.
    AddBenchmarkRatio("BM_HandleGetInt", "BM_RawArrayRead", 0.2);
    AddBenchmarkRateGoal("BM_HandleGetInt", 50e6);
    return RunBenchmarksWithRatios(argc, argv);
}
