// Listening to the value conditions a visibility condition depends on: the walk through a
// condition tree that registers a handler on every value condition (leaf) once, warns about a
// condition that comes round again on its own chain and gives up where the evaluation's limits
// would. Scene objects and interface buttons share it. The watched list owns its handles.
// Main thread only.
#pragma once

#include "data/EventHandler.h"
#include "data/ObjectVector.h"
#include "data/OrvaneObject.h"
#include "data/TTCondition.h"

// Registers the handler (listener kind 1) on every value condition the condition depends on and
// appends a handle on each to watched, unless it is listed already. The watcher names the object
// in the warning of a walk given up.
void WatchConditionLeaves(const TOrvaneObject& condition, TConditionStack& stack,
                          TEventHandlerInterface* handler, TObjectVector& watched,
                          const TOrvaneObject& watcher);
// Removes the handler from every watched condition and empties the list.
void UnwatchConditionLeaves(TEventHandlerInterface* handler, TObjectVector& watched);
