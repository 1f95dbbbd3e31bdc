/*
 * Starts SDL once, on the first call, with the driver hints set before SDL_Init reads them, and
 * gives later calls the stored result.
 */
#include "sdl_setup.hpp"

#include <SDL.h>
#include <SDL_image.h>

namespace bench {

bool startSdl(const char** why) {
    static const bool ok = [] {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return false;
        IMG_Init(IMG_INIT_PNG);
        return true;
    }();
    if (!ok && why) *why = SDL_GetError();
    return ok;
}

}  // namespace bench
