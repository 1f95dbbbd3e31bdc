// Plays an input script into the frames of a run.
#include <cmath>
#include <optional>

#include "engine/error_line.hpp"
#include "engine/input_script.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/scene_object.hpp"

namespace vel {

namespace {

// Works out the window position when the event is played, so a button is hit where it stands in
// that frame. A click gives nothing when there is no scene or no active button matches.
std::optional<Vec2> aim(Runtime& rt, const ScriptEvent& e) {
    switch (e.kind) {
        case ScriptEvent::Tap: {
            const Vec3 s = rt.worldToScreen({e.point.x, e.point.y, 0.0f});
            return Vec2{s.x, s.y};
        }
        case ScriptEvent::TapScreen: {
            const SceneObject* cam = rt.scene() ? rt.scene()->mainCamera() : nullptr;
            const Vec2 logical = cam ? cam->camera()->logicalSize : Vec2{1280.0f, 720.0f};
            const Letterbox lb = letterbox(rt.windowSize(), logical);
            // With offset (160, 0) and scale 1.5, the logical point (100, 40) lands at (310, 60).
            return Vec2{lb.offset.x + e.point.x * lb.scale, lb.offset.y + e.point.y * lb.scale};
        }
        case ScriptEvent::Click:
        case ScriptEvent::ClickId: {
            if (!rt.scene()) return std::nullopt;
            // When several active buttons match, the first in object order is taken.
            for (const auto& o : rt.scene()->objects()) {
                if (!o->button() || !o->activeInHierarchy()) continue;
                if ((e.kind == ScriptEvent::Click ? o->name() : o->id()) != e.text) continue;
                const Vec2 c = o->placement2D().centre;
                const Vec3 s = rt.worldToScreen({c.x, c.y, 0.0f});
                return Vec2{s.x, s.y};
            }
            return std::nullopt;
        }
        case ScriptEvent::Key: break;
    }
    return std::nullopt;
}

}  // namespace

// Keys of the frame go out together, while pointer events join a queue that gives up one per call:
// three taps at frame 10 play at 10, 11 and 12. Events are looked up by exact frame number, so a
// frame passed over leaves its events behind and pending() true.
void ScriptPlayer::fill(Runtime& rt, long long frame, FrameInput& in) {
    if (auto it = events_.find(frame); it != events_.end()) {
        for (auto& e : it->second) {
            if (e.pointer()) carried_.push_back(std::move(e));
            else in.keys.push_back(std::move(e.text));
        }
        events_.erase(it);
    }
    if (carried_.empty()) return;
    const ScriptEvent e = std::move(carried_.front());
    carried_.pop_front();
    const std::optional<Vec2> p = aim(rt, e);
    if (p && std::isfinite(p->x) && std::isfinite(p->y)) {
        in.pointer = *p;
        if (e.hold > 0) {
            // The press now; its release, at the same point, joins the frame it falls in.
            in.pressed = true;
            ScriptEvent up = e;
            up.phase = ScriptEvent::Release;
            up.hold = 0;
            // Counted from the frame the press really plays in: hold 5 on a tap delayed from frame
            // 10 to 12 releases at 17. hold is at least 1 here, so the entry lies ahead of the
            // frame already looked up.
            events_[frame + e.hold].push_back(std::move(up));
        } else {
            in.pressed = e.phase != ScriptEvent::Release;
            in.released = e.phase != ScriptEvent::Press;
        }
    } else if (p) {
        printErrorLine("input at frame " + std::to_string(frame) + ": the tap lies off the screen; skipped");
    } else {
        printErrorLine("input at frame " + std::to_string(frame) + ": no active button \"" + e.text + "\"; skipped");
    }
}

}  // namespace vel
