// The field ids have one home: the Fields*.h headers of src/data, one per family of tables, each
// id under one name. These tests read the source tree and fail on a constant of a field id that a
// file defines for itself, on two names for one id, and on a constant of the headers that is no
// field of the tables its header is for. Which table declares an id, the schema census says
// (SchemaCensusTable.h, which SchemaCensusTest holds to the schema builders).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SchemaCensusTable.h"
#include "data/StaticTypeGroups.h"
#include "data/TableIds.h"
#include "data/TypeGroup.h"
#include "support/TestFiles.h"

namespace {

// The headers, relative to the source tree, with the tables whose fields each one names.
struct TFieldHeader
{
    const char* path;
    std::vector<int32_t> tables;
};

const TFieldHeader kFieldHeaders[] = {
    {"src/data/FieldsGame.h", {eGameTable}},
    {"src/data/FieldsCharacters.h", {eCharacters, eOutfits, eCommentSets, eCommentSetEntries}},
    {"src/data/FieldsInterfaces.h",
     {eInterfaces, eButtons, eInterfaceClasses, eCursors, eLoadings}},
    {"src/data/FieldsScenes.h", {eScenes, ePoints, eWaySystems, eActionAreas, eAreaActions}},
    {"src/data/FieldsObjects.h", {eObjects, eSprites}},
    {"src/data/FieldsActions.h", {eActions, eActionParts, eActiveActions}},
    {"src/data/FieldsConditions.h", {eConditions, eValues}},
    {"src/data/FieldsAnimations.h", {eAnimations, eAnimationFrames, eActiveAnimations, eModels}},
    {"src/data/FieldsDialogs.h", {eDialogs, eDialogParts}},
    {"src/data/FieldsTexts.h", {eTexts, eTextLanguages, eActiveTexts, eLanguages, eFonts}},
    {"src/data/FieldsParticles.h", {eParticles, eParticleContainers}},
    {"src/data/FieldsScripts.h", {eScripts, eScriptVariables}},
};

// The folders of the source tree whose C++ files may use field ids.
const char* const kScannedFolders[] = {"src", "tests", "fuzz", "bench", "games", "tools"};

// An integer constant as a file defines it: by a number, or as another name for a constant.
struct TIntegerConstant
{
    std::string file;
    int line;
    std::string name;
    int64_t value; // -1 for another name
    std::string aliasOf;
};

std::string FieldSourceTree()
{
    return BesideProgram(SOURCE_TREE_DIR);
}

std::string ReadSourceFile(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// The integer constants the text defines, one to a line, as
// "[inline|static] constexpr|const TYPE kName = N;", with "{N}", or with "kOther" for N.
std::vector<TIntegerConstant> FindIntegerConstants(const std::string& text, const std::string& file)
{
    static const std::regex definition(
        R"(^\s*(?:(?:inline|static)\s+)*(?:constexpr|const)\s+(?:std::)?)"
        R"((?:u?int(?:8|16|32|64)_t|int|long|short|size_t|auto)\s+(k\w+)\s*(?:=\s*|\{\s*)(?:(\d{1,9})|(k\w+))\s*\}?\s*;)");
    std::vector<TIntegerConstant> constants;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    std::smatch match;
    while (std::getline(lines, line)) {
        ++number;
        if (line.find("const") == std::string::npos) {
            continue;
        }
        if (std::regex_search(line, match, definition)) {
            const bool alias = match[3].matched;
            constants.push_back({file, number, match[1].str(),
                                 alias ? -1 : std::stoll(match[2].str()), match[3].str()});
        }
    }
    return constants;
}

bool IsIdentifierCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The top-level arguments of the call whose "(" stands at open, as written (empty when the call
// does not close). String and character literals are skipped whole.
std::vector<std::string> CallArguments(const std::string& text, size_t open)
{
    std::vector<std::string> arguments(1);
    int depth = 0;
    for (size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            size_t end = i + 1;
            while (end < text.size() && text[end] != c) {
                end += text[end] == '\\' ? 2 : 1;
            }
            arguments.back() += text.substr(i, end + 1 - i);
            i = end;
            continue;
        }
        if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            if (depth == 0) {
                return arguments;
            }
            --depth;
        } else if (c == ',' && depth == 0) {
            arguments.emplace_back();
            continue;
        } else if (c == ';' && depth == 0) {
            break;
        }
        arguments.back() += c;
    }
    return {};
}

// The constant an argument names, without its class ("TCFont::kFieldAlphabet" names
// kFieldAlphabet), or nothing when the argument is anything but one name.
std::string ConstantNamedBy(const std::string& argument)
{
    const size_t first = argument.find_first_not_of(" \t\r\n");
    const size_t last = argument.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    std::string name = argument.substr(first, last + 1 - first);
    const size_t scope = name.rfind("::");
    if (scope != std::string::npos) {
        name = name.substr(scope + 2);
    }
    if (name.size() < 2 || name[0] != 'k' || !(name[1] >= 'A' && name[1] <= 'Z') ||
        !std::all_of(name.begin(), name.end(), IsIdentifierCharacter)) {
        return {};
    }
    return name;
}

// Adds the names that the text hands to a record as its field id: the first argument of a field
// accessor (GetInt, SetLink, ...), the second of FindInLinkList and the last of CreateObject,
// DuplicateObject and SetParent.
void CollectFieldArguments(const std::string& text, std::set<std::string>& names)
{
    static const std::set<std::string> firstArgument = {"GetBool",
                                                        "GetInt",
                                                        "GetFloat",
                                                        "GetString",
                                                        "GetPath",
                                                        "GetPoint",
                                                        "GetRect",
                                                        "GetSprite",
                                                        "GetRectList",
                                                        "GetPointList",
                                                        "GetSpriteList",
                                                        "GetPathList",
                                                        "GetIntList",
                                                        "GetFloatList",
                                                        "GetListSize",
                                                        "SetBool",
                                                        "SetInt",
                                                        "SetFloat",
                                                        "SetString",
                                                        "SetPath",
                                                        "SetPoint",
                                                        "SetRect",
                                                        "SetSprite",
                                                        "SetRectList",
                                                        "SetSpriteList",
                                                        "SetPointList",
                                                        "SetIntList",
                                                        "SetFloatList",
                                                        "GetLink",
                                                        "GetLinkedRecord",
                                                        "FindLinkedRecord",
                                                        "SetLink",
                                                        "ClearLink",
                                                        "SetLinkAny",
                                                        "RemoveLink",
                                                        "GetLinkList",
                                                        "GetSortedLinkList",
                                                        "GetSortedLinkedRecords",
                                                        "SetLinkList",
                                                        "GetMaxSortIndexInLinkList",
                                                        "GetFieldType",
                                                        "GetValue",
                                                        "SetValue"};
    static const std::set<std::string> lastArgument = {"CreateObject", "DuplicateObject",
                                                       "SetParent"};
    for (size_t open = text.find('('); open != std::string::npos; open = text.find('(', open + 1)) {
        size_t start = open;
        while (start > 0 && IsIdentifierCharacter(text[start - 1])) {
            --start;
        }
        const std::string callee = text.substr(start, open - start);
        size_t position = 0;
        if (firstArgument.count(callee) != 0) {
            position = 1;
        } else if (callee == "FindInLinkList") {
            position = 2;
        } else if (lastArgument.count(callee) == 0) {
            continue;
        }
        const std::vector<std::string> arguments = CallArguments(text, open);
        if (arguments.empty() || (position != 0 && arguments.size() < position)) {
            continue;
        }
        const std::string name =
            ConstantNamedBy(position == 0 ? arguments.back() : arguments[position - 1]);
        if (!name.empty()) {
            names.insert(name);
        }
    }
}

// The table of every field id of the schema.
std::map<int64_t, int32_t> TableOfEveryField()
{
    std::map<int32_t, int32_t> tableOfGroup;
    for (const TTypeGroup& group : GetAllTypeGroups()) {
        tableOfGroup[group.GetRecordElementId()] = group.GetTableIndex();
    }
    std::map<int64_t, int32_t> tables;
    for (const TCensusField& field : GetCensusFields()) {
        tables[field.fieldId] = tableOfGroup.at(field.recordElementId);
    }
    return tables;
}

std::string DescribeConstant(const TIntegerConstant& constant)
{
    return constant.file + ":" + std::to_string(constant.line) + " " + constant.name + " = " +
           (constant.aliasOf.empty() ? std::to_string(constant.value) : constant.aliasOf);
}

std::string JoinConstantFaults(const std::vector<std::string>& faults)
{
    std::string text;
    for (const std::string& fault : faults) {
        text += "\n  " + fault;
    }
    return text;
}

// The constants of the field headers, read once for all tests.
const std::vector<TIntegerConstant>& HeaderConstants()
{
    static const std::vector<TIntegerConstant> constants = [] {
        std::vector<TIntegerConstant> all;
        for (const TFieldHeader& header : kFieldHeaders) {
            const std::string text = ReadSourceFile(FieldSourceTree() + "/" + header.path);
            for (TIntegerConstant& constant : FindIntegerConstants(text, header.path)) {
                all.push_back(std::move(constant));
            }
        }
        return all;
    }();
    return constants;
}

// The scanner sees the definitions and uses that the tree check relies on, and only those.
TEST(FieldIdConstantsTest, TheScannerFindsConstantsAndTheFieldIdsHandedToRecords)
{
    const std::string text =
        "constexpr int32_t kObjectPosition = 339;\n"
        "  static constexpr int kFieldAlphabet{249};\n"
        "inline constexpr int32_t kWidth = 320; // a size\n"
        "constexpr int32_t kEntriesField = kTextEntries;\n"
        "int32_t kNotConstant = 5;\n"
        "const wxString kName = \"339\";\n"
        "void F(TOrvaneObject& object, TOrvane& project) {\n"
        "    object.GetPoint(kObjectPosition);\n"
        "    object.SetString(TCFont::kFieldAlphabet, \"a(b\", kWriteAlways);\n"
        "    project.CreateObject(child, eTexts, object, kNameText);\n"
        "    object.FindInLinkList(\"Open\", kGameActions, found);\n"
        "    window.SetSize(kWidth, kHeight);\n"
        "    object.SetInt(kBase + 1, 2, kWriteAlways);\n"
        "}\n";
    const std::vector<TIntegerConstant> constants = FindIntegerConstants(text, "fixture.cpp");
    std::vector<std::string> found;
    for (const TIntegerConstant& constant : constants) {
        found.push_back(DescribeConstant(constant));
    }
    EXPECT_EQ(found, (std::vector<std::string>{"fixture.cpp:1 kObjectPosition = 339",
                                               "fixture.cpp:2 kFieldAlphabet = 249",
                                               "fixture.cpp:3 kWidth = 320",
                                               "fixture.cpp:4 kEntriesField = kTextEntries"}));

    std::set<std::string> names;
    CollectFieldArguments(text, names);
    EXPECT_EQ(names, (std::set<std::string>{"kFieldAlphabet", "kGameActions", "kNameText",
                                            "kObjectPosition"}));
}

TEST(FieldIdConstantsTest, EveryHeaderConstantIsAFieldOfItsHeadersTables)
{
    const std::map<int64_t, int32_t> tables = TableOfEveryField();
    std::vector<std::string> faults;
    for (const TFieldHeader& header : kFieldHeaders) {
        int count = 0;
        for (const TIntegerConstant& constant : HeaderConstants()) {
            if (constant.file != header.path || constant.value < 101 || constant.value > 749) {
                continue;
            }
            ++count;
            const auto table = tables.find(constant.value);
            if (table == tables.end()) {
                faults.push_back(DescribeConstant(constant) +
                                 ": no field of the schema has this id");
            } else if (std::find(header.tables.begin(), header.tables.end(), table->second) ==
                       header.tables.end()) {
                faults.push_back(DescribeConstant(constant) + ": a field of table " +
                                 std::to_string(table->second) + ", which this header is not for");
            }
        }
        if (!std::filesystem::exists(FieldSourceTree() + "/" + header.path)) {
            faults.push_back(std::string(header.path) + " is missing");
        } else if (count == 0) {
            faults.push_back(std::string(header.path) + " names no field id");
        }
    }
    EXPECT_TRUE(faults.empty()) << JoinConstantFaults(faults);
}

// Field ids are unique across all tables, so one name per id within a table is one name per id.
TEST(FieldIdConstantsTest, NoFieldIdHasTwoNames)
{
    std::map<int64_t, std::vector<const TIntegerConstant*>> namesById;
    for (const TIntegerConstant& constant : HeaderConstants()) {
        if (constant.value >= 101 && constant.value <= 749) {
            namesById[constant.value].push_back(&constant);
        }
    }
    std::vector<std::string> faults;
    for (const auto& [id, constants] : namesById) {
        if (constants.size() > 1) {
            std::string names;
            for (const TIntegerConstant* constant : constants) {
                names += " " + DescribeConstant(*constant) + ";";
            }
            faults.push_back("field " + std::to_string(id) + " is named " +
                             std::to_string(constants.size()) + " times:" + names);
        }
    }
    EXPECT_TRUE(faults.empty()) << JoinConstantFaults(faults);
}

// A constant outside the headers is a field id when its value is one and it either bears a
// header's name or is handed to a record as a field id somewhere in the tree. Sizes, limits and
// enum values whose numbers happen to equal a field id are neither, and stay where they are.
TEST(FieldIdConstantsTest, NoFileDefinesAFieldIdOfItsOwn)
{
    const std::string root = FieldSourceTree();
    std::set<std::string> headerPaths;
    for (const TFieldHeader& header : kFieldHeaders) {
        headerPaths.insert(header.path);
    }
    std::set<std::string> headerNames;
    for (const TIntegerConstant& constant : HeaderConstants()) {
        headerNames.insert(constant.name);
    }
    const std::map<int64_t, int32_t> tables = TableOfEveryField();

    std::vector<TIntegerConstant> candidates;
    std::set<std::string> fieldArguments;
    int files = 0;
    for (const char* folder : kScannedFolders) {
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(root + "/" + folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
                continue;
            }
            ++files;
            const std::string path = std::filesystem::relative(entry.path(), root).generic_string();
            const std::string text = ReadSourceFile(entry.path().string());
            CollectFieldArguments(text, fieldArguments);
            if (headerPaths.count(path) != 0) {
                continue;
            }
            for (TIntegerConstant& constant : FindIntegerConstants(text, path)) {
                if (tables.count(constant.value) != 0 || !constant.aliasOf.empty()) {
                    candidates.push_back(std::move(constant));
                }
            }
        }
    }
    ASSERT_GT(files, 500) << "the source tree was not found at " << root;

    std::vector<std::string> faults;
    for (const TIntegerConstant& constant : candidates) {
        if (!constant.aliasOf.empty()) {
            if (headerNames.count(constant.aliasOf) != 0) {
                faults.push_back(DescribeConstant(constant) + ": a second name for a field id");
            }
        } else if (headerNames.count(constant.name) != 0) {
            faults.push_back(DescribeConstant(constant) +
                             ": a copy of the field headers' constant");
        } else if (fieldArguments.count(constant.name) != 0) {
            faults.push_back(DescribeConstant(constant) + ": handed to records as a field id");
        }
    }
    EXPECT_TRUE(faults.empty()) << "Field ids are named in the Fields*.h headers of src/data only:"
                                << JoinConstantFaults(faults);
}

} // namespace
