#include "engine/rasters.hpp"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "engine/glyph_sheet.hpp"
#include "engine/graphics.hpp"
#include "engine/loader.hpp"
#include "engine/renderer.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"

namespace vel {

bool makeShippedRasters(const std::string& assetsDir, const std::string& outDir, std::string& why) {
    // No display is needed: the pictures are made on the CPU; the renderer only holds them.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        why = std::string("no video: ") + SDL_GetError();
        return false;
    }
    bool ok = true;
    try {
        Runtime rt(assetsDir);
        rt.setLogSink([](const std::string&) {});
        rt.setSceneList(loadSceneList(rt.assets()));
        rt.assets().decodeClips(true);   // the clips the scenes play, decoded once here, for the list
        RendererOptions ro;
        ro.hidden = true;
        ro.rasterCache = outDir;
        SdlRenderer renderer(rt.assets(), ro);
        std::string first;
        for (int i = 0; i < rt.sceneCount(); ++i) {
            rt.loadSceneNow(i);
            renderer.prepare(*rt.scene());
            if (i == 0)
                for (const std::string& f : renderer.rasterFiles(*rt.scene())) first += f + "\n";
        }
        // The label font's glyphs, so that the game draws its labels without the font libraries.
        std::vector<std::string> texts;
        for (int i = 0; i < rt.sceneCount(); ++i) {
            rt.loadSceneNow(i);
            for (const auto& o : rt.scene()->objects())
                if (const Label* l = o->label()) texts.push_back(l->text);
        }
        std::string glyphWhy;
        if (!GlyphSheet::bake(assetsDir + "/fonts/DejaVuSans-Bold.ttf", renderer.labelPixels(), texts, outDir, glyphWhy))
            std::fprintf(stderr, "velmora_rasters: no glyph sheet (%s); the game draws labels with SDL_ttf\n", glyphWhy.c_str());
        // What loaded here need not be test-loaded again by the game.
        std::string err;
        if (!rt.assets().writeCheckedArt(outDir + "/" + std::string(kCheckedArtFile), err)) throw std::runtime_error(err);
        if (!writeFileAtomically(outDir + "/" + std::string(kFirstPicturesFile),
                                 std::span(reinterpret_cast<const std::uint8_t*>(first.data()), first.size()), err))
            throw std::runtime_error(err);
        rt.setScene(nullptr);
    } catch (const std::exception& e) {
        why = e.what();
        ok = false;
    }
    SDL_Quit();
    return ok;
}

std::string checkedArtList(const std::string& rastersDir) {
    return rastersDir.empty() ? std::string() : rastersDir + "/" + std::string(kCheckedArtFile);
}

std::string shippedRastersDir() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    const std::filesystem::path dir = std::filesystem::path(base) / "rasters";
    SDL_free(base);
    std::error_code ec;
    return std::filesystem::is_directory(dir, ec) ? dir.string() : std::string();
}

}  // namespace vel
