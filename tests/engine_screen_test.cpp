// Screen to world and back through the main camera, letterboxed on any window: centred across
// a wider one, on the bottom edge of a taller one.
#include <gtest/gtest.h>

#include "engine_support.hpp"

using vel::Vec2;
using vel::Vec3;

namespace {

class FakeWindow final : public vel::FrameRenderer {
public:
    explicit FakeWindow(Vec2 size) : size_(size) {}
    void render(vel::Scene&) override { ++frames; }
    Vec2 windowSize() const override { return size_; }
    int frames = 0;

private:
    Vec2 size_;
};

struct BoxCase {
    Vec2 window;
    float scale;
    Vec2 offset;
    friend void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.window.x << "x" << c.window.y; }
};

class EngineLetterbox : public ::testing::TestWithParam<BoxCase> {};

// Camera: centre (2, -1), 5 units up and down, 1280x720 logical pixels.
constexpr float kHalfH = 5.0f;
constexpr float kHalfW = 5.0f * 1280.0f / 720.0f;
const Vec2 kCam{2.0f, -1.0f};

struct CameraWorld : etest::World {
    CameraWorld() {
        auto& decoy = object("decoy camera");   // a camera without the tag comes first
        decoy.addCamera();
        decoy.setLocalPosition({100, 100, 0});
        auto& cam = object("Main Camera");
        cam.setTag("MainCamera");
        cam.addCamera().orthoHalfHeight = kHalfH;
        cam.setLocalPosition({kCam.x, kCam.y, -10});
        begin();
    }
};

}  // namespace

TEST_P(EngineLetterbox, LogicalFrameSitsScaledToFitCentredAcrossAndOnTheBottom) {
    const BoxCase& c = GetParam();
    const vel::Letterbox lb = vel::letterbox(c.window, {1280, 720});
    EXPECT_FLOAT_EQ(lb.scale, c.scale);
    EXPECT_FLOAT_EQ(lb.offset.x, c.offset.x);
    EXPECT_FLOAT_EQ(lb.offset.y, c.offset.y);
}

TEST_P(EngineLetterbox, ScreenToWorldMapsTheLetterboxedFrameOntoTheCameraView) {
    const BoxCase& c = GetParam();
    CameraWorld w;
    FakeWindow window(c.window);
    w.rt.setRenderer(&window);

    struct Probe {
        Vec2 screen;
        Vec2 world;
    };
    const float right = c.offset.x + 1280 * c.scale, bottom = c.offset.y + 720 * c.scale;
    const Probe probes[] = {
        {{c.offset.x + 640 * c.scale, c.offset.y + 360 * c.scale}, kCam},   // the frame's middle
        {{c.offset.x, c.offset.y}, {kCam.x - kHalfW, kCam.y + kHalfH}},
        {{right, bottom}, {kCam.x + kHalfW, kCam.y - kHalfH}},
        {{c.offset.x + 320 * c.scale, c.offset.y + 540 * c.scale}, {kCam.x - kHalfW / 2, kCam.y - kHalfH / 2}},
    };
    for (const Probe& p : probes) {
        const Vec3 got = w.rt.screenToWorld({p.screen.x, p.screen.y, 0});
        EXPECT_NEAR(got.x, p.world.x, 1e-4f) << "screen " << p.screen.x << ", " << p.screen.y;
        EXPECT_NEAR(got.y, p.world.y, 1e-4f) << "screen " << p.screen.x << ", " << p.screen.y;
        const Vec3 back = w.rt.worldToScreen(got);
        EXPECT_NEAR(back.x, p.screen.x, 1e-2f);
        EXPECT_NEAR(back.y, p.screen.y, 1e-2f);
    }
    // A point in a margin lands outside the view.
    if (c.offset.x > 0) {
        EXPECT_LT(w.rt.screenToWorld({c.offset.x / 2, c.window.y / 2, 0}).x, kCam.x - kHalfW);
    }
    if (c.offset.y > 0) {
        EXPECT_GT(w.rt.screenToWorld({c.window.x / 2, c.offset.y / 2, 0}).y, kCam.y + kHalfH);
    }
    w.rt.setRenderer(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Windows, EngineLetterbox,
                         ::testing::Values(BoxCase{{1280, 720}, 1.0f, {0, 0}},
                                           BoxCase{{1920, 1080}, 1.5f, {0, 0}},
                                           BoxCase{{1000, 1000}, 0.78125f, {0, 437.5f}},
                                           BoxCase{{2400, 1080}, 1.5f, {240, 0}},
                                           BoxCase{{640, 720}, 0.5f, {0, 360}},
                                           BoxCase{{2560, 1080}, 1.5f, {320, 0}},
                                           BoxCase{{1440, 1080}, 1.125f, {0, 270}}));

TEST(EngineScreen, DegenerateWindowGivesTheIdentity) {
    const vel::Letterbox lb = vel::letterbox({0, 0}, {1280, 720});
    EXPECT_EQ(lb.scale, 1.0f);
    EXPECT_EQ(lb.offset, (Vec2{0, 0}));
}

TEST(EngineScreen, WithoutARendererTheWindowIsTheLogicalFrame) {
    CameraWorld w;
    const Vec3 centre = w.rt.screenToWorld({640, 360, 0});
    EXPECT_NEAR(centre.x, kCam.x, 1e-5f);
    EXPECT_NEAR(centre.y, kCam.y, 1e-5f);
    const Vec3 corner = w.rt.screenToWorld({1280, 0, 0});
    EXPECT_NEAR(corner.x, kCam.x + kHalfW, 1e-4f);
    EXPECT_NEAR(corner.y, kCam.y + kHalfH, 1e-4f);
}

TEST(EngineScreen, TheCameraTaggedMainCameraIsUsedAndFollowed) {
    CameraWorld w;
    EXPECT_EQ(w.scene->mainCamera()->name(), "Main Camera");
    w.rt.findByName("Main Camera")->setPosition({-3, 4, -10});
    const Vec3 centre = w.rt.screenToWorld({640, 360, 0});
    EXPECT_NEAR(centre.x, -3.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 4.0f, 1e-5f);
}
