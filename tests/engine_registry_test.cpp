// The class registry: a class is described the first time a scene (or anything) looks it up, and
// only once; every registered class, the game's too, describes; a staged behaviour's names share
// one table schema.
#include <gtest/gtest.h>

#include <string>

#include "engine_support.hpp"

namespace {

int timesDescribed = 0;

class TestCountedProbe final : public vel::ScriptComponent {
    VEL_COMPONENT(TestCountedProbe)
public:
    float pace = 0.0f;
};

void TestCountedProbe::describe(vel::ClassBuilder<TestCountedProbe>& b) {
    ++timesDescribed;
    b.field("pace", &TestCountedProbe::pace);
}

}  // namespace

VEL_REGISTER_COMPONENT(TestCountedProbe)

TEST(EngineRegistry, AClassIsDescribedWhenFirstLookedUpAndOnlyOnce) {
    vel::ComponentRegistry& registry = vel::ComponentRegistry::instance();
    EXPECT_EQ(timesDescribed, 0) << "registered before main, not described then";
    const vel::ClassInfo* info = registry.find("TestCountedProbe");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(timesDescribed, 1);
    EXPECT_EQ(info->name, "TestCountedProbe");
    EXPECT_NE(info->findField("pace"), nullptr);
    EXPECT_EQ(registry.find("TestCountedProbe"), info) << "the same entry, so classes compare by pointer";
    EXPECT_EQ(timesDescribed, 1);
    EXPECT_EQ(registry.find("TestCountedProbeX"), nullptr);
    EXPECT_EQ(registry.find("TestCounted"), nullptr);
}

TEST(EngineRegistry, EveryRegisteredClassDescribesAndAStagedBehavioursNamesShareItsSchema) {
    vel::ComponentRegistry& registry = vel::ComponentRegistry::instance();
    bool sawLamps = false;
    for (const std::string& name : registry.names()) {
        SCOPED_TRACE(name);
        const vel::ClassInfo* info = registry.find(name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->name, name);
        ASSERT_TRUE(info->create);
        EXPECT_NE(info->create(), nullptr);
        if (info->staged()) {
            const vel::ClassInfo* own = registry.find(info->behaviour);
            ASSERT_NE(own, nullptr);
            EXPECT_EQ(info->stage, own->stage);
            EXPECT_NO_THROW(info->stage->table());
        }
        sawLamps = sawLamps || name == "ColorScPrite";
    }
    EXPECT_TRUE(sawLamps) << "the game's classes are registered in this program too";
}
