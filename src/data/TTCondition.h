// TTCondition is the typed view of a Conditions record (table 10): a plain condition holds a
// truth value, a combined one joins two other conditions with AND or OR. Evaluation guards
// against cycles and against runaway evaluations of damaged projects. ListConditions writes the
// conditions of a project for the developer console. Views and stacks never own records. Main
// thread only, like the records.
#pragma once

#include <cstdint>
#include <wx/string.h>

#include "data/ObjectVector.h"
#include "data/OrvaneObject.h"
#include "data/ValueTypes.h"

class TOrvane;

// The conditions whose evaluation is under way, outermost first, and the effort one evaluation
// has spent. The stack owns its handles.
class TConditionStack
{
public:
    // Combined conditions nested deeper than this end the evaluation.
    static constexpr size_t kMaxDepth = 500;
    // One evaluation that visits more conditions than this ends: operands that share
    // sub-conditions can make the work grow exponentially with the depth.
    static constexpr int64_t kMaxVisits = 100000;

    TConditionStack() = default;
    ~TConditionStack();
    TConditionStack(const TConditionStack&) = delete;
    TConditionStack& operator=(const TConditionStack&) = delete;

    // The chain of the conditions under way followed by the one met again, each as
    // "'NAME' (id: ID)", joined by " - ": how the cycle warnings show a cyclic reference.
    wxString DescribeCycle(const TOrvaneObject& repeated) const;

    TObjectVector conditions;
    int64_t visits = 0;
    // Set when the evaluation went past one of the limits; every further step then gives false.
    bool givenUp = false;
};

class TTCondition : public TOrvaneObject
{
public:
    // A new handle on the record the handle refers to.
    explicit TTCondition(const TOrvaneObject& record) : TOrvaneObject(record) {}

    // Writes the value of a plain condition (field 194, write mode 1) and returns true when it
    // changed; false for a null condition, a combined condition or an unchanged value.
    bool SetValue(bool value);
    // Evaluates the condition with a new, empty stack. An evaluation that went past the stack's
    // limits gives false.
    bool Evaluate() const;
    // Evaluates the condition within an evaluation under way: a null condition is true, a plain
    // one its value; a cyclic reference gives false with a warning.
    bool EvaluateWithStack(TConditionStack& stack) const;
};

// Appends "All Conditions:" and one line per condition, sorted by name, with its name, id and
// value; a project without conditions gives the single line "This Game Has No Conditions".
void ListConditions(TStringList& lines, const TOrvane& project);
