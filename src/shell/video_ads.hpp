#pragma once
// Shows the "video" advertisement when one is ready; a request while none is ready is dropped.

#include <string>

#include "engine/reflection.hpp"
#include "engine/script_component.hpp"

class VideoAds final : public vel::ScriptComponent {
    VEL_COMPONENT(VideoAds)
public:
    static constexpr const char* kPlacement = "video";

    VideoAds();
    void onStart() override;
    void Show();

    const std::string& gameId() const { return GooglePlay_Id; }

private:
    std::string GooglePlay_Id;   // the store identifier, a setting of the build
};
