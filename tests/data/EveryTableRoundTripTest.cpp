#include <climits>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <wx/filename.h>

#include "GameProjectFixture.h"
#include "ProjectComparison.h"
#include "SavedText.h"
#include "data/FieldsConditions.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/ObjectVector.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/Sprite.h"
#include "data/StaticTypeGroups.h"
#include "data/Table.h"
#include "data/TableIds.h"
#include "data/TypeGroup.h"
#include "data/ValueSlot.h"

namespace {

// A value of the field's type that differs from field to field and from the defaults.
class TFieldFiller
{
public:
    explicit TFieldFiller(const std::vector<TOrvaneObject>& looseRecords) : m_loose(looseRecords) {}

    void Fill(TOrvaneObject& record, const TFieldDefinition& field)
    {
        const int32_t id = field.GetFieldId();
        const int32_t n = ++m_count;
        const bool odd = (n % 2) != 0;
        switch (field.GetValueType()) {
        case eValueBool:
            record.SetBool(id, odd, kWriteSilently);
            break;
        case eValueInt:
            record.SetInt(id, odd ? n : -n * 1000, kWriteSilently);
            break;
        case eValueString:
            record.SetString(id, Words(n), kWriteSilently);
            break;
        case eValuePath:
            record.SetPath(id, wxFileName("media/clip " + std::to_string(n) + ".ogg"),
                           kWriteSilently);
            break;
        case eValueFloat:
            record.SetFloat(id, odd ? n + 0.25f : -n - 0.5f, kWriteSilently);
            break;
        case eValueRectList:
            record.SetRectList(id, {TRect{n, -n, 7, 9}, TRect{0, 0, 1, 1}}, kWriteSilently);
            break;
        case eValueSpriteList:
            record.SetSpriteList(id, {Sprite(n), Sprite(n + 1)}, kWriteSilently);
            break;
        case eValuePointList:
            record.SetPointList(id, {{n, 1}, {2, n}, kPolygonSeparator, {-3, -n}}, kWriteSilently);
            break;
        case eValueStringList:
            StringList(record, id, n);
            break;
        case eValueIntList:
            record.SetIntList(id, {n, -1, 0, INT_MAX, INT_MIN}, kWriteSilently);
            break;
        case eValuePathList:
            PathList(record, id, n);
            break;
        case eValueFloatList:
            record.SetFloatList(id, {0.5f, -1.25f, static_cast<float>(n)}, kWriteSilently);
            break;
        case eValuePoint:
            record.SetPoint(id, TPoint{n, -2 * n}, kWriteSilently);
            break;
        case eValueRect:
            record.SetRect(id, TRect{-n, n, 3 + n % 5, 4}, kWriteSilently);
            break;
        case eValueSprite:
            record.SetSprite(id, Sprite(n), kWriteSilently);
            break;
        case eValueLink:
            // A field that holds a child keeps it, and with it the child record.
            if (LinkValue(record.GetValue(id, eValueLink)).HasFlagBit0()) {
                break;
            }
            record.SetLink(id, Target(field), false);
            break;
        case eValueLinkList:
            // Lists of children stay as they are: a list holds either children or plain links.
            if (record.GetListSize(id) == 0) {
                record.SetLink(id, Target(field), false);
                record.SetLink(id, m_loose[static_cast<size_t>(n % 3 + eScenes)], false);
            }
            break;
        default:
            break;
        }
    }

private:
    static wxString Words(int32_t n)
    {
        const std::string text = "Wert " + std::to_string(n) + " & \"Zitat\" <b>\n\tüber – 'Zeile'";
        return wxString::FromUTF8(text.c_str());
    }

    static TSprite Sprite(int32_t n)
    {
        TSprite sprite(wxFileName("pictures/frame " + std::to_string(n) + ".png"));
        sprite.SetText(Words(n));
        sprite.SetPause(n);
        sprite.SetPosition(TPoint{n, -n}, 0);
        if (n % 2 != 0) {
            sprite.SetTransparency(eTransparencyColorKey, 0xFF00FF);
        } else {
            sprite.SetTransparency(eTransparencyAlpha, 0);
        }
        return sprite;
    }

    static void StringList(TOrvaneObject& record, int32_t id, int32_t n)
    {
        TStringList list = {Words(n), "", "plain"};
        record.SetValue(id, &list, eValueStringList, kWriteSilently);
    }

    static void PathList(TOrvaneObject& record, int32_t id, int32_t n)
    {
        TPathList list = {wxFileName("models/part " + std::to_string(n) + ".obj"),
                          wxFileName("textures/skin.png")};
        record.SetValue(id, &list, eValuePathList, kWriteSilently);
    }

    // A record the link may name: of the field's target table, or a scene, point or object for
    // links that name their table themselves. The loose records are never deleted.
    const TOrvaneObject& Target(const TFieldDefinition& field) const
    {
        const int32_t table = field.GetLinkTargetTable();
        if (table >= 0 && table < kTableCount) {
            return m_loose[static_cast<size_t>(table)];
        }
        return m_loose[static_cast<size_t>(eScenes + field.GetFieldId() % 3)];
    }

    const std::vector<TOrvaneObject>& m_loose;
    int32_t m_count = 0;
};

class EveryTableRoundTripTest : public TGameProjectFixture
{
protected:
    EveryTableRoundTripTest()
    {
        m_project = std::make_unique<TOrvaneGame>();
        // The load reads the game record's name as empty.
        TOrvaneObject game;
        m_project->GetGameObject(game);
        game.SetName("");
        for (int32_t tableId = 0; tableId < kTableCount; ++tableId) {
            TOrvaneObject record;
            m_project->CreateObject(record, tableId, TOrvaneObject(), -1);
            record.SetName(m_project->GetTableSingularName(tableId, false) + " (loose)");
            m_loose.push_back(record);
        }
        // A game with scenes names its first character, or its load fails.
        game.SetLink(kGameStartCharacter, m_loose[eCharacters], false);
    }

    ~EveryTableRoundTripTest() override
    {
        // The records go before the fixture puts the type groups back.
        m_loose.clear();
        m_project.reset();
    }

    // Saves the project, loads the file into a fresh project as the game does (start-up pass,
    // then main pass), and checks that the records came back and that saving again gives the
    // same bytes. Then the same for a savegame of the project restored into the loaded one,
    // which covers the tables only savegames store.
    void ExpectRoundTrips()
    {
        const std::string project = SaveText(*m_project, false);
        const wxFileName projectFile = Write("every.gpf", project);
        TOrvaneGame loaded;
        ASSERT_TRUE(LoadGame(loaded, projectFile));
        EXPECT_THAT(CompareProjects(*m_project, loaded), testing::IsEmpty());
        EXPECT_EQ(FirstDifferentLine(project, SaveText(loaded, false)), "");

        const std::string savegame = SaveText(*m_project, true);
        ASSERT_TRUE(loaded.LoadSavegame(Write("every.sav", savegame), ""));
        TProjectComparison savegameKind;
        savegameKind.savegame = true;
        EXPECT_THAT(CompareProjects(*m_project, loaded, savegameKind), testing::IsEmpty());
        EXPECT_EQ(FirstDifferentLine(savegame, SaveText(loaded, true)), "");
    }

    std::unique_ptr<TOrvaneGame> m_project;
    std::vector<TOrvaneObject> m_loose;
};

TEST_F(EveryTableRoundTripTest, RecordsWithTheirDefaults)
{
    // A new object's picture record has no picture file; every load drops such records, so the
    // object goes without one here.
    m_project->DeleteObject(m_loose[eObjects].GetLink(kObjectPicture));
    ExpectRoundTrips();
}

TEST_F(EveryTableRoundTripTest, EveryStoredFieldOfEveryRecord)
{
    // Handles first: filling a link field may delete a record, whose handles then turn null.
    std::vector<TObjectVector> records(kTableCount);
    for (int32_t tableId = 0; tableId < kTableCount; ++tableId) {
        m_project->GetTableObjects(tableId, records[static_cast<size_t>(tableId)], false);
    }
    TFieldFiller filler(m_loose);
    for (TObjectVector& table : records) {
        for (TOrvaneObject* record : table) {
            if (record->IsNull()) {
                continue;
            }
            const TTypeGroup* group = record->GetDataGroup()->GetTypeGroup();
            for (const auto& field : group->GetFieldList()) {
                if (field->IsPresent() && !field->IsLegacy()) {
                    filler.Fill(*record, *field);
                }
            }
        }
        OwnedPointerVectorClear(table);
    }
    TOrvaneObject game;
    m_project->GetGameObject(game);
    for (const auto& field : GetGameTypeGroup().GetFieldList()) {
        if (field->IsPresent() && !field->IsLegacy()) {
            filler.Fill(game, *field);
        }
    }
    game.SetBool(kGameQuakeOn, false, kWriteSilently);
    game.SetPoint(kGameVideoSubtitlePosition, TPoint{-1, -1}, kWriteSilently);
    // Random values are drawn anew at every load; a range of one number draws the value itself.
    TObjectVector values;
    m_project->GetTableObjects(eValues, values, false);
    for (TOrvaneObject* value : values) {
        if (value->GetBool(kValueRandom)) {
            value->SetInt(kValueRandomMin, value->GetInt(kValueInteger), kWriteSilently);
            value->SetInt(kValueRandomMax, value->GetInt(kValueInteger), kWriteSilently);
        }
    }
    OwnedPointerVectorClear(values);

    ExpectRoundTrips();
}

} // namespace
