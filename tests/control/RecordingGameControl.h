// The game control's test fixtures: a game control whose painting and input slots write what
// they were called with into a shared call log, paint controls and a renderer that do the same,
// and a holder that keeps the project the game control made until after the control is gone
// (the shutdown's order). Test code only; main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RecordingRenderer.h"
#include "control/HGameControl.h"
#include "data/OrvaneGame.h"
#include "graphics/PaintControl.h"
#include "media/SoundInterface.h"

using TCallLog = std::vector<std::string>;

// Logs its name when painted, and the scroll position it was painted at when asked.
class TRecordingPaintControl : public TPaintControl
{
public:
    TRecordingPaintControl(TCallLog& log, std::string name, bool logScroll = false)
        : m_log(log), m_name(std::move(name)), m_logScroll(logScroll)
    {}
    void Paint() override;

private:
    TCallLog& m_log;
    std::string m_name;
    bool m_logScroll;
};

// The cursor and loading-screen painters, logging their name when painted.
class TRecordingCursorControl : public TCursorControl
{
public:
    TRecordingCursorControl(TCallLog& log, std::string name) : m_log(log), m_name(std::move(name))
    {}
    void Paint() override { m_log.push_back(m_name); }

private:
    TCallLog& m_log;
    std::string m_name;
};

class TRecordingLoadingControl : public TLoadingControl
{
public:
    TRecordingLoadingControl(TCallLog& log, std::string name) : m_log(log), m_name(std::move(name))
    {}
    void Paint() override { m_log.push_back(m_name); }

private:
    TCallLog& m_log;
    std::string m_name;
};

// Logs "begin" and "end" for the frames it is asked to begin and end.
class TFrameRecordingRenderer : public TRecordingRenderer
{
public:
    explicit TFrameRecordingRenderer(TCallLog& log) : m_log(log) {}
    void BeginFrame() override { m_log.push_back("begin"); }
    void EndFrame() override { m_log.push_back("end"); }

private:
    TCallLog& m_log;
};

// The player's game control with its slots logged: "update", "texts", "dialog", "console" (or
// "console in NAME" while the font manager has the font NAME selected), "down K", "move X,Y",
// "up K", "holding X,Y", "key TEXT CODE MODIFIERS". The texts and dialog slots answer what the
// test sets.
class TRecordingGameControl : public THGameControl
{
public:
    explicit TRecordingGameControl(TCallLog& log) : m_log(log) {}

    void UpdateFrame() override;
    bool PaintDialog() override;
    bool PaintTexts() override;
    void PaintConsole() override;
    void OnMouseDown(const TPoint& position, int32_t kind) override;
    void OnMouseMove(const TPoint& position) override;
    void OnMouseUp(const TPoint& position, int32_t kind) override;
    void OnMouseHolding(const TPoint& position) override;
    void OnKeyDown(const wxString& text, int32_t key, int32_t modifiers) override;

    // The scene is the test's; the cursor and loading painters become the control's.
    void SetScene(TPaintControl* scene) { m_scene = scene; }
    void SetShownInterfaces(std::vector<TPaintControl*> interfaces)
    {
        m_shownInterfaces = std::move(interfaces);
    }
    // The painter the control made goes; the new one is owned by the control.
    void SetCursorControl(TCursorControl* cursor)
    {
        delete m_cursorControl;
        m_cursorControl = cursor;
    }
    void SetLoadingControl(TLoadingControl* loading)
    {
        delete m_loadingControl;
        m_loadingControl = loading;
    }
    void SetGameSizeForTest(int32_t width, int32_t height)
    {
        m_gameWidth = width;
        m_gameHeight = height;
    }
    // Runs the real per-frame update of the game control instead of logging "update"; onUpdate
    // still runs after it.
    void UseRealUpdate() { m_realUpdate = true; }
    // Runs the real mouse and key operations of the game control after logging them.
    void UseRealInput() { m_realInput = true; }
    // The sound object becomes the test's.
    void SetSound(std::unique_ptr<TSoundInterface> sound) { m_sound = std::move(sound); }
    // The scrolling steps with the values a followed character would give.
    bool ApplyScrollingForTest(const TScrollInput& input) { return ApplyScrolling(input); }
    void CenterScrollAtForTest(const TPoint& position, const TRect& rect)
    {
        CenterScrollAt(position, rect);
    }

    // The runtime character joins the game control's characters, which own it; the first one
    // becomes the current and the followed character.
    void AddCharacterForTest(TGCharacter* character)
    {
        m_characters.push_back(character);
        if (m_currentCharacter == nullptr) {
            m_currentCharacter = character;
            m_followedCharacter = character;
        }
    }

    // The runtime interfaces of the game's Interfaces records, as a game's start makes them.
    void CreateInterfacesForTest() { CreateInterfaces(); }

    bool dialogShown = false;
    bool blockingTextShown = false;
    // Runs in every update (after "update" is logged, or after the real update).
    std::function<void()> onUpdate;

private:
    TCallLog& m_log;
    bool m_realUpdate = false;
    bool m_realInput = false;
};

// A recording game control and the project it made, deleted after the control.
struct TGameControlHolder
{
    explicit TGameControlHolder(TCallLog& log)
        : control(std::make_unique<TRecordingGameControl>(log)), project(control->GetProject())
    {}
    ~TGameControlHolder() { control.reset(); }

    TOrvaneObject Game() const
    {
        TOrvaneObject game;
        project->GetGameObject(game);
        return game;
    }

    std::unique_ptr<TRecordingGameControl> control;
    std::unique_ptr<TOrvaneGame> project;
};
