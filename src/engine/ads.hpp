#pragma once
// Advertising: the interface the game talks to, and the provider that ships with it.
// A real advertising SDK replaces LocalAdProvider by implementing AdProvider.

#include <string>
#include <string_view>

#include "engine/math.hpp"

namespace vel {

struct FrameInput;
class FrameRenderer;
class SdlRenderer;

class AdProvider {
public:
    virtual ~AdProvider() = default;
    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool isReady(std::string_view placement) const = 0;
    virtual void show(std::string_view placement) = 0;
    // True while a full-screen advertisement covers the game: the game is frozen meanwhile.
    virtual bool covering() const { return false; }
};

// The store identifier the game is registered under, a setting of the build.
const char* adGameId();

// A local stand-in for an advertising service: ready a moment after initialising, shows a
// full-screen card, offers a close button after a few seconds, and loads the next one after.
class LocalAdProvider final : public AdProvider {
public:
    static constexpr float kLoadSeconds = 2.0f;    // initialise or close -> ready
    static constexpr float kLockSeconds = 5.0f;    // card shown before the close button appears
    static constexpr const char* kPlacement = "video";

    LocalAdProvider() = default;
    explicit LocalAdProvider(SdlRenderer& renderer);   // draws its card through this renderer
    ~LocalAdProvider() override;
    LocalAdProvider(const LocalAdProvider&) = delete;
    LocalAdProvider& operator=(const LocalAdProvider&) = delete;

    // Where taps are measured (window pixels), and the renderer that draws the card once there
    // is one: a headless run makes its renderer only when something reads pixels.
    void setScreen(const FrameRenderer* screen) { screen_ = screen; }
    void attach(SdlRenderer& renderer);
    void detach();   // before that renderer goes

    void initialize(const std::string& gameId, bool testMode) override;
    bool isReady(std::string_view placement) const override;
    void show(std::string_view placement) override;
    bool covering() const override { return showing_; }

    // Real time goes by; while the card is up it takes the pointer (the game sees none of it).
    void update(float realDt, FrameInput& input);
    bool closeVisible() const { return showing_ && shown_ >= kLockSeconds; }
    void close();

    // The close button, in logical pixels of a 1280x720 frame.
    static constexpr float kCloseX = 1180.0f, kCloseY = 20.0f, kCloseSize = 80.0f;   // the top right corner
    const std::string& gameId() const { return gameId_; }
    int shownCount() const { return shownCount_; }

private:
    SdlRenderer* renderer_ = nullptr;
    const FrameRenderer* screen_ = nullptr;
    std::string gameId_;
    bool initialised_ = false;
    float loading_ = 0.0f;   // seconds until ready, when > 0
    bool ready_ = false;
    bool showing_ = false;
    float shown_ = 0.0f;
    int shownCount_ = 0;
};

}  // namespace vel
