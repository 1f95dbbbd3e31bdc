// What the browser start-up is measured against: SDL on WebGL, one cleared frame, and the time
// of it noted on the page.
#include <SDL.h>
#include <emscripten.h>

int main(void) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1280, 720, 0);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : NULL;
    if (!r) return 1;
    SDL_SetRenderDrawColor(r, 250, 240, 220, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    emscripten_run_script("window.bareDrawn = performance.now()");
    return 0;
}
