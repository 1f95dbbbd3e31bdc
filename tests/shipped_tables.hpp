#pragma once
// The stage tables of the shipped scenes as the loader reads them, so that a test built in code
// works on a stage's own rows.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/loader.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/script_component.hpp"

namespace game_test {

// The first component of `className` in assets/scenes/`scene` (loaded once per test program).
template <class T>
const T& shippedComponent(const std::string& scene, const std::string& className) {
    struct Loaded {
        vel::Runtime rt{VELMORA_TEST_ASSETS};
        std::map<std::string, std::unique_ptr<vel::Scene>> scenes;
    };
    static Loaded loaded;
    auto& s = loaded.scenes[scene];
    if (!s) {
        loaded.rt.setLogSink([](const std::string&) {});
        s = vel::loadSceneFile(loaded.rt, "scenes/" + scene);
    }
    for (const auto& obj : s->objects())
        for (const auto& c : obj->components())
            if (c->classInfo()->name == className) return dynamic_cast<const T&>(*c);
    throw std::runtime_error("no " + className + " in " + scene);
}

// The table of `className` in assets/scenes/`scene`.
template <class Table>
const Table& shippedTable(const std::string& scene, const std::string& className) {
    const vel::ClassInfo& cls = *shippedComponent<vel::ScriptComponent>(scene, className).classInfo();
    return *static_cast<const Table*>(cls.stageTable.get());
}

}  // namespace game_test
