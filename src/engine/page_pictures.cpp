/*
 * In a browser build, finds pictures by file path in the page's velmoraPictures object and copies
 * them into SDL textures through WebGL. The size query only reads an entry, while upload and
 * release both take the bitmap and close it, so whichever comes first uses the picture up. Other
 * builds get stubs that report no picture.
 */
#include "engine/page_pictures.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace vel {

#ifdef __EMSCRIPTEN__

bool pageHoldsPicture(const std::string& path, int& width, int& height) {
    int size[2] = {0, 0};
    // $1 is a byte address and HEAP32 counts 4-byte ints, so address 4096 becomes index 1024.
    // Without a picture, size stays zero and the caller's width and height are left alone.
    EM_ASM({
        var p = Module.velmoraPictures && Module.velmoraPictures.held(UTF8ToString($0));
        if (p) HEAP32.set([p.width, p.height], $1 >> 2);
    }, path.c_str(), size);
    if (size[0] <= 0 || size[1] <= 0) return false;
    width = size[0];
    height = size[1];
    return true;
}

bool uploadPagePicture(SDL_Texture* tex, const std::string& path) {
    float tw = 0, th = 0;
    // Binding makes tex the target of texImage2D below. If it fails, the bitmap has not been taken
    // yet.
    if (SDL_GL_BindTexture(tex, &tw, &th) != 0) return false;
    // The bytes as they are in the file: no flip, no premultiplying, no colour conversion.
    const int ok = EM_ASM_INT({
        var bitmap = Module.velmoraPictures && Module.velmoraPictures.take(UTF8ToString($0));
        if (!bitmap) return 0;
        var gl = GLctx;
        var conversion = gl.getParameter(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL);
        gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
        gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
        gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
        var done = 1;
        try {
            gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, bitmap);
        } catch (e) {
            done = 0;
        }
        gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, conversion);
        bitmap.close();
        return done;
    }, path.c_str());
    SDL_GL_UnbindTexture(tex);
    return ok != 0;
}

void releasePagePicture(const std::string& path) {
    EM_ASM({
        var bitmap = Module.velmoraPictures && Module.velmoraPictures.take(UTF8ToString($0));
        if (bitmap) bitmap.close();
    }, path.c_str());
}

#else

bool pageHoldsPicture(const std::string&, int&, int&) { return false; }
bool uploadPagePicture(SDL_Texture*, const std::string&) { return false; }
void releasePagePicture(const std::string&) {}

#endif

}  // namespace vel
