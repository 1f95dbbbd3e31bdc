#include "engine/svg_draw.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <climits>
#include <system_error>
#include <thread>

#include "engine/late_libs.hpp"

namespace vel {

namespace {

std::atomic<int> gAbandoned{0};

// Shared by the caller and the drawing thread; the last one out frees it.
struct Drawing {
    std::string text;
    int w = 0, h = 0;
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    bool abandoned = false;
    SDL_Surface* surf = nullptr;
    std::string error;
};

SDL_Surface* draw(const late::ImageLib& img, const std::string& text, int w, int h, std::string& error) {
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    if (!rw) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_Surface* s = img.loadSizedSvg(rw, w, h);
    if (!s) error = SDL_GetError();
    SDL_RWclose(rw);
    return s;
}

void run(std::shared_ptr<Drawing> d, const late::ImageLib* img) {
    std::string error;
    SDL_Surface* s = draw(*img, d->text, d->w, d->h, error);
    // SDL's error text for this thread, freed before the caller may go on and the process end.
    SDL_TLSCleanup();
    {
        std::lock_guard lock(d->m);
        if (d->abandoned) {
            SDL_FreeSurface(s);
            --gAbandoned;
        } else {
            d->surf = s;
            d->error = std::move(error);
        }
        d->done = true;
    }
    d->cv.notify_all();
}

// The rasteriser, when there is one and the text is not too long for it; null with `why` otherwise.
const late::ImageLib* drawer(std::string_view text, std::string& why) {
    const late::ImageLib* img = late::image();
    if (!img) {
        why = std::string("the SVG cannot be drawn: ") + SDL_GetError();
        return nullptr;
    }
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        why = "the SVG is too large to draw";
        return nullptr;
    }
    return img;
}

}  // namespace

SDL_Surface* drawSvgWithin(std::string_view text, int w, int h, double seconds, std::string& why) {
    const late::ImageLib* img = drawer(text, why);
    if (!img) return nullptr;
#ifdef __EMSCRIPTEN__
    // No threads in the browser: drawn here, without a deadline.
    (void)seconds;
    return drawSvgHere(text, w, h, why);
#endif
    auto d = std::make_shared<Drawing>();
    d->text.assign(text);
    d->w = w;
    d->h = h;
    try {
        std::thread(run, d, img).detach();
    } catch (const std::system_error&) {
        // No thread to spare: drawn here, without a deadline.
        std::string error;
        SDL_Surface* s = draw(*img, d->text, w, h, error);
        if (!s) why = "the SVG does not load: " + error;
        return s;
    }
    std::unique_lock lock(d->m);
    const auto limit = std::chrono::duration<double>(seconds);
    if (!d->cv.wait_for(lock, limit, [&] { return d->done; })) {
        d->abandoned = true;
        ++gAbandoned;
        char buf[96];
        std::snprintf(buf, sizeof buf, "the SVG takes longer than %g s to draw at %dx%d", seconds, w, h);
        why = buf;
        return nullptr;
    }
    if (!d->surf) why = "the SVG does not load: " + d->error;
    return d->surf;
}

SDL_Surface* drawSvgHere(std::string_view text, int w, int h, std::string& why) {
    const late::ImageLib* img = drawer(text, why);
    if (!img) return nullptr;
    std::string error;
    SDL_Surface* s = draw(*img, std::string(text), w, h, error);
    if (!s) why = "the SVG does not load: " + error;
    return s;
}

int svgDrawsRunning() { return gAbandoned.load(); }

}  // namespace vel
