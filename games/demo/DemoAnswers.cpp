#include "demo/DemoAnswers.h"

#include <iterator>
#include <wx/string.h>

#include "data/ActionPartCommands.h"
#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/ObjectVector.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/TTAction.h"
#include "data/TTButton.h"
#include "data/TableIds.h"
#include "demo/DemoMediaTour.h"
#include "demo/DemoRecords.h"

namespace {
// A namespace of its own: the demo library is built in unity files, beside the other builders'
// anonymous namespaces.
namespace answers {

// The commands in the order of TAnswers' lines: the command bar's button and the words that name
// the actions made for it.
struct TCommand
{
    const char* button;
    const char* verb;
};
constexpr TCommand kCommands[] = {
    {"Look", "Look at"}, {"Use", "Use"}, {"Talk", "Talk to"}, {"Walk", "Walk to"}};

// A thing that answers the command already, through the story's own action, or through what the
// player does without an action: the walk of "Walk to", the walk onto the stairs with the standard
// command, an item that "Use" takes along.
constexpr TDemoWording kAnswered{nullptr, nullptr};

// What the keeper says to each command on the thing of the name, in kCommands' order, and to an
// item used with it.
struct TAnswers
{
    const char* name;
    TDemoWording lines[std::size(kCommands)];
    TDemoWording withItem;
};

const TAnswers kBeachAnswers[] = {
    {"Boat",
     {kAnswered,
      {"Not tonight. The sea is far too rough.", "Nicht heute Nacht. Die See ist viel zu rau."},
      {"The boat says nothing. Boats never do.", "Das Boot sagt nichts. Boote sagen nie etwas."},
      kAnswered},
     {"That does not belong in the boat.", "Das gehört nicht ins Boot."}},
    {"Gull",
     {{"A gull, riding out the wind.", "Eine Möwe, die dem Wind trotzt."},
      {"I would never catch it.", "Die fange ich nie."},
      kAnswered,
      kAnswered},
     {"The gull does not want that.", "Das will die Möwe nicht."}},
    {"Door",
     {{"The lighthouse door. It is never locked.",
       "Die Tür des Leuchtturms. Sie ist nie abgeschlossen."},
      kAnswered,
      {"Nobody home but me.", "Außer mir ist niemand zu Hause."},
      kAnswered},
     {"The door opens without that.", "Die Tür geht auch ohne das auf."}},
    {"Clouds",
     {{"Storm clouds, coming in from the sea.", "Sturmwolken, sie ziehen vom Meer heran."},
      {"The clouds are far out of reach.", "Die Wolken sind weit außer Reichweite."},
      {"The clouds do not listen to me.", "Die Wolken hören nicht auf mich."},
      kAnswered},
     {"I cannot reach the clouds with that.", "Damit komme ich nicht an die Wolken."}},
    {"Fog",
     {{"Thick fog. The ships need the light tonight.",
       "Dichter Nebel. Heute Nacht brauchen die Schiffe das Licht."},
      {"There is nothing to take hold of.", "Da ist nichts zum Anfassen."},
      {"The fog keeps silent.", "Der Nebel schweigt."},
      kAnswered},
     {"That will not clear the fog.", "Davon lichtet sich der Nebel nicht."}},
    {"Window",
     {{"The lamp burns up there again.", "Da oben brennt die Lampe wieder."},
      {"The window is far too high up.", "Das Fenster ist viel zu hoch oben."},
      {"Nobody up there to hear me.", "Da oben hört mich keiner."},
      kAnswered},
     {"I cannot reach the window with that.", "Damit komme ich nicht ans Fenster."}},
    {"Signpost",
     {kAnswered,
      {"The sign stays where it is.", "Das Schild bleibt, wo es ist."},
      {"I know what it says.", "Ich weiß, was darauf steht."},
      kAnswered},
     {"The sign needs nothing.", "Das Schild braucht nichts."}},
    {"Oil can",
     {kAnswered,
      kAnswered,
      {"An oil can will not answer.", "Eine Ölkanne antwortet nicht."},
      kAnswered},
     {"I would rather just pick it up.", "Ich hebe sie lieber einfach auf."}},
    {"Lighthouse",
     {{"My lighthouse. Its light must burn tonight.",
       "Mein Leuchtturm. Heute Nacht muss sein Licht brennen."},
      {"The way in is through the door.", "Hinein geht es durch die Tür."},
      {"The old tower only creaks.", "Der alte Turm knarrt nur."},
      kAnswered},
     {"The tower needs nothing of that.", "Der Turm braucht nichts davon."}},
    {"Pier",
     {{"The old pier. No boat comes in tonight.", "Der alte Steg. Heute Nacht legt kein Boot an."},
      {"No time for fishing now.", "Zum Angeln ist jetzt keine Zeit."},
      {"The pier only creaks back.", "Der Steg knarrt nur zurück."},
      kAnswered},
     {"I will not need that on the pier.", "Das brauche ich auf dem Steg nicht."}},
};

// The stairs are walk-only: with the standard command ("Walk to") a click on them walks the
// keeper up the steps. "Look at" tells a player who came in without the oil can the way out.
const TAnswers kLighthouseAnswers[] = {
    {"Lamp",
     {{"The great lamp. The ships steer by its light.",
       "Die große Lampe. Nach ihrem Licht steuern die Schiffe."},
      kAnswered,
      {"Come on, old lamp. Do not let me down.",
       "Komm schon, alte Lampe. Lass mich nicht im Stich."},
      kAnswered},
     {"That does not go into the lamp.", "Das gehört nicht in die Lampe."}},
    {"Stairs",
     {{"These stairs lead back out to the beach. I only have to use them.",
       "Diese Treppe führt zurück an den Strand. Ich muss sie nur benutzen."},
      kAnswered,
      {"Stairs do not talk back.", "Treppen reden nicht zurück."},
      kAnswered},
     {"That will not help me on the stairs.", "Das hilft mir auf der Treppe nicht."}},
    // The media tour's chart on the wall, which a player can point at too.
    {kMediaTourMarker,
     {{"The chart of the coast. I know it by heart.",
       "Die Seekarte der Küste. Ich kenne sie auswendig."},
      {"I know the way without it.", "Den Weg kenne ich auch so."},
      kAnswered,
      kAnswered},
     {"The chart needs nothing.", "Die Seekarte braucht nichts."}},
};

// The characters other than the keeper, who stays out of the pointer's way (PointAtCharacters).
// A walk to Rover is the answer to "Walk to Rover".
const TAnswers kCharacterAnswers[] = {
    {"Rover",
     {{"Rover, my faithful dog.", "Rover, mein treuer Hund."},
      {"Rover is no tool.", "Rover ist kein Werkzeug."},
      {"Good dog, Rover. Stay close.", "Braver Hund, Rover. Bleib bei mir."},
      kAnswered},
     {"Rover only wants a biscuit.", "Rover will nur einen Keks."}},
};

// The same lines for every item: looking at one and using it have their own (DemoTexts.h).
const TAnswers kItemAnswers{"",
                            {kAnswered,
                             kAnswered,
                             {"Now I am talking to my things. I need sleep.",
                              "Jetzt rede ich schon mit meinen Sachen. Ich brauche Schlaf."},
                             {"I carry that with me.", "Das trage ich bei mir."}},
                            {"Those two do not go together.", "Die beiden passen nicht zusammen."}};

// Where the keeper stands to look at the lighthouse and at the pier, facing them.
constexpr TPoint kLighthouseStand{936, 608};
constexpr TPoint kPierStand{1344, 528};
constexpr int32_t kFacingAway = 90;
// The beach's object that marks where the keeper starts.
constexpr const char* kPlaceName = "Keeper's place";

class TAnswerBuilder
{
public:
    TAnswerBuilder(TOrvaneGame& project, const TDemoAnswerRecords& records)
        : m_project(project), m_records(records)
    {}

    void Build()
    {
        FindCommands();
        AddObject("Lighthouse", {"lighthouse", "Leuchtturm"}, kLighthouseTowerRect,
                  kLighthouseStand);
        AddObject("Pier", {"pier", "Steg"}, kPierRect, kPierStand);
        PointAtCharacters();
        for (const TAnswers& answers : kBeachAnswers) {
            AnswerObject(*m_records.beach, answers);
        }
        for (const TAnswers& answers : kLighthouseAnswers) {
            AnswerObject(*m_records.lighthouse, answers);
        }
        for (const TAnswers& answers : kCharacterAnswers) {
            TOrvaneObject character;
            if (m_records.game->FindInLinkList(answers.name, kGameCharacters, character)) {
                Answer(character, kCharacterActions, answers);
            }
        }
        TObjectVector items;
        m_records.game->GetSortedLinkList(kGameItems, items);
        for (const TOrvaneObject* item : items) {
            Answer(*item, kObjectActions, kItemAnswers);
        }
        OwnedPointerVectorClear(items);
    }

private:
    void FindCommands()
    {
        for (size_t i = 0; i < std::size(kCommands); ++i) {
            m_records.commandBar->FindInLinkList(kCommands[i].button, kInterfaceButtons,
                                                 m_commands[i]);
        }
    }

    // An object of the beach without a picture, over what the beach's picture paints. It is made
    // as a copy of the keeper's place, which has no picture either: a new object would get a
    // picture record that every load drops, and a load, which counts the next free id from the
    // ids it reads, would then end below the builder's.
    void AddObject(const char* name, const TDemoWording& wording, const TRect& area,
                   const TPoint& stand)
    {
        TOrvaneObject place;
        if (!m_records.beach->FindInLinkList(kPlaceName, kSceneObjects, place)) {
            return;
        }
        TOrvaneObject object;
        m_project.DuplicateObject(object, place, *m_records.beach, kSceneObjects);
        object.SetName(wxString::FromUTF8(name));
        SetDemoWording(object.GetLink(kObjectNameText), wording, *m_records.german);
        object.SetPointList(kObjectPolygons, DemoOutline(area), kWriteSilently);
        object.SetPoint(kObjectStandPosition, stand, kWriteSilently);
        object.SetInt(kObjectArrivalDirection, kFacingAway, kWriteSilently);
    }

    // A command hits only objects unless told otherwise: Rover would have no name under the
    // pointer and no answer to any command. The keeper stays out of the pointer's way: he stands
    // in front of the boat and the door when he has walked to them, and would take the clicks
    // meant for them.
    void PointAtCharacters()
    {
        for (TOrvaneObject& command : m_commands) {
            command.SetInt(kButtonHitMode, eUseOnAll, kWriteSilently);
        }
    }

    void AnswerObject(const TOrvaneObject& scene, const TAnswers& answers)
    {
        TOrvaneObject object;
        if (scene.FindInLinkList(answers.name, kSceneObjects, object)) {
            Answer(object, kObjectActions, answers);
        }
    }

    // The keeper's line for each command the thing does not answer yet, and for any item used
    // with it, after the thing's own actions, so that an action for one item comes first.
    void Answer(const TOrvaneObject& thing, int32_t actionsField, const TAnswers& answers)
    {
        for (size_t i = 0; i < std::size(kCommands); ++i) {
            if (answers.lines[i].english != nullptr) {
                AddLine(thing, actionsField,
                        wxString::Format("%s %s", kCommands[i].verb, thing.GetName()),
                        m_commands[i], answers.lines[i], false);
            }
        }
        // "Use" takes an item along: "Use oil can with the gull".
        AddLine(thing, actionsField, wxString::Format("Use any item with %s", thing.GetName()),
                m_commands[1], answers.withItem, true);
    }

    void AddLine(const TOrvaneObject& thing, int32_t actionsField, const wxString& name,
                 const TOrvaneObject& command, const TDemoWording& wording, bool anyItem)
    {
        TOrvaneObject action =
            AddDemoRecord(m_project, eActions, thing, actionsField, name.utf8_str());
        // The schema gives an action its execution type only under an object: an answer of a
        // character says it runs for its command itself.
        action.SetInt(kActionExecutionType, eExecutionTypeActionCommand, kWriteSilently);
        action.SetLink(kActionCommand, command, false);
        if (anyItem) {
            action.SetLinkAny(kActionItem, false);
        }
        TOrvaneObject say = AddDemoPart(m_project, action, DISPLAY_TEXT, "Say");
        SetDemoWording(AddDemoRecord(m_project, eTexts, say, kPartLinkA, "Line"), wording,
                       *m_records.german);
        say.SetLink(kPartLinkB, *m_records.keeper, false);
        // Integer A 0: the action waits until the line has been read.
        say.SetInt(kPartIntegerA, 0, kWriteSilently);
    }

    TOrvaneGame& m_project;
    const TDemoAnswerRecords& m_records;
    TOrvaneObject m_commands[std::size(kCommands)];
};

} // namespace answers
} // namespace

void AddDemoAnswers(TOrvaneGame& project, const TDemoAnswerRecords& records)
{
    answers::TAnswerBuilder(project, records).Build();
}
