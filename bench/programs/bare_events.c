/* The smallest SDL program: the event subsystem only, one poll, quit. */
#include <SDL.h>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    if (SDL_Init(SDL_INIT_EVENTS) != 0) return 1;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
    }
    SDL_Quit();
    return 0;
}
