// The developer console's fixture: the animations' game (shown scene "Beach", "Cliff", the
// recording renderer and a manual clock) with the sheet font loaded into the game control's font
// manager, and helpers that feed the console keys as the main loop delivers them or run whole
// command lines. Test code only; main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AnimationFixture.h"
#include "control/Console.h"

class TConsoleFixture : public TAnimationFixture
{
protected:
    // SDL's codes of the keys the console handles.
    static constexpr int32_t kBackspace = 8;
    static constexpr int32_t kTab = 9;
    static constexpr int32_t kReturn = 13;
    static constexpr int32_t kEscape = 27;
    static constexpr int32_t kDelete = 127;
    static constexpr int32_t kHome = 0x4000004A;
    static constexpr int32_t kPageUp = 0x4000004B;
    static constexpr int32_t kEnd = 0x4000004D;
    static constexpr int32_t kPageDown = 0x4000004E;
    static constexpr int32_t kRight = 0x4000004F;
    static constexpr int32_t kLeft = 0x40000050;
    static constexpr int32_t kDown = 0x40000051;
    static constexpr int32_t kUp = 0x40000052;
    static constexpr int32_t kControl = 0x40;
    static constexpr int32_t kLeftAlt = 0x100;
    static constexpr int32_t kRightAlt = 0x200;

    TConsoleFixture();
    ~TConsoleFixture() override;

    TConsole& Console() { return Control().GetConsole(); }
    // A key-down without text, then its key-up, as the loop delivers them; the key-down's
    // answer.
    bool Key(int32_t key, int32_t modifiers = 0);
    // Each character as text input of its own with key 0, each after the key-down of its key.
    void Type(const std::string& text);
    // Puts the line in and presses Enter, with the popup hidden first so that Enter runs it.
    void Enter(const wxString& line);
    // Runs the line as Enter would, without the completion; the reply.
    std::vector<std::string> Run(const std::string& line);
    // The shown candidates, "first..last" of the popup, and the selected one.
    std::vector<std::string> Popup();
    std::string Selected();
    // A runtime character on the scene, owned by the game control; the first one is current.
    TGCharacter* NewRuntimeCharacter(const char* name, const TOrvaneObject& scene);
    // A Conditions record: a leaf with its value, or a combined one.
    TOrvaneObject NewCondition(const char* name, bool leaf, bool value);
    // An object of the scene that is an item.
    TOrvaneObject NewItem(const TOrvaneObject& scene, const char* name);

    TOrvaneObject m_font;
};
