// Stage 2 as shipped: the real scene file against the stage's tables, then played headless
// through taps and button presses.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "character/sleep.hpp"
#include "stage2_fixture.hpp"

namespace {

constexpr std::size_t kSwitched = 49;   // the walker's colliders
constexpr std::size_t kTargets = 47;

bool differ(const vel::Rgba& a, const vel::Rgba& b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da >= 9.99999944e-11f;
}

class Stage2 : public Stage2Play {
protected:
    std::set<std::string_view> tableNames() {
        std::set<std::string_view> names;
        for (const auto& row : paint().stage().rows) names.insert(row.target.text());
        for (const auto& row : rivalPaint().stage().rows) names.insert(row.standPoint.text());
        return names;
    }
};

}  // namespace

TEST_F(Stage2, EveryRowFindsItsTargetAtItsIndexAndTheWalkerSwitchesThemAll) {
    PlayerPainter& p = paint();
    const vel::ObjectList& colls = walker().paintTargets;
    ASSERT_GE(colls.size(), kSwitched);
    const auto switched = [&](const vel::SceneObject* o) {
        return std::find(colls.begin(), colls.begin() + kSwitched, o) != colls.begin() + kSwitched;
    };
    std::set<const vel::SceneObject*> contacts;
    for (const auto& row : paint().stage().rows) {
        SCOPED_TRACE(row.target.text());
        const vel::SceneObject* contact = expectRowFindsItsTarget(row);
        ASSERT_NE(contact, nullptr);
        EXPECT_TRUE(switched(contact));
        EXPECT_TRUE(contacts.insert(contact).second) << "two rows share a target";
    }
    EXPECT_EQ(contacts.size(), kTargets);
    // The other two switched colliders start nothing and change no draw order or sleep.
    const auto names = tableNames();
    for (std::size_t k = 0; k < kSwitched; ++k) {
        if (contacts.count(colls[k])) continue;
        EXPECT_EQ(names.count(colls[k]->name()), 0u) << colls[k]->name();
        EXPECT_NE(colls[k]->name(), "aaa");
        EXPECT_NE(colls[k]->name(), "tired");
    }
    // `trees` has a tenth entry, which no row reads and nobody can paint.
    ASSERT_EQ(p.trees.size(), 10u);
    EXPECT_EQ(names.count(p.trees[9]->name()), 0u);
    EXPECT_FALSE(switched(p.trees[9]));
}

TEST_F(Stage2, TheBrushStartsInAColourNoLampHasAndWhiteRecordsIt) {
    const vel::Rgba start = byId("playerBrush").sprite()->tint;
    EXPECT_EQ(byId("playerWhite").sprite()->tint, start);
    EXPECT_FALSE(byId("playerWhite").sprite()->visible);
    for (int k = 1; k <= 6; ++k) {
        const std::string id = "lamp" + std::to_string(k);
        EXPECT_TRUE(differ(byId(id.c_str()).sprite()->tint, start)) << id;
    }
    // ...and not the unpainted targets' colour either, so the rule is what holds them back.
    EXPECT_TRUE(differ(byId("tree0").sprite()->tint, start));
}

TEST_F(Stage2, TheRivalsRouteMatchesItsTableStopByStop) {
    for (const char* id : {"rival", "rival2"}) {
        SCOPED_TRACE(id);
        vel::SceneObject& r = byId(id);
        EXPECT_EQ(r.tag(), "Enemy");
        const RivalWalker& w = *r.getComponent<RivalWalker>();
        const RivalPainter& mp = *r.getComponent<RivalPainter>();
        const RivalTable& s = w.stage();
        ASSERT_TRUE(routeListsAre(w, mp, 50, 47, 10));
        std::set<std::string_view> walked;
        for (std::size_t k = 0; k < s.positions; ++k) {
            const vel::SceneObject* stand = w.standPoints[k];
            SCOPED_TRACE("route position " + std::to_string(k) + " " + stand->name());
            if (k == 11 || k == 12) {
                // Never walked to: its done flag is position 10's copy.
                EXPECT_EQ(mp.rowFor(stand->name()), nullptr);
                continue;
            }
            // The stop's done flag is what its reveal sequence shows.
            const RevealRow* stop = expectRouteStop(w, mp, k);
            ASSERT_NE(stop, nullptr);
            EXPECT_TRUE(walked.insert(stop->standPoint.text()).second);
        }
        EXPECT_EQ(walked.size(), 47u);   // every stand point the table starts on is on the route
    }
}

TEST_F(Stage2, BeforeAnyLampATapOnATargetPaintsNothingButAnEaselStillUncovers) {
    settle();
    const vel::Rgba white = byId("tree0").sprite()->tint;
    releaseAt(colliderCentre(byId("tree0")));
    settle();
    EXPECT_TRUE(walker().enabled());
    EXPECT_EQ(byId("tree0").sprite()->tint, white);
    EXPECT_EQ(paint().progress()[0], 0);
    EXPECT_TRUE(byId("playerBucket").activeSelf() == false);

    releaseAt(colliderCentre(byId("easel0")));
    settle();
    EXPECT_FALSE(byId("cover0").activeSelf());
    EXPECT_TRUE(byId("hidden0").activeInHierarchy());
    EXPECT_EQ(paint().progress()[21], 1);

    // A lamp changes the brush; now the same tree takes it.
    click("lamp5");
    releaseAt(colliderCentre(byId("tree0")));
    settle();
    EXPECT_EQ(byId("tree0").sprite()->tint, byId("lamp5").sprite()->tint);
    EXPECT_EQ(paint().progress()[0], 1);
}

TEST_F(Stage2, ACoursePlannedFromTheSceneFinishesTheStage) {
    settle();
    click("lamp3");
    const vel::Rgba yellow = byId("lamp3").sprite()->tint;
    // Nearest target first, from where the character stands.
    const Painted n = paintTheTable(yellow, [](const PaintRow&) {});
    EXPECT_EQ(n.tints, 37);
    EXPECT_EQ(n.easels, 10);
    EXPECT_EQ(paint().progress()[9], 0);   // slot 9 belongs to no row
    expectEndButtonWith("aT = 47");
    // Its end button leads on to stage 3.
    click("endButton");
    EXPECT_EQ(rt.activeSceneIndex(), 4);
}

TEST_F(Stage2, LeftAloneTheRivalWalksItsWholeRouteToTheFinalPoint) {
    RivalWalker& w = rivalWalker();
    const vel::Vec3 fin = w.standPoints[49]->position();
    const vel::SceneObject* spare11 = w.standPoints[11];
    const vel::SceneObject* spare12 = w.standPoints[12];
    bool chickens = false;
    int f = 0;
    for (; f < 60 * 60 * 20; ++f) {
        frame();
        const vel::Vec3 p = byId("rival").position();
        ASSERT_FALSE(p == spare11->position() || p == spare12->position()) << "frame " << f;
        EXPECT_NE(w.standPoint(), spare11);
        EXPECT_NE(w.standPoint(), spare12);
        chickens = chickens || byId("chicken0").activeSelf();
        if (w.standPoint() == w.standPoints[49] && p == fin) break;
    }
    ASSERT_EQ(byId("rival").position(), fin) << "after " << f << " frames";
    expectEveryStopDone(w);
    EXPECT_TRUE(chickens);
    EXPECT_FALSE(rivalPaint().enabled());   // the finished route stops its painting
    EXPECT_FALSE(byId("rivalBrush").activeSelf());
    // The player was never asked to paint anything; the stage is not done.
    EXPECT_FALSE(byId("endButton").activeSelf());
}

TEST_F(Stage2, TheArmedHayBedCatchesTheRivalOnItsWayInAndThePlayerToo) {
    click("sleepOn");   // armed before the rival gets there
    RivalWalker& w = rivalWalker();
    int f = 0;
    for (; f < 60 * 60 && w.walkSpeed != 0.0f; ++f) frame();
    ASSERT_EQ(w.walkSpeed, 0.0f) << "the rival never reached the bed";
    EXPECT_FALSE(w.enabled());
    EXPECT_FALSE(rivalPaint().enabled());
    for (int k = 0; k < 6; ++k) EXPECT_FALSE(byId(("rivalPot" + std::to_string(k)).c_str()).activeSelf());
    const vel::Vec3 caught = byId("rival").position();
    frames(600);
    EXPECT_EQ(byId("rival").position(), caught);   // asleep until the lamp is off
    expectDrawnOnTheBed("rival");

    // The player walks onto the bed too, and sleeps there; lying on it, apart from the rival,
    // whichever way taps while asleep turn the character.
    expectPlayerSleepsOnTheBed();
    const layout::Box me = layout::spriteBox(byId("player")), them = layout::spriteBox(byId("rival"));
    EXPECT_LT(0.5f * (me.x0 + me.x1), 0.5f * (them.x0 + them.x1));
    for (const float dx : {3.0f, -3.0f}) {
        const vel::Vec3 at = byId("player").position();
        releaseAt({at.x + dx, at.y});
        frames(2);
        EXPECT_EQ(byId("player").placement2D().mirrored, dx > 0) << dx;
        expectDrawnOnTheBed("player");
    }

    click("sleepOff");
    frame();
    EXPECT_EQ(w.walkSpeed, 1.4f);
    EXPECT_TRUE(w.enabled());
    EXPECT_EQ(walker().walkSpeed, 1.2f);
    for (int k = 0; k < 6; ++k) EXPECT_TRUE(byId(("rivalPot" + std::to_string(k)).c_str()).activeSelf());
    frames(60);
    EXPECT_NE(byId("rival").position(), caught);
}

TEST_F(Stage2, ChoosingTomBringsOutLilyAsTheRivalDrivingHerOwnAnimation) {
    frames(60);
    rt.findById("choice")->getComponent<StartGame>()->Chose2();
    frames(3);
    EXPECT_FALSE(byId("rival").activeInHierarchy());
    ASSERT_TRUE(byId("rival2").activeInHierarchy());
    // She walks in: the walking booleans go to her own controller, which her sequences use too.
    EXPECT_TRUE(byId("rival2").animator()->get(vel::AnimParam("an3t2")));
    const RivalWalker& w = *byId("rival2").getComponent<RivalWalker>();
    for (int i = 0; i < 60 * 60 && !byId("rdone0").activeSelf(); ++i) {
        frame();
        if (byId("rival2Bucket").activeSelf()) {
            EXPECT_TRUE(byId("rival2").animator()->get(vel::AnimParam("an2")));   // the paint pose
        }
    }
    EXPECT_TRUE(byId("rdone0").activeSelf());
    EXPECT_EQ(w.standPoint(), w.standPoints[0]);
}

TEST(Stage2Choice, TheTapThatPicksACharacterSendsItWhereNothingIsPainted) {
    for (const char* card : {"chooseGirl", "chooseBoy"}) {
        SCOPED_TRACE(card);
        vel::Runtime rt{VELMORA_TEST_ASSETS};
        rt.setLogSink([](const std::string&) {});
        rt.setSceneList(vel::loadSceneList(rt.assets()));
        rt.loadSceneNow(3);
        rt.frame(1.0f / 60.0f, {});
        const vel::Vec3 s = rt.worldToScreen(rt.findById(card)->position());
        vel::FrameInput tap;
        tap.pressed = tap.released = true;
        tap.pointer = {s.x, s.y};
        rt.frame(1.0f / 60.0f, tap);
        const char* pid = std::string_view(card) == "chooseGirl" ? "player" : "player2";
        const vel::SceneObject& hero = *rt.findById(pid);
        ASSERT_TRUE(hero.activeInHierarchy());
        const PlayerPainter& p = *hero.getComponent<PlayerPainter>();
        for (int i = 0; i < 60 * 30; ++i) rt.frame(1.0f / 60.0f, {});
        // She stands where the card was, with nothing started there.
        EXPECT_NEAR(hero.position().x, rt.findById(card)->position().x, 1e-3f);
        EXPECT_NEAR(hero.position().y, rt.findById(card)->position().y, 1e-3f);
        EXPECT_TRUE(hero.getComponent<TapWalker>()->enabled());
        for (std::size_t k = 0; k < p.progress().size(); ++k) EXPECT_EQ(p.progress()[k], 0) << "slot " << k;
    }
}
