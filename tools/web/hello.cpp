// Smoke test of the browser build's libraries (scripts/web-libs --check): SDL with a renderer,
// a PNG from the preloaded files through SDL_image, a Box2D world with a sensor, an Ogg decoded
// by libvorbisfile from memory, a C++20 coroutine and glm. Under node there is no canvas, so the
// renderer part says so and the rest still runs. Exits 1 when a result is not what it should be.
// Its files (made by make_hello_files.cpp) are preloaded at /assets.
#include <SDL.h>
#include <emscripten.h>
#include <SDL_image.h>
#include <box2d/box2d.h>
#include <vorbis/vorbisfile.h>

#include <glm/glm.hpp>

#include <cmath>
#include <coroutine>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Runs one check after another, each printing a line of what it saw and passing its verdicts to
// expect(), which adds to this shared count. Nothing stops at the first failure, so one run shows
// every library that misbehaves, and main turns the count into the exit status. The checks stand
// apart but for one hand-over: the surface decoded by checkPng goes on to checkRenderer as the
// picture to draw, and main frees it afterwards.
int failures = 0;

void expect(bool ok, const char* what) {
    if (!ok) {
        std::printf("FAIL: %s\n", what);
        ++failures;
    }
}

// --- coroutine: a generator of ints, and a task that awaits it

struct Counter {
    // Both suspends matter. The initial one keeps the body from running until the first next(),
    // and the final one keeps the finished frame alive, so that done() can still be asked and the
    // destructor has a frame to destroy.
    struct promise_type {
        int value = 0;
        Counter get_return_object() { return Counter(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(int v) { value = v; return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    explicit Counter(std::coroutine_handle<promise_type> h) : handle(h) {}
    // The handle has one owner: the moved-from Counter is left empty, or both destructors would
    // destroy the same frame.
    Counter(Counter&& other) noexcept : handle(other.handle) { other.handle = {}; }
    Counter(const Counter&) = delete;
    ~Counter() { if (handle) handle.destroy(); }
    // Resumes first, then reports whether a new value is there, so it must be called before
    // value(). Once it has returned false it must not be called again, as resuming a finished
    // coroutine is undefined.
    bool next() { handle.resume(); return !handle.done(); }
    int value() const { return handle.promise().value; }
    std::coroutine_handle<promise_type> handle;
};

Counter countTo(int n) {
    for (int i = 1; i <= n; ++i) co_yield i;
}

void checkCoroutine() {
    std::string seen;
    // Four resumes in all: three stop at a co_yield with 1, 2 and 3, and the fourth runs off the
    // end of the loop and makes next() return false.
    Counter c = countTo(3);
    while (c.next()) seen += std::to_string(c.value()) + " ";
    std::printf("coroutine: %sdone\n", seen.c_str());
    expect(seen == "1 2 3 ", "the coroutine yields 1 2 3");
}

// --- the header-only library

void checkHeaders() {
    const glm::vec2 from(1.0f, 2.0f), to(4.0f, 6.0f);
    const float d = glm::length(to - from);
    std::printf("headers: glm, distance %.1f\n", d);
    // The exact comparison holds because the offsets are 3 and 4: 9 + 16 = 25, and the root of 25
    // has no rounding.
    expect(d == 5.0f, "glm");
}

// --- Box2D: a ball falls through a sensor onto the ground

struct SensorWatch : b2ContactListener {
    // The step is set by the loop that drives the world, so the callbacks can note when they ran;
    // -1 means not yet. Only the first entry and first exit are kept, while touches counts every
    // entry, which shows up a repeated one.
    int step = 0, entered = -1, left = -1, touches = 0;
    static bool sensor(b2Contact* c) { return c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor(); }
    void BeginContact(b2Contact* c) override { if (sensor(c)) { ++touches; if (entered < 0) entered = step; } }
    void EndContact(b2Contact* c) override { if (sensor(c) && left < 0) left = step; }
};

void checkBox2d() {
    b2World world(b2Vec2(0.0f, -10.0f));
    SensorWatch watch;
    world.SetContactListener(&watch);

    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    b2PolygonShape groundBox;
    // SetAsBox takes half extents and a centre, so this box spans y from -1 to 0 and its top is
    // the ground level.
    groundBox.SetAsBox(10.0f, 0.5f, b2Vec2(0.0f, -0.5f), 0.0f);
    ground->CreateFixture(&groundBox, 0.0f);

    b2PolygonShape zone;
    zone.SetAsBox(1.0f, 0.5f, b2Vec2(0.0f, 3.0f), 0.0f);
    b2FixtureDef zoneDef;
    zoneDef.shape = &zone;
    // A sensor reports contacts but pushes nothing back, so the ball falls on through the zone
    // between y = 2.5 and 3.5.
    zoneDef.isSensor = true;
    ground->CreateFixture(&zoneDef);

    b2BodyDef ballDef;
    ballDef.type = b2_dynamicBody;
    ballDef.position.Set(0.0f, 8.0f);
    b2Body* ball = world.CreateBody(&ballDef);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    ball->CreateFixture(&circle, 1.0f);

    // 240 steps are 4 s. By free fall from y = 8 the ball touches the zone with its centre near y
    // = 4 after about 0.9 s, clears it near y = 2 after about 1.1 s, and lands after about 1.2 s,
    // which leaves time to settle.
    for (watch.step = 1; watch.step <= 240; ++watch.step) world.Step(1.0f / 60.0f, 8, 3);
    float y = ball->GetPosition().y;
    std::printf("box2d: sensor entered at step %d, left at step %d, ball rests at y=%.2f\n",
                watch.entered, watch.left, y);
    expect(watch.touches == 1 && watch.entered > 0 && watch.left > watch.entered,
           "the ball passes through the sensor once");
    // At rest the centre is one radius, 0.5, above the ground; the margin allows for the solver's
    // small overlap or gap.
    expect(std::fabs(y - 0.5f) < 0.02f, "the ball rests on the ground");
}

// --- libvorbisfile from memory

std::vector<char> readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened gives an empty vector, which checkVorbis then reports as 0
    // bytes.
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

struct Memory {
    const std::vector<char>* bytes;
    size_t at = 0;
};

size_t memRead(void* out, size_t size, size_t count, void* source) {
    auto* m = static_cast<Memory*>(source);
    // Clamped to what is left, so a read at the end copies nothing and returns 0, which vorbisfile
    // takes as end of file. The subtraction can't wrap, because memSeek never lets the position
    // pass the size.
    size_t n = std::min(size * count, m->bytes->size() - m->at);
    std::memcpy(out, m->bytes->data() + m->at, n);
    m->at += n;
    return size ? n / size : 0;
}

int memSeek(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(m->at) : ogg_int64_t(m->bytes->size());
    // The end itself is a valid position, and a refused seek leaves the old one untouched. With
    // 2000 bytes, an offset of -500 from the end gives 1500, and -2001 is refused.
    if (base + offset < 0 || base + offset > ogg_int64_t(m->bytes->size())) return -1;
    m->at = size_t(base + offset);
    return 0;
}

long memTell(void* source) { return long(static_cast<Memory*>(source)->at); }

void checkVorbis() {
    std::vector<char> bytes = readFile("/assets/hello.ogg");
    Memory memory{&bytes};
    OggVorbis_File vf;
    // No close callback: the vector owns the bytes, and both it and the Memory must outlive the
    // decoder.
    ov_callbacks callbacks{memRead, memSeek, nullptr, memTell};
    if (ov_open_callbacks(&memory, &vf, nullptr, 0, callbacks) != 0) {
        std::printf("vorbis: cannot open /assets/hello.ogg (%zu bytes)\n", bytes.size());
        expect(false, "the Ogg opens");
        return;
    }
    vorbis_info* info = ov_info(&vf, -1);
    long total = long(ov_pcm_total(&vf, -1));
    std::vector<short> pcm;
    char buffer[4096];
    int section = 0;
    long got;
    // Asks for little-endian, 16-bit, signed samples. The result is in bytes, hence the halving
    // below; 0 is the end and a negative value an error, and both end the loop. A decode cut short
    // shows up in the sample count check.
    while ((got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
        const short* s = reinterpret_cast<const short*>(buffer);
        pcm.insert(pcm.end(), s, s + got / 2);
    }
    // Copied out now, since info points into the state that ov_clear releases.
    int channels = info->channels;
    long rate = info->rate;
    ov_clear(&vf);

    // the tone's pitch from its rising zero crossings, its level from the peak
    int crossings = 0, peak = 0;
    for (size_t i = 1; i < pcm.size(); ++i) {
        if (pcm[i - 1] < 0 && pcm[i] >= 0) ++crossings;
        peak = std::max(peak, std::abs(int(pcm[i])));
    }
    // Crossings per second, for mono samples: 220 crossings in 11025 samples at 22050 Hz give 440
    // Hz. One crossing more or less shifts the result by 2 Hz, so the check accepts 218 to 222.
    double hz = rate > 0 && !pcm.empty() ? crossings * double(rate) / double(pcm.size()) : 0.0;
    std::printf("vorbis: %d channel%s, %ld Hz, %zu samples (%ld by the stream), tone %.0f Hz, peak %.2f\n",
                channels, channels == 1 ? "" : "s", rate, pcm.size(), total, hz, peak / 32768.0);
    expect(channels == 1 && rate == 22050, "mono at 22050 Hz");
    expect(long(pcm.size()) == total && total == 11025, "half a second of samples");
    expect(std::fabs(hz - 440.0) < 5.0, "a 440 Hz tone");
    expect(peak > 0.4 * 32768 && peak < 0.6 * 32768, "at half level");
}

// --- SDL_image and the renderer

bool pixelIs(SDL_Surface* s, int x, int y, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    Uint32 p;
    // Rows are found by pitch, which may be more than width times 4. The surface must have 4 bytes
    // a pixel, as checkPng's conversion ensures.
    std::memcpy(&p, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
    Uint8 pr, pg, pb, pa;
    SDL_GetRGBA(p, s->format, &pr, &pg, &pb, &pa);
    return pr == r && pg == g && pb == b && pa == a;
}

SDL_Surface* checkPng() {
    SDL_Surface* loaded = IMG_Load("/assets/hello.png");
    if (!loaded) {
        std::printf("png: not loaded (%s)\n", IMG_GetError());
        expect(false, "the PNG loads");
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    // Opposite corners, bottom left and top right, so both halves are sampled, and the alpha of
    // 128 shows that transparency survives decoding.
    bool left = pixelIs(rgba, 0, 7, 255, 0, 0, 255), right = pixelIs(rgba, 7, 0, 0, 0, 255, 128);
    std::printf("png: %dx%d, left %s, right %s\n", rgba->w, rgba->h, left ? "red" : "wrong",
                right ? "half-transparent blue" : "wrong");
    expect(rgba->w == 8 && rgba->h == 8 && left && right, "the PNG's size and pixels");
    return rgba;
}

void checkSvg() {
    // The browser build's SDL_image reads PNG only: an SVG is refused. IMG_LoadSizedSVG_RW
    // then returns NULL without setting an error, so SDL_GetError() may still hold an old one.
    SDL_Surface* s = IMG_Load("/assets/hello.svg");
    if (s) {
        std::printf("svg: loaded, %dx%d\n", s->w, s->h);
        SDL_FreeSurface(s);
        return;
    }
    std::printf("svg: not loaded (%s)", IMG_GetError());
    // Cleared so that the reason printed below can only come from the sized attempt. Neither
    // outcome counts as a failure here.
    SDL_ClearError();
    SDL_RWops* rw = SDL_RWFromFile("/assets/hello.svg", "rb");
    SDL_Surface* sized = rw ? IMG_LoadSizedSVG_RW(rw, 16, 16) : nullptr;
    if (rw) SDL_RWclose(rw);
    const char* why = SDL_GetError();
    std::printf(", sized: %s (%s)\n", sized ? "loaded" : "not loaded", *why ? why : "no error set");
    if (sized) SDL_FreeSurface(sized);
}

void checkRenderer(SDL_Surface* picture) {
    // SDL's video driver reads the page's screen and canvas: under node it would throw.
    if (!EM_ASM_INT({ return typeof document !== 'undefined'; })) {
        std::printf("sdl: no page, no renderer (node)\n");
        return;
    }
    // A missing video driver is reported but not counted as a failure; from here on, a missing
    // renderer or texture is.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::printf("sdl: no video here (%s)\n", SDL_GetError());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("hello", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 320, 180, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    expect(renderer != nullptr, "a renderer");
    if (renderer) {
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer, &info);
        SDL_Texture* texture = picture ? SDL_CreateTextureFromSurface(renderer, picture) : nullptr;
        SDL_SetRenderDrawColor(renderer, 40, 160, 120, 255);
        SDL_RenderClear(renderer);
        if (texture) SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        std::printf("sdl: renderer %s, texture %s\n", info.name, texture ? "drawn" : SDL_GetError());
        expect(texture != nullptr, "a texture from the PNG");
        // Released in reverse order of creation: texture, renderer, then window.
        if (texture) SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
    }
    if (window) SDL_DestroyWindow(window);
}

}  // namespace

int main(int, char**) {
    SDL_version v;
    SDL_GetVersion(&v);
    const SDL_version* image = IMG_Linked_Version();
    std::printf("sdl: %d.%d.%d, SDL_image %d.%d.%d\n", v.major, v.minor, v.patch, image->major,
                image->minor, image->patch);
    checkCoroutine();
    checkHeaders();
    checkBox2d();
    checkVorbis();
    // Starts no subsystem, so the image checks also run under node; checkRenderer brings up video
    // itself once it has found a page.
    SDL_Init(0);
    SDL_Surface* picture = checkPng();
    checkSvg();
    checkRenderer(picture);
    if (picture) SDL_FreeSurface(picture);
    SDL_Quit();
    std::printf("hello: %s\n", failures == 0 ? "all as expected" : "FAILED");
    return failures == 0 ? 0 : 1;
}
