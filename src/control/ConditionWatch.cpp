/*
 * Registers a handler on the plain conditions at the ends of a condition tree, so that it hears of
 * their field changes. WatchConditionLeaves descends through both operands, with the path and
 * visit count shared in the stack, and collects copies of the conditions in the watched list,
 * which UnwatchConditionLeaves later uses to remove the handler.
 */
#include "control/ConditionWatch.h"
#include "data/FieldsConditions.h"

#include <wx/log.h>

void WatchConditionLeaves(const TOrvaneObject& condition, TConditionStack& stack,
                          TEventHandlerInterface* handler, TObjectVector& watched,
                          const TOrvaneObject& watcher)
{
    // Once the walk has given up, every pending call returns here; leaves found before stay
    // watched.
    if (stack.givenUp || condition.IsNull()) {
        return;
    }
    if (condition.GetBool(kConditionIsPlain)) {
        for (const TOrvaneObject* entry : watched) {
            // A leaf shared by several operands is registered once, matching its single removal.
            if (entry->Equals(condition)) {
                return;
            }
        }
        TOrvaneObject(condition).AddListener(handler, kChangeFieldValue);
        ObjectVectorAppendCopy(watched, condition);
        return;
    }
    // The stack holds only the path down to here, so an operand shared by two branches is not
    // taken for a cycle.
    for (const TOrvaneObject* entry : stack.conditions) {
        if (entry->Equals(condition)) {
            const TOrvaneObject& first = *stack.conditions.front();
            wxLogWarning("Condition '%s' (id: %d) has a cyclic reference: %s", first.GetName(),
                         first.GetObjectLink().objectId, stack.DescribeCycle(condition));
            return;
        }
    }
    // A damaged or hostile project may nest its conditions deeper than the call stack allows,
    // or share operands so widely that the walk never ends; the evaluation's limits hold here.
    ++stack.visits;
    if (stack.conditions.size() >= TConditionStack::kMaxDepth ||
        stack.visits > TConditionStack::kMaxVisits) {
        const TOrvaneObject& outermost =
            stack.conditions.empty() ? condition : *stack.conditions.front();
        wxLogWarning("Gave up watching condition '%s' (id: %d) for object '%s' (id: %d): its "
                     "operands nest more than %d levels deep or lead to more than %d conditions.",
                     outermost.GetName(), outermost.GetObjectLink().objectId, watcher.GetName(),
                     watcher.GetObjectLink().objectId, static_cast<int>(TConditionStack::kMaxDepth),
                     static_cast<int>(TConditionStack::kMaxVisits));
        stack.givenUp = true;
        return;
    }
    ObjectVectorAppendCopy(stack.conditions, condition);
    for (const int32_t operandField : {kConditionOperand1, kConditionOperand2}) {
        const TOrvaneObject operand = condition.GetLink(operandField);
        if (!operand.IsNull()) {
            WatchConditionLeaves(operand, stack, handler, watched, watcher);
        }
    }
    OwnedPointerVectorPopBack(stack.conditions);
}

void UnwatchConditionLeaves(TEventHandlerInterface* handler, TObjectVector& watched)
{
    // The handler must be removed first, because clearing destroys the entries needed to reach the
    // conditions.
    for (TOrvaneObject* condition : watched) {
        condition->RemoveListener(handler);
    }
    OwnedPointerVectorClear(watched);
}
