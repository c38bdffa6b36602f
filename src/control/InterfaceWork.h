// TInterfaceWork keeps the interfaces still while they are walked. A walk over the shown
// interfaces, or over an interface's buttons and items, runs script handlers at its steps (an
// item shown, hidden or deleted starts or stops its animation), and a handler may give the current
// character other items or make another character current. The rebuild of an interface's items
// or of the shown interfaces that this asks for is not run inside the walk, where it would delete
// items or refill a list that the walk still goes over: it is kept (TDeferredWork), the last one
// asked for each target winning, and run once the outermost walk has ended. The game control owns
// the one of the running game. Main thread only.
#pragma once

#include "control/DeferredWork.h"

class TInterfaceWork final : public TDeferredWork
{
public:
    TInterfaceWork();

protected:
    void WarnDropped(size_t dropped, int32_t longestChain) const override;
};
