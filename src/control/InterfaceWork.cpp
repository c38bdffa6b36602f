#include "control/InterfaceWork.h"

#include <wx/log.h>

namespace {

// The most rebuilds that may run one after another, each kept while the one before ran, before
// the rest are dropped. A handler that gives the current character other items each time an item
// is shown would otherwise keep the interfaces rebuilding for ever. A change of the current
// character with a handful of interfaces takes a few; this leaves room for many.
constexpr int32_t kLongestRebuildChain = 256;

} // namespace

TInterfaceWork::TInterfaceWork() : TDeferredWork(kLongestRebuildChain) {}

void TInterfaceWork::WarnDropped(size_t dropped, int32_t longestChain) const
{
    wxLogWarning("%zu rebuilds of the interfaces are dropped: the scripts asked for %d rebuilds in "
                 "a row, each while the one before ran.",
                 dropped, longestChain);
}
