#pragma once
// Saves the camera's picture as a PNG in the data folder, at a requested size.

#include <string>

#include "engine/reflection.hpp"
#include "engine/scene_object.hpp"
#include "engine/script_component.hpp"

class CameraHandler final : public vel::ScriptComponent {
    VEL_COMPONENT(CameraHandler)
public:
    static constexpr const char* kFileName = "/VelmoraScreenshot.png";

    ~CameraHandler() override;

    // Asks the newest handler for a capture in its camera's next rendering.
    static void takeScreenshot_Static(int width, int height);
    static CameraHandler* current() { return instance; }

    void onCreate() override;
    void onAfterRender() override;

    bool pending() const { return takeScS; }
    std::string filePath() const;

private:
    void takeScreenShot(int width, int height);
    void finishCapture();

    static inline CameraHandler* instance = nullptr;
    vel::Camera* MyCamera = nullptr;
    bool takeScS = false;
};

// A button (or key) that asks for a screenshot at the screen's logical size.
class Snapshot final : public vel::ScriptComponent {
    VEL_COMPONENT(Snapshot)
public:
    int width = 1280;
    int height = 720;
    void Capture();
};
