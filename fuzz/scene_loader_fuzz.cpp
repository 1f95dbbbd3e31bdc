// Scene text in, a loaded scene or a one-line refusal out; a scene that loads is then played for
// a few seconds with taps, so that what the check lets through is run too, and its dump must read
// back as JSON.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets.hpp"
#include "engine/dump.hpp"
#include "engine/json_doc.hpp"
#include "engine/loader.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"

namespace {

constexpr int kFrames = 60;
constexpr float kDt = vel::Runtime::kMaxFrameTime;   // 6 s of play: paint sequences run to their end
constexpr int kRuntimeUses = 200;                   // a fresh runtime now and then: the log only grows

std::unique_ptr<vel::Runtime> makeRuntime() {
    auto rt = std::make_unique<vel::Runtime>(VELMORA_FUZZ_ASSETS);
    rt->setLogSink([](const std::string&) {});
    return rt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<vel::Runtime> rt;
    static int uses = 0;
    if (!rt || ++uses % kRuntimeUses == 0) rt = makeRuntime();

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<vel::Scene> scene;
    try {
        scene = vel::loadSceneText(*rt, text, "fuzz.json");
    } catch (const vel::SceneError&) {
        return 0;
    }
    rt->setTimeScale(1.0f);   // a pause menu of the last input may have left it at 0
    rt->setScene(std::move(scene));
    for (int f = 0; f < kFrames; ++f) {
        vel::FrameInput in;
        // Taps spread over the window, from the input's own bytes.
        in.released = f % 7 == 3;
        in.pressed = in.released;
        const std::uint8_t b = size ? data[static_cast<std::size_t>(f) % size] : 0;
        in.pointer = {static_cast<float>(b) * 5.0f, static_cast<float>(b ^ 0x5a) * 2.8f};
        rt->frame(kDt, in);
    }
    const std::string dump = vel::dumpState(*rt);
    try {
        const vel::JsonDoc doc(dump, 8);
    } catch (const vel::JsonError&) {
        __builtin_trap();
    }
    rt->setScene(nullptr);
    return 0;
}
