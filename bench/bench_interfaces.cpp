// The user interface on the demo game, loaded into a hidden window (run it on an X server such as
// Xvfb, with OpenAL Soft's null device). Painting: one frame of the command bar (without its
// action text) and an inventory of twelve filled item slots, painted by the interfaces, against
// the same pictures drawn one by one in a plain loop; goal: at most 1.15 times its time. Dialog
// lines: the chooser's lines of a dialog of 40 parts against wrapping and measuring the same
// texts with the font manager; goal: at most 1.3 times. Loading: the demo's game data loaded with
// its loading screen painted at every progress signal against the same load without the screen
// plus as many bare frames, with the audio device open throughout; goal: at most 1.1 times.
#include <GL/glew.h>
#include <SDL.h>
#include <SFML/Audio/SoundBuffer.hpp>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include <wx/filefn.h>
#include <wx/init.h>
#include <wx/log.h>

#include "BenchRatio.h"
#include "HiddenGLWindow.h"
#include "control/DialogChooser.h"
#include "control/GameControl.h"
#include "control/Interface.h"
#include "control/MasterControl.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsDialogs.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "data/FieldsTexts.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/TTButton.h"
#include "data/TTText.h"
#include "data/TableIds.h"
#include "game/Character.h"
#include "graphics/FontManager.h"
#include "graphics/GraphicsOGL.h"
#include "graphics/PictureIO.h"
#include "storage/XMLNames.h"
#include "support/TestFiles.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr int32_t kInventorySlots = 12;
constexpr int32_t kDialogLines = 40;

// The game control whose loading screen a benchmark may take away before the load.
class TBenchGameControl : public TGameControl
{
public:
    void DropLoadingScreen()
    {
        delete m_loadingControl;
        m_loadingControl = nullptr;
    }
};

// Counts the loading screen's frames.
class TFrameCounter : public TLoadingFrameObserver
{
public:
    void OnLoadingFrameBeforePresent(int32_t current, int32_t total) override
    {
        (void)current;
        (void)total;
        ++frames;
    }
    int64_t frames = 0;
};

// A renderer on the hidden window, the demo game's control and project; the working directory
// is the game's while they live.
class TBenchGame
{
public:
    TBenchGame()
        : m_renderer(
              std::make_unique<TGraphicsOGL>(false, true, false, 0, 0, 40000, 1, 16384, false))
    {
        m_startDirectory = wxGetCwd();
        TRect letterbox;
        m_ready = m_renderer->Init(kWidth, kHeight, kWidth, kHeight, letterbox);
        g_graphics = m_renderer.get();
        SDL_GL_SetSwapInterval(0);
        SetTableSortingEnabled(true);
        m_control = std::make_unique<TBenchGameControl>();
        m_project.reset(m_control->GetProject());
    }
    ~TBenchGame()
    {
        m_control.reset();
        m_project.reset();
        m_renderer.reset();
        g_graphics = nullptr;
        wxSetWorkingDirectory(m_startDirectory);
    }
    TBenchGame(const TBenchGame&) = delete;
    TBenchGame& operator=(const TBenchGame&) = delete;

    // The start-up part of the game file.
    bool Open()
    {
        m_ready = m_ready && m_control->OpenGameFile(m_name, m_passPhrase, true);
        return m_ready;
    }
    bool Load() { return m_ready && m_control->LoadGameData(m_name, m_passPhrase, ""); }
    // Opens, loads and shows the start scene.
    bool Start()
    {
        if (!Open() || !Load()) {
            return false;
        }
        m_control->ShowStartScene();
        return true;
    }

    TBenchGameControl& Control() { return *m_control; }
    TOrvaneGame& Project() { return *m_project; }
    TGraphicsOGL& Renderer() { return *m_renderer; }
    TOrvaneObject Game() const
    {
        TOrvaneObject game;
        m_project->GetGameObject(game);
        return game;
    }
    TOrvaneObject Find(int32_t tableId, const char* name) const
    {
        TOrvaneObject record;
        m_project->FindObjectByName(name, tableId, record);
        return record;
    }

private:
    wxString m_startDirectory;
    wxString m_name = wxString::FromUTF8(BesideProgram(DEMO_GAME_DIR)) + "/demo.orv";
    // Opening the game file gives the pass phrase of its data.
    wxString m_passPhrase;
    std::unique_ptr<TGraphicsOGL> m_renderer;
    std::unique_ptr<TBenchGameControl> m_control;
    std::unique_ptr<TOrvaneGame> m_project;
    bool m_ready = false;
};

TGInterface* ShownInterface(TGameControl& control, const char* name)
{
    for (TPaintControl* shown : control.GetShownInterfaces()) {
        auto* interface = dynamic_cast<TGInterface*>(shown);
        if (interface != nullptr && interface->GetName() == name) {
            return interface;
        }
    }
    return nullptr;
}

TSprite LinkedSprite(const TOrvaneObject& record, int32_t field)
{
    return record.GetLink(field).GetSprite(kSpritePicture);
}

// An inventory of twelve slots in two rows on the loading screen's background, with the demo's
// slot picture, and twelve items with the demo items' pictures.
TOrvaneObject AddInventory(TBenchGame& game, TObjectVector& items)
{
    TOrvaneObject record;
    game.Project().CreateObject(record, eInterfaces, game.Game(), kGameInterfaces);
    record.SetName("Twelve pockets");
    record.SetBool(kInterfaceShown, true, kWriteSilently);
    record.SetInt(kInterfaceScrollOffset, 0, kWriteSilently);
    record.SetInt(kInterfaceOpacity, 100, kWriteSilently);
    record.SetInt(kInterfaceFadeTarget, 100, kWriteSilently);
    record.SetSprite(kInterfaceBackground,
                     game.Game().GetLink(kGameLoading).GetSprite(kLoadingBackground),
                     kWriteSilently);
    const TSprite slotPicture = LinkedSprite(game.Find(eButtons, "Slot 1"), kButtonNormalSprite);
    for (int32_t i = 0; i < kInventorySlots; ++i) {
        const TPoint corner{8 + (i % 6) * 80, 8 + (i / 6) * 80};
        TOrvaneObject button;
        game.Project().CreateObject(button, eButtons, record, kInterfaceButtons);
        button.SetInt(kButtonType, eButtonPlaceholder, kWriteSilently);
        button.SetPointList(kButtonPolygons,
                            {corner,
                             {corner.x + 51, corner.y},
                             {corner.x + 51, corner.y + 47},
                             {corner.x, corner.y + 47}},
                            kWriteSilently);
        TSprite picture = slotPicture;
        picture.SetPosition(corner, picture.GetScale());
        for (const int32_t field : {kButtonNormalSprite, kButtonHighlightedSprite}) {
            button.GetLink(field).SetSprite(kSpritePicture, picture, kWriteSilently);
        }
    }
    const char* names[] = {"Rope", "Oil can", "Key", "Map", "Lantern"};
    for (int32_t i = 0; i < kInventorySlots; ++i) {
        TOrvaneObject item;
        game.Project().CreateObject(item, eObjects, game.Game(), kGameItems);
        item.SetBool(kObjectIsItem, true, kWriteSilently);
        item.SetInt(kObjectOpacity, 100, kWriteSilently);
        item.SetInt(kObjectFadeTarget, 100, kWriteSilently);
        item.GetLink(kObjectPicture)
            .SetSprite(kSpritePicture,
                       LinkedSprite(game.Find(eObjects, names[i % 5]), kObjectPicture),
                       kWriteSilently);
        ObjectVectorAppendCopy(items, item);
    }
    return record;
}

// One interface's pictures as the plain loop draws them: each placed where the interface draws
// it, relative to a paint control at the interface's place.
struct TPlainPictures
{
    TPaintControl control;
    std::vector<std::unique_ptr<TPictureIO>> pictures;
};

void AddPicture(TPlainPictures& plain, const TSprite& sprite)
{
    plain.pictures.push_back(std::make_unique<TPictureIO>(sprite, false));
}

// The background, the shown buttons in their current looks from the last to the first, each
// slot's item centred on it: what the interface painted last.
void CollectPictures(const TGInterface& interface, TPlainPictures& plain)
{
    plain.control.Reset(kWidth, kHeight);
    plain.control.SetPosition(interface.GetPosition());
    plain.control.SetViewSize(interface.GetViewSize());
    AddPicture(plain, interface.GetSprite(kInterfaceBackground));
    const std::vector<TMButton*>& buttons = interface.GetButtons();
    for (size_t i = buttons.size(); i-- > 0;) {
        const TMButton* button = buttons[i];
        if (!button->IsShown()) {
            continue;
        }
        AddPicture(plain, LinkedSprite(*button, button->IsHighlighted() ? kButtonHighlightedSprite
                                                                        : kButtonNormalSprite));
        for (const TGItem* item : interface.GetItems()) {
            if (interface.FindItemSlot(item) != button) {
                continue;
            }
            TSprite picture = LinkedSprite(*item, kObjectPicture);
            TPictureIO measured(picture, false);
            measured.EnsureLoaded(false);
            const TPoint centre = item->GetSlotPosition();
            picture.SetPosition(TPoint{centre.x - measured.GetScaledWidth() / 2,
                                       centre.y - measured.GetScaledHeight() / 2},
                                picture.GetScale());
            AddPicture(plain, picture);
        }
    }
}

void PaintInterfaces(benchmark::State& state, bool ours)
{
    TBenchGame game;
    if (!game.Start()) {
        state.SkipWithError("The demo game did not load.");
        return;
    }
    TGInterface* bar = ShownInterface(game.Control(), "Command bar");
    if (bar == nullptr) {
        state.SkipWithError("The command bar is not shown.");
        return;
    }
    // The action text is the texts' cost, measured by their own benchmark.
    bar->SetBool(kInterfaceActionTextInside, false, kWriteSilently);
    TObjectVector items;
    const TOrvaneObject record = AddInventory(game, items);
    {
        THInterface inventory(record);
        inventory.Reset(kWidth, kHeight);
        inventory.SetPosition(TPoint{256, 200});
        inventory.UpdateItems(items);
        inventory.Update(false);
        std::vector<TGInterface*> interfaces{bar, &inventory};
        // One frame of ours places the items, which the plain pictures copy.
        game.Renderer().BeginFrame();
        for (TGInterface* interface : interfaces) {
            interface->Paint();
        }
        game.Renderer().EndFrame();
        std::vector<TPlainPictures> plain(interfaces.size());
        for (size_t i = 0; i < interfaces.size(); ++i) {
            CollectPictures(*interfaces[i], plain[i]);
        }
        const auto frame = [&]() {
            game.Renderer().BeginFrame();
            if (ours) {
                for (TGInterface* interface : interfaces) {
                    interface->Paint();
                }
            } else {
                for (TPlainPictures& pictures : plain) {
                    pictures.control.MakeCurrent();
                    for (const auto& picture : pictures.pictures) {
                        picture->Draw(1.0f, -1);
                    }
                }
            }
            game.Renderer().EndFrame();
            glFinish();
        };
        frame();
        for (auto _ : state) {
            frame();
        }
        state.counters["pictures"] =
            static_cast<double>(plain[0].pictures.size() + plain[1].pictures.size());
    }
    OwnedPointerVectorClear(items);
}

void BM_PaintInterfaces(benchmark::State& state)
{
    PaintInterfaces(state, true);
}

void BM_DrawPicturesRaw(benchmark::State& state)
{
    PaintInterfaces(state, false);
}

// The wording of line i: short and long lines, some of two lines, some with a pause, and a value
// tag.
wxString LineWording(int32_t i)
{
    wxString wording = wxString::Format("Line %d: what about the lamp on the rock?", i);
    if (i % 3 == 0) {
        wording += " I heard the keeper lights it every night when the gulls are quiet and the "
                   "boats come home.";
    }
    if (i % 4 == 1) {
        wording += "<br/>And the oil?";
    }
    if (i % 5 == 2) {
        wording += "<p>Never mind.";
    }
    return wording;
}

void DialogLines(benchmark::State& state, bool ours)
{
    TBenchGame game;
    if (!game.Start() || game.Control().GetCurrentCharacter() == nullptr) {
        state.SkipWithError("The demo game did not load with its keeper.");
        return;
    }
    const TOrvaneObject keeper(*game.Control().GetCurrentCharacter());
    TOrvaneObject dialog;
    game.Project().CreateObject(dialog, eDialogs, keeper, kCharacterDialogs);
    dialog.SetName("Forty lines");
    for (int32_t i = 0; i < kDialogLines; ++i) {
        TOrvaneObject part;
        game.Project().CreateObject(part, eDialogParts, dialog, kDialogParts);
        part.SetBool(kDialogPartAvailable, true, kWriteSilently);
        TObjectVector entries;
        part.GetLink(kDialogPartLine).GetLinkList(kTextEntries, 0, entries);
        for (TOrvaneObject* entry : entries) {
            entry->SetString(kEntryText, LineWording(i), kWriteSilently);
        }
        OwnedPointerVectorClear(entries);
    }
    TGDialog& chooser = game.Control().GetDialogChooser();
    TFontManager& fonts = *game.Control().GetFontManager();
    const int32_t width = keeper.GetRect(kCharacterDialogArea).width;
    // The texts as the plain side takes them: cut and with their tags replaced.
    std::vector<wxString> texts;
    for (int32_t i = 0; i < kDialogLines; ++i) {
        texts.push_back(TGDialog::PrepareLineText(LineWording(i), &game.Project()));
    }
    int64_t lines = 0;
    for (auto _ : state) {
        if (ours) {
            chooser.BuildLines(dialog);
            lines += static_cast<int64_t>(chooser.GetLines().size());
            continue;
        }
        // Each text split at its line feeds, wrapped, joined again and measured.
        fonts.SelectFont(keeper.GetLink(581));
        for (const wxString& text : texts) {
            TStringList pieces;
            size_t start = 0;
            for (size_t feed = text.find('\n'); feed != wxString::npos;
                 feed = text.find('\n', start)) {
                pieces.push_back(text.substr(start, feed - start));
                start = feed + 1;
            }
            pieces.push_back(text.substr(start));
            fonts.WrapLines(pieces, width);
            wxString joined;
            for (size_t i = 0; i < pieces.size(); ++i) {
                if (i > 0) {
                    joined += '\n';
                }
                joined += pieces[i];
            }
            TSize size;
            fonts.MeasureText(joined, size);
            benchmark::DoNotOptimize(size);
            ++lines;
        }
    }
    if (ours && static_cast<int32_t>(chooser.GetLines().size()) != kDialogLines) {
        state.SkipWithError("The chooser did not show every line.");
    }
    chooser.Close();
    state.SetItemsProcessed(lines);
}

void BM_BuildDialogLines(benchmark::State& state)
{
    DialogLines(state, true);
}

void BM_WrapAndMeasureRaw(benchmark::State& state)
{
    DialogLines(state, false);
}

// The loading screen's frames of the last load with it, for the plain side's bare frames.
int64_t g_loadingFrames = 0;

void LoadGame(benchmark::State& state, bool ours)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<TBenchGame>();
        TFrameCounter counter;
        SetLoadingFrameObserver(&counter);
        const bool opened = game->Open();
        if (!ours) {
            game->Control().DropLoadingScreen();
        }
        state.ResumeTiming();
        const bool loaded = opened && game->Load();
        if (!ours) {
            for (int64_t i = 0; i < g_loadingFrames; ++i) {
                game->Renderer().BeginFrame();
                game->Renderer().EndFrame();
            }
        }
        glFinish();
        state.PauseTiming();
        SetLoadingFrameObserver(nullptr);
        if (ours) {
            g_loadingFrames = counter.frames;
        }
        game.reset();
        state.ResumeTiming();
        if (!loaded) {
            state.SkipWithError("The demo game did not load.");
            break;
        }
    }
    state.counters["frames"] = static_cast<double>(g_loadingFrames);
}

void BM_LoadWithLoadingScreen(benchmark::State& state)
{
    LoadGame(state, true);
}

void BM_LoadAndBareFramesRaw(benchmark::State& state)
{
    LoadGame(state, false);
}

} // namespace

BENCHMARK(BM_PaintInterfaces)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawPicturesRaw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildDialogLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WrapAndMeasureRaw)->Unit(benchmark::kMicrosecond);
// The load with the screen runs first: it counts the frames the plain side draws.
BENCHMARK(BM_LoadWithLoadingScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndBareFramesRaw)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    wxInitializer initializer;
    wxLog::SetLogLevel(wxLOG_Error);
    // The game's sounds play on OpenAL Soft's null device unless a device is asked for.
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::string error;
    if (!OpenHiddenGLWindow(kWidth, kHeight, error)) {
        std::fprintf(stderr, "The interfaces benchmark needs an X server (Xvfb): %s\n",
                     error.c_str());
        return 1;
    }
    // The audio device opens with the first sound and closes with the last: held open here, the
    // loading sound costs what it costs in a player whose device is open once the game plays
    // sounds, and not the device's start-up on each load.
    const sf::SoundBuffer keepsTheAudioDeviceOpen;
    AddBenchmarkRatio("BM_PaintInterfaces", "BM_DrawPicturesRaw", 1.0 / 1.15);
    AddBenchmarkRatio("BM_BuildDialogLines", "BM_WrapAndMeasureRaw", 1.0 / 1.3);
    AddBenchmarkRatio("BM_LoadWithLoadingScreen", "BM_LoadAndBareFramesRaw", 1.0 / 1.1);
    const int result = RunBenchmarksWithRatios(argc, argv);
    CloseHiddenGLWindow();
    return result;
}
