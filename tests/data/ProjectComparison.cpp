/*
 * Compares two projects by turning their records into text and matching the texts, so that a test
 * can print each difference directly. CompareProjects hands both projects to a comparer, which
 * takes the game record first and then the chosen tables, pairing records by position and walking
 * the fields that the expected table's type group lists. Both sides of a field go through
 * DescribeFieldValue and the Text overloads, which thereby decide what counts as equal.
 * FirstDifferentLine stands apart and locates the first mismatch between two whole documents.
 */
#include "ProjectComparison.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <wx/filename.h>
#include <wx/string.h>

#include "data/DataGroup.h"
#include "data/FieldDefinition.h"
#include "data/Link.h"
#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "data/Sprite.h"
#include "data/Table.h"
#include "data/TableIds.h"
#include "data/TypeGroup.h"
#include "data/ValueSlot.h"
#include "data/ValueTypes.h"
#include "storage/GpfFile.h"

namespace {

// Lines past this number are dropped without a note, so a result of exactly 50 may stand for more.
constexpr size_t kMaximumDifferences = 50;
constexpr int32_t kFileVersion = 158;

// The quotes keep an empty string visible as '' and show leading or trailing spaces in a report.
std::string Quoted(const wxString& text)
{
    return "'" + text.utf8_string() + "'";
}

std::string Text(bool value)
{
    return value ? "T" : "F";
}

std::string Text(int32_t value)
{
    return std::to_string(value);
}

// Files keep six decimals of a float, so a float is what those six decimals say.
std::string Text(float value)
{
    // The largest float has 39 digits before the point. With a sign, the point and six decimals
    // that makes 47 characters, so the conversion fits.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value),
                                      std::chars_format::fixed, 6);
    // to_chars writes no terminating zero, so the string has to be built from the end pointer it
    // returns.
    return std::string(buffer, result.ptr);
}

std::string Text(const wxString& value)
{
    return Quoted(value);
}

std::string Text(const wxFileName& value)
{
    return Quoted(value.GetFullPath());
}

std::string Text(const TPoint& value)
{
    return "(" + Text(value.x) + ", " + Text(value.y) + ")";
}

std::string Text(const TRect& value)
{
    return "(" + Text(value.x) + ", " + Text(value.y) + ", " + Text(value.width) + ", " +
           Text(value.height) + ")";
}

std::string Text(const TSprite& value)
{
    std::string text = "{" + Text(value.GetPath()) + " text " + Quoted(value.GetText()) +
                       " pause " + Text(value.GetPause()) + " transparency " +
                       Text(value.GetTransparencyMode());
    // The key counts only in colour key mode. In other modes two sprites with different keys give
    // the same text and are taken as equal.
    if (value.GetTransparencyMode() == eTransparencyColorKey) {
        text += " key " + Text(value.GetColorKey());
    }
    return text + " at " + Text(value.GetPosition()) + "}";
}

// Links that stand for any record are all alike, as TLink::Equals has it. A link that names no
// record has no field id worth comparing either: one never set keeps -1, one read from a file
// gets the id of its element, and both are written alike.
std::string Text(const TLink& value)
{
    if (value.HasFlagBit1()) {
        return "(any)";
    }
    std::string text = "(" + Text(value.GetTableId()) + ":" + Text(value.GetObjectId());
    if (value.GetObjectId() != -1) {
        text += " field " + Text(value.GetFieldId());
    }
    // Ownership is part of the comparison: a child link and a plain link to the same record differ
    // by this word.
    if (value.HasFlagBit0()) {
        text += " child";
    }
    return text + ")";
}

// Gives "[3; 8]" for the integers 3 and 8, and "[]" for an empty list. The overload for an element
// type has to be declared above this template, because a built-in type such as int32_t brings no
// namespace in which a later one could be found.
template <typename T> std::string Text(const std::vector<T>& values)
{
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        text += (i == 0 ? "" : "; ") + Text(values[i]);
    }
    return text + "]";
}

// Whether files of the kind store the table at the current version.
bool IsTableStored(const TTable& table, bool savegame)
{
    // The file object serves only to carry the kind and the versions that AppliesToFile asks for.
    // Nothing is read or written through it here.
    TGpfFile file;
    file.SetSavegame(savegame);
    file.SetVersions(kFileVersion, kFileVersion);
    // A table without a type group counts as not stored, and the test for null has to come first.
    return table.GetTypeGroup() != nullptr && table.GetTypeGroup()->AppliesToFile(file);
}

// Keeps references to both projects and the options, so it must not outlive them. CompareProjects
// uses it as a temporary for a single run.
class TComparer
{
public:
    TComparer(const TOrvane& expected, const TOrvane& actual, const TProjectComparison& options)
        : m_expected(expected), m_actual(actual), m_options(options)
    {}

    std::vector<std::string> Run()
    {
        TOrvaneObject expectedGame;
        TOrvaneObject actualGame;
        m_expected.GetGameObject(expectedGame);
        m_actual.GetGameObject(actualGame);
        CompareRecords("game record", eGameTable, expectedGame, actualGame,
                       m_expected.GetGameTypeGroup());
        // The expected project sets the range of ids. An empty list of tables in the options
        // selects every table in it, and the game record above is compared whatever the list says.
        for (int32_t tableId = 0; tableId < m_expected.GetTableCount(); ++tableId) {
            if (m_options.tables.empty() ||
                std::find(m_options.tables.begin(), m_options.tables.end(), tableId) !=
                    m_options.tables.end()) {
                CompareTable(tableId);
            }
        }
        // A member is not moved on return by itself, hence the explicit move. It takes the
        // collected lines out of the object, so Run is meant to be called once.
        return std::move(m_differences);
    }

private:
    void Report(const std::string& line)
    {
        if (m_differences.size() < kMaximumDifferences) {
            m_differences.push_back(line);
        }
    }

    // Leaves transient records out, so they can't shift the pairing by position. The pointers
    // refer to records held by the table and stay in table order.
    static std::vector<const TOrvaneObject*> StoredRecords(const TTable& table)
    {
        std::vector<const TOrvaneObject*> records;
        for (const TOrvaneObject* record : table.GetRecords()) {
            if (!record->IsTransient()) {
                records.push_back(record);
            }
        }
        return records;
    }

    void CompareTable(int32_t tableId)
    {
        TTable* expectedTable = nullptr;
        TTable* actualTable = nullptr;
        // Fetched before the lookup so that a missing table can still be named. Passing false
        // keeps an invalid id from logging a warning.
        const std::string tableName = m_expected.GetTablePluralName(tableId, false).utf8_string();
        if (!m_expected.GetTable(tableId, expectedTable) ||
            !m_actual.GetTable(tableId, actualTable)) {
            Report(tableName + ": the table is missing");
            return;
        }
        if (!IsTableStored(*expectedTable, m_options.savegame)) {
            return;
        }
        const std::vector<const TOrvaneObject*> expected = StoredRecords(*expectedTable);
        const std::vector<const TOrvaneObject*> actual = StoredRecords(*actualTable);
        // A different count is reported but does not end the comparison: with five and three
        // records the first three pairs are still compared.
        if (expected.size() != actual.size()) {
            Report(tableName + ": " + std::to_string(expected.size()) + " records expected, " +
                   std::to_string(actual.size()) + " found");
        }
        // Pairs go by position, not by object id. A record missing in the middle shifts the ones
        // after it, which then show up as differing object ids.
        for (size_t i = 0; i < std::min(expected.size(), actual.size()); ++i) {
            const std::string name =
                tableName + " record " + Text(expected[i]->GetObjectLink().objectId);
            CompareRecords(name, tableId, *expected[i], *actual[i], expectedTable->GetTypeGroup());
        }
    }

    void CompareIdentity(const std::string& name, const TOrvaneObject& expected,
                         const TOrvaneObject& actual)
    {
        const auto check = [&](const char* what, const std::string& a, const std::string& b) {
            if (a != b) {
                Report(name + " " + what + ": expected " + a + ", found " + b);
            }
        };
        check("object id", Text(expected.GetObjectLink().objectId),
              Text(actual.GetObjectLink().objectId));
        check("name", Quoted(expected.GetName()), Quoted(actual.GetName()));
        check("sort index", Text(expected.GetSortIndex()), Text(actual.GetSortIndex()));
        check("extra attribute", Text(expected.GetDataGroup()->GetExtraAttribute()),
              Text(actual.GetDataGroup()->GetExtraAttribute()));
        const TObjectLink& expectedParent = expected.GetParentLink();
        const TObjectLink& actualParent = actual.GetParentLink();
        // The game's load leaves the children of the game record (but the Loadings) without their
        // parent link: its start-up pass reads the game record's child links before the children
        // exist, and its main pass skips the game record. Such a child may come back parentless.
        if (expectedParent == kGameObjectLink && actualParent == kNullObjectLink &&
            actual.GetParentField() == -1) {
            return;
        }
        check("parent",
              Text(expectedParent.tableId) + ":" + Text(expectedParent.objectId) + " field " +
                  Text(expected.GetParentField()),
              Text(actualParent.tableId) + ":" + Text(actualParent.objectId) + " field " +
                  Text(actual.GetParentField()));
    }

    bool IsIgnored(int32_t tableId, int32_t fieldId) const
    {
        // Entries are pairs of table id and field id, since the same field id may occur in several
        // tables. Fields of the game record are matched under eGameTable.
        return std::find(m_options.ignoredFields.begin(), m_options.ignoredFields.end(),
                         std::make_pair(tableId, fieldId)) != m_options.ignoredFields.end();
    }

    void CompareRecords(const std::string& name, int32_t tableId, const TOrvaneObject& expected,
                        const TOrvaneObject& actual, const TTypeGroup* group)
    {
        // Two null records count as equal. Without a type group there are no fields to walk, so
        // existence is the one thing checked.
        if (expected.IsNull() || actual.IsNull() || group == nullptr) {
            if (expected.IsNull() != actual.IsNull()) {
                Report(name + ": exists in only one of the projects");
            }
            return;
        }
        CompareIdentity(name, expected, actual);
        for (const auto& field : group->GetFieldList()) {
            // Leaves out fields for which a difference is expected or meaningless: legacy ones,
            // ones not present, ones whose mode doesn't fit the kind of file, and those the caller
            // excluded.
            if (field->IsLegacy() || !field->IsPresent() ||
                !ModeAppliesToFileKind(field->GetMode(), m_options.savegame) ||
                IsIgnored(tableId, field->GetFieldId())) {
                continue;
            }
            // Equality is that of the descriptions. Floats that agree to six decimals therefore
            // pass, as 0.1 and 0.1000001 both read 0.100000.
            const std::string a = DescribeFieldValue(expected, *field);
            const std::string b = DescribeFieldValue(actual, *field);
            if (a != b) {
                Report(name + " field " + Text(field->GetFieldId()) + ": expected " + a +
                       ", found " + b);
            }
        }
    }

    const TOrvane& m_expected;
    const TOrvane& m_actual;
    const TProjectComparison& m_options;
    std::vector<std::string> m_differences;
};

} // namespace

// An empty result means that no difference was found among the records and fields the options
// select.
std::vector<std::string> CompareProjects(const TOrvane& expected, const TOrvane& actual,
                                         const TProjectComparison& options)
{
    return TComparer(expected, actual, options).Run();
}

std::string DescribeFieldValue(const TOrvaneObject& record, const TFieldDefinition& field)
{
    const TDataGroup* group = record.GetDataGroup();
    const uint8_t* slot = group != nullptr ? group->GetValueSlot(field) : nullptr;
    // A missing slot has its own text, so it differs from an empty string, which reads ''. Two
    // records that both lack the slot are equal.
    if (slot == nullptr) {
        return "<no value>";
    }
    // The slot is an untyped byte pointer, so the accessor has to match the field's declared value
    // type. A mismatch would read the bytes as the wrong type.
    switch (field.GetValueType()) {
    case eValueBool:
        return Text(BoolValue(slot));
    case eValueInt:
        return Text(IntValue(slot));
    case eValueString:
        return Text(StringValue(slot));
    case eValuePath:
        return Text(PathValue(slot));
    case eValueFloat:
        return Text(FloatValue(slot));
    case eValueRectList:
        return Text(RectListValue(slot));
    case eValueSpriteList:
        return Text(SpriteListValue(slot));
    case eValuePointList:
        return Text(PointListValue(slot));
    case eValueStringList:
        return Text(StringListValue(slot));
    case eValueIntList:
        return Text(IntListValue(slot));
    case eValuePathList:
        return Text(PathListValue(slot));
    case eValueFloatList:
        return Text(FloatListValue(slot));
    case eValuePoint:
        return Text(PointValue(slot));
    case eValueRect:
        return Text(RectValue(slot));
    case eValueSprite:
        return Text(SpriteValue(slot));
    case eValueLink:
        return Text(LinkValue(slot));
    case eValueLinkList:
        return Text(LinkListValue(slot));
    default:
        return "<type " + Text(field.GetValueType()) + ">";
    }
}

std::string FirstDifferentLine(const std::string& expected, const std::string& actual)
{
    const auto mismatch =
        std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    if (mismatch.first == expected.end() && mismatch.second == actual.end()) {
        return std::string();
    }
    const size_t place = static_cast<size_t>(mismatch.first - expected.begin());
    // The search starts one before the mismatch, so a newline at the mismatch itself still belongs
    // to the line it ends. At place 0 the subtraction would wrap round, hence the separate case.
    // If no newline is found, npos + 1 wraps to 0, the start of the first line.
    const size_t lineStart = place == 0 ? 0 : expected.rfind('\n', place - 1) + 1;
    // One start serves both texts, as they are identical up to the mismatch. On a last line
    // without a newline the length becomes very large, and substr cuts it at the end of the text.
    const auto lineAt = [lineStart](const std::string& text) {
        return text.substr(lineStart, text.find('\n', lineStart) - lineStart);
    };
    const auto line = std::count(expected.begin(),
                                 expected.begin() + static_cast<std::ptrdiff_t>(lineStart), '\n') +
                      1;
    const std::string expectedLine = lineAt(expected);
    const std::string actualLine = lineAt(actual);
    // The two lines can be equal when one text is a prefix of the other: "ab" against "ab\ncd"
    // shows "ab" twice, and the added note explains why they are reported.
    return "line " + std::to_string(line) + ":\n  expected: " + expectedLine +
           "\n  found:    " + actualLine +
           (expectedLine == actualLine ? "\n  (one document ends after it)" : "");
}
