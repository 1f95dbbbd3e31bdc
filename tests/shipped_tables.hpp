#pragma once
// The stage tables of the shipped scenes, for rigs that build a stage's classes by hand: each is
// read from its scene file by the loader, so a rig plays the table the layout tool wrote.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/loader.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"

// The class that `sceneFile` (in assets/scenes/) makes of the name `className` (a staged name:
// its fields and handlers as the scene's table declares them).
inline const vel::ClassInfo& shippedClass(const std::string& sceneFile, const std::string& className) {
    static std::map<std::pair<std::string, std::string>, vel::ClassInfo> read;
    const auto key = std::make_pair(sceneFile, className);
    if (const auto found = read.find(key); found != read.end()) return found->second;
    vel::Runtime rt{VELMORA_TEST_ASSETS};
    rt.setLogSink([](const std::string&) {});
    const std::unique_ptr<vel::Scene> scene = vel::loadSceneFile(rt, "scenes/" + sceneFile);
    for (const auto& obj : scene->objects())
        for (const auto& c : obj->components())
            if (c->classInfo() && c->classInfo()->name == className) return read.emplace(key, *c->classInfo()).first->second;
    throw std::logic_error(sceneFile + " has no " + className);
}

// The table that `sceneFile` (in assets/scenes/) gives the class it names `className`.
template <class Behaviour>
const typename Behaviour::StageTable& shippedTable(const std::string& sceneFile, const std::string& className) {
    using Table = typename Behaviour::StageTable;
    static std::map<std::pair<std::string, std::string>, Table> read;
    const auto key = std::make_pair(sceneFile, className);
    if (const auto found = read.find(key); found != read.end()) return found->second;
    vel::Runtime rt{VELMORA_TEST_ASSETS};
    rt.setLogSink([](const std::string&) {});
    const std::unique_ptr<vel::Scene> scene = vel::loadSceneFile(rt, "scenes/" + sceneFile);
    for (const auto& obj : scene->objects())
        for (const auto& c : obj->components())
            if (c->classInfo() && c->classInfo()->name == className)
                if (const auto* b = dynamic_cast<const Behaviour*>(c.get())) return read.emplace(key, b->stage()).first->second;
    throw std::logic_error(sceneFile + " has no " + className);
}
