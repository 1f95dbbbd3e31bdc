#pragma once
// An ordered list of scene object references filled by the scene's author.

#include <cstddef>
#include <vector>

namespace vel {

class SceneObject;

class ObjectList {
public:
    ObjectList() = default;
    explicit ObjectList(std::vector<SceneObject*> items) : items_(std::move(items)) {}
    SceneObject* operator[](std::size_t i) const { return items_[i]; }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    std::vector<SceneObject*>& items() { return items_; }
    const std::vector<SceneObject*>& items() const { return items_; }

private:
    std::vector<SceneObject*> items_;
};

}  // namespace vel
