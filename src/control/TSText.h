// TSText is a running text of the game layer: a handle on its ActiveTexts record (table 24) that
// also holds a view of the Texts record it shows. The running text owns neither record; the
// reference GetText returns stays valid while the running text lives. Main thread only.
#pragma once

#include "data/OrvaneObject.h"
#include "data/TTText.h"

class TSText : public TOrvaneObject
{
public:
    // A running text on the ActiveTexts record that shows the Texts record.
    TSText(const TOrvaneObject& activeRecord, const TOrvaneObject& textRecord);

    // The view of the text this running text shows.
    const TTText& GetText() const { return m_text; }

private:
    TTText m_text;
};
