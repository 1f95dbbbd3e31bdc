/*
 * Applies the saved choice once at the start, then watches the source and saves each change.
 */
#include "shell/music_setting.hpp"

#include "engine/runtime.hpp"

void MusicSetting::onStart() {
    vel::SoundSource& s = *music->sour->sound();
    // Effect2() is a switch, so calling it while the source already plays would stop the music.
    if (runtime().settings().flag(kName, kDefault) && !s.isPlaying()) music->Effect2();
    // Read after the start above, so that onFrame() doesn't mistake it for a change.
    playing_ = s.isPlaying();
}

void MusicSetting::onFrame() {
    const bool now = music->sour->sound()->isPlaying();
    if (now == playing_) return;
    // Updated before saving, so a failed save is logged once and not on each frame.
    playing_ = now;
    std::string why;
    if (!runtime().settings().setFlag(kName, now, why)) runtime().log("the music setting was not saved: " + why);
}

void MusicSetting::describe(vel::ClassBuilder<MusicSetting>& b) { b.field("music", &MusicSetting::music); }

VEL_REGISTER_COMPONENT(MusicSetting)
