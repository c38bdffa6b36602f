// A generic comparison of two projects for the round-trip tests: the game record, every table a
// kind of file stores, every record in object-id order with its identity and place, and every
// field that kind of file stores, compared through its value type. Differences come back as one
// readable line each. Both projects must share the process-wide type groups (any two projects of
// one test do). A helper compares whole saved documents. Test code only; main thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TFieldDefinition;
class TOrvane;
class TOrvaneObject;

struct TProjectComparison
{
    // Compare what savegames store rather than what project files store.
    bool savegame = false;
    // Compare only these tables; empty compares every table the kind of file stores. The game
    // record is always compared.
    std::vector<int32_t> tables;
    // Fields left out, as (table id, field id); table id -1 is the game record.
    std::vector<std::pair<int32_t, int32_t>> ignoredFields;
};

// One line per difference between the expected and the actual project (the first 50 of them);
// empty when the two agree. Transient records are left out: files do not store them.
std::vector<std::string> CompareProjects(const TOrvane& expected, const TOrvane& actual,
                                         const TProjectComparison& options = {});

// The field's value as text, as the comparison sees it: floats with the six decimals files keep,
// sprites with the members files keep (not the scale, the mirrored flag, the alpha flag or the
// image size), links with their target, field id and flags.
std::string DescribeFieldValue(const TOrvaneObject& record, const TFieldDefinition& field);

// The first line in which two documents differ, with its number and both versions; empty when
// the documents are equal. Keeps the failures of whole-document comparisons short.
std::string FirstDifferentLine(const std::string& expected, const std::string& actual);
