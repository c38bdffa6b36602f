/*
 * Evaluates conditions by recursion: Evaluate starts with an empty TConditionStack, and
 * EvaluateWithStack passes that same stack down to the operands in fields 199 and 200. Sharing it
 * lets the cycle check, the visit count and the givenUp flag cover the whole evaluation. SetValue
 * changes a stored value, and ListConditions prints stored values without evaluating anything.
 */
#include "data/TTCondition.h"

#include <algorithm>
#include <wx/log.h>

#include "data/Orvane.h"
#include "data/TableIds.h"

namespace {

// Values of the operator field 198; every other value takes operand 1 alone.
constexpr int32_t kOperatorAnd = 0;
constexpr int32_t kOperatorOr = 1;

wxString DescribeCondition(const TOrvaneObject& condition)
{
    return wxString::Format("'%s' (id: %d)", condition.GetName(),
                            condition.GetObjectLink().objectId);
}

} // namespace

// If A (id 1) leads to B (id 2) and B back to A, this gives "'A' (id: 1) - 'B' (id: 2) - 'A' (id:
// 1)".
wxString TConditionStack::DescribeCycle(const TOrvaneObject& repeated) const
{
    wxString chain;
    for (const TOrvaneObject* link : conditions) {
        chain += DescribeCondition(*link) + " - ";
    }
    return chain + DescribeCondition(repeated);
}

TConditionStack::~TConditionStack()
{
    OwnedPointerVectorClear(conditions);
}

bool TTCondition::SetValue(bool value)
{
    // Field 193 marks a plain condition, the kind whose value is stored in field 194.
    if (IsNull() || !GetBool(193) || GetBool(194) == value) {
        return false;
    }
    SetBool(194, value, kWriteIfChanged);
    return true;
}

bool TTCondition::Evaluate() const
{
    TConditionStack stack;
    const bool result = EvaluateWithStack(stack);
    // The result is dropped after giving up, since a negation on the way back out may have turned
    // the false into true.
    return stack.givenUp ? false : result;
}

bool TTCondition::EvaluateWithStack(TConditionStack& stack) const
{
    if (stack.givenUp) {
        return false;
    }
    if (IsNull()) {
        return true;
    }
    // Plain conditions end here, so they neither enter the stack nor count as visits.
    if (GetBool(193)) {
        return GetBool(194);
    }

    const TOrvaneObject& outermost = stack.conditions.empty()
                                         ? static_cast<const TOrvaneObject&>(*this)
                                         : *stack.conditions.front();
    // The stack holds just the path from the outermost condition to this one. A condition shared
    // by two branches is therefore no cycle; one that leads back to itself is.
    for (const TOrvaneObject* entry : stack.conditions) {
        if (entry->Equals(*this)) {
            wxLogWarning("Tried to evaluate condition '%s' (id: %d) which has a cyclic reference: "
                         "%s",
                         outermost.GetName(), outermost.GetObjectLink().objectId,
                         stack.DescribeCycle(*this));
            return false;
        }
    }

    // Only a damaged or hostile project nests conditions this deep or shares sub-conditions so
    // widely; without the limits it would overflow the call stack or evaluate for ever.
    ++stack.visits;
    // Up to 500 conditions can be under way, so the 501st level gives up, as does visit 100001.
    if (stack.conditions.size() >= TConditionStack::kMaxDepth ||
        stack.visits > TConditionStack::kMaxVisits) {
        wxLogWarning("Gave up evaluating condition '%s' (id: %d): its operands nest more than %d "
                     "levels deep or lead to more than %d conditions; it counts as false.",
                     outermost.GetName(), outermost.GetObjectLink().objectId,
                     static_cast<int>(TConditionStack::kMaxDepth),
                     static_cast<int>(TConditionStack::kMaxVisits));
        // Later calls return at the top of the method, so the warning appears once per evaluation.
        stack.givenUp = true;
        return false;
    }

    const TTCondition operand1(GetLink(199));
    const TTCondition operand2(GetLink(200));
    // Both operands are always evaluated, so that a cycle behind either one is reported.
    ObjectVectorAppendCopy(stack.conditions, *this);
    bool result1 = operand1.EvaluateWithStack(stack);
    bool result2 = operand2.EvaluateWithStack(stack);
    // The entry must go before returning, or a sibling branch that reaches this condition again
    // would be reported as a cycle.
    OwnedPointerVectorPopBack(stack.conditions);

    if (GetBool(196)) {
        result1 = !result1;
    }
    if (GetBool(197)) {
        result2 = !result2;
    }
    const int32_t op = GetInt(198);
    bool result = result1;
    if (op == kOperatorAnd) {
        result = result1 && result2;
    } else if (op == kOperatorOr) {
        result = result1 || result2;
    }
    // A missing operand leaves the other one alone; with both missing, operand 1 (true, or
    // false when negated) decides.
    if (operand1.IsNull()) {
        // A missing operand evaluates to true, which would decide an OR by itself: with operand 2
        // false, true || false gives true, and this line makes it false.
        result = result2;
    }
    if (operand2.IsNull()) {
        result = result1;
    }
    // Field 195 negates the joined result, after fields 196 and 197 have negated the single
    // operands.
    if (GetBool(195)) {
        result = !result;
    }
    return result;
}

void ListConditions(TStringList& lines, const TOrvane& project)
{
    TObjectVector conditions;
    project.GetTableObjects(eConditions, conditions, false);
    if (conditions.empty()) {
        lines.push_back("This Game Has No Conditions");
        return;
    }
    std::stable_sort(conditions.begin(), conditions.end(), LessByName);
    lines.push_back("All Conditions:");
    for (const TOrvaneObject* condition : conditions) {
        lines.push_back(wxString::Format("Condition: \"%s\" (Id: %d), Value: %s",
                                         condition->GetName(), condition->GetObjectLink().objectId,
                                         condition->GetBool(194) ? "True" : "False"));
    }
    OwnedPointerVectorClear(conditions);
}
