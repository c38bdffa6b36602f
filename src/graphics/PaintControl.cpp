#include "graphics/PaintControl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

TPaintControl* g_currentPaintControl = nullptr;

namespace {

// Clamps one scroll coordinate to a limit that starts at start, is length long, and is seen
// through a view of viewLength. Computed in double so that no sum of 32-bit values overflows.
double ClampScroll(double value, int32_t start, int32_t length, int32_t viewLength)
{
    const double first = start;
    const double last = static_cast<double>(start) + length - viewLength;
    // A value that is not a number scrolls nowhere.
    if (std::isnan(value)) {
        value = first;
    }
    if (value + viewLength > static_cast<double>(start) + length - 1) {
        value = last;
    }
    if (value < first) {
        value = first;
    }
    return value;
}

// The exact coordinate truncated toward zero, within the range of a 32-bit coordinate.
int32_t WholeScroll(double value)
{
    return static_cast<int32_t>(std::clamp(std::trunc(value), static_cast<double>(INT32_MIN),
                                           static_cast<double>(INT32_MAX)));
}

// Whether low <= value <= high, computed without overflow.
bool IsWithin(int64_t value, int64_t low, int64_t high)
{
    return value >= low && value <= high;
}

} // namespace

TPaintControl::TPaintControl() = default;

TPaintControl::~TPaintControl()
{
    if (g_currentPaintControl == this) {
        g_currentPaintControl = nullptr;
    }
}

void TPaintControl::MakeCurrent()
{
    g_currentPaintControl = this;
}

void TPaintControl::Reset(int32_t width, int32_t height)
{
    m_exactScroll = {};
    m_scroll = {};
    m_position = {};
    m_scrollArea = {0, 0, width, height};
    m_contentSize = {width, height};
    m_viewSize = {width, height};
}

void TPaintControl::SetSize(int32_t width, int32_t height)
{
    m_contentSize = {width, height};
    m_scrollArea = {0, 0, width, height};
}

void TPaintControl::SetScrollArea(const TRect& rect, int32_t width, int32_t height)
{
    m_contentSize = {width, height};
    m_scrollArea.x = IsWithin(rect.x, 0, width) ? rect.x : 0;
    m_scrollArea.width = IsWithin(int64_t{rect.x} + rect.width - 1, 0, width) ? rect.width : width;
    m_scrollArea.y = IsWithin(rect.y, 0, height) ? rect.y : 0;
    m_scrollArea.height =
        IsWithin(int64_t{rect.y} + rect.height - 1, 0, height) ? rect.height : height;
    SetScrollX(m_exactScroll.x);
    SetScrollY(m_exactScroll.y);
}

void TPaintControl::SetScrollX(double x)
{
    m_exactScroll.x = ClampScroll(x, m_scrollArea.x, m_scrollArea.width, m_viewSize.width);
    m_scroll.x = WholeScroll(m_exactScroll.x);
}

void TPaintControl::SetScrollY(double y)
{
    m_exactScroll.y = ClampScroll(y, m_scrollArea.y, m_scrollArea.height, m_viewSize.height);
    m_scroll.y = WholeScroll(m_exactScroll.y);
}

void TPaintControl::SetScrollPosition(const TPoint& position)
{
    m_scroll = position;
    m_exactScroll = {static_cast<double>(position.x), static_cast<double>(position.y)};
}

TPoint TPaintControl::ScreenToContent(const TPoint& point) const
{
    // Wrapping, as 32-bit screen arithmetic does, rather than overflowing.
    const auto add = [](int32_t a, int32_t b, int32_t c) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b) -
                                    static_cast<uint32_t>(c));
    };
    return {add(point.x, m_scroll.x, m_position.x), add(point.y, m_scroll.y, m_position.y)};
}
