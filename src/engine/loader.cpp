/*
 * Builds a Scene from JSON text, or throws a SceneError that names the scene and, where there is
 * one, the object and field at fault. One loader object works in passes: it parses, creates
 * objects with their parts, sets parents and components, fills fields and button handlers, binds
 * animation events, applies active flags, and then checks what the component classes rely on. The
 * passes share the parsed document, the scene under construction and a map from ids to objects, so
 * their order matters. Free functions at the end start this from text or a file, and read the
 * scene list.
 */
#include "engine/loader.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "engine/animator.hpp"
#include "engine/json_doc.hpp"
#include "engine/limits.hpp"
#include "engine/reflection.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/scene_pictures.hpp"
#include "engine/script_component.hpp"

namespace vel {

using Json = JsonValue;

// Holds the state of one load. The id map, the picture and clip totals and the stage classes grow
// as the scene is built and are not reset, so a loader serves for a single build() call.
class SceneLoader {
public:
    SceneLoader(Runtime& rt, std::string label) : rt_(rt), label_(std::move(label)) {}

    std::unique_ptr<Scene> build(std::string_view text);

private:
    // Being noreturn, the fail functions let the callers go straight on with the value they have
    // just checked, without a return or an else branch. The exception also ends the whole load:
    // nothing is collected and no half-built scene is returned.
    [[noreturn]] void fail(const std::string& msg) const { throw SceneError(label_ + ": " + msg); }
    [[noreturn]] void failAt(const Json& o, const std::string& field, const std::string& msg) const {
        fail(where(o) + ": field \"" + field + "\": " + msg);
    }
    // Also used before the id and name have been checked, so a missing or mistyped one shows as
    // "?" and does not cause a second error while the first is being worded.
    std::string where(const Json& o) const {
        std::string id = o.has("id") && o["id"].isString() ? o["id"].asString() : "?";
        std::string name = o.has("name") && o["name"].isString() ? o["name"].asString() : "?";
        return "object \"" + id + "\" (\"" + name + "\")";
    }
    // Shortens a value for a message: a dump of 41 bytes or more becomes its first 37 bytes and
    // three dots, 40 in total, so that a large array or object does not swamp the error.
    static std::string shown(const Json& v) {
        std::string s = v.dump();
        if (s.size() > 40) s = s.substr(0, 37) + "...";
        return s;
    }

    // The object as written, or its template's fields under its own. Errors name `object`, the
    // scene's object that the template chain `via` started from.
    const Json& expand(const Json& o, const Json& templates) { return expand(o, templates, o, {}); }
    const Json& expand(const Json& o, const Json& templates, const Json& object, std::vector<std::string_view> via);
    void checkKeys(const Json& o, const Json& part, const std::string& partName,
                   std::initializer_list<const char*> keys);
    float number(const Json& o, const Json& v, const std::string& field);
    int whole(const Json& o, const Json& v, const std::string& field);
    Vec2 vec2(const Json& o, const Json& v, const std::string& field);
    Vec3 vec3(const Json& o, const Json& v, const std::string& field);
    Rgba rgba(const Json& o, const Json& v, const std::string& field);
    std::string string(const Json& o, const Json& v, const std::string& field);
    bool boolean(const Json& o, const Json& v, const std::string& field);
    SceneObject* ref(const Json& o, const Json& v, const std::string& field, bool allowNull);
    std::string image(const Json& o, const Json& v, const std::string& field);

    // The scene's class for a staged name, made from its table on first use.
    const ClassInfo& stageClass(const Json& o, const ClassInfo& registered, const std::string& at);
    void readTable(const TableSchema& schema, const Json& v, void* table, const std::string& name, const std::string& path);
    void checkTablesUsed();
    // The passes of build(), in their order.
    const Json& readDocument(std::string_view text);
    void createObjects(const Json& objects, const Json& templates);
    void placeInHierarchyWithComponents();
    void setFieldsAndButtons();
    void bindAnimatorEvents();
    void applyActiveFlags();
    void checkWhatClassesRead();
    void checkClassName(const Json& v, const std::string& table, const std::string& field) const;
    [[noreturn]] void failTable(const std::string& table, const std::string& field, const std::string& msg) const {
        fail("stageTables \"" + table + "\"" + (field.empty() ? "" : ": field \"" + field + "\"") + ": " + msg);
    }

    void buildParts(SceneObject& obj, const Json& o);
    void buildSprite(SceneObject& obj, const Json& o, const Json& part);
    void buildCollider(SceneObject& obj, const Json& o, const Json& part);
    void buildAnimator(SceneObject& obj, const Json& o, const Json& part);
    void buildCamera(SceneObject& obj, const Json& o, const Json& part);
    void buildSound(SceneObject& obj, const Json& o, const Json& part);
    void buildLabel(SceneObject& obj, const Json& o, const Json& part);
    void buildButton(SceneObject& obj, const Json& o, const Json& part);
    void buildComponents(SceneObject& obj, const Json& o);
    void setField(ScriptComponent& c, const FieldInfo& f, const Json& o, const Json& v, const std::string& path);
    void bindButton(SceneObject& obj, const Json& o);
    void checkNeeds(const Json& o, const SceneObject& target, const FieldInfo& f, const ClassInfo& cls,
                    const std::string& path, std::size_t entry);
    void checkClassNeeds(const Json& o, const SceneObject& obj, const ClassInfo& cls, const std::string& at);
    void checkScales(const Json& o, const SceneObject& obj);
    // Handles: animation parameters and zones (engine/interned.hpp).
    void checkHandles(const Json& o, SceneObject& obj, ScriptComponent& c, const std::string& at);
    void checkParams(const Json& o, SceneObject& target, const std::vector<ParamUse>& uses, ScriptComponent& c,
                     const std::string& at, const std::string& whose);

    Runtime& rt_;
    std::string label_;
    // Not owned: it points at the scene that build() holds in a unique_ptr until it returns it. It
    // is set before the first object is created and is used by the passes after that.
    Scene* scene_ = nullptr;
    // Keeps the parsed tree alive for the whole load. objects_ and tables_ point into JSON values
    // and do not copy them, so this must not be replaced once readDocument() has returned.
    std::unique_ptr<JsonDoc> doc_;
    // Entry i describes the object at index i of scene_->objects(). Both grow together in
    // createObjects(), and the later passes pair them by index.
    std::vector<const Json*> objects_;   // in doc_
    // Every picture the scene names, once, and the pixels they come to together.
    void countPicture(const Json& o, const std::string& field, const std::string& path);
    std::unordered_set<std::string> pictures_;
    double picturePixels_ = 0;
    std::unordered_set<std::string> clips_;   // and every clip, with their length together
    double soundSeconds_ = 0;
    // Filled by createObjects() and complete when that pass ends. ref() looks objects up here,
    // which is why parents, fields and button targets are resolved in later passes and may name an
    // object further down the file.
    std::unordered_map<std::string, SceneObject*> byId_;
    const Json* tables_ = nullptr;                                  // "stageTables", or an empty object
    // Doubles as the record of which stage tables were used: checkTablesUsed() reports a table
    // whose class has no entry here.
    std::unordered_map<std::string, const ClassInfo*> stageClasses_;   // by the name the scene uses
};

// Goes down the template chain first and merges on the way back. If an object names A and A names
// B, then B is returned as written, A is laid over B, and the object is laid over that result, so
// the value nearest the object wins. Without a "template" field the object itself is returned and
// nothing is merged.
const Json& SceneLoader::expand(const Json& o, const Json& templates, const Json& object, std::vector<std::string_view> via) {
    if (!o.isObject()) fail(via.empty() ? "every entry of \"objects\" must be a JSON object"
                                        : "the template \"" + std::string(via.back()) + "\" must be a JSON object");
    if (!o.has("template")) return o;
    const Json& t = o["template"];
    if (!t.isString() || !templates.has(t.text()))
        failAt(object, "template", "expected the name of an entry of \"templates\", got " + shown(t));
    auto chain = [&] {
        std::string c;
        for (std::string_view name : via) c += "\"" + std::string(name) + "\" -> ";
        return c + "\"" + std::string(t.text()) + "\"";
    };
    // Tested before the depth limit, so that a loop is reported as one: with A naming B and B
    // naming A, the second visit to A finds it in via, and the message shows "A" -> "B" -> "A".
    if (std::find(via.begin(), via.end(), t.text()) != via.end())
        failAt(object, "template", "the templates loop: " + chain());
    // via holds the templates followed so far. The eighth name arrives with seven in the list and
    // is accepted; a ninth arrives with eight and is refused.
    if (via.size() >= 8) failAt(object, "template", "templates nest deeper than 8: " + chain());
    via.push_back(t.text());
    const Json& base = expand(templates[t.text()], templates, object, via);
    // The key "template" is passed along because the merged object must come out without it:
    // createObjects() does not list it among the known fields and would refuse the object.
    return doc_->merged(base, o, "template");
}

// Refuses a key that is not in the list, so that a misspelt field is an error and does not
// silently leave a default in place. An empty partName stands for the object itself: a stray key
// is then reported as "colour", whereas inside a part it would be "sprite.colour". o is there for
// the message; part is what gets checked.
void SceneLoader::checkKeys(const Json& o, const Json& part, const std::string& partName,
                            std::initializer_list<const char*> keys) {
    if (!part.isObject()) failAt(o, partName, "expected a JSON object, got " + shown(part));
    for (const JsonMember& m : part.members()) {
        bool known = false;
        for (const char* k : keys) known = known || m.key == k;
        if (!known) {
            std::string list;
            for (const char* k : keys) list += std::string(list.empty() ? "" : ", ") + k;
            const std::string key(m.key);
            failAt(o, partName.empty() ? key : partName + "." + key, "unknown field (known: " + list + ")");
        }
    }
}

// A bound in a message: "100000", "0.0001", "4096".
std::string numberText(double x) {
    // %g keeps six significant digits and drops trailing zeros, where std::to_string would print
    // 100000.000000. A bound with more digits than that would appear rounded in the message,
    // though the comparison itself uses the full value.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", x);
    return buf;
}

// The way in for a plain number of an object, its parts or its components, and also for the
// elements of vec2() and vec3(), so they share one limit.
float SceneLoader::number(const Json& o, const Json& v, const std::string& field) {
    if (!v.isNumber()) failAt(o, field, "expected a number, got " + shown(v));
    // The range is tested on the double, before narrowing: a value such as 1e300 has no float to
    // be converted to, and the conversion would be undefined.
    const double d = v.asDouble();
    if (!std::isfinite(d) || std::fabs(d) > kMaxSceneNumber)
        failAt(o, field, "expected a number from -" + numberText(kMaxSceneNumber) + " to " + numberText(kMaxSceneNumber) + ", got " + shown(v));
    return static_cast<float>(d);
}

int SceneLoader::whole(const Json& o, const Json& v, const std::string& field) {
    if (!v.isWhole()) failAt(o, field, "expected a whole number, got " + shown(v));
    // An unsigned value is compared as unsigned, so that a huge one is not first forced into a
    // signed type where it could pass for something else. 2147483647 fits and 2147483648 does not;
    // on the signed side the lowest accepted value is -2147483648.
    const bool fits = v.isUnsigned() ? v.asUInt64() <= static_cast<std::uint64_t>(INT_MAX)
                                             : v.asInt64() >= INT_MIN && v.asInt64() <= INT_MAX;
    if (!fits) failAt(o, field, "expected a whole number that fits an int, got " + shown(v));
    return static_cast<int>(v.asInt64());
}

// The elements' types are tested here although number() would do it too: this way the message
// shows the whole array. A number out of range is still reported by number(), which shows just
// that element.
Vec2 SceneLoader::vec2(const Json& o, const Json& v, const std::string& field) {
    if (!v.isArray() || v.size() != 2 || !v[0].isNumber() || !v[1].isNumber())
        failAt(o, field, "expected an array of 2 numbers, got " + shown(v));
    return {number(o, v[0], field), number(o, v[1], field)};
}

// Takes two numbers as well as three; the missing z becomes 0, so [3, 4] reads as (3, 4, 0). The
// message speaks of three numbers in either case.
Vec3 SceneLoader::vec3(const Json& o, const Json& v, const std::string& field) {
    if (!v.isArray() || (v.size() != 3 && v.size() != 2)) failAt(o, field, "expected an array of 3 numbers, got " + shown(v));
    for (const Json& e : v.items())
        if (!e.isNumber()) failAt(o, field, "expected an array of 3 numbers, got " + shown(v));
    return {number(o, v[0], field), number(o, v[1], field), v.size() == 3 ? number(o, v[2], field) : 0.0f};
}

Rgba SceneLoader::rgba(const Json& o, const Json& v, const std::string& field) {
    const char* want = "expected an array of 4 numbers in 0..1 (r, g, b, a), got ";
    if (!v.isArray() || v.size() != 4) failAt(o, field, want + shown(v));
    float c[4];
    for (int i = 0; i < 4; ++i) {
        if (!v[i].isNumber()) failAt(o, field, want + shown(v));
        const double d = v[i].asDouble();
        // Written as a negated "inside" test, so that a NaN, for which both comparisons are false,
        // is refused. It looks at the double: 1.00000001 is refused although it would round to
        // exactly 1 as a float.
        if (!(d >= 0.0 && d <= 1.0)) failAt(o, field, want + shown(v));
        c[i] = static_cast<float>(d);
    }
    return {c[0], c[1], c[2], c[3]};
}

std::string SceneLoader::string(const Json& o, const Json& v, const std::string& field) {
    if (!v.isString()) failAt(o, field, "expected a string, got " + shown(v));
    return v.asString();
}

bool SceneLoader::boolean(const Json& o, const Json& v, const std::string& field) {
    if (!v.isBool()) failAt(o, field, "expected true or false, got " + shown(v));
    return v.asBool();
}

// Turns an id into the object it names. null is accepted just where the caller allows it, and then
// gives a null pointer; otherwise the result is not null, which callers that pass false rely on.
// It needs the finished id map, so it must not be called from createObjects() or the part
// builders.
SceneObject* SceneLoader::ref(const Json& o, const Json& v, const std::string& field, bool allowNull) {
    if (v.isNull()) {
        if (allowNull) return nullptr;
        failAt(o, field, "expected an object id, got null");
    }
    if (!v.isString()) failAt(o, field, "expected an object id (string), got " + shown(v));
    const auto found = byId_.find(v.asString());
    SceneObject* target = found == byId_.end() ? nullptr : found->second;
    if (!target) failAt(o, field, "no object has the id \"" + v.asString() + "\"");
    return target;
}

// The picture is checked before it is counted: countPicture() asks for its natural size and has no
// way to report a picture that cannot be used.
std::string SceneLoader::image(const Json& o, const Json& v, const std::string& field) {
    const std::string path = string(o, v, field);
    std::string why;
    if (!rt_.assets().checkImage(path, why)) failAt(o, field, "image \"" + path + "\": " + why);
    countPicture(o, field, path);
    return path;
}

// Adds a picture to the scene's total the first time its path appears. The same picture on fifty
// sprites, or on a sprite and in an animation, counts once.
void SceneLoader::countPicture(const Json& o, const std::string& field, const std::string& path) {
    if (!pictures_.insert(path).second) return;
    const Vec2 size = rt_.assets().naturalSize(path);
    // The natural size is taken at 100 pixels to the unit: a size of 10 by 5 stands for 1000 by
    // 500 pixels and adds 500000. The product is formed in double, as a float would lose the exact
    // count for large pictures.
    picturePixels_ += static_cast<double>(size.x) * 100.0 * static_cast<double>(size.y) * 100.0;
    // The running total is tested after each new picture, so the error falls on the one that
    // crossed the limit. A picture of 4096 by 4096 adds about 16.8 million and passes alone; a
    // second of that size makes about 33.6 million and is refused.
    if (picturePixels_ > kMaxScenePicturePixels) {
        char buf[200];
        // snprintf cuts the text to the buffer, so a very long path shortens the message and does
        // not overrun it.
        std::snprintf(buf, sizeof buf, "with image \"%s\" the scene's pictures come to %.1f million pixels; at most %.0f million",
                      path.c_str(), picturePixels_ / 1e6, kMaxScenePicturePixels / 1e6);
        failAt(o, field, buf);
    }
}

// An object's own parts, each from its field of the object; a part's errors name that field.
void SceneLoader::buildParts(SceneObject& obj, const Json& o) {
    if (o.has("tag")) obj.setTag(string(o, o["tag"], "tag"));
    if (o.has("position")) obj.setLocalPosition(vec3(o, o["position"], "position"));
    if (o.has("rotation")) obj.setLocalEulerAngles(vec3(o, o["rotation"], "rotation"));
    if (o.has("scale")) obj.setLocalScale(vec3(o, o["scale"], "scale"));
    // The order of these calls is fixed and does not follow the order in the file. The sprite
    // comes before the animator, which insists on one when it has a controller, and before the
    // button, which may take its size from it.
    if (o.has("sprite")) buildSprite(obj, o, o["sprite"]);
    if (o.has("collider")) buildCollider(obj, o, o["collider"]);
    if (o.has("animator")) buildAnimator(obj, o, o["animator"]);
    if (o.has("camera")) buildCamera(obj, o, o["camera"]);
    if (o.has("sound")) buildSound(obj, o, o["sound"]);
    if (o.has("label")) buildLabel(obj, o, o["label"]);
    if (o.has("button")) buildButton(obj, o, o["button"]);
}

// Builds the sprite from its JSON part. The image is the one required field; tint, order,
// visibility and pivot keep the values of a fresh Sprite when they are absent.
void SceneLoader::buildSprite(SceneObject& obj, const Json& o, const Json& s) {
    checkKeys(o, s, "sprite", {"image", "size", "tint", "order", "visible", "pivot"});
    Sprite& sp = obj.addSprite();
    if (!s.has("image")) failAt(o, "sprite.image", "a sprite needs an image");
    sp.image = image(o, s["image"], "sprite.image");
    // Without a written size the sprite takes the picture's natural size, so the image has to be
    // read first.
    sp.size = s.has("size") ? vec2(o, s["size"], "sprite.size") : rt_.assets().naturalSize(sp.image);
    if (s.has("tint")) sp.tint = rgba(o, s["tint"], "sprite.tint");
    if (s.has("order")) sp.drawOrder = whole(o, s["order"], "sprite.order");
    if (s.has("visible")) sp.visible = boolean(o, s["visible"], "sprite.visible");
    if (s.has("pivot")) sp.pivot = vec2(o, s["pivot"], "sprite.pivot");
}

void SceneLoader::buildCollider(SceneObject& obj, const Json& o, const Json& c) {
    checkKeys(o, c, "collider", {"shape", "size", "radius", "offset", "enabled"});
    Collider& col = obj.addCollider();
    // A collider without a shape is a box. Size and radius are both read and checked whatever the
    // shape is, so a circle with a written size of [0, 1] is refused as well.
    const std::string shape = c.has("shape") ? string(o, c["shape"], "collider.shape") : "box";
    if (shape == "box") col.shape = ColliderShape::Box;
    else if (shape == "circle") col.shape = ColliderShape::Circle;
    else failAt(o, "collider.shape", "expected \"box\" or \"circle\", got " + shown(c["shape"]));
    if (c.has("size")) col.size = vec2(o, c["size"], "collider.size");
    if (c.has("radius")) col.radius = number(o, c["radius"], "collider.radius");
    // Tested on the stored floats and not on the JSON, so values left at their defaults are
    // covered too, and a number such as 1e-60, which becomes 0 as a float, is refused.
    if (!(col.size.x > 0.0f && col.size.y > 0.0f))
        failAt(o, "collider.size", "expected a width and height above 0, got " + shown(c["size"]));
    if (!(col.radius > 0.0f)) failAt(o, "collider.radius", "expected a radius above 0, got " + shown(c["radius"]));
    if (c.has("offset")) col.offset = vec2(o, c["offset"], "collider.offset");
    if (c.has("enabled")) col.setEnabled(boolean(o, c["enabled"], "collider.enabled"));
}

// An animator may stand without a controller. With one, its parameters must be unique, its frames
// join the scene's picture total, and the object must have a sprite.
void SceneLoader::buildAnimator(SceneObject& obj, const Json& o, const Json& a) {
    checkKeys(o, a, "animator", {"controller"});
    Animator& an = obj.addAnimator();
    if (a.has("controller")) {
        const std::string path = string(o, a["controller"], "animator.controller");
        // The asset store's error knows the controller but not who asked for it. Catching it here
        // and raising it again through failAt() adds the object and the field.
        try {
            an.setController(&rt_.assets().controller(path));
        } catch (const SceneError& e) {
            failAt(o, "animator.controller", e.what());
        }
        if (const std::string* twice = an.controller()->repeatedParam())
            failAt(o, "animator.controller", "animator controller \"" + path + "\": the parameter \"" + *twice +
                                                 "\" is listed twice");
        // Each state's frames go into the same set as the sprite images, so a frame shared by two
        // states, or already shown by a sprite, adds no pixels.
        for (const AnimState& st : an.controller()->states)
            for (const std::string& f : st.frames) countPicture(o, "animator.controller", f);
        if (!obj.sprite()) failAt(o, "animator", "an animator with a controller needs a sprite to show its frames");
    }
}

void SceneLoader::buildCamera(SceneObject& obj, const Json& o, const Json& c) {
    checkKeys(o, c, "camera", {"halfHeight", "logicalSize", "clear"});
    Camera& cam = obj.addCamera();
    if (c.has("halfHeight")) cam.orthoHalfHeight = number(o, c["halfHeight"], "camera.halfHeight");
    if (c.has("logicalSize")) cam.logicalSize = vec2(o, c["logicalSize"], "camera.logicalSize");
    if (c.has("clear")) cam.clearColour = rgba(o, c["clear"], "camera.clear");
    // Both camera limits are checked after the fields are read, so they hold for default values as
    // well as written ones. The test is negated so that a NaN would fail it.
    if (!(cam.orthoHalfHeight >= kMinCameraHalfHeight))
        failAt(o, "camera.halfHeight", "expected a half height of at least " + numberText(kMinCameraHalfHeight) +
                                           ", got " + shown(c["halfHeight"]));
    const double side = kMaxTextureSide;
    if (!(cam.logicalSize.x >= 1 && cam.logicalSize.y >= 1 && cam.logicalSize.x <= side && cam.logicalSize.y <= side))
        failAt(o, "camera.logicalSize", "expected a width and height from 1 to " + std::to_string(kMaxTextureSide) +
                                            ", got " + shown(c["logicalSize"]));
}

void SceneLoader::buildSound(SceneObject& obj, const Json& o, const Json& s) {
    checkKeys(o, s, "sound", {"clip", "volume", "loop"});
    SoundSource& snd = obj.addSound();
    if (s.has("clip")) {
        snd.clip = string(o, s["clip"], "sound.clip");
        std::string why;
        double seconds = 0;
        if (!rt_.assets().checkSound(snd.clip, why, &seconds)) failAt(o, "sound.clip", "sound \"" + snd.clip + "\": " + why);
        // The clip's length is added inside the condition, and && evaluates it just when the
        // insert was new. Clips of 400 s and 250 s make 650 s and are refused at the second; the
        // 400 s clip used twice still counts as 400.
        if (clips_.insert(snd.clip).second && (soundSeconds_ += seconds) > kMaxSceneSoundSeconds) {
            char buf[200];
            std::snprintf(buf, sizeof buf, "with sound \"%s\" the scene's clips last %.0f s together; at most %.0f s",
                          snd.clip.c_str(), soundSeconds_, kMaxSceneSoundSeconds);
            failAt(o, "sound.clip", buf);
        }
    }
    if (s.has("volume")) snd.volume = number(o, s["volume"], "sound.volume");
    if (s.has("loop")) snd.loop = boolean(o, s["loop"], "sound.loop");
}

void SceneLoader::buildLabel(SceneObject& obj, const Json& o, const Json& l) {
    checkKeys(o, l, "label", {"text", "height", "colour", "order", "offset", "maxWidth"});
    Label& lb = obj.addLabel();
    if (l.has("text")) lb.text = string(o, l["text"], "label.text");
    std::size_t chars = 0;
    // Counts characters, not bytes: in UTF-8 the bytes after the first of a character have the
    // form 10xxxxxx and are skipped. An "é" is two bytes, 0xC3 0xA9, and counts as one.
    for (const unsigned char ch : lb.text) chars += (ch & 0xC0) != 0x80;
    // 4096 / 64 gives 64 characters. A text of exactly 64 passes and one of 65 is refused.
    constexpr std::size_t kMaxChars = kMaxTextureSide / kLabelFontPixels;
    if (chars > kMaxChars)
        failAt(o, "label.text", "the text has " + std::to_string(chars) + " characters; a label holds at most " +
                                    std::to_string(kMaxChars));
    if (l.has("height")) lb.height = number(o, l["height"], "label.height");
    if (l.has("colour")) lb.colour = rgba(o, l["colour"], "label.colour");
    if (l.has("order")) lb.drawOrder = whole(o, l["order"], "label.order");
    if (l.has("offset")) lb.offset = vec2(o, l["offset"], "label.offset");
    if (l.has("maxWidth")) lb.maxWidth = number(o, l["maxWidth"], "label.maxWidth");
}

// Reads the button's size and keys. "onPress" is accepted as a known field but left alone here:
// its targets may be objects that do not exist yet, so bindButton() reads it in a later pass.
void SceneLoader::buildButton(SceneObject& obj, const Json& o, const Json& b) {
    checkKeys(o, b, "button", {"size", "onPress", "keys"});
    Button& btn = obj.addButton();
    // A written size wins, then the size of the object's sprite; with neither, the button keeps
    // the size it was created with.
    if (b.has("size")) btn.size = vec2(o, b["size"], "button.size");
    else if (obj.sprite()) btn.size = obj.sprite()->size;
    if (b.has("keys")) {
        if (!b["keys"].isArray()) failAt(o, "button.keys", "expected an array of key names, got " + shown(b["keys"]));
        for (std::size_t k = 0; k < b["keys"].size(); ++k)
            btn.keys.push_back(string(o, b["keys"][k], "button.keys[" + std::to_string(k) + "]"));
    }
}

// Writes one JSON value into a component's member, chosen by the field's declared type. The casts
// below trust that f.type matches the member behind f.address, so a wrong declaration would write
// through the wrong type. path is the full place of the field and appears in the errors.
void SceneLoader::setField(ScriptComponent& c, const FieldInfo& f, const Json& o, const Json& v,
                           const std::string& path) {
    // A Component field is set through f.setComponent and does not use this pointer, so such a
    // field may come without an address.
    void* addr = f.address ? f.address(c) : nullptr;
    switch (f.type) {
        case FieldType::Float:
        case FieldType::Int: {
            const double x = f.type == FieldType::Float ? number(o, v, path) : whole(o, v, path);
            // A range counts as declared when low is below high; with both equal no range is
            // tested. For example, low 0 and high 10 refuse 12, while 0 and 0 leave just the
            // general limits of number() or whole().
            if (f.low < f.high && !(x >= f.low && x <= f.high))
                failAt(o, path, "expected a number from " + numberText(f.low) + " to " + numberText(f.high) + "; " +
                                    c.classInfo()->name + " cannot use " + shown(v));
            // x is a double holding what was a float or an int. Both fit in a double without loss,
            // so the casts back restore the same value.
            if (f.type == FieldType::Float) *static_cast<float*>(addr) = static_cast<float>(x);
            else *static_cast<int*>(addr) = static_cast<int>(x);
            break;
        }
        case FieldType::Bool: *static_cast<bool*>(addr) = boolean(o, v, path); break;
        case FieldType::String: *static_cast<std::string*>(addr) = string(o, v, path); break;
        case FieldType::AnimParam: *static_cast<AnimParam*>(addr) = AnimParam(string(o, v, path)); break;
        case FieldType::Vec2: *static_cast<Vec2*>(addr) = vec2(o, v, path); break;
        case FieldType::Vec3: *static_cast<Vec3*>(addr) = vec3(o, v, path); break;
        case FieldType::Rgba: *static_cast<Rgba*>(addr) = rgba(o, v, path); break;
        // The target's parts can be checked at once, because createObjects() has already given
        // them to every object. A null reference to an optional field skips the check and is
        // stored as null.
        case FieldType::Object: {
            SceneObject* target = ref(o, v, path, f.optional);
            if (target) checkNeeds(o, *target, f, *c.classInfo(), path, 0);
            *static_cast<SceneObject**>(addr) = target;
            break;
        }
        case FieldType::ObjectList: {
            if (!v.isArray()) failAt(o, path, "expected an array of object ids, got " + shown(v));
            auto& list = static_cast<ObjectList*>(addr)->items();
            // A written list replaces whatever the component's constructor put there; it is not
            // appended to it.
            list.clear();
            for (std::size_t i = 0; i < v.size(); ++i)
                list.push_back(ref(o, v[i], path + "[" + std::to_string(i) + "]", false));
            if (list.size() < f.minLength)
                failAt(o, path, "the list has " + std::to_string(list.size()) + " entries; " + c.classInfo()->name +
                                    " needs at least " + std::to_string(f.minLength));
            // Decides how many entries must meet the field's needs: needsCount when it is set,
            // else the whole list if a component class is demanded, else none. With needsCount 2
            // and five entries, entries 0 and 1 are checked; a list shorter than the count is
            // checked to its end.
            const std::size_t checked = f.needsCount > 0 ? f.needsCount : f.carries.empty() ? 0 : list.size();
            for (std::size_t i = 0; i < list.size() && i < checked; ++i)
                checkNeeds(o, *list[i], f, *c.classInfo(), path + "[" + std::to_string(i) + "]", i + 1);
            break;
        }
        case FieldType::Component: {
            SceneObject* target = ref(o, v, path, f.optional);
            if (!target) {
                // The setter is called even for null, so that a reference the component was
                // constructed with is cleared.
                f.setComponent(c, nullptr);
                break;
            }
            // With `carries`, only a component of that class name will do (a behaviour's stage).
            if (!f.carries.empty() && !ComponentRegistry::instance().find(f.carries))
                failAt(o, path, c.classInfo()->name + " needs a component class \"" + f.carries + "\" that does not exist");
            bool found = false;
            for (const auto& other : target->components()) {
                if (!f.carries.empty() && !(other->classInfo() && other->classInfo()->name == f.carries)) continue;
                // setComponent() tells by its result whether the component was of a kind the field
                // can hold. The first that fits is kept, so with two suitable components on the
                // target the earlier one in its list is used.
                if (f.setComponent(c, other.get())) {
                    found = true;
                    break;
                }
            }
            if (!found)
                failAt(o, path, "object \"" + target->id() + "\" carries no " +
                                    (f.carries.empty() ? f.componentClass : f.carries) + " component");
            break;
        }
    }
}

// "object "t3" ("Tree03")", for what a reference points at.
std::string objectText(const SceneObject& obj) { return "object \"" + obj.id() + "\" (\"" + obj.name() + "\")"; }

// Checks that a referenced object has the parts, and where demanded the component class, that the
// referring class uses. The components of all objects must be attached by then, or a target
// further down the file would seem to carry none.
void SceneLoader::checkNeeds(const Json& o, const SceneObject& target, const FieldInfo& f, const ClassInfo& cls,
                             const std::string& path, std::size_t entry) {
    // entry: 0 for a single reference, else the 1-based place in the list.
    if (const Parts lack = missingPart(target, f.needs)) {
        const std::string use = entry == 0 ? cls.name + " uses its " + partName(lack)
                                : f.needsCount == kEveryEntry
                                    ? cls.name + " uses the " + partName(lack) + " of every entry"
                                    : cls.name + " uses the " + partName(lack) + " of the first " +
                                          std::to_string(f.needsCount) + " entries";
        failAt(o, path, objectText(target) + " has no " + partName(lack) + "; " + use);
    }
    if (!f.carries.empty()) {
        const ClassInfo* want = ComponentRegistry::instance().find(f.carries);
        if (!want) failAt(o, path, cls.name + " needs a component class \"" + f.carries + "\" that does not exist");
        bool found = false;
        // Compared by name and not by address: a staged component carries a ClassInfo made for
        // this scene, which is a different object from the one in the registry.
        for (const auto& c : target.components()) found = found || (c->classInfo() && c->classInfo()->name == want->name);
        if (!found) failAt(o, path, objectText(target) + " carries no " + f.carries + " component; " + cls.name + " uses it");
    }
}

// Checks one component's class against its own object and the scene: the parts it uses on itself,
// the classes it looks up by name, and the objects it finds by tag. For a looked-up class it is
// enough to be registered; no component of it has to be in the scene.
void SceneLoader::checkClassNeeds(const Json& o, const SceneObject& obj, const ClassInfo& cls, const std::string& at) {
    if (const Parts lack = missingPart(obj, cls.ownNeeds))
        failAt(o, at, "this object has no " + std::string(partName(lack)) + "; " + cls.name + " uses its own");
    for (const std::string& name : cls.looksUp)
        if (!ComponentRegistry::instance().find(name))
            failAt(o, at, cls.name + " looks up a component class \"" + name + "\" that does not exist");
    for (const TagNeed& t : cls.tags) {
        // The lookup finds an object when one bearing the tag is active at start, or when the
        // component's own object bears it (the component runs only while its object is active).
        bool found = obj.tag() == t.tag;
        // Each object with the tag is checked for the parts, active or not, because an inactive
        // one may be switched on later and be the one found.
        for (const auto& other : scene_->objects()) {
            if (other->tag() != t.tag) continue;
            if (const Parts lack = missingPart(*other, t.parts))
                failAt(o, at, objectText(*other) + " is tagged \"" + t.tag + "\" but has no " + partName(lack) + "; " +
                                  cls.name + " uses the " + partName(lack) + " of the object it finds by that tag");
            // activeInHierarchy() depends on the parents and on the "active" flags, so both must
            // be in place. If the sole bearer of a tag starts inactive and activeAtLoad is set,
            // found stays false and the load fails.
            found = found || other->activeInHierarchy() || !t.activeAtLoad;
        }
        if (!found) {
            const std::string what = t.activeAtLoad ? "no object tagged \"" + t.tag + "\" is active at start"
                                                    : "no object is tagged \"" + t.tag + "\"";
            failAt(o, at, what + "; " + cls.name + " looks it up");
        }
    }
}

// What a component refers to by handle, checked once everything is in place: the animation
// parameters it uses exist on the controllers of the animators it drives (or get a place, for
// those it adds), and the zones it must meet are objects of the scene with colliders.
void SceneLoader::checkHandles(const Json& o, SceneObject& obj, ScriptComponent& c, const std::string& at) {
    const ClassInfo& cls = *c.classInfo();
    for (const FieldInfo& f : cls.fields) {
        if (f.params.empty()) continue;
        // Guards the cast that follows: f.address(c) may be read as a SceneObject* just for an
        // Object field. It reports a mistake in the class's declaration, not in the scene.
        if (f.type != FieldType::Object)
            failAt(o, at + "." + f.name, cls.name + " declares animation parameters on a field that is no object reference");
        SceneObject* target = *static_cast<SceneObject**>(f.address(c));
        if (target) checkParams(o, *target, f.params, c, at + "." + f.name, "of " + objectText(*target));
    }
    if (!cls.ownParams.empty()) checkParams(o, obj, cls.ownParams, c, at, "of this object");
    for (const TagNeed& t : cls.tags) {
        if (t.params.empty()) continue;
        for (const auto& other : scene_->objects())
            if (other->tag() == t.tag)
                checkParams(o, *other, t.params, c, at, "of " + objectText(*other) + ", tagged \"" + t.tag + "\",");
    }
    for (const ZoneNeed& z : cls.zones) {
        // The name is asked of the component itself, which may hold it in a field, so the fields
        // must have been set before this runs.
        const ObjectName name = z.name(c);
        bool found = false;
        for (const auto& other : scene_->objects()) found = found || (other->named(name) && other->collider());
        if (!found)
            failAt(o, at, "no object named \"" + name.text() + "\" has a collider; " + cls.name +
                              " reacts to touching it");
    }
}

void SceneLoader::checkParams(const Json& o, SceneObject& target, const std::vector<ParamUse>& uses,
                              ScriptComponent& c, const std::string& at, const std::string& whose) {
    const std::string& cls = c.classInfo()->name;
    Animator* anim = target.animator();
    // Handles one parameter: with adds it is registered on the animator, otherwise it must already
    // be there. A missing animator and one without a controller give the same error, and that
    // applies to added parameters too.
    auto check = [&](AnimParam p, bool adds, const std::string& named) {
        if (!anim || !anim->controller())
            failAt(o, at, "the animator " + whose + " has no controller; " + cls + " uses its parameter \"" + p.text() + "\"" +
                              named);
        if (adds) anim->addParam(p);
        else if (!anim->has(p))
            failAt(o, at, "the animation controller \"" + anim->controller()->file + "\" " + whose +
                              " has no parameter \"" + p.text() + "\"; " + cls + " uses it" + named);
    };
    // A use may give a fixed list, a function that fetches the handle a component holds, or both;
    // both are gone through.
    for (const ParamUse& use : uses) {
        if (use.list)
            for (const AnimParam p : *use.list) check(p, use.adds, "");
        if (!use.held) continue;
        // A handle the component holds; when a field sets it, the error names that field too.
        const AnimParam* held = use.held(c);
        std::string named;
        // Finds the field behind the handle by comparing addresses, not names, as two fields could
        // hold the same parameter. The type is tested first, so fields of other types are not
        // asked for their address.
        for (const FieldInfo& f : c.classInfo()->fields)
            if (f.type == FieldType::AnimParam && f.address(c) == held) named = " (its field \"" + f.name + "\")";
        check(*held, use.adds, named);
    }
}

void SceneLoader::checkScales(const Json& o, const SceneObject& obj) {
    // Through its parents an object may land anywhere; it has to stay in the world too.
    const Vec3 p = obj.position(), ws = obj.lossyScale();
    // Each number in the file is within the limit, but parents multiply: a scale of 1000 under a
    // parent with 1000 gives 1000000, which is over 100000 and is refused here. isfinite() catches
    // an overflow or a NaN on the way.
    auto inWorld = [](float v) { return std::isfinite(v) && std::fabs(v) <= kMaxSceneNumber; };
    if (!inWorld(p.x) || !inWorld(p.y) || !inWorld(p.z))
        failAt(o, "position", "through its parents the object lands outside -" + numberText(kMaxSceneNumber) + " to " +
                                  numberText(kMaxSceneNumber));
    if (!inWorld(ws.x) || !inWorld(ws.y) || !inWorld(ws.z))
        failAt(o, "scale", "through its parents the object's scale is outside -" + numberText(kMaxSceneNumber) + " to " +
                               numberText(kMaxSceneNumber));
    // Colliders and children are placed through the inverse of the object's 2D scale.
    if (!obj.collider() && obj.children().empty()) return;
    const Vec3 s = obj.localScale();
    // The size is taken without its sign, so a mirrored scale such as -1 passes. Testing the local
    // scale is enough for a chain of parents, since each parent has children and goes through this
    // same test.
    if (std::fabs(s.x) < kMinInvertibleScale || std::fabs(s.y) < kMinInvertibleScale)
        failAt(o, "scale", "expected x and y of at least " + numberText(kMinInvertibleScale) +
                               " in size on an object with a collider or children, got " + shown(o["scale"]));
}

namespace {

const char* tableTypeName(const TableField& f) {
    switch (f.type) {
        case TableFieldType::Bool: return "true or false";
        case TableFieldType::Whole: return "a whole number";
        case TableFieldType::Number: return "a number";
        case TableFieldType::Text: return "a string";
        case TableFieldType::Names: return "an array of strings";
        case TableFieldType::Point: return "an array of 2 numbers";
        case TableFieldType::Choice: return "one of its names";
        case TableFieldType::Rows: return "an array of rows";
        case TableFieldType::Part: return "a JSON object";
        case TableFieldType::Class: return "the name of a component class";
        case TableFieldType::Classes: return "an array of component class names";
    }
    // The switch has no default, which lets a compiler warn when a new field type is left out;
    // this line just serves a value outside the enum.
    return "?";
}

// The separator brings the opening quote of the next name, so the names left and right come out as
// "left", "right", and an empty list as an empty string.
std::string quotedList(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "\"" : ", \"") + n + "\"";
    return out;
}

}  // namespace

// A table's class name: the name of a registered class, made a ClassRef as it is read.
void SceneLoader::checkClassName(const Json& v, const std::string& table, const std::string& field) const {
    if (!v.isString()) failTable(table, field, "expected the name of a component class, got " + shown(v));
    if (!ComponentRegistry::instance().find(v.text())) failTable(table, field, "unknown component class " + shown(v));
}

// Reads `v` into `table` through its schema; `path` is where `v` stands in the table ("" for the
// table itself, "rows[3]" for a row). The schema's checks run once the whole of `v` is read.
void SceneLoader::readTable(const TableSchema& schema, const Json& v, void* table, const std::string& name,
                            const std::string& path) {
    // Builds the place of a field for messages. With an empty path "speed" stays "speed"; inside a
    // row whose path is "rows[3]" it becomes "rows[3].speed", and deeper tables lengthen it in the
    // same way.
    auto at = [&](const std::string& field) { return path.empty() ? field : path + "." + field; };
    if (!v.isObject()) failTable(name, path, "expected a JSON object, got " + shown(v));
    // Unknown keys are looked for before the fields are read, so a misspelt required field is
    // reported under the name that was written and not as missing.
    for (const JsonMember& m : v.members()) {
        bool known = false;
        for (const TableField& f : schema.fields) known = known || m.key == f.name;
        if (!known) {
            std::string list;
            for (const TableField& f : schema.fields) list += (list.empty() ? "" : ", ") + f.name;
            failTable(name, at(std::string(m.key)), "unknown field (known: " + list + ")");
        }
    }
    // Goes by the schema's order, not the file's, and writes to the table as it goes. A failure
    // halfway leaves it partly filled, but the exception abandons the load and the table with it.
    for (const TableField& f : schema.fields) {
        const std::string field = at(f.name);
        if (!v.has(f.name)) {
            // An absent optional field is not touched, so it keeps the value the table was created
            // with.
            if (f.optional) continue;
            failTable(name, field, std::string("missing; expected ") + tableTypeName(f));
        }
        const Json& x = v[f.name];
        const bool bounded = f.low < f.high;
        auto range = [&] { return numberText(f.low) + " to " + numberText(f.high); };
        switch (f.type) {
            case TableFieldType::Bool:
                if (!x.isBool()) failTable(name, field, "expected true or false, got " + shown(x));
                f.setBool(table, x.asBool());
                break;
            case TableFieldType::Whole: {
                // The width is settled first; the test of the field's own range below reads the
                // value as signed, which is sound once it is known to fit an int.
                const bool fits = x.isWhole() && (x.isUnsigned() ? x.asUInt64() <= static_cast<std::uint64_t>(INT_MAX)
                                                                 : x.asInt64() >= INT_MIN && x.asInt64() <= INT_MAX);
                if (!fits || (bounded && !(x.asInt64() >= f.low && x.asInt64() <= f.high)))
                    failTable(name, field, "expected a whole number" +
                                               (bounded ? " from " + std::to_string(static_cast<long long>(f.low)) + " to " +
                                                              std::to_string(static_cast<long long>(f.high))
                                                        : "") +
                                               ", got " + shown(x));
                f.setWhole(table, x.asInt64());
                break;
            }
            case TableFieldType::Number: {
                // The stand-by 0.0 keeps asDouble() from being called on something that is not a
                // number; isNumber() is tested again below, so that 0.0 is not accepted as a
                // value.
                const double d = x.isNumber() ? x.asDouble() : 0.0;
                if (!x.isNumber() || !std::isfinite(d) || std::fabs(d) > kMaxSceneNumber || (bounded && !(d >= f.low && d <= f.high)))
                    failTable(name, field, "expected a number" + (bounded ? " from " + range() : "") + ", got " + shown(x));
                f.setNumber(table, d);
                break;
            }
            case TableFieldType::Text:
                if (!x.isString()) failTable(name, field, "expected a string, got " + shown(x));
                f.setText(table, x.asString());
                break;
            case TableFieldType::Class: {
                checkClassName(x, name, field);
                f.setText(table, x.asString());
                break;
            }
            case TableFieldType::Classes: {
                if (!x.isArray()) failTable(name, field, "expected an array of component class names, got " + shown(x));
                std::vector<std::string> classes;
                for (std::size_t i = 0; i < x.size(); ++i) {
                    checkClassName(x[i], name, field + "[" + std::to_string(i) + "]");
                    classes.push_back(x[i].asString());
                }
                // The names are gathered in a local list and handed over in one piece after the
                // last has passed its check.
                f.setNames(table, std::move(classes));
                break;
            }
            case TableFieldType::Names: {
                if (!x.isArray()) failTable(name, field, "expected an array of strings, got " + shown(x));
                std::vector<std::string> names;
                for (std::size_t i = 0; i < x.size(); ++i) {
                    if (!x[i].isString())
                        failTable(name, field + "[" + std::to_string(i) + "]", "expected a string, got " + shown(x[i]));
                    names.push_back(x[i].asString());
                }
                f.setNames(table, std::move(names));
                break;
            }
            case TableFieldType::Point: {
                const auto fine = [](const Json& e) {
                    return e.isNumber() && std::isfinite(e.asDouble()) && std::fabs(e.asDouble()) <= kMaxSceneNumber;
                };
                if (!x.isArray() || x.size() != 2 || !fine(x[0]) || !fine(x[1]))
                    failTable(name, field, "expected an array of 2 numbers, got " + shown(x));
                f.setPoint(table, {static_cast<float>(x[0].asDouble()), static_cast<float>(x[1].asDouble())});
                break;
            }
            case TableFieldType::Choice: {
                // For a value that is not a string the search is skipped and the end iterator
                // stands for "not found", so both mistakes give the same message.
                const auto it = x.isString() ? std::find(f.options.begin(), f.options.end(), x.text()) : f.options.end();
                if (it == f.options.end()) failTable(name, field, "expected one of " + quotedList(f.options) + ", got " + shown(x));
                // A choice is stored as its position in options: with options "low", "mid" and
                // "high", the text "high" is stored as 2. Reordering the options therefore changes
                // the stored numbers.
                f.setWhole(table, it - f.options.begin());
                break;
            }
            case TableFieldType::Rows: {
                if (!x.isArray()) failTable(name, field, "expected an array of rows, got " + shown(x));
                // For rows the field's range limits how many there are, not what they contain. It
                // is checked before storage for them is requested.
                if (bounded && !(x.size() >= f.low && x.size() <= f.high))
                    failTable(name, field, "the table has " + std::to_string(x.size()) + " rows; expected " + range());
                // The rows' type is not known here, so they are addressed as bytes: with a rowSize
                // of 24, row 2 starts 48 bytes after the first. rowsOf is called once with the
                // full count, because a second call during the loop could move the rows and leave
                // this pointer dangling.
                auto* first = static_cast<unsigned char*>(f.rowsOf(table, x.size()));
                for (std::size_t i = 0; i < x.size(); ++i)
                    readTable(*f.inner, x[i], first + i * f.rowSize, name, field + "[" + std::to_string(i) + "]");
                break;
            }
            case TableFieldType::Part:
                // A nested table is read like a row, but there is one of it and no index, so its
                // path is just the field's name.
                readTable(*f.inner, x, f.rowsOf(table, 0), name, field);
                break;
        }
    }
    // Gives a schema's checks a way to report errors and ask about the scene without knowing the
    // loader. It holds references to the arguments of this call, so a check must not keep it.
    struct Check final : TableCheck {
        const SceneLoader& loader;
        const std::string& table;
        const std::string& path;
        Check(const SceneLoader& l, const std::string& t, const std::string& p) : loader(l), table(t), path(p) {}
        [[noreturn]] void fail(const std::string& field, const std::string& message) const override {
            // A dot is put in when both halves are present: "rows[3]" and "speed" give
            // "rows[3].speed", while an empty field blames the row as a whole and an empty path
            // names the field alone.
            loader.failTable(table, path.empty() || field.empty() ? path + field : path + "." + field, message);
        }
        bool sceneHasObjectNamed(std::string_view n) const override {
            // The answer is complete because tables are read while components are attached, and by
            // then createObjects() has made all the objects.
            for (const auto& obj : loader.scene_->objects())
                if (obj->name() == n) return true;
            return false;
        }
    };
    const Check check(*this, name, path);
    // An inner table runs its checks at the end of its own readTable() call, so a check of the
    // outer table can rely on its rows having passed theirs.
    for (const auto& fn : schema.checks) fn(table, check);
}

// Gives the components of one staged class in a scene a shared ClassInfo with the scene's table
// built in. The table is read at the first component that needs it; later ones get the stored
// class without reading the JSON again.
const ClassInfo& SceneLoader::stageClass(const Json& o, const ClassInfo& registered, const std::string& at) {
    if (const auto found = stageClasses_.find(registered.name); found != stageClasses_.end()) return *found->second;
    const Json* json = tables_->find(registered.name);
    if (!json)
        failAt(o, at, "the scene has no stage table for " + registered.name + " (\"stageTables\": {\"" + registered.name +
                          "\": {...}})");
    // shared_ptr<void> remembers how to destroy the real table type, so the table can be passed on
    // here without that type being known.
    std::shared_ptr<void> table = registered.stage->create();
    readTable(registered.stage->table(), *json, table.get(), registered.name, "");
    // The class goes to the scene because the components keep a pointer to it and outlive this
    // loader. The table is moved in once it has been read in full.
    const ClassInfo& made = scene_->adoptClass(classForTable(registered, std::move(table)));
    stageClasses_.emplace(registered.name, &made);
    return made;
}

// Must run after the components of the whole scene are attached, as stageClasses_ is filled by
// them. A table left over would have no effect, so it is refused.
void SceneLoader::checkTablesUsed() {
    for (const JsonMember& m : tables_->members()) {
        const std::string name(m.key);
        if (stageClasses_.count(name)) continue;
        const ClassInfo* info = ComponentRegistry::instance().find(name);
        if (!info) failTable(name, "", "unknown component class \"" + name + "\"");
        if (!info->staged()) failTable(name, "", name + " takes no stage table");
        // Reached when the class exists and takes a table, which leaves one explanation: no
        // component used it. The two tests above must stay ahead of this line for the message to
        // be right.
        failTable(name, "", "no component of the scene has the class " + name);
    }
}

// Creates and attaches the components in the order of the JSON list. setFieldsAndButtons() relies
// on that order to match entry k with component k. The fields are left for that pass, since they
// may refer to components not yet made.
void SceneLoader::buildComponents(SceneObject& obj, const Json& o) {
    if (!o.has("components")) return;
    const Json& list = o["components"];
    if (!list.isArray()) failAt(o, "components", "expected an array, got " + shown(list));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& cj = list[i];
        const std::string at = "components[" + std::to_string(i) + "]";
        checkKeys(o, cj, at, {"class", "enabled", "fields"});
        if (!cj.has("class")) failAt(o, at + ".class", "each component needs a class");
        const std::string cls = string(o, cj["class"], at + ".class");
        const ClassInfo* info = ComponentRegistry::instance().find(cls);
        if (!info) failAt(o, at + ".class", "unknown component class \"" + cls + "\"");
        // From here on info is the scene's own class for a staged component, so both create() and
        // the component's class pointer use the one that has the table.
        if (info->staged()) info = &stageClass(o, *info, at + ".class");
        const bool enabled = cj.has("enabled") ? boolean(o, cj["enabled"], at + ".enabled") : true;
        auto comp = info->create();
        // Set before attach(), so that the component already knows its class and whether it hears
        // contacts when the scene receives it.
        comp->class_ = info;
        comp->hearsContacts_ = info->hearsContacts;
        scene_->attach(obj, std::move(comp), enabled);
    }
}

// Resolves each "onPress" entry to a component and a handler while loading, so that a wrong name
// is found then and not at the first press. An object without a button, or a button without
// "onPress", is left as it is.
void SceneLoader::bindButton(SceneObject& obj, const Json& o) {
    if (!o.has("button") || !o["button"].has("onPress")) return;
    const Json& list = o["button"]["onPress"];
    if (!list.isArray()) failAt(o, "button.onPress", "expected an array of {\"target\", \"call\"}");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = "button.onPress[" + std::to_string(i) + "]";
        const Json& b = list[i];
        checkKeys(o, b, at, {"target", "call"});
        if (!b.has("target") || !b.has("call")) failAt(o, at, "needs \"target\" and \"call\"");
        SceneObject* target = ref(o, b["target"], at + ".target", false);
        const std::string call = string(o, b["call"], at + ".call");
        // Split at the first dot: "Door.Open" gives the class Door and the handler Open. A call
        // with more dots keeps the rest in the handler's name.
        const auto dot = call.find('.');
        if (dot == std::string::npos) failAt(o, at + ".call", "expected \"Class.Handler\", got \"" + call + "\"");
        ButtonBinding binding;
        binding.targetId = target->id();
        binding.className = call.substr(0, dot);
        binding.handler = call.substr(dot + 1);
        for (const auto& c : target->components())
            if (c->classInfo() && c->classInfo()->name == binding.className) {
                // With several components of the same class on the target, the first one gets the
                // call. The pointer is not owned; the target object holds the component.
                binding.component = c.get();
                break;
            }
        if (!binding.component)
            failAt(o, at + ".call", "object \"" + target->id() + "\" carries no " + binding.className + " component");
        binding.handlerInfo = binding.component->classInfo()->findHandler(binding.handler);
        if (!binding.handlerInfo)
            failAt(o, at + ".call", binding.className + " has no handler \"" + binding.handler + "\"");
        obj.button()->onPress.push_back(std::move(binding));
    }
}

// A scene is built in passes, each over every object, so that a reference may point anywhere in
// the file and every check sees the scene as far as it needs it.
std::unique_ptr<Scene> SceneLoader::build(std::string_view text) {
    const Json& root = readDocument(text);
    // Held by a local unique_ptr, so when a later pass throws, the unfinished scene is destroyed
    // and the caller gets nothing but the error.
    auto scene = std::make_unique<Scene>(rt_, label_);
    scene_ = scene.get();
    // Every picture the scene names, checked side by side before the objects are built one by one.
    rt_.assets().prefetchImages(scene->setPictures(scenePictures(rt_.assets(), *doc_)));
    createObjects(root["objects"], root.has("templates") ? root["templates"] : JsonValue::emptyObject());
    placeInHierarchyWithComponents();
    // Placed before the fields are set, so an unused or unknown table is reported ahead of
    // mistakes in the components' fields.
    checkTablesUsed();
    setFieldsAndButtons();
    bindAnimatorEvents();
    // Has to come before the last pass, which asks whether tagged objects are active at start.
    applyActiveFlags();
    checkWhatClassesRead();
    return scene;
}

// The document and its top level: the objects, their templates and the stage tables.
const Json& SceneLoader::readDocument(std::string_view text) {
    try {
        doc_ = std::make_unique<JsonDoc>(text, kMaxJsonDepth);
    } catch (const JsonTooDeep&) {
        fail("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    } catch (const JsonError& e) {
        fail(std::string("not valid JSON: ") + e.what());
    }
    const Json& root = doc_->root();
    if (!root.isObject()) fail("a scene file is a JSON object with \"objects\"");
    for (const JsonMember& m : root.members())
        if (m.key != "objects" && m.key != "templates" && m.key != "stageTables" && m.key != "comment")
            fail("unknown top-level field \"" + std::string(m.key) + "\" (known: objects, templates, stageTables, comment)");
    if (!root.has("objects") || !root["objects"].isArray()) fail("the scene needs an \"objects\" array");
    // tables_ points at an empty object when the scene has no stage tables, so stageClass() and
    // checkTablesUsed() can use it without testing for null.
    tables_ = root.has("stageTables") ? &root["stageTables"] : &JsonValue::emptyObject();
    if (!tables_->isObject()) fail("\"stageTables\" must be a JSON object of tables by class name, got " + shown(*tables_));
    return root;
}

// Each object with its own parts (sprite, collider, ...), templates applied.
void SceneLoader::createObjects(const Json& objects, const Json& templates) {
    for (const Json& raw : objects.items()) {
        const Json& o = expand(raw, templates);
        // Runs on the expanded object, so a wrong field that comes from a template is found too
        // and is reported under the object that uses it. A template no object uses is not checked.
        checkKeys(o, o, "", {"id", "name", "tag", "active", "parent", "position", "rotation", "scale", "sprite",
                             "collider", "animator", "camera", "sound", "button", "label", "components", "comment"});
        if (!o.has("id") || !o["id"].isString() || o["id"].asString().empty())
            fail(where(o) + ": field \"id\": every object needs a non-empty string id");
        if (!o.has("name") || !o["name"].isString()) failAt(o, "name", "every object needs a string name");
        const std::string id = o["id"].asString();
        // Checked before the object is made: emplace() would keep the first entry, and references
        // to the id would quietly go to that object.
        if (byId_.count(id)) failAt(o, "id", "the id \"" + id + "\" is used twice");
        SceneObject& obj = scene_->createObject(id, o["name"].asString());
        byId_.emplace(id, &obj);
        buildParts(obj, o);
        // Stores the address of the expanded object, so expand() must return something that lives
        // as long as doc_ and not a temporary.
        objects_.push_back(&o);
    }
}

// Parents, checked whole before any is set (transforms and active flags are passed down the
// hierarchy recursively), then each object's components.
void SceneLoader::placeInHierarchyWithComponents() {
    // Indexed like objects_. The links are collected here first, so the chains can be followed and
    // refused before setParent() is called at all.
    std::vector<SceneObject*> parents(objects_.size(), nullptr);
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        const Json& o = *objects_[i];
        if (o.has("parent") && !o["parent"].isNull()) parents[i] = ref(o, o["parent"], "parent", false);
    }
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        int depth = 0;
        // Climbs by way of the collected links, since the objects do not know their parents yet.
        // This needs index() to be the object's place in the scene's list.
        for (SceneObject* a = parents[i]; a; a = parents[static_cast<std::size_t>(a->index())]) {
            if (a == scene_->objects()[i].get())
                failAt(*objects_[i], "parent", "the parent chain loops back to this object");
            // depth counts ancestors: 63 pass, which with the object itself makes 64, and the next
            // one fails. The limit also ends a climb into a loop that the object is not part of:
            // if C has parent A, and A and B are each other's parents, the climb from C does not
            // come back to C.
            if (++depth >= kMaxHierarchyDepth)
                failAt(*objects_[i], "parent", "the parent chain is longer than " + std::to_string(kMaxHierarchyDepth) +
                                                  " objects");
        }
    }
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        SceneObject& obj = *scene_->objects()[i];
        if (parents[i]) obj.setParent(parents[i], false);
        buildComponents(obj, *objects_[i]);
    }
}

// The components' fields and the buttons' handlers: references may point anywhere in the scene.
void SceneLoader::setFieldsAndButtons() {
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        const Json& o = *objects_[i];
        SceneObject& obj = *scene_->objects()[i];
        bindButton(obj, o);
        if (!o.has("components")) continue;
        const Json& list = o["components"];
        for (std::size_t k = 0; k < list.size(); ++k) {
            // Holds because buildComponents() attached one component for each entry of the list,
            // in order.
            ScriptComponent& c = *obj.components()[k];
            const ClassInfo& info = *c.classInfo();
            const Json& fields = list[k].has("fields") ? list[k]["fields"] : JsonValue::emptyObject();
            const std::string at = "components[" + std::to_string(k) + "] " + info.name;
            if (!fields.isObject()) failAt(o, at + ".fields", "expected a JSON object");
            for (const JsonMember& m : fields.members())
                if (!info.findField(std::string(m.key))) {
                    std::string known;
                    for (const auto& f : info.fields) known += (known.empty() ? "" : ", ") + f.name;
                    failAt(o, at + "." + std::string(m.key), "unknown field of " + info.name + " (known: " + known + ")");
                }
            // Goes by the class's fields, so they are set in declared order whatever the file
            // says. A missing plain value keeps its default, but a missing reference is an error
            // unless it is optional, and a missing list is one when the class demands at least one
            // entry.
            for (const FieldInfo& f : info.fields) {
                const std::string path = at + "." + f.name;
                if (fields.has(f.name)) {
                    setField(c, f, o, fields[f.name], path);
                } else if (!f.optional && (f.type == FieldType::Object || f.type == FieldType::Component ||
                                           (f.type == FieldType::ObjectList && f.minLength > 0))) {
                    failAt(o, path, std::string("missing; expected ") + fieldTypeName(f.type));
                }
            }
        }
    }
}

// Animation events call handlers on the object's own components, found here once.
void SceneLoader::bindAnimatorEvents() {
    for (const Json* each : objects_) {
        const Json& o = *each;
        if (!o.has("animator")) continue;
        // at() finds the object, because createObjects() entered each id it accepted.
        SceneObject& obj = *byId_.at(o["id"].asString());
        std::size_t unbound = 0;
        if (!bindAnimationEvents(obj, &unbound)) {
            // unbound is the index of the event that found no handler and has a meaning just when
            // binding failed.
            const AnimEventDef& ev = obj.animator()->controller()->events[unbound];
            failAt(o, "animator.controller", "animation event calls " + ev.className + "." + ev.handler +
                                                 ", which no component of this object has");
        }
    }
}

// Applies the written flags after fields and events are bound, so the passes before it do not see
// them. An object without "active" keeps the state it was created with.
void SceneLoader::applyActiveFlags() {
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        const Json& o = *objects_[i];
        if (o.has("active")) scene_->objects()[i]->setActive(boolean(o, o["active"], "active"));
    }
}

// What the classes read of their own objects and of the scene, once everything is in place.
void SceneLoader::checkWhatClassesRead() {
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        const Json& o = *objects_[i];
        const SceneObject& obj = *scene_->objects()[i];
        // Positions and scales are followed through the parents, so this must wait until the
        // hierarchy is complete.
        checkScales(o, obj);
        for (std::size_t k = 0; k < obj.components().size(); ++k) {
            const ClassInfo& info = *obj.components()[k]->classInfo();
            checkClassNeeds(o, obj, info, "components[" + std::to_string(k) + "] " + info.name);
            // Gets the object and component without const, as checkParams() may add parameters to
            // an animator.
            checkHandles(o, *scene_->objects()[i], *obj.components()[k], "components[" + std::to_string(k) + "] " + info.name);
        }
    }
}

// Makes a new loader for each scene, so ids and totals do not carry over. label opens each error
// message and is also passed to the Scene.
std::unique_ptr<Scene> loadSceneText(Runtime& rt, std::string_view text, const std::string& label) {
    SceneLoader loader(rt, label);
    return loader.build(text);
}

// The path relative to the asset root serves as the label too, so errors in the content name the
// file. A file that cannot be read raises the same SceneError as one with bad content.
std::unique_ptr<Scene> loadSceneFile(Runtime& rt, const std::string& rel) {
    std::string text, why;
    if (!rt.assets().readText(rel, kSceneFile, text, why))
        throw SceneError(rel + ": cannot read the scene file: " + why + " (in " + rt.assets().root() + ")");
    return loadSceneText(rt, text, rel);
}

// Returns the paths in the order of the list. The scene files themselves are not opened, so a
// wrong path shows up when that scene is loaded.
std::vector<std::string> loadSceneList(AssetStore& assets) {
    const std::string rel = "scenes/scenes.json";
    std::string text, why;
    if (!assets.readText(rel, kSceneListFile, text, why))
        throw SceneError(rel + ": cannot read the scene list: " + why + " (in " + assets.root() + ")");
    // Declared outside the try block because j refers into the document and is read after the
    // block has ended.
    std::unique_ptr<JsonDoc> doc;
    try {
        doc = std::make_unique<JsonDoc>(text, kMaxJsonDepth);
    } catch (const JsonTooDeep&) {
        throw SceneError(rel + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    } catch (const JsonError& e) {
        throw SceneError(rel + ": not valid JSON: " + e.what());
    }
    const Json& j = doc->root();
    // The tests run from left to right, so "scenes" is looked up in something known to be an
    // object and asked for its size once it is known to be an array. An empty list is refused, so
    // callers get at least one path.
    if (!j.isObject() || !j.has("scenes") || !j["scenes"].isArray() || j["scenes"].empty())
        throw SceneError(rel + ": expected {\"scenes\": [\"scenes/....json\", ...]} with at least one scene");
    std::vector<std::string> out;
    for (const Json& s : j["scenes"].items()) {
        if (!s.isString()) throw SceneError(rel + ": every entry of \"scenes\" must be a file path");
        // Stored as a std::string of its own, so the result stays valid after the document is
        // destroyed on return.
        out.push_back(s.asString());
    }
    return out;
}

}  // namespace vel
