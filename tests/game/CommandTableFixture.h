// The game the action-part command tables run on, made through the data model and brought to life
// by the game control's own start (InitGame): the shown scene "Beach" and the scene "Cliff", each
// with objects and a way system; the keeper (current character, two outfits, walking animations)
// and the gull; items, an interface of an interface class, a text, a dialog, the sheet font, a
// cursor, a script, an object animation, values, conditions and a comment set; the recording
// sound object of the texts' fixture. A row runner runs one part in normal or skip mode and
// reports the notified writes, whether the part waits, the skip state and the log. Test code
// only; main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TextsFixture.h"
#include "data/EventHandler.h"

// One action part: the command and its fields (an empty link stays unset), set in a chain:
// TPartRow(WALK_TO_POSITION).LinkA(m_keeper).Ints(300, 400, 1).
struct TPartRow
{
    explicit TPartRow(int32_t id) : command(id) {}
    TPartRow& LinkA(const TOrvaneObject& record)
    {
        linkA = record;
        return *this;
    }
    TPartRow& LinkB(const TOrvaneObject& record)
    {
        linkB = record;
        return *this;
    }
    TPartRow& Ints(int32_t a, int32_t b = 0, int32_t c = 0)
    {
        integerA = a;
        integerB = b;
        integerC = c;
        return *this;
    }
    TPartRow& Path(const wxString& text)
    {
        path = text;
        return *this;
    }
    TPartRow& Lua(const wxString& text)
    {
        lua = text;
        return *this;
    }

    int32_t command = 0;
    TOrvaneObject linkA;
    TOrvaneObject linkB;
    int32_t integerA = 0;
    int32_t integerB = 0;
    int32_t integerC = 0;
    wxString path;
    wxString lua;
};

// What one step of a row's action did.
struct TRowRun
{
    // The running action (owned by the running actions' list); step it again for later runs.
    THAction* action = nullptr;
    // A part waits: the step ended with the action still running, at the part of the index.
    bool waits = false;
    bool stopped = false;
    int32_t index = -1;
    // The notified writes in order, as "RECORD FIELD" (the record's fixture name).
    std::vector<std::string> notified;
    // The messages logged during the step, as "LEVEL TEXT" (LEVEL: error, warning, message, info).
    std::vector<std::string> logged;
    // The skip state the step filled in skip mode.
    CutsceneSkipState skipState;
};

class TCommandTableFixture : public TTextsFixture
{
protected:
    // Action tracing (TraceFlags bit 1) on or off for a run.
    enum class TTracing
    {
        Off,
        On
    };

    TCommandTableFixture();
    ~TCommandTableFixture() override;

    // A new action with one part of the row, started and stepped once, in normal or skip mode.
    TRowRun RunRow(const TPartRow& row, bool skip = false, TTracing tracing = TTracing::Off);
    // A new action of several parts, started and stepped once.
    TRowRun RunParts(const std::vector<TPartRow>& rows, bool skip = false,
                     TTracing tracing = TTracing::Off);
    // One more step of the action a run started, reported as a run.
    TRowRun StepAgain(THAction* action, bool skip = false, TTracing tracing = TTracing::Off);
    // The data action of the parts (a child of the stage), for tests that start it themselves.
    TOrvaneObject NewPartsAction(const std::vector<TPartRow>& rows);

    // Notified writes of a record made after the start are recorded under the name.
    void Watch(const TOrvaneObject& record, const std::string& name);
    // The notified writes recorded since the last call (or run), and forgets them.
    std::vector<std::string> TakeNotified();
    // The messages logged since the capture was last cleared, as RunRow gives them.
    std::vector<std::string> Logged() const;

    // The runtime characters the game control made.
    TGCharacter* Keeper() const;
    TGCharacter* Gull() const;
    // Frames of the game control until the character stands (at most the count), moving the
    // clock by the frame length before each.
    int32_t FramesUntilStanding(const TGCharacter& character, int32_t frameMs = 100,
                                int32_t maxFrames = 400);

    // Records (the scenes m_beach and m_cliff and the languages and font come from the texts'
    // fixture).
    TOrvaneObject m_rock;  // beach object: stand point (200, 400), direction 90
    TOrvaneObject m_boat;  // beach object with the animation "Flutter"
    TOrvaneObject m_ledge; // cliff object: stand point (300, 420), direction 180
    TOrvaneObject m_beachWays;
    TOrvaneObject m_cliffWays;
    TOrvaneObject m_keeper;  // on the beach at the rock; current and followed character
    TOrvaneObject m_gull;    // on the cliff at the ledge
    TOrvaneObject m_coat;    // the keeper's outfit
    TOrvaneObject m_oilskin; // the keeper's second outfit
    TOrvaneObject m_feathers;
    TOrvaneObject m_key;  // item the keeper holds
    TOrvaneObject m_coin; // item nobody holds
    TOrvaneObject m_barClass;
    TOrvaneObject m_bar;      // interface of the class, in the keeper's interface list
    TOrvaneObject m_look;     // command button of the bar
    TOrvaneObject m_greeting; // text "Hello there" / "Hallo"
    TOrvaneObject m_chat;     // dialog of the gull with one line
    TOrvaneObject m_pointer;  // cursor
    TOrvaneObject m_script;   // script (not a definition script) setting fixtureScript = 1
    TOrvaneObject m_flutter;  // animation of the boat
    TOrvaneObject m_score;    // value 5
    TOrvaneObject m_zero;     // value 0
    TOrvaneObject m_sunny;    // condition that holds
    TOrvaneObject m_stormy;   // condition that does not hold
    TOrvaneObject m_remarks;  // comment set of the keeper

private:
    class TFieldRecorder;

    std::vector<std::unique_ptr<TFieldRecorder>> m_recorders;
    std::vector<std::string> m_notified;
    int32_t m_rowActions = 0;
};
