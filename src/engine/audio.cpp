/*
 * Starts clips on the runtime's audio output and keeps the voices it gets back, so that a source
 * can ask after or stop just its own sounds. Looped voices sit in a second list as well, which
 * lets stopLoops leave the others running. Without an audible output there are no voices, and one
 * flag stands in for a loop that would still be playing.
 */
#include "engine/audio.hpp"

#include <algorithm>

#include "engine/assets.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/scene_object.hpp"

namespace vel {

// A sound source plays through the runtime's audio.

AudioOutput& SoundSource::output() const { return owner_->scene().runtime().audio(); }

void SoundSource::playOneShot(std::string_view clipPath, float volumeScale, bool looped) {
    ++startedCount_;
    // Count and name are set before any early return, so a silent run or a refused path still
    // records the start.
    lastStarted_.assign(clipPath);
    AudioOutput& out = output();
    if (!out.audible()) {
        // Later one-shots leave the flag up, as a loop does not end by itself; a stop call clears
        // it.
        silentLoop_ = silentLoop_ || looped;
        return;
    }
    const auto full = owner_->scene().runtime().assets().resolve(clipPath);
    if (!full) return;
    // Only what still plays is kept, so the list never outgrows the channels.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](AudioOutput::Voice v) { return !out.playing(v); }),
                  voices_.end());
    const AudioOutput::Voice v = out.play(*full, volume * volumeScale, looped);
    if (v.channel >= 0) voices_.push_back(v);
    loops_.erase(std::remove_if(loops_.begin(), loops_.end(), [&](AudioOutput::Voice l) { return !out.playing(l); }), loops_.end());
    if (v.channel >= 0 && looped) loops_.push_back(v);
}

void SoundSource::preload(std::string_view clipPath) const {
    AudioOutput& out = output();
    if (!out.audible() || clipPath.empty()) return;
    if (const auto full = owner_->scene().runtime().assets().resolve(clipPath)) out.preload(*full);
}

bool SoundSource::isPlaying() const {
    const AudioOutput& out = output();
    if (!out.audible()) return silentLoop_;
    return std::any_of(voices_.begin(), voices_.end(), [&](AudioOutput::Voice v) { return out.playing(v); });
}

void SoundSource::stop() {
    silentLoop_ = false;
    AudioOutput& out = output();
    for (AudioOutput::Voice v : voices_) out.stop(v);
    voices_.clear();
    loops_.clear();
}

void SoundSource::stopLoops() {
    silentLoop_ = false;
    AudioOutput& out = output();
    for (AudioOutput::Voice v : loops_) out.stop(v);
    loops_.clear();
}

}  // namespace vel
