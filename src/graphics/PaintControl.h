// The base of everything that paints itself into the frame (scene, interfaces, cursor, loading
// screen): a shown flag, a scroll position clamped to a scroll-limit rectangle, a screen position,
// the size of what it paints and the size of its view. Exactly one paint control is current at a
// time (g_currentPaintControl); pictures place themselves relative to it when they draw. The
// controls belong to the game code that makes them; main thread only.
#pragma once

#include <cstdint>

#include "data/ValueTypes.h"

// A width and a height in pixels.
struct TSize
{
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const TSize&) const = default;
};

// A point with fractional coordinates (the exact scroll position).
struct TExactPoint
{
    double x = 0.0;
    double y = 0.0;

    bool operator==(const TExactPoint&) const = default;
};

class TPaintControl
{
public:
    // Shown, not edge scrolling, every number zero.
    TPaintControl();
    // Clears g_currentPaintControl when it is this control.
    virtual ~TPaintControl();
    TPaintControl(const TPaintControl&) = delete;
    TPaintControl& operator=(const TPaintControl&) = delete;

    // Paints the control into the frame; the base paints nothing.
    virtual void Paint() {}

    // Makes this the control that pictures place themselves against.
    void MakeCurrent();
    // Scroll (exact and whole) and position 0, 0; content size, view size and scroll-limit
    // rectangle (0, 0, width, height).
    void Reset(int32_t width, int32_t height);
    // Content size and scroll-limit rectangle (0, 0, width, height); view and scroll unchanged.
    void SetSize(int32_t width, int32_t height);
    // Content size (width, height) and the scroll-limit rectangle from rect, an axis whose start
    // or end lies outside the content falling back to the whole content; then the scroll
    // position is clamped again.
    void SetScrollArea(const TRect& rect, int32_t width, int32_t height);
    const TRect& GetScrollArea() const { return m_scrollArea; }
    // The content height.
    int32_t GetHeight() const { return m_contentSize.height; }
    const TSize& GetContentSize() const { return m_contentSize; }

    void SetViewSize(const TSize& size) { m_viewSize = size; }
    const TSize& GetViewSize() const { return m_viewSize; }
    void SetPosition(const TPoint& position) { m_position = position; }
    const TPoint& GetPosition() const { return m_position; }

    // The scroll coordinate clamped so that the view stays inside the scroll-limit rectangle (a
    // value less than one pixel short of the far limit snaps to it; a view wider than the limit
    // sits at its start). The whole coordinate is the exact one truncated toward zero.
    void SetScrollX(double x);
    void SetScrollY(double y);
    // Both scroll coordinates, exact and whole, without clamping (the screen shake).
    void SetScrollPosition(const TPoint& position);
    const TPoint& GetScrollPosition() const { return m_scroll; }
    const TExactPoint& GetExactScrollPosition() const { return m_exactScroll; }

    void SetVisible(bool visible) { m_visible = visible; }
    bool IsVisible() const { return m_visible; }
    void SetEdgeScrolling(bool edgeScrolling) { m_edgeScrolling = edgeScrolling; }
    bool IsEdgeScrolling() const { return m_edgeScrolling; }

    // A screen point in the control's content coordinates: point + scroll - position.
    TPoint ScreenToContent(const TPoint& point) const;

private:
    bool m_visible = true;
    bool m_edgeScrolling = false;
    TExactPoint m_exactScroll;
    TPoint m_scroll;
    TPoint m_position;
    TSize m_contentSize;
    TRect m_scrollArea;
    TSize m_viewSize;
};

// The control pictures draw against; null at start and when the current control is destroyed.
// Not owned here.
extern TPaintControl* g_currentPaintControl;
