// A button without a size is pressed by its keys only, also by a tap on its exact spot.
#include <string>

#include "stage1_fixture.hpp"

namespace {

int captureRequests(const vel::Runtime& rt) {
    int n = 0;
    for (const auto& line : rt.logLines()) n += line.find("screenshot not taken") != std::string::npos;
    return n;
}

TEST_F(Stage1Play, TapOnTheSpotOfAKeyOnlyButtonPressesNothing) {
    // The screenshot key sits at the world origin with size 0: the middle pixel of the screen.
    const vel::Vec3 origin = rt.worldToScreen({0.0f, 0.0f, 0.0f});
    ASSERT_EQ(rt.screenToWorld(origin).x, 0.0f);
    ASSERT_EQ(rt.screenToWorld(origin).y, 0.0f);
    releaseAt({0.0f, 0.0f});
    EXPECT_EQ(captureRequests(rt), 0);

    vel::FrameInput f12;
    f12.keys = {"F12"};
    frame(f12);
    EXPECT_EQ(captureRequests(rt), 1);
}

}  // namespace
