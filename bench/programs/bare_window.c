/* A bare SDL window the game's size on SDL's OpenGL renderer: one cleared frame presented, quit.
 * With --textured the frame also draws one small blended, tinted texture, the least any game that
 * draws pictures does: what that costs the GL driver (compiling its texturing code) shows apart
 * from what a game's own pictures cost. */
#include <SDL.h>

int main(int argc, char** argv) {
    const int textured = argc > 1 && SDL_strcmp(argv[1], "--textured") == 0;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    int status = 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_SHOWN);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : NULL;
    SDL_RendererInfo info;
    if (renderer && (SDL_GetRendererInfo(renderer, &info) != 0 || SDL_strcmp(info.name, "opengl") != 0)) {
        status = 3; /* SDL fell back to another renderer: nothing to compare with */
    } else if (renderer) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
        }
        SDL_SetRenderDrawColor(renderer, 40, 40, 48, 255);
        SDL_RenderClear(renderer);
        if (textured) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ABGR8888);
            SDL_Texture* t = s ? SDL_CreateTextureFromSurface(renderer, s) : NULL;
            if (t) {
                SDL_Rect dst = {100, 100, 200, 200};
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                SDL_SetTextureColorMod(t, 200, 120, 90);
                SDL_RenderCopy(renderer, t, NULL, &dst);
            }
            SDL_RenderPresent(renderer);
            if (t) SDL_DestroyTexture(t);
            SDL_FreeSurface(s);
        } else {
            SDL_RenderPresent(renderer);
        }
        status = 0;
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
