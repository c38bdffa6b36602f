#include "control/TSText.h"

TSText::TSText(const TOrvaneObject& activeRecord, const TOrvaneObject& textRecord)
    : TOrvaneObject(activeRecord), m_text(textRecord)
{}
