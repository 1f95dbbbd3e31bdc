/*
 * Turns a screenshot request into a PNG in two steps, because the picture exists only after the
 * camera has drawn. Snapshot::Capture() goes through the static entry to the registered handler,
 * which points its camera at a temporary target and raises takeScS. The next onAfterRender()
 * lowers the flag, and finishCapture() reads the pixels back, writes the file and returns the
 * camera to the screen.
 */
#include "shell/camera_handler.hpp"

#include "engine/graphics.hpp"
#include "engine/limits.hpp"
#include "engine/runtime.hpp"

// The comparison matters when a newer handler has registered since: destroying the older one must
// leave the newer one's pointer in place.
CameraHandler::~CameraHandler() {
    if (instance == this) instance = nullptr;   // a request after the scene is gone finds no handler
}

void CameraHandler::onCreate() {
    instance = this;
    MyCamera = object().camera();
}

std::string CameraHandler::filePath() const { return runtime().dataPath() + kFileName; }

void CameraHandler::takeScreenshot_Static(int width, int height) {
    if (!instance) return;
    instance->takeScreenShot(width, height);
}

void CameraHandler::takeScreenShot(int width, int height) {
    vel::Runtime& rt = runtime();
    if (!MyCamera) {
        rt.log("screenshot not taken: \"" + object().name() + "\" has no camera");
        return;
    }
    vel::RenderTexture* target = rt.getTemporaryTarget(width, height, 16);
    // Nothing has been changed at this point, so a failed request leaves an earlier pending one,
    // with its target, as it was.
    if (!target) {
        rt.log("screenshot not taken: no render target of " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    // A second request before the capture replaces the first one's target.
    if (MyCamera->targetTexture) rt.releaseTemporaryTarget(MyCamera->targetTexture);
    MyCamera->targetTexture = target;
    takeScS = true;
}

void CameraHandler::onAfterRender() {
    if (!takeScS) return;
    // Lowered before the capture, so one request gives one file even when saving fails.
    takeScS = false;
    finishCapture();
}

void CameraHandler::finishCapture() {
    vel::Runtime& rt = runtime();
    vel::RenderTexture* target = MyCamera->targetTexture;
    const std::string path = filePath();
    vel::Image image;
    std::string why;
    bool saved = false;
    if (target) {
        // The size comes from the target itself, since the requested numbers are not kept after
        // takeScreenShot().
        image.width = target->width;
        image.height = target->height;
        if (rt.readPixels(target, image, why)) {
            const auto png = vel::encodePng(image, &why);
            // An empty result means the encoding failed; the short circuit then skips the write.
            saved = !png.empty() && vel::writeFileAtomically(path, png, why);
        }
    } else {
        why = "the camera lost its render target";
    }
    if (saved) rt.log("Good Work");
    else rt.log("screenshot not saved to \"" + path + "\": " + why);
    // Reached after success and failure alike, so a failed save doesn't leave the camera drawing
    // into the texture.
    rt.releaseTemporaryTarget(target);
    MyCamera->targetTexture = nullptr;   // the camera draws to the screen again
}

void CameraHandler::describe(vel::ClassBuilder<CameraHandler>&) {}

void Snapshot::Capture() { CameraHandler::takeScreenshot_Static(width, height); }

void Snapshot::describe(vel::ClassBuilder<Snapshot>& b) {
    // The capture's render target is a texture.
    b.field("width", &Snapshot::width).within(1, vel::kMaxTextureSide);
    b.field("height", &Snapshot::height).within(1, vel::kMaxTextureSide);
    b.handler("Capture", &Snapshot::Capture);
}

VEL_REGISTER_COMPONENT(CameraHandler)
VEL_REGISTER_COMPONENT(Snapshot)
