#pragma once
// Names made into small numbers once, when a class registers or a scene loads, so that what runs
// in a frame compares and indexes numbers, never text: animation parameters, object names, tags.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vel {

// Each kind of name is numbered apart, from 0, in the order its names are first seen. Names are
// interned on the main thread (static set-up, scene loading), never in a frame.
template <class Kind>
class Interned {
public:
    Interned() = default;   // no name: equal to none that was interned
    explicit Interned(std::string_view name) : index_(intern(name)) {}

    bool operator==(const Interned&) const = default;
    bool valid() const { return index_ >= 0; }
    int index() const { return index_; }
    const std::string& text() const;   // "" without a name

private:
    static int intern(std::string_view name);
    int index_ = -1;
};

struct AnimParamNames;
struct ObjectNames;
struct TagNames;

// A boolean parameter of animation controllers, by name. An animator finds its value by index.
using AnimParam = Interned<AnimParamNames>;
// An object's name as contacts compare it: zones, targets.
using ObjectName = Interned<ObjectNames>;
// An object's tag, as lookups by tag compare it.
using TagName = Interned<TagNames>;

// The parameters that a piece of game code sets or reads, listed once at namespace scope beside
// that code. Classes declare such lists for the loader (ClassBuilder's usesParams), which keeps a
// reference and reads it when a scene loads.
class AnimParams {
public:
    AnimParams(std::initializer_list<AnimParam> params) : params_(params) {}
    AnimParams(const AnimParams&) = delete;
    AnimParams& operator=(const AnimParams&) = delete;
    auto begin() const { return params_.begin(); }
    auto end() const { return params_.end(); }

private:
    std::vector<AnimParam> params_;
};

extern template class Interned<AnimParamNames>;
extern template class Interned<ObjectNames>;
extern template class Interned<TagNames>;

}  // namespace vel
