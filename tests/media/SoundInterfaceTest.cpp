// The sound object's signal entry: 4112 reaches the fade with the force flag from the first
// integer, every other code is ignored, and every answer is 0.
#include <gtest/gtest.h>
#include <vector>

#include "media/SoundInterface.h"

namespace {

class TRecordingSound : public TSoundInterface
{
public:
    void UpdateFade(bool force) override { calls.push_back(force); }

    std::vector<bool> calls;
};

TEST(SoundInterfaceTest, FadeUpdateMessageReachesTheFade)
{
    struct TCase
    {
        int32_t code;
        int32_t first;
        std::vector<bool> calls;
    };
    const TCase cases[] = {
        {4112, 0, {false}}, {4112, 1, {true}}, {4112, -1, {true}}, {4112, 7, {true}},
        {4111, 1, {}},      {4113, 1, {}},     {4096, 0, {}},      {0, 1, {}},
    };
    for (const TCase& c : cases) {
        TRecordingSound sound;
        TSignalMessage message;
        message.code = c.code;
        message.param1 = c.first;
        int32_t reply = 55;
        sound.ReceiveSignal(message, reply);
        EXPECT_EQ(reply, 0) << c.code << " " << c.first;
        EXPECT_EQ(sound.calls, c.calls) << c.code << " " << c.first;
    }
}

} // namespace
