/*
 * Passes the build's game id to the ad provider at the start and shows the placement on request;
 * without a provider both do nothing.
 */
#include "shell/video_ads.hpp"

#include "engine/ads.hpp"
#include "engine/runtime.hpp"

VideoAds::VideoAds() : GooglePlay_Id(vel::adGameId()) {}

void VideoAds::onStart() {
    if (vel::AdProvider* ads = runtime().adProvider()) ads->initialize(GooglePlay_Id, /*testMode=*/false);
}

void VideoAds::Show() {
    vel::AdProvider* ads = runtime().adProvider();
    if (ads && ads->isReady(kPlacement)) ads->show(kPlacement);
}

void VideoAds::describe(vel::ClassBuilder<VideoAds>& b) { b.handler("Show", &VideoAds::Show); }

VEL_REGISTER_COMPONENT(VideoAds)
