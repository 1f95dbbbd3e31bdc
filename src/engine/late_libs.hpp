#pragma once
// Libraries a run may never need, opened the first time something uses them: SDL_image for
// rasterising SVG art the build did not make, SDL_mixer for sound, SDL_ttf for labels. A headless run that reads no
// pixels and plays nothing loads neither. Engine-only: the types are the libraries' own.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

namespace vel::late {

struct ImageLib {
    decltype(&IMG_LoadSizedSVG_RW) loadSizedSvg = nullptr;
    decltype(&IMG_Load) load = nullptr;
};

struct MixerLib {
    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_LoadWAV_RW) loadWavRw = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_PlayChannelTimed) playChannelTimed = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_Pause) pause = nullptr;
    decltype(&Mix_Resume) resume = nullptr;
    decltype(&Mix_Playing) playing = nullptr;
    decltype(&Mix_Volume) volume = nullptr;
};

struct FontLib {
    decltype(&TTF_Init) init = nullptr;
    decltype(&TTF_WasInit) wasInit = nullptr;
    decltype(&TTF_Quit) quit = nullptr;
    decltype(&TTF_OpenFont) openFont = nullptr;
    decltype(&TTF_CloseFont) closeFont = nullptr;
    decltype(&TTF_RenderUTF8_Blended) renderUtf8Blended = nullptr;
};

// The library, opened on first call (thread-safe); null when it cannot be opened or lacks a
// function, with the reason in SDL_GetError() of the calling thread. Asked again after a
// failure, the answer stays null.
const ImageLib* image();
const MixerLib* mixer();
const FontLib* font();

// Whether the library has been opened in this process (for tests and benchmarks).
bool imageLoaded();
bool mixerLoaded();
bool fontLoaded();

}  // namespace vel::late
