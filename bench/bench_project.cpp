// Loading and saving a whole game project against the raw library calls doing the bulk of the
// same work. A project of more than 20 MB of XML (scenes with values, conditions, actions and
// objects; objects with polygons, picture records, animations with sprite frames and texts in
// three languages) is built once through the data model, saved with the string writer and stored
// in a container as one entry, chunked and scrambled, as a packed game keeps it.
//
// BM_LoadProject runs the game's two passes over that entry (the start-up pass, LoadFile in the
// start-up mode, then LoadGame in the main mode) into a fresh project; the raw side is libxml2's
// SAX2 push parser with empty element callbacks over the same XML text, already in memory, fed in
// 2 MiB slices. BM_SaveProject saves the loaded project with the project save into a string
// writer and writes the bytes to a file; the raw side writes the same bytes with fopen, fwrite
// and fclose. BM_StartupPass times the start-up pass alone; its share of the full load is printed
// after the ratios, with the bound that tokenising the text in both passes sets on the load's
// ratio. Making and freeing the projects is not timed.
//
// A minimum time below 0.1 s on the command line (the test build's smoke run passes 0.001)
// builds a small project instead, so that the run stays short under the sanitizers.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/string.h>

#include "BenchRatio.h"
#include "data/FieldsActions.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsConditions.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/FieldsTexts.h"
#include "data/ObjectVector.h"
#include "data/Orvane.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/Sprite.h"
#include "data/TableIds.h"
#include "data/ValueTypes.h"
#include "storage/ComposedFile.h"
#include "storage/ContainerRegistry.h"
#include "storage/File.h"
#include "storage/MemoryBuffer.h"
#include "storage/ProjectFileReader.h"
#include "storage/StorageFlags.h"
#include "storage/TemporaryFiles.h"
#include "storage/XMLNames.h"
#include "storage/XMLStringWriter.h"

#include <libxml/parser.h>

namespace {

constexpr char kPassPhrase[] = "T7R4N1K";
constexpr size_t kRawSliceSize = 2 * 1024 * 1024;
constexpr size_t kGoalXmlSize = 20 * 1000 * 1000;

// The project's shape: scenes at full size and in the smoke run, and what each scene holds.
constexpr int32_t kFullSceneCount = 270;
constexpr int32_t kSmokeSceneCount = 3;
constexpr int32_t kObjectsPerScene = 14;
constexpr int32_t kValuesPerScene = 6;
constexpr int32_t kConditionsPerScene = 3;
constexpr int32_t kActionsPerScene = 4;
constexpr int32_t kPartsPerAction = 5;
constexpr int32_t kFramesPerAnimation = 6;
constexpr int32_t kExtraLanguages = 2;

// Whether the command line asks for a minimum time so short that only a smoke run is wanted.
bool IsSmokeRun(int argc, char** argv)
{
    constexpr std::string_view kOption = "--benchmark_min_time=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument.substr(0, kOption.size()) != kOption) {
            continue;
        }
        const std::string_view value = argument.substr(kOption.size());
        double seconds = 0.0;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), seconds);
        if (error == std::errc() && end != value.data() && seconds < 0.1) {
            return true;
        }
    }
    return false;
}

int32_t g_sceneCount = kFullSceneCount;

TSprite MakeSprite(const wxString& path, int32_t i)
{
    TSprite sprite{wxFileName(path)};
    sprite.SetPosition(TPoint{(i * 37) % 1024, (i * 53) % 768}, 100);
    sprite.SetPause(40 + i % 80);
    sprite.SetTransparency(i % 3, 0xFF00FF);
    sprite.SetImageSize(64 + i % 200, 48 + i % 150);
    return sprite;
}

TOrvaneObject Create(TOrvane& project, int32_t tableId, const TOrvaneObject& parent,
                     int32_t parentField, const wxString& name)
{
    TOrvaneObject record;
    project.CreateObject(record, tableId, parent, parentField);
    record.SetName(name);
    return record;
}

// A text child of the record with one entry per language, each with its own wording and speech.
void AddText(TOrvane& project, const TOrvaneObject& owner, int32_t field, const wxString& wording)
{
    TOrvaneObject text = Create(project, eTexts, owner, field, wording);
    TObjectVector entries;
    text.GetLinkList(kTextEntries, 1, entries);
    int32_t language = 0;
    for (TOrvaneObject* entry : entries) {
        entry->SetString(
            kEntryText,
            wxString::Format("[%d] %s, said with \"care\" & <feeling>", language, wording),
            kWriteSilently);
        entry->SetPath(kEntrySpeech,
                       wxFileName(wxString::Format("speech/l%d/%s.ogg", language, wording)),
                       kWriteSilently);
        ++language;
    }
    OwnedPointerVectorClear(entries);
}

void AddAction(TOrvane& project, const TOrvaneObject& owner, int32_t field, int32_t number,
               const TOrvaneObject& target)
{
    TOrvaneObject action =
        Create(project, eActions, owner, field, wxString::Format("Action %d", number));
    action.SetInt(kActionExecutionType, number % 4, kWriteSilently);
    for (int32_t p = 0; p < kPartsPerAction; ++p) {
        TOrvaneObject part = Create(project, eActionParts, action, kActionParts,
                                    wxString::Format("Part %d.%d", number, p));
        part.SetInt(kPartCommand, 1 + (number + p) % 180, kWriteSilently);
        part.SetLink(kPartLinkA, target, false);
        part.SetInt(kPartIntegerA, number * 7 + p, kWriteSilently);
        part.SetInt(kPartIntegerB, -p, kWriteSilently);
        if (p % 2 == 0) {
            part.SetString(kPartString, wxString::Format("say line %d of %d", p, number),
                           kWriteSilently);
        } else {
            part.SetPath(kPartPath, wxFileName(wxString::Format("sounds/s%04d.wav", number % 900)),
                         kWriteSilently);
        }
    }
}

void AddValue(TOrvane& project, const TOrvaneObject& owner, int32_t field, int32_t number)
{
    TOrvaneObject value =
        Create(project, eValues, owner, field, wxString::Format("Value %d", number));
    value.SetInt(kValueInteger, number * 3 - 1000, kWriteSilently);
    value.SetString(kValueString, wxString::Format("state-%d", number % 97), kWriteSilently);
    value.SetBool(kValueRandom, number % 5 == 0, kWriteSilently);
    // Every load draws random values anew; a range of one number, the value itself, keeps the
    // loaded project equal to the saved one.
    value.SetInt(kValueRandomMin, number * 3 - 1000, kWriteSilently);
    value.SetInt(kValueRandomMax, number * 3 - 1000, kWriteSilently);
}

void AddObject(TOrvane& project, const TOrvaneObject& scene, int32_t number,
               const TOrvaneObject& condition)
{
    TOrvaneObject object =
        Create(project, eObjects, scene, kSceneObjects, wxString::Format("Object %d", number));
    AddText(project, object, kObjectNameText, wxString::Format("object-%d", number));

    // Two polygons of the object's area, separated as stored.
    TPointList polygons;
    for (int32_t polygon = 0; polygon < 2; ++polygon) {
        if (polygon > 0) {
            polygons.push_back(kPolygonSeparator);
        }
        for (int32_t corner = 0; corner < 8; ++corner) {
            polygons.push_back(TPoint{(number * 13 + corner * 29 + polygon * 300) % 1280,
                                      (number * 7 + corner * 41) % 720});
        }
    }
    object.SetPointList(kObjectPolygons, polygons, kWriteSilently);
    object.SetInt(kObjectArrivalDirection, (number % 8) * 45, kWriteSilently);
    object.SetInt(kObjectDrawOrder, number % 30, kWriteSilently);
    object.SetPoint(kObjectStandPosition, TPoint{number % 1280, 400 + number % 300},
                    kWriteSilently);
    object.SetInt(kObjectScrollFactorX, 100, kWriteSilently);
    object.SetInt(kObjectScrollFactorY, 100 - number % 20, kWriteSilently);
    object.SetLink(kObjectVisibilityCondition, condition, false);

    TOrvaneObject picture =
        Create(project, eSprites, object, kObjectPicture, wxString::Format("Picture %d", number));
    picture.SetSprite(kSpritePicture,
                      MakeSprite(wxString::Format("pictures/objects/o%05d.png", number), number),
                      kWriteSilently);

    TOrvaneObject animation = Create(project, eAnimations, object, kObjectAnimations,
                                     wxString::Format("Idle %d", number));
    TSpriteList frames;
    for (int32_t frame = 0; frame < kFramesPerAnimation; ++frame) {
        frames.push_back(MakeSprite(
            wxString::Format("animations/a%05d/frame%02d.png", number, frame), number + frame));
    }
    animation.SetSpriteList(kAnimationFrames, frames, kWriteSilently);
    animation.SetInt(kAnimationLoops, number % 4, kWriteSilently);
    animation.SetInt(kAnimationDelay, 80, kWriteSilently);
    animation.SetPoint(kAnimationOffset, TPoint{-(number % 16), number % 9}, kWriteSilently);
    animation.SetInt(kAnimationDirection, (number % 4) * 90, kWriteSilently);
    object.SetLink(kObjectShownAnimation, animation, false);

    AddAction(project, object, kObjectActions, number, object);
    AddValue(project, object, kObjectValues, number);
}

void AddScene(TOrvane& project, TOrvaneObject& game, int32_t number)
{
    TOrvaneObject scene =
        Create(project, eScenes, game, kGameScenes, wxString::Format("Scene %d", number));
    if (number == 0) {
        game.SetLink(kGameStartScene, scene, false);
    }
    AddText(project, scene, kSceneNameText, wxString::Format("scene-%d", number));
    scene.SetSprite(kSceneBackground,
                    MakeSprite(wxString::Format("pictures/scenes/s%04d.png", number), number),
                    kWriteSilently);
    scene.SetPath(kSceneMusic, wxFileName(wxString::Format("music/theme%02d.ogg", number % 40)),
                  kWriteSilently);
    scene.SetPath(kSceneLightMap,
                  wxFileName(wxString::Format("pictures/scenes/s%04d-night.png", number)),
                  kWriteSilently);
    scene.SetInt(kSceneMusicVolume, 80, kWriteSilently);
    scene.SetInt(kSceneMusicBalance, number % 21 - 10, kWriteSilently);
    scene.SetBool(kSceneEdgeScrolling, number % 2 == 0, kWriteSilently);
    scene.SetRect(kSceneScrollArea, TRect{0, 0, 1280 + number % 640, 720}, kWriteSilently);

    for (int32_t v = 0; v < kValuesPerScene; ++v) {
        AddValue(project, scene, kSceneValues, number * kValuesPerScene + v);
    }
    std::vector<TOrvaneObject> conditions;
    for (int32_t c = 0; c < kConditionsPerScene; ++c) {
        TOrvaneObject condition = Create(project, eConditions, scene, kSceneConditions,
                                         wxString::Format("Condition %d.%d", number, c));
        condition.SetBool(kConditionIsPlain, c == 0, kWriteSilently);
        condition.SetBool(kConditionValue, c % 2 == 1, kWriteSilently);
        condition.SetBool(kConditionNegate, c == 2, kWriteSilently);
        condition.SetInt(kConditionOperator, c, kWriteSilently);
        condition.SetLink(kConditionOperand1, scene, false);
        if (!conditions.empty()) {
            condition.SetLink(kConditionOperand2, conditions.back(), false);
        }
        conditions.push_back(condition);
    }
    for (int32_t a = 0; a < kActionsPerScene; ++a) {
        AddAction(project, scene, kSceneActions, number * kActionsPerScene + a, scene);
    }
    for (int32_t o = 0; o < kObjectsPerScene; ++o) {
        AddObject(project, scene, number * kObjectsPerScene + o,
                  conditions[static_cast<size_t>(o) % conditions.size()]);
    }
}

void Populate(TOrvaneGame& project)
{
    TOrvaneObject game;
    project.GetGameObject(game);
    // The reader gives the game record an empty name; so does the project, so that it saves to
    // the same text after a load.
    game.SetName("");
    // The game record's defaults made the first language; texts get an entry per language.
    for (int32_t i = 0; i < kExtraLanguages; ++i) {
        Create(project, eLanguages, game, kGameLanguages, wxString::Format("Language %d", i + 1));
    }
    TOrvaneObject loading = game.GetLink(kGameLoading);
    loading.SetPath(kLoadingSound, wxFileName("sounds/loading.ogg"), kWriteSilently);
    loading.SetSprite(kLoadingBackground, MakeSprite("pictures/loading.png", 1), kWriteSilently);
    loading.SetSprite(kLoadingProgressPicture, MakeSprite("pictures/progress.png", 2),
                      kWriteSilently);
    for (int32_t scene = 0; scene < g_sceneCount; ++scene) {
        AddScene(project, game, scene);
    }
    // A game with scenes names its first character, or its load fails.
    game.SetLink(kGameStartCharacter, Create(project, eCharacters, game, kGameCharacters, "Hero"),
                 false);
}

std::string SaveToText(TOrvane& project)
{
    TXMLStringWriter writer;
    if (!project.Save(writer, nullptr) || !writer.Finish()) {
        return std::string();
    }
    const TMemoryBuffer& buffer = writer.GetBuffer();
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// The game's sequence: the start-up pass, then the main pass without clearing.
bool LoadProject(TOrvaneGame& project, const wxFileName& reference)
{
    return project.LoadFile(reference, kPassPhrase, kFileKindProject, eReadStartup, nullptr,
                            nullptr, nullptr) &&
           project.LoadGame(reference, kPassPhrase, eReadMain, false, nullptr, nullptr);
}

std::vector<int32_t> RecordCounts(const TOrvane& project)
{
    std::vector<int32_t> counts;
    for (int32_t tableId = 0; tableId < project.GetTableCount(); ++tableId) {
        counts.push_back(project.GetObjectCount(tableId));
    }
    return counts;
}

struct TBenchProject
{
    bool ready = false;
    // The project as saved: the raw parser's input and the raw writer's output.
    std::string xml;
    // The container entry holding it, chunked and scrambled.
    wxFileName reference;
    // The project loaded from the entry, which the save benchmark writes.
    std::unique_ptr<TOrvaneGame> loaded;
    std::string outputPath;
};

// Made on first use; main frees it while the schema it was built on is still there.
std::unique_ptr<TBenchProject> g_benchProject;

std::unique_ptr<TBenchProject> MakeBenchProject()
{
    auto made = std::make_unique<TBenchProject>();
    std::vector<int32_t> counts;
    {
        TOrvaneGame source;
        Populate(source);
        counts = RecordCounts(source);
        made->xml = SaveToText(source);
    }
    const wxFileName text = MakeTemporaryFilePath("bench-project", "xml");
    const wxFileName output = MakeTemporaryFilePath("bench-project", "orv");
    TComposedFile builder;
    builder.Reset(-1, eContainerMain, true);
    TReferenceMap references;
    if (made->xml.empty() || !WriteFile(text.GetFullPath().utf8_string(), made->xml) ||
        !builder.AddFile(text, made->reference, references, eStorageChunked | eStorageScrambled,
                         false) ||
        !builder.Build(output, kPassPhrase, nullptr) || !OpenMainContainer(output, kPassPhrase)) {
        std::fprintf(stderr, "Could not build the project's container.\n");
        return made;
    }
    made->loaded = std::make_unique<TOrvaneGame>();
    if (!LoadProject(*made->loaded, made->reference) || RecordCounts(*made->loaded) != counts) {
        std::fprintf(stderr, "The project did not load back as it was saved.\n");
        return made;
    }
    if (SaveToText(*made->loaded) != made->xml) {
        std::fprintf(stderr, "The loaded project does not save to the same text.\n");
        return made;
    }
    made->outputPath =
        MakeTemporaryFilePath("bench-project-out", "xml").GetFullPath().utf8_string();
    made->ready = true;
    std::fprintf(stderr, "Project: %d scenes, %zu bytes of XML%s.\n", g_sceneCount,
                 made->xml.size(),
                 made->xml.size() >= kGoalXmlSize ? "" : " (a smoke run's small project)");
    return made;
}

const TBenchProject& BenchProject()
{
    if (!g_benchProject) {
        g_benchProject = MakeBenchProject();
    }
    return *g_benchProject;
}

// Mean wall time per iteration of the last run of each load benchmark and of the raw parse, for
// the share and the bound printed after the ratios.
double g_loadMilliseconds = 0.0;
double g_startupMilliseconds = 0.0;
double g_rawParseMilliseconds = 0.0;

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Runs the load (the full one or the start-up pass) into a fresh project per iteration; the
// projects are made and freed outside the timing.
void RunLoad(benchmark::State& state, bool startupOnly, double& meanMilliseconds)
{
    const TBenchProject& bench = BenchProject();
    if (!bench.ready) {
        state.SkipWithError("the project could not be made");
        return;
    }
    double total = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<TOrvaneGame>();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const bool loaded = startupOnly
                                ? project->LoadFile(bench.reference, kPassPhrase, kFileKindProject,
                                                    eReadStartup, nullptr, nullptr, nullptr)
                                : LoadProject(*project, bench.reference);
        total += MillisecondsSince(start);
        state.PauseTiming();
        const bool complete = startupOnly || project->GetObjectCount(eScenes) == g_sceneCount;
        project.reset();
        state.ResumeTiming();
        if (!loaded || !complete) {
            state.SkipWithError("the project did not load");
            return;
        }
    }
    meanMilliseconds = total / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bench.xml.size()));
}

void BM_LoadProject(benchmark::State& state)
{
    RunLoad(state, false, g_loadMilliseconds);
}

void BM_StartupPass(benchmark::State& state)
{
    RunLoad(state, true, g_startupMilliseconds);
}

void OnRawStartElement(void*, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**,
                       int, int, const xmlChar**)
{}

void OnRawEndElement(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}

void BM_RawSaxParse(benchmark::State& state)
{
    const TBenchProject& bench = BenchProject();
    if (!bench.ready) {
        state.SkipWithError("the project could not be made");
        return;
    }
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof(handler));
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = OnRawStartElement;
    handler.endElementNs = OnRawEndElement;
    const std::string& text = bench.xml;
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        xmlParserCtxtPtr parser = xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr);
        if (parser == nullptr) {
            state.SkipWithError("libxml2 made no parser");
            return;
        }
        xmlCtxtUseOptions(parser, XML_PARSE_NOENT | XML_PARSE_NONET);
        int result = 0;
        for (size_t offset = 0; offset < text.size() && result == 0; offset += kRawSliceSize) {
            const size_t size = std::min(kRawSliceSize, text.size() - offset);
            result = xmlParseChunk(parser, text.data() + offset, static_cast<int>(size), 0);
        }
        if (result == 0) {
            result = xmlParseChunk(parser, nullptr, 0, 1);
        }
        xmlFreeParserCtxt(parser);
        total += MillisecondsSince(start);
        if (result != 0) {
            state.SkipWithError("libxml2 did not parse the text");
            return;
        }
    }
    g_rawParseMilliseconds = total / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}

void BM_SaveProject(benchmark::State& state)
{
    const TBenchProject& bench = BenchProject();
    if (!bench.ready) {
        state.SkipWithError("the project could not be made");
        return;
    }
    const wxFileName path(wxString::FromUTF8(bench.outputPath));
    for (auto _ : state) {
        TXMLStringWriter writer;
        if (!bench.loaded->Save(writer, nullptr) || !writer.Finish() ||
            writer.GetBuffer().GetLength() != bench.xml.size()) {
            state.SkipWithError("the project did not save");
            return;
        }
        TFile file;
        const bool written = file.OpenWrite(path) &&
                             file.WriteRaw(writer.GetBuffer()) == writer.GetBuffer().GetLength();
        file.Close();
        if (!written) {
            state.SkipWithError("the saved project could not be written");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bench.xml.size()));
}

void BM_RawFwrite(benchmark::State& state)
{
    const TBenchProject& bench = BenchProject();
    if (!bench.ready) {
        state.SkipWithError("the project could not be made");
        return;
    }
    for (auto _ : state) {
        if (!WriteFile(bench.outputPath, bench.xml)) {
            state.SkipWithError("fwrite failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bench.xml.size()));
}

// The runs are long (a full load takes a good part of a second), so a few iterations suffice.
BENCHMARK(BM_LoadProject)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSaxParse)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupPass)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProject)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFwrite)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The load steps log their timings as messages, three per pass; only problems are shown.
    wxLog::SetLogLevel(wxLOG_Warning);
    // The game enables the table order at start-up; files are written and read in it.
    SetTableSortingEnabled(true);
    if (IsSmokeRun(argc, argv)) {
        g_sceneCount = kSmokeSceneCount;
    }
    AddBenchmarkRatio("BM_LoadProject/iterations:5", "BM_RawSaxParse/iterations:5", 0.5);
    AddBenchmarkRatio("BM_SaveProject/iterations:5", "BM_RawFwrite/iterations:5", 0.5);
    const int result = RunBenchmarksWithRatios(argc, argv);
    if (g_loadMilliseconds > 0.0 && g_startupMilliseconds > 0.0) {
        std::printf("start-up pass share of the full load: %.1f %% (%.1f ms of %.1f ms)\n",
                    100.0 * g_startupMilliseconds / g_loadMilliseconds, g_startupMilliseconds,
                    g_loadMilliseconds);
    }
    // The start-up pass stops after the Loadings table, which the save order puts behind nearly
    // all the text, and reads almost nothing into the data model: it is close to what inflating
    // and tokenising the text costs. The main pass must do that once more, so the full load's
    // ratio cannot pass the raw parse's time over twice the start-up pass's.
    if (g_startupMilliseconds > 0.0 && g_rawParseMilliseconds > 0.0) {
        std::printf("bound on the full load's ratio from inflating and tokenising the text twice: "
                    "%.3f\n",
                    g_rawParseMilliseconds / (2.0 * g_startupMilliseconds));
    }
    g_benchProject.reset();
    DeleteTemporaryFiles();
    ReleaseSchemaGlobals();
    return result;
}
