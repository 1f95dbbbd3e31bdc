// What the renderer draws: the scene past the logical frame on screens of another shape, labels
// kept to their width, and a held button shown darker.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics.hpp"
#include "engine/loader.hpp"
#include "engine/renderer.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/scene_object.hpp"

namespace {

class EngineRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    void SetUp() override {
        rt.setLogSink([](const std::string&) {});
        vel::RendererOptions ro;
        ro.hidden = true;
        ro.fontPath = std::string(VELMORA_TEST_ASSETS) + "/fonts/DejaVuSans-Bold.ttf";
        renderer = std::make_unique<vel::SdlRenderer>(rt.assets(), ro);
        rt.setRenderer(renderer.get());
    }
    void TearDown() override {
        rt.setRenderer(nullptr);
        renderer.reset();
    }
    // A camera with a blue sky, 72 pixels per world unit at 1280x720, and `objects` after it.
    void load(const std::string& objects) {
        rt.setScene(vel::loadSceneText(rt,
            R"({"objects": [{"id": "cam", "name": "Main Camera", "tag": "MainCamera", "camera": {"clear": [0, 0, 1, 1]}})" +
                (objects.empty() ? "" : ", " + objects) + "]}",
            "render-fixture"));
        rt.frame(1.0f / 60.0f, {});
    }
    vel::Image draw(int w, int h) {
        vel::Image img;
        std::string why;
        EXPECT_TRUE(renderer->renderToImage(*rt.scene(), w, h, img, why)) << why;
        return img;
    }
    static std::uint32_t at(const vel::Image& img, int x, int y) {
        return img.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)] &
               0xFFFFFFu;
    }
    // Columns of the image in which some pixel differs from the sky.
    static int inkColumns(const vel::Image& img) {
        int n = 0;
        for (int x = 0; x < img.width; ++x)
            for (int y = 0; y < img.height; ++y)
                if (at(img, x, y) != 0x0000FFu) {
                    ++n;
                    break;
                }
        return n;
    }

    vel::Runtime rt{VELMORA_TEST_ASSETS};
    std::unique_ptr<vel::SdlRenderer> renderer;
};

constexpr std::uint32_t kSky = 0x0000FFu;

}  // namespace

TEST_F(EngineRender, ScreensOfAnotherShapeShowTheSceneInTheirMarginsNotBars) {
    // A green field below the 16:9 frame and wider than it; a red cloud high above it; the
    // sky (the clear colour) around them.
    load(R"({"id": "field", "name": "Field", "position": [0, -10, 0],
             "sprite": {"image": "art/ui/panel.svg", "size": [60, 10], "tint": [0, 1, 0, 1]}},
            {"id": "cloud", "name": "Cloud", "position": [0, 8, 0],
             "sprite": {"image": "art/ui/panel.svg", "size": [4, 2], "tint": [1, 0, 0, 1]}})");
    struct Case {
        int w, h, x, y;
        bool seen;   // the field or the cloud, else sky
        const char* where;
    };
    const Case cases[] = {
        {1280, 720, 640, 710, false, "16:9: the field starts just below the frame"},
        {2400, 1080, 20, 540, false, "wide: sky at the left, past the frame"},
        {2400, 1080, 2380, 540, false, "wide: sky at the right"},
        {1000, 1000, 500, 995, false, "tall: the frame stands on the bottom edge, the field below it unseen"},
        {1000, 1000, 500, 269, true, "tall: the cloud three units above the frame"},
        {1000, 1000, 500, 10, false, "tall: the sky above the frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const vel::Image img = draw(c.w, c.h);
        ASSERT_EQ(img.width, c.w);
        const std::uint32_t p = at(img, c.x, c.y);
        if (c.seen) {
            EXPECT_NE(p, kSky) << std::hex << p;   // the scene, not a bar
            EXPECT_NE(p & 0xFFFFFFu, 0u) << std::hex << p;
        } else {
            EXPECT_EQ(p, kSky) << std::hex << p;
        }
    }
}

TEST_F(EngineRender, ALabelLongerThanItsWidthIsDrawnSmallerToFit) {
    const std::string text = R"("text": "Watch a video, please", "height": 1.0, "colour": [1, 1, 1, 1])";
    load(R"({"id": "free", "name": "Free", "label": {)" + text + "}}");
    const int free = inkColumns(draw(1280, 720));
    load(R"({"id": "kept", "name": "Kept", "scale": [2, 2, 1], "label": {)" + text + R"(, "maxWidth": 2}})");
    const int kept = inkColumns(draw(1280, 720));
    EXPECT_GT(free, 4 * 72);         // unlimited, the text is wide
    EXPECT_LE(kept, 2 * 2 * 72 + 2);  // two units at scale 2, at 72 pixels per unit
    EXPECT_GT(kept, 2 * 2 * 72 * 6 / 10);   // and it uses the room it has (less the gaps between words)
}

TEST_F(EngineRender, AButtonShowsDarkerWhileItIsHeld) {
    load(R"({"id": "btn", "name": "Button", "sprite": {"image": "art/ui/panel.svg", "size": [3, 3], "tint": [1, 1, 1, 1]},
             "button": {"onPress": []}},
            {"id": "other", "name": "Other", "position": [5, 0, 0], "sprite": {"image": "art/ui/panel.svg", "size": [3, 3]}})");
    const vel::Vec3 s = rt.worldToScreen({0, 0, 0});
    auto brightness = [](std::uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); };
    const auto before = brightness(at(draw(1280, 720), 640, 360));
    const auto otherBefore = at(draw(1280, 720), 640 + 5 * 72, 360);

    vel::FrameInput down;
    down.pressed = true;
    down.pointer = {s.x, s.y};
    rt.frame(1.0f / 60.0f, down);
    const vel::Image held = draw(1280, 720);
    EXPECT_LT(brightness(at(held, 640, 360)), before * 0.8);
    EXPECT_EQ(at(held, 640 + 5 * 72, 360), otherBefore);   // only the held one

    vel::FrameInput up;
    up.released = true;
    up.pointer = {s.x, s.y};
    rt.frame(1.0f / 60.0f, up);
    EXPECT_EQ(brightness(at(draw(1280, 720), 640, 360)), before);
}

// Prepared pictures of hidden objects wait to be uploaded; shown later, or uploaded in the time a
// frame leaves, they draw exactly as if they had been uploaded at once.
TEST_F(EngineRender, WhatAFrameDidNotDrawIsUploadedLaterAndDrawsTheSame) {
    const std::string objects =
        R"({"id": "seen", "name": "Seen", "position": [-4, 0, 0], "sprite": {"image": "art/ui/panel.svg", "size": [3, 3]}},
           {"id": "later", "name": "Later", "active": false, "position": [4, 0, 0],
            "sprite": {"image": "art/targets/tree_round.svg", "size": [3, 3]}})";
    load(objects);
    auto show = [&] {
        rt.scene()->findById("later")->setActive(true);
        return draw(320, 180);
    };
    // Uploaded at once: every picture drawn the first time it is asked for.
    const vel::Image direct = show();

    for (const bool pendingFirst : {false, true}) {
        SCOPED_TRACE(pendingFirst ? "uploaded in the spare time" : "uploaded when first drawn");
        renderer = std::make_unique<vel::SdlRenderer>(rt.assets(), [] {
            vel::RendererOptions ro;
            ro.hidden = true;
            return ro;
        }());
        rt.setRenderer(renderer.get());
        load(objects);
        renderer->prepare(*rt.scene());
        EXPECT_EQ(renderer->pendingUploads(), 1u) << "the hidden tree was kept back";
        if (pendingFirst) {
            EXPECT_FALSE(renderer->uploadPending(0.0));
        }
        const vel::Image later = show();
        ASSERT_EQ(later.argb.size(), direct.argb.size());
        EXPECT_EQ(later.argb, direct.argb);
        EXPECT_EQ(renderer->pendingUploads(), 0u);
    }
}

// Small pictures packed into one atlas page draw as they do from textures of their own (to a
// unit of rounding), flipped, turned and tinted alike, with nothing of a neighbour at their edges.
TEST_F(EngineRender, PicturesPackedTogetherDrawAsTheyDoAlone) {
    const std::string objects =
        R"({"id": "a", "name": "A", "position": [-5, 1, 0], "sprite": {"image": "art/targets/flower_daisy.svg", "size": [2, 2], "tint": [1, 0.3, 0.3, 1]}},
           {"id": "b", "name": "B", "position": [-1, 1, 0], "rotation": [0, 180, 25], "sprite": {"image": "art/targets/flower_tulip.svg", "size": [3, 3]}},
           {"id": "c", "name": "C", "position": [3, -1, 0], "sprite": {"image": "art/props/paint_bucket.svg", "size": [4, 4], "tint": [0.5, 1, 0.5, 0.7]}},
           {"id": "d", "name": "D", "position": [6, 2, 0], "scale": [0.2, 0.2, 1], "sprite": {"image": "art/props/brush.svg", "size": [5, 5]}})";
    load(objects);
    const vel::Image alone = draw(640, 360);

    renderer = std::make_unique<vel::SdlRenderer>(rt.assets(), [] {
        vel::RendererOptions ro;
        ro.hidden = true;
        return ro;
    }());
    rt.setRenderer(renderer.get());
    rt.setScene(vel::loadSceneText(rt,
        R"({"objects": [{"id": "cam", "name": "Main Camera", "tag": "MainCamera", "camera": {"clear": [0, 0, 1, 1]}}, )" +
            objects + "]}",
        "render-fixture"));
    renderer->prepare(*rt.scene());
    EXPECT_EQ(renderer->pendingUploads(), 1u) << "the four pictures wait on one page";
    const vel::Image packed = draw(640, 360);
    ASSERT_EQ(packed.argb.size(), alone.argb.size());
    int worst = 0;
    for (std::size_t i = 0; i < packed.argb.size(); ++i)
        for (int shift : {0, 8, 16}) {
            const int d = std::abs(static_cast<int>((packed.argb[i] >> shift) & 0xFF) - static_cast<int>((alone.argb[i] >> shift) & 0xFF));
            worst = std::max(worst, d);
        }
    EXPECT_LE(worst, 1);
    EXPECT_EQ(inkColumns(packed), inkColumns(alone));
}

// A preload decodes a scene file's pictures before the renderer exists; the renderer takes them
// and draws the scene exactly as it does from pictures it decoded itself. One made for another
// screen size is left alone.
TEST_F(EngineRender, PicturesPreloadedFromTheSceneFileDrawTheSame) {
    auto drawMenu = [&](vel::ImagePreload* preload) {
        vel::RendererOptions ro;
        ro.hidden = true;
        renderer = std::make_unique<vel::SdlRenderer>(rt.assets(), ro);
        rt.setRenderer(renderer.get());
        std::size_t adopted = 0;
        if (preload) {
            renderer->adopt(*preload);
            adopted = renderer->pendingUploads();
        }
        rt.setScene(vel::loadSceneFile(rt, "scenes/main_menu.json"));
        renderer->prepare(*rt.scene());
        return std::make_pair(draw(640, 360), adopted);
    };
    const auto [own, none] = drawMenu(nullptr);
    EXPECT_EQ(none, 0u);

    vel::RendererOptions ro;
    ro.hidden = true;
    vel::ImagePreload preload(VELMORA_TEST_ASSETS, "", "scenes/main_menu.json", ro);
    const auto [preloaded, adopted] = drawMenu(&preload);
    EXPECT_GT(adopted, 0u) << "the menu's pictures came decoded";
    EXPECT_EQ(preloaded.argb, own.argb);

    ro.height = 1440;   // another screen: its sizes are not this renderer's
    vel::ImagePreload other(VELMORA_TEST_ASSETS, "", "scenes/main_menu.json", ro);
    EXPECT_EQ(drawMenu(&other).second, 0u);

    vel::ImagePreload missing(VELMORA_TEST_ASSETS, "", "scenes/no_such_scene.json", ro);   // nothing to do
}
