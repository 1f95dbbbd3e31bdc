/*
 * Gives access to optional libraries through tables of function pointers. Outside the browser,
 * image(), vorbis() and font() share one template, open(), each with its own static record: the
 * first call loads the library and looks up its functions, and later calls reuse that result or
 * repeat the stored reason for the failure. In the browser the vorbis table is filled at link time
 * and the other two report that they are absent.
 */
#include "engine/late_libs.hpp"

#include <atomic>
#include <mutex>
#include <type_traits>
#include <string>

namespace vel::late {

#ifdef __EMSCRIPTEN__
// The browser build links libvorbisfile in. It has no SDL_image: its pictures are the build's
// PNG rasters, which the engine decodes itself, and it cannot rasterise SVG; nor SDL_ttf: its
// labels come from the build's glyph sheet.
namespace {
const VorbisLib kVorbis{ov_open_callbacks, ov_info, ov_read, ov_clear};
}  // namespace

const ImageLib* image() {
    SDL_SetError("no image library in the browser (only PNG pictures are read there)");
    return nullptr;
}
const VorbisLib* vorbis() { return &kVorbis; }
const FontLib* font() {
    SDL_SetError("no font library in the browser");
    return nullptr;
}
bool fontLoaded() { return false; }

#else

namespace {

#if defined(__ANDROID__)
constexpr const char* kImageFile = "libSDL2_image.so";
constexpr const char* kVorbisFile = "libvorbisfile.so";
constexpr const char* kFontFile = "libSDL2_ttf.so";
#elif defined(_WIN32)
constexpr const char* kImageFile = "SDL2_image.dll";
constexpr const char* kVorbisFile = "libvorbisfile.dll";
constexpr const char* kFontFile = "SDL2_ttf.dll";
#elif defined(__APPLE__)
constexpr const char* kImageFile = "libSDL2_image-2.0.0.dylib";
constexpr const char* kVorbisFile = "libvorbisfile.3.dylib";
constexpr const char* kFontFile = "libSDL2_ttf-2.0.0.dylib";
#else
constexpr const char* kImageFile = "libSDL2_image-2.0.so.0";
constexpr const char* kVorbisFile = "libvorbisfile.so.3";
constexpr const char* kFontFile = "libSDL2_ttf-2.0.so.0";
#endif

// What is kept about one library between calls. ok is set last, after the table is full, so a
// reader that sees true also finds fns complete; it is atomic because fontLoaded() reads it
// without going through call_once.
template <class Fns>
struct Opened {
    std::once_flag once;
    Fns fns;
    std::atomic<bool> ok{false};
    std::string why;
};

// Opens `file` once and fills the table through `bind`; the handle stays open for the process.
template <class Fns, class Bind>
const Fns* open(Opened<Fns>& s, const char* file, Bind bind) {
    std::call_once(s.once, [&] {
        void* lib = SDL_LoadObject(file);
        if (!lib) {
            s.why = std::string("cannot open ") + file + ": " + SDL_GetError();
            return;
        }
        const char* missing = nullptr;
        // Casts the address found to the slot's own pointer type. The first absent name is kept
        // for the message, and the lookups after it still run.
        auto need = [&](auto& slot, const char* name) {
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(SDL_LoadFunction(lib, name));
            if (!slot && !missing) missing = name;
        };
        bind(s.fns, need);
        if (missing) {
            s.why = std::string(file) + " has no " + missing;
            // fns may still hold pointers into the library closed here; ok stays false, so open()
            // does not hand the table out.
            SDL_UnloadObject(lib);
            return;
        }
        s.ok = true;
    });
    if (!s.ok) {
        // SDL keeps its error text per thread, so the reason is set again on each failing call and
        // not just by the thread that tried to load. The "%s" keeps a percent sign in the text
        // from being read as a format.
        SDL_SetError("%s", s.why.c_str());
        return nullptr;
    }
    return &s.fns;
}

void bindImage(ImageLib& f, auto& need) {
    need(f.loadSizedSvg, "IMG_LoadSizedSVG_RW");
    need(f.loadRw, "IMG_Load_RW");
}

void bindVorbis(VorbisLib& f, auto& need) {
    need(f.openCallbacks, "ov_open_callbacks");
    need(f.info, "ov_info");
    need(f.read, "ov_read");
    need(f.clear, "ov_clear");
}

Opened<ImageLib> gImage;
Opened<VorbisLib> gVorbis;
Opened<FontLib> gFont;

void bindFont(FontLib& f, auto& need) {
    need(f.init, "TTF_Init");
    need(f.wasInit, "TTF_WasInit");
    need(f.quit, "TTF_Quit");
    need(f.openFontRW, "TTF_OpenFontRW");
    need(f.closeFont, "TTF_CloseFont");
    need(f.renderUtf8Blended, "TTF_RenderUTF8_Blended");
    need(f.glyphMetrics, "TTF_GlyphMetrics32");
    need(f.glyphIsProvided, "TTF_GlyphIsProvided32");
    need(f.fontHeight, "TTF_FontHeight");
}

}  // namespace

const ImageLib* image() { return open(gImage, kImageFile, [](ImageLib& f, auto& need) { bindImage(f, need); }); }
const VorbisLib* vorbis() { return open(gVorbis, kVorbisFile, [](VorbisLib& f, auto& need) { bindVorbis(f, need); }); }

const FontLib* font() { return open(gFont, kFontFile, [](FontLib& f, auto& need) { bindFont(f, need); }); }

bool fontLoaded() { return gFont.ok; }

#endif

}  // namespace vel::late
