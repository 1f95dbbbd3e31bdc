// Stage flow and menus: navigation handlers, the pause menu and what pausing freezes.
#include <gtest/gtest.h>

#include <string>

#include "game_rig.hpp"
#include "shell/menus.hpp"

using namespace game_test;

namespace {

// Main menu, then two stages, from tests/fixtures/game_menus.
struct Shell {
    vel::Runtime rt{VELMORA_TEST_FIXTURES "/game_menus"};

    explicit Shell(int scene) {
        rt.setLogSink([](const std::string&) {});
        rt.setSceneList({"scenes/main.json", "scenes/stage_a.json", "scenes/stage_b.json"});
        rt.loadSceneNow(scene);
        frame();
    }
    void frame(const vel::FrameInput& in = {}) { rt.frame(kDt, in); }
    vel::SceneObject& obj(const char* id) const { return *rt.findById(id); }
    std::string marker() const { return obj("marker").name(); }
    vel::ScriptComponent& component(const char* cls) const {
        for (const auto& c : obj("shell").components())
            if (c->classInfo()->name == cls) return *c;
        throw std::runtime_error(std::string("no ") + cls);
    }
    // Calls a handler by the name a scene binds it with.
    void call(const char* cls, const char* handler) {
        vel::ScriptComponent& c = component(cls);
        const vel::HandlerInfo* h = c.classInfo()->findHandler(handler);
        ASSERT_NE(h, nullptr) << cls << "." << handler;
        h->invoke(c);
    }
    void press(const char* id) {
        const vel::Vec3 p = obj(id).position();
        const vel::Vec3 s = rt.worldToScreen(p);
        vel::FrameInput in;
        in.pressed = true;
        in.pointer = {s.x, s.y};
        frame(in);
        in.pressed = false;
        in.released = true;
        frame(in);
    }
};

}  // namespace

TEST(GameMenus, NavigationHandlersLoadAtTheEndOfTheFrameAndLetTheGameRun) {
    struct Case {
        int from;
        const char* cls;
        const char* handler;
        int to;
        const char* marker;
        std::size_t logLines;
    };
    const Case cases[] = {
        {0, "MainManu", "PlayGame", 1, "StageA", 0},
        {1, "MainManu", "Restart", 1, "StageA", 0},
        {2, "MainManu", "Restart", 2, "StageB", 0},
        {1, "MainManu", "NextStage", 2, "StageB", 0},
        {2, "MainManu", "NextStage", 0, "Main", 1},   // past the last stage: main menu
        {2, "MainManu", "BackStage", 1, "StageA", 0},
        {1, "MainManu", "BackStage", 0, "Main", 0},
        {0, "MainManu", "BackStage", 0, "Main", 1},   // nothing before the main menu
        {2, "Menu", "BacKToMainMenu", 0, "Main", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.handler) + " from scene " + std::to_string(c.from));
        Shell sh(c.from);
        const vel::Scene* before = sh.rt.scene();
        sh.obj("marker").setActive(false);   // progress of the old scene
        sh.rt.setTimeScale(0.0f);             // pressed with the pause menu open
        const std::size_t lines = sh.rt.logLines().size();
        sh.call(c.cls, c.handler);
        EXPECT_EQ(sh.rt.timeScale(), 1.0f);
        EXPECT_EQ(sh.rt.scene(), before) << "the load waits for the end of the frame";
        EXPECT_EQ(sh.rt.logLines().size() - lines, c.logLines);
        sh.frame();
        EXPECT_EQ(sh.rt.activeSceneIndex(), c.to);
        EXPECT_EQ(sh.marker(), c.marker);
        const bool reloaded = sh.rt.scene() != before;
        EXPECT_EQ(reloaded, !(c.from == 0 && c.to == 0)) << "BackStage on the main menu stays put";
        if (reloaded) {
            EXPECT_TRUE(sh.obj("marker").activeSelf()) << "the new scene starts as authored";
        }
        sh.frame();
        EXPECT_EQ(sh.rt.timeScale(), 1.0f);
    }
}

TEST(GameMenus, QuitGameLogsAndQuits) {
    Shell sh(0);
    sh.press("quit");
    EXPECT_TRUE(sh.rt.quitRequested());
    ASSERT_FALSE(sh.rt.logLines().empty());
    EXPECT_EQ(sh.rt.logLines().back(), "Quit!");
}

TEST(GameMenus, PlayButtonOpensTheFirstStage) {
    Shell sh(0);
    sh.press("play");
    EXPECT_EQ(sh.rt.activeSceneIndex(), 1);
    EXPECT_EQ(sh.marker(), "StageA");
}

TEST(GameMenus, EveryStageStartsWithThePauseMenuClosedAndRunning) {
    Shell sh(0);
    sh.rt.setTimeScale(0.0f);   // kept across loads...
    sh.call("MainManu", "PlayGame");
    sh.rt.setTimeScale(0.0f);
    sh.frame();
    EXPECT_EQ(sh.rt.timeScale(), 0.0f);
    sh.frame();                 // ...until the menu's start puts it back
    EXPECT_EQ(sh.rt.timeScale(), 1.0f);
    for (const char* id : {"resume", "restart", "next", "home"}) EXPECT_FALSE(sh.obj(id).activeSelf()) << id;
}

TEST(GameMenus, OneButtonOpensAndClosesThePauseMenu) {
    Shell sh(1);
    sh.frame();
    const char* buttons[] = {"resume", "restart", "next", "home"};
    for (const char* opener : {"OpenMenu", "OpenMenu2"}) {
        SCOPED_TRACE(opener);
        sh.call("Menu", opener);
        for (const char* id : buttons) EXPECT_TRUE(sh.obj(id).activeSelf()) << id;
        EXPECT_EQ(sh.rt.timeScale(), 0.0f);
        EXPECT_TRUE(static_cast<Menu&>(sh.component("Menu")).isOpen());
        sh.call("Menu", opener);
        for (const char* id : buttons) EXPECT_FALSE(sh.obj(id).activeSelf()) << id;
        EXPECT_EQ(sh.rt.timeScale(), 1.0f);
    }
    for (const char* closer : {"CloseMenu", "CloseMenu2"}) {
        SCOPED_TRACE(closer);
        sh.call("Menu", "OpenMenu");
        sh.call("Menu", closer);
        for (const char* id : buttons) EXPECT_FALSE(sh.obj(id).activeSelf()) << id;
        EXPECT_EQ(sh.rt.timeScale(), 1.0f);
        sh.call("Menu", closer);   // closing a closed menu changes nothing
        EXPECT_EQ(sh.rt.timeScale(), 1.0f);
    }

    // Only entry 0's own flag says whether the menu is open.
    sh.obj("next").setActive(true);
    sh.call("Menu", "OpenMenu");
    EXPECT_EQ(sh.rt.timeScale(), 0.0f);
    for (const char* id : buttons) EXPECT_TRUE(sh.obj(id).activeSelf()) << id;
    for (const char* id : {"restart", "next", "home"}) sh.obj(id).setActive(false);
    sh.call("Menu", "OpenMenu");
    EXPECT_EQ(sh.rt.timeScale(), 1.0f) << "entry 0 alone counts as open: the press closes";
    for (const char* id : buttons) EXPECT_FALSE(sh.obj(id).activeSelf()) << id;
}

TEST(GameMenus, PauseButtonsWorkThroughPresses) {
    Shell sh(1);
    sh.frame();
    sh.press("pause");
    EXPECT_EQ(sh.rt.timeScale(), 0.0f);
    sh.press("resume");
    EXPECT_EQ(sh.rt.timeScale(), 1.0f);
    EXPECT_FALSE(sh.obj("resume").activeSelf());

    sh.press("pause");
    sh.press("next");
    EXPECT_EQ(sh.marker(), "StageB");
    EXPECT_EQ(sh.rt.timeScale(), 1.0f);

    sh.press("hint");
    EXPECT_TRUE(sh.obj("hint").activeSelf()) << "a scene just loaded takes no press";
    for (int i = 0; i < 18; ++i) sh.frame();
    sh.press("hint");
    EXPECT_FALSE(sh.obj("hint").activeSelf()) << "Colose hides its object";
}

// The pause menu over a stage in play: the walk, the paint sequence's waits and the scaled
// clock stand still, while the frame calls run and the buttons answer.
TEST(GameMenus, PauseFreezesWalkingAndWaitsButNotButtons) {
    Stage1 s;
    vel::SceneObject& shell = s.object("shell", "Shell");
    vel::SceneObject* entries[4];
    const char* names[] = {"resume", "restart", "next", "home"};
    for (int i = 0; i < 4; ++i) entries[i] = &s.object(names[i], names[i], {0.0f, 2.0f - 1.5f * i});
    auto& menu = s.scene->addComponent<Menu>(shell);
    menu.Buttons = vel::ObjectList({entries[0], entries[1], entries[2], entries[3]});
    entries[0]->addButton().onPress.push_back(s.bind(menu, "CloseMenu"));
    vel::SceneObject& pause = s.button("pause", {-8.0f, 4.0f}, menu, "OpenMenu");
    s.start();
    s.frame();

    // Paint a tree and pause in the middle of the pose.
    Stage1::placeAt(*s.trees[2], {0.0f, 0.0f});
    s.frame();
    s.frames(100);
    s.press(pause);   // 102 frames after the contact
    ASSERT_EQ(s.rt.timeScale(), 0.0f);
    const double clock = s.rt.time();
    s.frames(600);
    EXPECT_EQ(s.rt.time(), clock);
    EXPECT_TRUE(s.posing());
    EXPECT_EQ(s.trees[2]->sprite()->tint, kWhite);
    EXPECT_FALSE(s.walker->enabled());

    s.press(*entries[0]);   // resume
    ASSERT_EQ(s.rt.timeScale(), 1.0f);
    // The pose began 30 frames after the contact and ran until the release frame of the
    // pause press (frame 102; the new scale applies from the next frame): 72 of its 168
    // frames had passed, the rest come after the resume.
    const int left = s.runUntil([&] { return s.trees[2]->sprite()->tint == kRed; }, 300);
    EXPECT_EQ(left, 168 - (102 - 30));
    ASSERT_NE(s.runUntil([&] { return s.walker->enabled(); }, 200), -1);

    // Walking freezes too, while taps still count.
    s.frames(2);
    s.press(pause);
    s.tap({3.0f, 0.0f});
    s.frames(60);
    EXPECT_EQ(s.heroAt(), (vel::Vec2{0.0f, 0.0f}));
    EXPECT_EQ(s.walker->walkTarget(), (vel::Vec2{3.0f, 0.0f}));
    s.press(*entries[0]);
    EXPECT_EQ(s.walker->walkTarget(), (vel::Vec2{0.0f, 2.0f})) << "the release over the menu button counts too";
    ASSERT_NE(s.runUntil([&] { return s.heroAt() == vel::Vec2{0.0f, 2.0f}; }, 200), -1);
}
