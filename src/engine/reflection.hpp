#pragma once
// What each component class tells the scene loader: its fields and its public handlers.
//
// In the class's own .cpp file:
//
//   void LampMarker::describe(vel::ClassBuilder<LampMarker>& b) {
//       b.field("Sight", &LampMarker::brush).needs(vel::kSprite);
//       b.field("ColorSheep", &LampMarker::lamps).atLeast(6).eachNeeds(vel::kSprite, 6);
//       b.field("offset", &LampMarker::offset);
//       b.handler("hide", &LampMarker::hide);
//   }
//   VEL_REGISTER_COMPONENT(LampMarker)
//
// What a class reads of the objects it references is declared beside the field (needs, eachNeeds,
// carries, usesParams), what it reads of its own object and of the scene on the class (needsOwn,
// usesOwnParams, looksUp, needsTag, needsZone); the loader refuses a scene that does not provide
// it. Animation parameters and zone names are handles (engine/interned.hpp) that the loader
// checks, so nothing is looked up by name in a frame.
//
// Stage tables. A behaviour whose stages differ only in data (rows, gates, flags) is one class with
// a stage table, a plain struct that the scene file holds under "stageTables", keyed by the class
// name the scene uses:
//
//   struct LampTable { vel::ClassRef walker; bool startsFromReference = false; };
//   class LampPanel : public vel::Staged<LampTable> { VEL_BEHAVIOUR(LampPanel, LampTable) ... };
//
//   void LampPanel::describeTable(vel::TableBuilder<LampTable>& t) {       // the table's schema
//       t.field("walker", &LampTable::walker);
//       t.field("startsFromReference", &LampTable::startsFromReference).optional();
//   }
//   void LampPanel::describe(vel::ClassBuilder<LampPanel>& b, const LampTable& table) {
//       if (table.startsFromReference) b.field("Referans", &LampPanel::reference);  // only what it uses
//   }
//   VEL_REGISTER_BEHAVIOUR(LampPanel, "ColorScPrite", "ColorScPriteSt2")   // its names in scenes
//
// The loader reads each table a scene's classes name, refuses one that does not fit its schema or
// its checks (TableBuilder::check), declares the class's fields from it, and the component reads
// it through stage() from its creation on. A class name without its table, or a table for no
// class of the scene, is refused. Names a table gives become handles as it is read: an object's
// name (vel::ObjectName), a component class (vel::ClassRef, refused unless registered).

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/interned.hpp"
#include "engine/math.hpp"
#include "engine/object_list.hpp"

namespace vel {

class ScriptComponent;
class SceneObject;

enum class FieldType { Float, Int, Bool, String, Vec2, Vec3, Rgba, Object, ObjectList, Component, AnimParam };

const char* fieldTypeName(FieldType t);

// Parts of a scene object that a component uses, as a set of bits.
using Parts = unsigned;
inline constexpr Parts kCollider = 1u << 0;
inline constexpr Parts kSprite = 1u << 1;
inline constexpr Parts kAnimator = 1u << 2;
inline constexpr Parts kCamera = 1u << 3;
inline constexpr Parts kSound = 1u << 4;
inline constexpr Parts kLabel = 1u << 5;

// For lists whose every entry is used, however many the scene gives.
inline constexpr std::size_t kEveryEntry = static_cast<std::size_t>(-1);

// The first part of `parts` that `obj` lacks, or 0.
Parts missingPart(const SceneObject& obj, Parts parts);
// "collider", "sprite", "animation controller", "camera".
const char* partName(Parts part);

// Animation parameters that a class sets or reads on an animator: a list defined at namespace
// scope, or a handle the component holds (read from the component once its fields are set).
struct ParamUse {
    const AnimParams* list = nullptr;
    std::function<const AnimParam*(const ScriptComponent&)> held;
    bool adds = false;   // parameters the controller need not have: the animator adds them
};

// A zone the class reacts to in contacts, as the handle it compares: some object of the scene
// bears the name and has a collider.
struct ZoneNeed {
    std::function<ObjectName(const ScriptComponent&)> name;
};

struct FieldInfo {
    std::string name;
    FieldType type = FieldType::Float;
    std::string componentClass;          // for Component fields: the class the reference must have
    std::size_t minLength = 0;           // for ObjectList fields
    bool optional = false;               // references may be left out or null
    Parts needs = 0;                     // parts the referenced object has (lists: each of the first needsCount entries)
    std::size_t needsCount = 0;
    std::string carries;                 // a component class the referenced object (or entry) carries
    double low = 0.0, high = 0.0;        // numbers: the range the class can use, when low < high
    std::vector<ParamUse> params;        // on the referenced object's animator
    // Raw access to the member, by type.
    std::function<void*(ScriptComponent&)> address;
    // Component references are stored and read through these.
    std::function<bool(ScriptComponent&, ScriptComponent*)> setComponent;
    std::function<ScriptComponent*(ScriptComponent&)> getComponent;
};

struct HandlerInfo {
    std::string name;
    std::function<void(ScriptComponent&)> invoke;
};

struct TagNeed {
    std::string tag;
    Parts parts = 0;
    bool activeAtLoad = true;   // false: the class finds nothing as well, until the object shows
    std::vector<ParamUse> params;   // on the animator of each object that bears the tag
};

struct StageSchema;

struct ClassInfo {
    std::string name;
    std::string behaviour;               // the C++ class behind the name (the name itself, but for staged names)
    std::function<std::unique_ptr<ScriptComponent>()> create;
    bool hearsContacts = true;           // has its own contact hooks
    std::vector<FieldInfo> fields;
    std::vector<HandlerInfo> handlers;
    Parts ownNeeds = 0;                  // parts of the component's own object that it uses
    std::vector<std::string> looksUp;    // classes it finds on its own object by name
    std::vector<TagNeed> tags;           // tags it looks up in the scene
    std::vector<ParamUse> ownParams;     // on its own object's animator
    std::vector<ZoneNeed> zones;         // zones it must be able to meet
    // Staged behaviours: the schema of the stage table. The registry's entry has no fields; the
    // loader makes a class of the scene's own from its table (stageTable then holds it).
    std::shared_ptr<const StageSchema> stage;
    std::shared_ptr<const void> stageTable;
    const ClassInfo* registered = nullptr;   // a scene's own class: the registry's entry it was made from

    bool staged() const { return stage != nullptr; }
    const FieldInfo* findField(std::string_view n) const;
    const HandlerInfo* findHandler(std::string_view n) const;
};

// The classes scenes may name. Each registers before main with the function that describes it;
// a class is described the first time it is looked up, so a run describes only what its scenes
// use (and the browser's start-up compiles no code for the rest).
class ComponentRegistry {
public:
    // Fills in a class's entry; its name is set already.
    using Describe = void (*)(ClassInfo& info);

    static ComponentRegistry& instance();
    // Returns true, for the registration lines' constants.
    bool add(const char* name, Describe describe);
    const ClassInfo* find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    struct Entry {
        std::string_view name;
        Describe describe;
        std::unique_ptr<ClassInfo> info;   // once looked up
    };
    mutable std::recursive_mutex mutex_;   // a description may look up other classes
    mutable std::vector<Entry> entries_;
};

// A registered class, found by name when its holder is made, so that finding a component of it
// compares pointers. Every class registers before main: a component's member may hold one, a
// variable at namespace scope may not.
class ClassRef {
public:
    ClassRef() = default;
    explicit ClassRef(std::string_view name)
        : info_(name.empty() ? nullptr : ComponentRegistry::instance().find(name)) {}
    const ClassInfo* info() const { return info_; }
    std::string_view name() const { return info_ ? std::string_view(info_->name) : std::string_view(); }

private:
    const ClassInfo* info_ = nullptr;
};

class FieldRef {
public:
    explicit FieldRef(FieldInfo& f) : f_(f) {}
    FieldRef& atLeast(std::size_t n) {
        f_.minLength = n;
        return *this;
    }
    // The scene may leave this reference out (the class does not use it on every stage).
    FieldRef& optional() {
        f_.optional = true;
        return *this;
    }
    // The referenced object has these parts.
    FieldRef& needs(Parts parts) {
        f_.needs |= parts;
        f_.needsCount = std::max<std::size_t>(f_.needsCount, 1);
        return *this;
    }
    // Each of the first `count` entries of the list (kEveryEntry: all of them) has these parts.
    FieldRef& eachNeeds(Parts parts, std::size_t count) {
        if (count == 0) return *this;
        f_.needs |= parts;
        f_.needsCount = std::max(f_.needsCount, count);
        return *this;
    }
    // The referenced object carries a component of this registered class (lists: the entries that
    // eachNeeds names, or every entry). A component reference binds only a component of that class.
    FieldRef& carries(std::string_view className) {
        f_.carries = className;
        return *this;
    }
    // A number the class can use only within [low, high].
    FieldRef& within(double low, double high) {
        f_.low = low;
        f_.high = high;
        return *this;
    }
    // The class sets or reads these parameters on the referenced object's animator: its
    // controller has each of them. The list is kept by reference.
    FieldRef& usesParams(const AnimParams& list) {
        f_.params.push_back(ParamUse{&list, {}, false});
        return *this;
    }
    FieldRef& usesParams(const AnimParams&&) = delete;
    // The same for a handle the component holds (say, one a scene field names).
    template <class B>
        requires std::derived_from<B, ScriptComponent>
    FieldRef& usesParam(AnimParam B::*member) {
        f_.params.push_back(
            ParamUse{nullptr, [member](const ScriptComponent& c) { return &(static_cast<const B&>(c).*member); }, false});
        return *this;
    }
    // Parameters the class sets although the controller lacks them and no transition reads
    // them: the animator gets a place for each (shown once set).
    FieldRef& addsParams(const AnimParams& list) {
        f_.params.push_back(ParamUse{&list, {}, true});
        return *this;
    }
    FieldRef& addsParams(const AnimParams&&) = delete;

private:
    FieldInfo& f_;
};

class TagRef {
public:
    explicit TagRef(TagNeed& t) : t_(t) {}
    // Parameters set or read on the animator of the object found by the tag; every object that
    // bears the tag has them.
    TagRef& usesParams(const AnimParams& list) {
        t_.params.push_back(ParamUse{&list, {}, false});
        return *this;
    }
    TagRef& usesParams(const AnimParams&&) = delete;

private:
    TagNeed& t_;
};

template <class C>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class F, class B>
        requires std::derived_from<C, B>
    FieldRef field(const char* name, F B::*member) {
        FieldInfo f;
        f.name = name;
        if constexpr (std::is_same_v<F, float>) f.type = FieldType::Float;
        else if constexpr (std::is_same_v<F, int>) f.type = FieldType::Int;
        else if constexpr (std::is_same_v<F, bool>) f.type = FieldType::Bool;
        else if constexpr (std::is_same_v<F, std::string>) f.type = FieldType::String;
        else if constexpr (std::is_same_v<F, Vec2>) f.type = FieldType::Vec2;
        else if constexpr (std::is_same_v<F, Vec3>) f.type = FieldType::Vec3;
        else if constexpr (std::is_same_v<F, Rgba>) f.type = FieldType::Rgba;
        else if constexpr (std::is_same_v<F, SceneObject*>) f.type = FieldType::Object;
        else if constexpr (std::is_same_v<F, ObjectList>) f.type = FieldType::ObjectList;
        else if constexpr (std::is_same_v<F, AnimParam>) f.type = FieldType::AnimParam;
        else if constexpr (std::is_pointer_v<F> &&
                           std::derived_from<std::remove_pointer_t<F>, ScriptComponent>) {
            using Target = std::remove_pointer_t<F>;
            f.type = FieldType::Component;
            f.componentClass = Target::kClassName;
            f.setComponent = [member](ScriptComponent& c, ScriptComponent* v) {
                auto* t = dynamic_cast<Target*>(v);
                if (v && !t) return false;
                static_cast<C&>(c).*member = t;
                return true;
            };
            f.getComponent = [member](ScriptComponent& c) -> ScriptComponent* {
                return static_cast<C&>(c).*member;
            };
        } else {
            static_assert(sizeof(F) == 0, "unsupported field type");
        }
        if constexpr (!std::is_pointer_v<F> || std::is_same_v<F, SceneObject*>) {
            f.address = [member](ScriptComponent& c) -> void* {
                return &(static_cast<C&>(c).*member);
            };
        }
        info_.fields.push_back(std::move(f));
        return FieldRef(info_.fields.back());
    }

    // The component uses these parts of its own object.
    void needsOwn(Parts parts) { info_.ownNeeds |= parts; }
    // The component finds a component of its own object by class name; the class must exist.
    // An empty name looks up nothing.
    void looksUp(std::string_view className) {
        if (!className.empty()) info_.looksUp.emplace_back(className);
    }
    // The component looks up an object by tag; the scene has one, and every object that bears the
    // tag has these parts.
    TagRef needsTag(std::string_view tag, Parts parts) {
        info_.tags.push_back(TagNeed{std::string(tag), parts, true, {}});
        return TagRef(info_.tags.back());
    }
    // The same for a class that copes with finding nothing (the object may show only later): some
    // object of the scene bears the tag, active or not, and has these parts.
    TagRef mayNeedTag(std::string_view tag, Parts parts) {
        info_.tags.push_back(TagNeed{std::string(tag), parts, false, {}});
        return TagRef(info_.tags.back());
    }
    // Parameters the component sets or reads on its own object's animator (kept by reference).
    void usesOwnParams(const AnimParams& list) { info_.ownParams.push_back(ParamUse{&list, {}, false}); }
    void usesOwnParams(const AnimParams&&) = delete;
    // A zone the component reacts to touching, by the handle it compares: the scene has an
    // object of that name with a collider. (A zone that a stage may lack is not declared.)
    template <class B>
        requires std::derived_from<C, B>
    void needsZone(ObjectName B::*member) {
        info_.zones.push_back(ZoneNeed{[member](const ScriptComponent& c) { return static_cast<const C&>(c).*member; }});
    }
    // The same for a handle defined at namespace scope (or a static member), kept by reference.
    void needsZone(const ObjectName& name) {
        info_.zones.push_back(ZoneNeed{[&name](const ScriptComponent&) { return name; }});
    }
    void needsZone(const ObjectName&&) = delete;

    template <class B>
        requires std::derived_from<C, B>
    void handler(const char* name, void (B::*fn)()) {
        info_.handlers.push_back(HandlerInfo{name, [fn](ScriptComponent& c) { (static_cast<C&>(c).*fn)(); }});
    }

private:
    ClassInfo& info_;
};


// ---- stage tables ----------------------------------------------------------------------------

enum class TableFieldType { Bool, Whole, Number, Text, Names, Point, Choice, Rows, Part, Class, Classes };

struct TableSchema;

// What a stage table's check refuses: fail() throws the loader's one-line error naming the scene
// file, the table and `field` (a path inside the table, "rows[3].slot").
class TableCheck {
public:
    [[noreturn]] virtual void fail(const std::string& field, const std::string& message) const = 0;
    // Whether some object of the scene has this name (rows name the objects they react to).
    virtual bool sceneHasObjectNamed(std::string_view name) const = 0;

protected:
    ~TableCheck() = default;
};

struct TableField {
    std::string name;
    TableFieldType type = TableFieldType::Bool;
    bool optional = false;                 // may be left out: keeps the struct's own value
    double low = 0.0, high = 0.0;          // numbers (and the count of rows) within [low, high], when low < high
    std::vector<std::string> options;      // Choice: the names the field may take
    std::shared_ptr<TableSchema> inner;    // Rows and Part: the schema of a row or of the part
    std::function<void(void*, bool)> setBool;
    std::function<void(void*, long long)> setWhole;   // also Choice: the option's place
    std::function<void(void*, double)> setNumber;
    std::function<void(void*, std::string)> setText;                  // also Class: a registered class's name
    std::function<void(void*, std::vector<std::string>)> setNames;    // also Classes
    std::function<void(void*, Vec2)> setPoint;
    std::function<void*(void*, std::size_t)> rowsOf;  // Rows: makes n rows, returns the first; Part: the part
    std::size_t rowSize = 0;
};

struct TableSchema {
    std::vector<TableField> fields;
    std::vector<std::function<void(const void*, const TableCheck&)>> checks;   // run once all is read
};

// How a staged behaviour makes, reads and applies its table.
struct StageSchema {
    // The table's fields and checks, described the first time a scene has such a table (not at
    // start-up, for every behaviour there is).
    const TableSchema& table() const {
        std::call_once(described_, [this] { describeTable(table_); });
        return table_;
    }
    std::function<void(TableSchema&)> describeTable;
    std::function<std::shared_ptr<void>()> create;
    // Declares the fields and handlers of the class for one table.
    std::function<void(ClassInfo&, const void*)> describeFor;

private:
    mutable std::once_flag described_;
    mutable TableSchema table_;
};

class TableFieldRef {
public:
    explicit TableFieldRef(TableField& f) : f_(f) {}
    TableFieldRef& optional() {
        f_.optional = true;
        return *this;
    }
    // A number the behaviour can use only within [low, high]; for rows, how many there may be.
    TableFieldRef& within(double low, double high) {
        f_.low = low;
        f_.high = high;
        return *this;
    }

private:
    TableField& f_;
};

template <class T>
class TableBuilder {
public:
    explicit TableBuilder(TableSchema& schema) : schema_(schema) {}

    // bool, int, std::size_t, float, std::string, std::vector<std::string> (a list of names),
    // Vec2 (a point or offset, [x, y]), ObjectName and std::vector<ObjectName> (objects met, as
    // handles), ClassRef and std::vector<ClassRef> (component classes, by their registered names).
    template <class F>
    TableFieldRef field(const char* name, F T::*member) {
        TableField f;
        f.name = name;
        if constexpr (std::is_same_v<F, bool>) {
            f.type = TableFieldType::Bool;
            f.setBool = [member](void* t, bool v) { static_cast<T*>(t)->*member = v; };
        } else if constexpr (std::is_same_v<F, int> || std::is_same_v<F, std::size_t>) {
            f.type = TableFieldType::Whole;
            if constexpr (std::is_same_v<F, std::size_t>) f.low = 0, f.high = 1e9;   // never negative
            f.setWhole = [member](void* t, long long v) { static_cast<T*>(t)->*member = static_cast<F>(v); };
        } else if constexpr (std::is_same_v<F, float>) {
            f.type = TableFieldType::Number;
            f.setNumber = [member](void* t, double v) { static_cast<T*>(t)->*member = static_cast<float>(v); };
        } else if constexpr (std::is_same_v<F, std::string>) {
            f.type = TableFieldType::Text;
            f.setText = [member](void* t, std::string v) { static_cast<T*>(t)->*member = std::move(v); };
        } else if constexpr (std::is_same_v<F, std::vector<std::string>>) {
            f.type = TableFieldType::Names;
            f.setNames = [member](void* t, std::vector<std::string> v) { static_cast<T*>(t)->*member = std::move(v); };
        } else if constexpr (std::is_same_v<F, Vec2>) {
            f.type = TableFieldType::Point;
            f.setPoint = [member](void* t, Vec2 v) { static_cast<T*>(t)->*member = v; };
        } else if constexpr (std::is_same_v<F, ObjectName>) {
            f.type = TableFieldType::Text;
            f.setText = [member](void* t, std::string v) { static_cast<T*>(t)->*member = ObjectName(v); };
        } else if constexpr (std::is_same_v<F, std::vector<ObjectName>>) {
            f.type = TableFieldType::Names;
            f.setNames = [member](void* t, std::vector<std::string> v) {
                auto& names = static_cast<T*>(t)->*member;
                names.clear();
                for (const std::string& n : v) names.emplace_back(n);
            };
        } else if constexpr (std::is_same_v<F, ClassRef>) {
            f.type = TableFieldType::Class;
            f.setText = [member](void* t, std::string v) { static_cast<T*>(t)->*member = ClassRef(v); };
        } else if constexpr (std::is_same_v<F, std::vector<ClassRef>>) {
            f.type = TableFieldType::Classes;
            f.setNames = [member](void* t, std::vector<std::string> v) {
                auto& classes = static_cast<T*>(t)->*member;
                classes.clear();
                for (const std::string& n : v) classes.emplace_back(n);
            };
        } else {
            static_assert(sizeof(F) == 0, "unsupported table field type");
        }
        return add(std::move(f));
    }

    // One of a few named values (an enumeration, a list of the component): the scene writes the name.
    template <class V>
    TableFieldRef choice(const char* name, V T::*member, std::initializer_list<std::pair<const char*, V>> options) {
        TableField f;
        f.name = name;
        f.type = TableFieldType::Choice;
        std::vector<V> values;
        for (const auto& [n, v] : options) {
            f.options.emplace_back(n);
            values.push_back(v);
        }
        f.setWhole = [member, values](void* t, long long i) { static_cast<T*>(t)->*member = values[static_cast<std::size_t>(i)]; };
        return add(std::move(f));
    }

    // A list of rows, each a struct R with a schema of its own. The loader makes them all at once
    // (rowsOf) and reads row i at the first row's address plus i * rowSize.
    template <class R>
    TableFieldRef rows(const char* name, std::vector<R> T::*member, void (*describeRow)(TableBuilder<R>&)) {
        TableField f;
        f.name = name;
        f.type = TableFieldType::Rows;
        f.inner = std::make_shared<TableSchema>();
        TableBuilder<R> inner(*f.inner);
        describeRow(inner);
        f.rowSize = sizeof(R);
        f.rowsOf = [member](void* t, std::size_t n) -> void* {
            auto& v = static_cast<T*>(t)->*member;
            v.assign(n, R{});
            return v.data();
        };
        return add(std::move(f));
    }

    // A struct S inside the table, written as a JSON object.
    template <class S>
    TableFieldRef part(const char* name, S T::*member, void (*describePart)(TableBuilder<S>&)) {
        TableField f;
        f.name = name;
        f.type = TableFieldType::Part;
        f.inner = std::make_shared<TableSchema>();
        TableBuilder<S> inner(*f.inner);
        describePart(inner);
        f.rowsOf = [member](void* t, std::size_t) -> void* { return &(static_cast<T*>(t)->*member); };
        return add(std::move(f));
    }

    // A check of the whole table (of a row, in a row's schema) once it is read.
    void check(std::function<void(const T&, const TableCheck&)> fn) {
        schema_.checks.push_back([fn = std::move(fn)](const void* t, const TableCheck& c) { fn(*static_cast<const T*>(t), c); });
    }

private:
    TableFieldRef add(TableField f) {
        schema_.fields.push_back(std::move(f));
        return TableFieldRef(schema_.fields.back());
    }

    TableSchema& schema_;
};

}  // namespace vel

// Inside the class body: names the class for the loader and declares describe().
#define VEL_COMPONENT(T)                                  \
public:                                                   \
    static constexpr const char* kClassName = #T;         \
    static void describe(::vel::ClassBuilder<T>& b);      \
                                                          \
private:


// Inside the body of a staged behaviour (a class over vel::Staged<Table>): names the behaviour and
// declares its table's schema and its fields for one table.
#define VEL_BEHAVIOUR(T, Table)                                           \
public:                                                                   \
    static constexpr const char* kClassName = #T;                         \
    static void describeTable(::vel::TableBuilder<Table>& t);             \
    static void describe(::vel::ClassBuilder<T>& b, const Table& table);  \
                                                                          \
private:

namespace vel {

// A staged behaviour's table schema, shared by all its names.
template <class T>
std::shared_ptr<const StageSchema> stageSchemaOf() {
    static const std::shared_ptr<const StageSchema> schema = [] {
        using Table = typename T::StageTable;
        auto made = std::make_shared<StageSchema>();
        made->describeTable = [](TableSchema& t) {
            TableBuilder<Table> tb(t);
            T::describeTable(tb);
        };
        made->create = [] { return std::make_shared<Table>(); };
        made->describeFor = [](ClassInfo& info, const void* table) {
            ClassBuilder<T> b(info);
            T::describe(b, *static_cast<const Table*>(table));
        };
        return made;
    }();
    return schema;
}

// The registry's entry of a staged behaviour under any of its names: bound to the table the scene
// file holds under that name, its fields declared by the loader from that table.
template <class T, bool HearsContacts>
void describeBehaviour(ClassInfo& info) {
    info.behaviour = T::kClassName;
    info.create = [] { return std::unique_ptr<ScriptComponent>(new T()); };
    info.hearsContacts = HearsContacts;
    info.stage = stageSchemaOf<T>();
}

template <class T, bool HearsContacts>
void describeComponent(ClassInfo& info) {
    info.behaviour = T::kClassName;
    info.create = [] { return std::unique_ptr<ScriptComponent>(new T()); };
    info.hearsContacts = HearsContacts;
    ClassBuilder<T> builder(info);
    T::describe(builder);
}

// Registers a staged behaviour under its own name and the scene's names for it.
template <class T, bool HearsContacts>
bool registerBehaviour(std::initializer_list<const char*> sceneNames) {
    ComponentRegistry& registry = ComponentRegistry::instance();
    registry.add(T::kClassName, &describeBehaviour<T, HearsContacts>);
    for (const char* name : sceneNames) registry.add(name, &describeBehaviour<T, HearsContacts>);
    return true;
}

// The scene's own class for `registered` and `table`: its fields and handlers as that table makes them.
std::unique_ptr<ClassInfo> classForTable(const ClassInfo& registered, std::shared_ptr<const void> table);

}  // namespace vel

// In the behaviour's .cpp file, once: VEL_REGISTER_BEHAVIOUR(LampPanel, "ColorScPrite", ...).
#define VEL_REGISTER_BEHAVIOUR(T, ...)                                                                 \
    namespace {                                                                                        \
    const bool velRegistered_##T = ::vel::registerBehaviour<T, ::vel::classHearsContacts<T>()>({__VA_ARGS__}); \
    }

// In the class's .cpp file, once.
#define VEL_REGISTER_COMPONENT(T)                                                                   \
    namespace {                                                                                     \
    const bool velRegistered_##T =                                                                  \
        ::vel::ComponentRegistry::instance().add(T::kClassName, &::vel::describeComponent<T, ::vel::classHearsContacts<T>()>); \
    }
