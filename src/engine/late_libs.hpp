#pragma once
// Libraries a run may never need, opened the first time something uses them: SDL_image for
// rasterising SVG art the build did not make, libvorbisfile for the sound clips, SDL_ttf for
// labels. A headless run that reads no pixels and plays nothing loads none of them.
// Engine-only: the types are the libraries' own.

#include <SDL.h>
#include <SDL_image.h>
#include <vorbis/vorbisfile.h>
#ifndef __EMSCRIPTEN__
#include <SDL_ttf.h>
#else
// The browser has no SDL_ttf; the table keeps its shape with the same signatures.
typedef struct _TTF_Font TTF_Font;
extern "C" {
int TTF_Init(void);
int TTF_WasInit(void);
void TTF_Quit(void);
TTF_Font* TTF_OpenFontRW(SDL_RWops* src, int freesrc, int ptsize);
void TTF_CloseFont(TTF_Font* font);
SDL_Surface* TTF_RenderUTF8_Blended(TTF_Font* font, const char* text, SDL_Color fg);
int TTF_GlyphMetrics32(TTF_Font* font, Uint32 ch, int* minx, int* maxx, int* miny, int* maxy, int* advance);
int TTF_GlyphIsProvided32(TTF_Font* font, Uint32 ch);
int TTF_FontHeight(const TTF_Font* font);
}
#endif

namespace vel::late {

struct ImageLib {
    decltype(&IMG_LoadSizedSVG_RW) loadSizedSvg = nullptr;
    decltype(&IMG_Load_RW) loadRw = nullptr;
};

struct VorbisLib {
    decltype(&ov_open_callbacks) openCallbacks = nullptr;
    decltype(&ov_info) info = nullptr;
    decltype(&ov_read) read = nullptr;
    decltype(&ov_clear) clear = nullptr;
};

struct FontLib {
    decltype(&TTF_Init) init = nullptr;
    decltype(&TTF_WasInit) wasInit = nullptr;
    decltype(&TTF_Quit) quit = nullptr;
    decltype(&TTF_OpenFontRW) openFontRW = nullptr;
    decltype(&TTF_CloseFont) closeFont = nullptr;
    decltype(&TTF_RenderUTF8_Blended) renderUtf8Blended = nullptr;
    decltype(&TTF_GlyphMetrics32) glyphMetrics = nullptr;
    decltype(&TTF_GlyphIsProvided32) glyphIsProvided = nullptr;
    decltype(&TTF_FontHeight) fontHeight = nullptr;
};

// The library, opened on first call (thread-safe); null when it cannot be opened or lacks a
// function, with the reason in SDL_GetError() of the calling thread. Asked again after a
// failure, the answer stays null.
const ImageLib* image();
const VorbisLib* vorbis();
const FontLib* font();

// Whether the library has been opened in this process.
bool fontLoaded();

}  // namespace vel::late
