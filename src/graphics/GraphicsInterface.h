// The abstract renderer: the operations every renderer offers to the game, and the services the
// base class implements for all of them (texture pages and their atlas, the sprite cache).
// Exactly one renderer exists while the player runs; it is reached through g_graphics and used
// from the main thread only.
#pragma once

class TGraphicsInterface
{
public:
    TGraphicsInterface() = default;
    TGraphicsInterface(const TGraphicsInterface&) = delete;
    TGraphicsInterface& operator=(const TGraphicsInterface&) = delete;
    virtual ~TGraphicsInterface() = default;

    // The pixel layout that new pictures adopt: channel order R, G, B[, A] when rgbOrder is true,
    // and the bottom row first when bottomUp is true.
    void GetPixelLayout(bool& rgbOrder, bool& bottomUp) const
    {
        rgbOrder = m_rgbOrder;
        bottomUp = m_bottomUp;
    }

private:
    bool m_rgbOrder = true;
    bool m_bottomUp = false;
};

// The renderer of the running player; null until the start-up has created it. Not owned here:
// the start-up creates it and the shutdown deletes it.
extern TGraphicsInterface* g_graphics;
