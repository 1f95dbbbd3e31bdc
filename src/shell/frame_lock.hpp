#pragma once
// Fixes the frame rate when the scene starts: vertical sync off, then the target rate.

#include "engine/reflection.hpp"
#include "engine/script_component.hpp"

class FrameRateSetting : public vel::ScriptComponent {
public:
    void onStart() override;

protected:
    virtual int rate() const = 0;
};

class FrameLock final : public FrameRateSetting {
    VEL_COMPONENT(FrameLock)
public:
    int targetFrameRate = 30;

protected:
    int rate() const override { return targetFrameRate; }
};

class Fps final : public FrameRateSetting {
    VEL_COMPONENT(Fps)
protected:
    int rate() const override { return targetFrameRate; }

private:
    int targetFrameRate = 60;
};
