#pragma once
// Helpers shared by the engine tests: a runtime over the engine fixtures and a trace of calls.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/script_component.hpp"

namespace vel {
// Readable values in test failures.
inline std::ostream& operator<<(std::ostream& os, const Vec2& v) { return os << "(" << v.x << ", " << v.y << ")"; }
inline std::ostream& operator<<(std::ostream& os, const Vec3& v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace vel

namespace etest {

inline std::string fixtureRoot() { return std::string(VELMORA_TEST_FIXTURES) + "/engine"; }

// What the test components saw, in call order.
inline std::vector<std::string>& trace() {
    static std::vector<std::string> t;
    return t;
}
inline void note(std::string s) { trace().push_back(std::move(s)); }

// Entries of the trace that start with `prefix`.
inline std::vector<std::string> traced(const std::string& prefix = "") {
    std::vector<std::string> out;
    for (const auto& s : trace())
        if (s.compare(0, prefix.size(), prefix) == 0) out.push_back(s);
    return out;
}

// A runtime over tests/fixtures/engine with a scene built in code.
class World {
public:
    World() : rt(fixtureRoot()) {
        rt.setLogSink([](const std::string&) {});
        trace().clear();
        auto s = std::make_unique<vel::Scene>(rt, "test-scene");
        scene = s.get();
        building_ = std::move(s);
    }
    ~World() { trace().clear(); }

    vel::SceneObject& object(const std::string& name, vel::SceneObject* parent = nullptr) {
        vel::SceneObject& o = scene->createObject(name, name);
        if (parent) o.setParent(parent, false);
        return o;
    }
    template <class T>
    T& add(vel::SceneObject& o, bool enabled = true) {
        return scene->addComponent<T>(o, enabled);
    }
    // Installs the scene; creation calls run here.
    void begin() { rt.setScene(std::move(building_)); }
    void frame(float dt = 1.0f / 60.0f) { rt.frame(dt, vel::FrameInput{}); }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) frame(dt);
    }

    vel::Runtime rt;
    vel::Scene* scene = nullptr;

private:
    std::unique_ptr<vel::Scene> building_;
};

}  // namespace etest
