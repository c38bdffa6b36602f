// The conversion table of the action parts and the rules that do not fit a table row.
//
// How a step is applied: every action part is visited once per step, in object-id order. The
// part's command id and its three integer arguments a, b and c (fields 242, 291 and 591) are read
// once, when the step reaches the part, and the single row of that step for that command id
// decides everything that happens to the part in this step, with a, b and c as they were before
// the row wrote anything. A part converted by a row is never looked at again by the same step,
// even when its new command id has a row of its own in that step: below 106, for instance,
// command 20 becomes 19 with 242 := 1, and the row of command 19 in the same step (242 := 0)
// must not run on it. Applying the rows one after another as separate passes would do exactly
// that and give wrong arguments. The next step sees the part again, with its new id.

#include "data/ActionPartUpgrade.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <wx/log.h>

#include "data/FieldsActions.h"
#include "data/FieldsInterfaces.h"
#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "data/TableIds.h"
#include "data/UpgradeLinkMoves.h"
#include "data/UpgradeRecordList.h"

namespace {

// Interfaces field: the interface's class.

// Where a row takes the new value of an integer argument from.
enum class TSource : uint8_t
{
    Keep,           // the argument stays as it is
    Value,          // the row's constant
    A,              // a, the first integer at step begin
    B,              // b, the second integer at step begin
    C,              // c, the third integer at step begin
    OneWhenAIsZero, // 1 when a is 0, else 0
    SwapZeroAndOne  // 1 when a is 0, 0 when a is 1, else a
};

struct TIntegerRule
{
    TSource source = TSource::Keep;
    int32_t value = 0;
};

constexpr TIntegerRule kKeep{};
constexpr TIntegerRule kFromA{TSource::A, 0};
constexpr TIntegerRule kFromB{TSource::B, 0};
constexpr TIntegerRule kFromC{TSource::C, 0};
constexpr TIntegerRule kOneWhenAIsZero{TSource::OneWhenAIsZero, 0};
constexpr TIntegerRule kSwapZeroAndOne{TSource::SwapZeroAndOne, 0};

constexpr TIntegerRule Set(int32_t value)
{
    return TIntegerRule{TSource::Value, value};
}

// What a row does besides the command id and the integer arguments.
enum class TSpecial : uint8_t
{
    None,
    SwapLinks,          // 180 and 290 change places
    SecondLinkToFirst,  // 180 := old 290; 290 cleared
    ClearSecondLink,    // 290 cleared
    InterfaceClass,     // 180 := an interface class (commands 56 and 112 below 114)
    TimeUnits,          // command 30 below 110: the time in 242 gets its unit in 291
    NonZeroBecomesTwo,  // command 123 below 122
    PositiveIncrements, // command 123 below 123
    CurrentObjectTest   // command 103 below 124
};

// No new command id: the part keeps its id.
constexpr int32_t kKeepCommand = -1;

struct TConversion
{
    int32_t bound;
    int32_t command;
    int32_t newCommand;
    TIntegerRule first;  // field 242
    TIntegerRule second; // field 291
    TIntegerRule third;  // field 591
    TSpecial special;
};

constexpr TSpecial kNone = TSpecial::None;

// Every conversion, by step and command id. Each (bound, command) pair appears once.
constexpr TConversion kConversions[] = {
    {100, 11, 59, kKeep, kKeep, kKeep, kNone},
    {100, 31, kKeepCommand, kKeep, kKeep, kKeep, TSpecial::SwapLinks},
    {100, 50, kKeepCommand, kKeep, kKeep, kKeep, TSpecial::SwapLinks},
    {100, 81, kKeepCommand, kKeep, kKeep, kKeep, TSpecial::SwapLinks},
    {100, 97, kKeepCommand, kKeep, kKeep, kKeep, TSpecial::SwapLinks},
    {100, 119, kKeepCommand, kKeep, kKeep, kKeep, TSpecial::SwapLinks},
    {100, 80, kKeepCommand, kKeep, kKeep, kKeep, TSpecial::SecondLinkToFirst},

    {101, 1, 139, Set(1), kKeep, kKeep, kNone},
    {101, 2, 139, Set(0), kKeep, kKeep, kNone},
    {101, 3, 140, Set(1), kKeep, kKeep, kNone},
    {101, 4, 140, Set(0), kKeep, kKeep, kNone},

    {102, 31, kKeepCommand, Set(0), kKeep, kKeep, kNone},
    {102, 97, 31, Set(0), kKeep, kKeep, kNone},
    {102, 47, kKeepCommand, kKeep, kKeep, Set(0), kNone},
    {102, 96, 47, kKeep, kKeep, Set(0), kNone},

    {105, 41, 141, Set(1), kKeep, kKeep, kNone},
    {105, 42, 141, Set(0), kKeep, kKeep, kNone},
    {105, 43, 142, Set(1), kKeep, kKeep, kNone},
    {105, 44, 142, Set(0), kKeep, kKeep, kNone},
    {105, 104, 30, kKeep, kKeep, kKeep, kNone},
    {105, 118, 19, kKeep, Set(1), kKeep, kNone},
    {105, 119, 31, Set(1), kKeep, kKeep, kNone},
    {105, 120, 47, kKeep, kKeep, Set(1), kNone},

    {106, 15, 148, Set(0), kKeep, kKeep, kNone},
    {106, 93, 148, Set(1), kKeep, kKeep, kNone},
    {106, 17, 150, Set(0), kFromA, kKeep, kNone},
    {106, 18, 150, Set(1), kFromA, kKeep, kNone},
    {106, 20, 19, Set(1), Set(0), Set(0), kNone},
    {106, 21, 19, Set(1), Set(0), Set(0), kNone},
    {106, 71, kKeepCommand, kKeep, kKeep, Set(0), kNone},
    {106, 23, kKeepCommand, Set(0), kKeep, kKeep, kNone},
    {106, 35, 146, Set(1), kFromA, kKeep, kNone},
    {106, 36, 146, Set(0), kFromA, kKeep, kNone},
    {106, 62, 151, Set(0), kKeep, kKeep, kNone},
    {106, 63, 151, Set(1), kKeep, kKeep, kNone},
    {106, 64, 145, Set(1), kFromA, kFromB, kNone},
    {106, 65, 145, Set(0), kFromA, kFromB, kNone},
    {106, 67, 144, Set(0), kKeep, kKeep, kNone},
    {106, 68, 144, Set(1), kKeep, kKeep, kNone},
    {106, 74, 147, Set(0), kFromA, kFromB, kNone},
    {106, 75, 147, Set(1), kFromA, kFromB, kNone},
    {106, 76, 147, Set(2), kFromA, kFromB, kNone},
    {106, 19, kKeepCommand, Set(0), kFromA, kFromB, kNone},
    {106, 101, 23, Set(1), kKeep, kKeep, kNone},
    {106, 102, 71, kKeep, kKeep, Set(1), kNone},
    {106, 108, 143, Set(0), kFromA, kFromB, kNone},
    {106, 109, 143, Set(1), kFromA, kFromB, kNone},
    {106, 128, 149, Set(0), kKeep, kKeep, kNone},
    {106, 129, 149, Set(1), kKeep, kKeep, kNone},
    {106, 141, kKeepCommand, kOneWhenAIsZero, kKeep, kKeep, kNone},
    {106, 142, kKeepCommand, kOneWhenAIsZero, kKeep, kKeep, kNone},

    {107, 56, kKeepCommand, kFromB, kSwapZeroAndOne, kKeep, kNone},
    {107, 112, kKeepCommand, kFromC, kFromA, kFromB, kNone},

    {109, 24, kKeepCommand, kFromB, kFromA, kKeep, kNone},
    {109, 59, kKeepCommand, kFromB, kFromA, kKeep, kNone},
    {109, 72, kKeepCommand, kFromB, kFromA, kKeep, kNone},
    {109, 77, kKeepCommand, kFromB, kFromA, kKeep, kNone},
    {109, 139, kKeepCommand, kOneWhenAIsZero, kKeep, kKeep, kNone},
    {109, 140, kKeepCommand, kOneWhenAIsZero, kKeep, kKeep, kNone},

    {110, 30, kKeepCommand, kKeep, kKeep, kKeep, TSpecial::TimeUnits},

    {114, 56, kKeepCommand, kFromB, Set(0), Set(0), TSpecial::InterfaceClass},
    {114, 112, kKeepCommand, kFromB, kFromC, Set(0), TSpecial::InterfaceClass},
    {114, 90, kKeepCommand, Set(0), kKeep, kKeep, TSpecial::ClearSecondLink},

    {122, 123, kKeepCommand, kKeep, kKeep, kKeep, TSpecial::NonZeroBecomesTwo},
    {123, 123, kKeepCommand, kKeep, kKeep, kKeep, TSpecial::PositiveIncrements},
    {124, 103, kKeepCommand, kKeep, Set(0), kKeep, TSpecial::CurrentObjectTest},
};

const TConversion* FindConversion(int32_t bound, int32_t command)
{
    for (const TConversion& conversion : kConversions) {
        if (conversion.bound == bound && conversion.command == command) {
            return &conversion;
        }
    }
    return nullptr;
}

bool StepHasConversions(int32_t bound)
{
    return std::any_of(
        std::begin(kConversions), std::end(kConversions),
        [bound](const TConversion& conversion) { return conversion.bound == bound; });
}

// The integer arguments of a part as the step found them.
struct TArguments
{
    int32_t a;
    int32_t b;
    int32_t c;
};

int32_t Evaluate(const TIntegerRule& rule, const TArguments& arguments, int32_t current)
{
    switch (rule.source) {
    case TSource::Keep:
        return current;
    case TSource::Value:
        return rule.value;
    case TSource::A:
        return arguments.a;
    case TSource::B:
        return arguments.b;
    case TSource::C:
        return arguments.c;
    case TSource::OneWhenAIsZero:
        return arguments.a == 0 ? 1 : 0;
    case TSource::SwapZeroAndOne:
        return arguments.a == 0 ? 1 : (arguments.a == 1 ? 0 : arguments.a);
    }
    return current;
}

// Command 30 below 110: without a linked record the time in milliseconds is given in the
// largest whole unit, 291 naming the unit (0 ms, 1 s, 2 min). The division and the remainder of
// C++ truncate toward zero, as the stored numbers were made.
void ConvertTimeUnits(TOrvaneObject& part, const TArguments& arguments)
{
    if (!part.GetLink(kPartLinkA).IsNull()) {
        part.SetInt(kPartIntegerB, 0, kWriteSilently);
        return;
    }
    const int32_t milliseconds = arguments.a;
    if (milliseconds % 60000 == 0) {
        part.SetInt(kPartIntegerA, milliseconds / 60000, kWriteSilently);
        part.SetInt(kPartIntegerB, 2, kWriteSilently);
    } else if (milliseconds % 1000 == 0) {
        part.SetInt(kPartIntegerA, milliseconds / 1000, kWriteSilently);
        part.SetInt(kPartIntegerB, 1, kWriteSilently);
    } else {
        part.SetInt(kPartIntegerB, 0, kWriteSilently);
    }
}

// Commands 56 and 112 below 114 name an interface class instead of an interface: the class of
// the interface they named, or by a the class the old number stood for.
void ChooseInterfaceClass(TOrvaneObject& part, const TArguments& arguments,
                          const TUpgradeInterfaceClasses* classes)
{
    if (classes == nullptr) {
        return;
    }
    const TOrvaneObject named = part.GetLink(kPartLinkA);
    TOrvaneObject interfaceClass;
    if (!named.IsNull() && named.GetObjectLink().tableId == eInterfaces) {
        interfaceClass = named.GetLink(kInterfaceClass);
        if (interfaceClass.IsNull()) {
            interfaceClass = classes->miscellaneous;
        }
    } else if (arguments.a == 1) {
        interfaceClass = classes->main;
    } else if (arguments.a == 2) {
        interfaceClass = classes->inventory;
    } else {
        interfaceClass = classes->miscellaneous;
    }
    part.SetLink(kPartLinkA, interfaceClass, true);
}

// The new 242 of command 103 below 124 from a and b; false for the settings that never worked,
// which become -1 and are reported.
bool MapCurrentObjectTest(int32_t a, int32_t b, int32_t& result)
{
    const bool kindOneToThree = b == 1 || b == 2 || b == 3;
    switch (a) {
    case 0:
        result = kindOneToThree ? b + 1 : -1;
        return kindOneToThree;
    case 1:
        result = kindOneToThree ? b + 1 : 0;
        return true;
    case 2:
        result = kindOneToThree ? -1 : 1;
        return !kindOneToThree;
    default:
        result = a;
        return true;
    }
}

void WarnAboutCurrentObjectTest(const TOrvaneObject& part)
{
    const TOrvaneObject action = part.GetParent();
    const TOrvaneObject holder = action.GetParent();
    const int32_t holderTable = holder.IsNull() ? -1 : holder.GetObjectLink().tableId;
    const wxString& tableName = part.GetProject() != nullptr
                                    ? part.GetProject()->GetTableSingularName(holderTable, true)
                                    : wxString();
    wxLogWarning("IF_CURRENT_OBJECT action part (id: %d) of action '%s' (id: %d) contains invalid "
                 "settings. Action is stored in '%s' (id %d, table: %s). Please correct this "
                 "settings.",
                 part.GetObjectLink().objectId, action.GetName(), action.GetObjectLink().objectId,
                 holder.GetName(), holder.GetObjectLink().objectId, tableName);
}

void ApplySpecial(TSpecial special, TOrvaneObject& part, const TArguments& arguments,
                  const TUpgradeInterfaceClasses* classes)
{
    switch (special) {
    case TSpecial::None:
        break;
    case TSpecial::SwapLinks:
        SwapLinkFields(part, kPartLinkA, kPartLinkB);
        break;
    case TSpecial::SecondLinkToFirst:
        MoveLinkBetweenFields(part, kPartLinkB, kPartLinkA);
        break;
    case TSpecial::ClearSecondLink:
        part.ClearLink(kPartLinkB, true);
        break;
    case TSpecial::InterfaceClass:
        ChooseInterfaceClass(part, arguments, classes);
        break;
    case TSpecial::TimeUnits:
        ConvertTimeUnits(part, arguments);
        break;
    case TSpecial::NonZeroBecomesTwo:
        if (arguments.a != 0) {
            part.SetInt(kPartIntegerA, 2, kWriteSilently);
        }
        break;
    case TSpecial::PositiveIncrements:
        // The largest number has no successor; it stays the largest.
        if (arguments.a > 0 && arguments.a < std::numeric_limits<int32_t>::max()) {
            part.SetInt(kPartIntegerA, arguments.a + 1, kWriteSilently);
        }
        break;
    case TSpecial::CurrentObjectTest: {
        int32_t result = arguments.a;
        if (!MapCurrentObjectTest(arguments.a, arguments.b, result)) {
            WarnAboutCurrentObjectTest(part);
        }
        part.SetInt(kPartIntegerA, result, kWriteSilently);
        break;
    }
    }
}

void ConvertPart(TOrvaneObject& part, int32_t bound, const TUpgradeInterfaceClasses* classes)
{
    const TConversion* conversion = FindConversion(bound, part.GetInt(kPartCommand));
    if (conversion == nullptr) {
        return;
    }
    const TArguments arguments{part.GetInt(kPartIntegerA), part.GetInt(kPartIntegerB),
                               part.GetInt(kPartIntegerC)};
    if (conversion->newCommand != kKeepCommand) {
        part.SetInt(kPartCommand, conversion->newCommand, kWriteSilently);
    }
    part.SetInt(kPartIntegerA, Evaluate(conversion->first, arguments, arguments.a), kWriteSilently);
    part.SetInt(kPartIntegerB, Evaluate(conversion->second, arguments, arguments.b),
                kWriteSilently);
    part.SetInt(kPartIntegerC, Evaluate(conversion->third, arguments, arguments.c), kWriteSilently);
    ApplySpecial(conversion->special, part, arguments, classes);
}

} // namespace

void UpgradeActionParts(TOrvane& project, int32_t stepBound,
                        const TUpgradeInterfaceClasses* classes)
{
    if (!StepHasConversions(stepBound)) {
        return;
    }
    for (TOrvaneObject* part : TUpgradeRecordList::OfTable(project, eActionParts)) {
        // A conversion may delete a record held by a part (an overwritten child link), and that
        // record may be a part; its handle is null then.
        if (!part->IsNull()) {
            ConvertPart(*part, stepBound, classes);
        }
    }
}

bool HasActionPartConversion(int32_t stepBound, int32_t commandId)
{
    return FindConversion(stepBound, commandId) != nullptr;
}
