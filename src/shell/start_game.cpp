/*
 * Switches scene objects on and off around a choice between two sets of characters. Chose1() and
 * Chose2() set opposite flags on Chr 0 to 3, then do the same work: the common characters and dog
 * appear, and the third button replaces the first two. Open() brings the two choices back. Button
 * and Chr are indexed without a check here, so the minimum sizes given in describe() must cover
 * the highest index used.
 */
#include "shell/start_game.hpp"

#include "engine/runtime.hpp"

namespace {

constexpr std::size_t kButtons = 3;
constexpr std::size_t kChr = 10;
constexpr std::size_t kChosen = 4;                 // Chr 0 to 3 depend on the choice
constexpr vel::Vec3 kOffStage{-11.0f, 0.0f, 0.0f};  // where Open() puts them back

}  // namespace

void StartGame::offerChoice() {
    Button[0]->setActive(true);
    Button[1]->setActive(true);
    Button[2]->setActive(false);
}

void StartGame::showCommon() {
    for (std::size_t k = kChosen; k < kChr; ++k) Chr[k]->setActive(true);
}

void StartGame::onStart() {
    offerChoice();
    runtime().setTimeScale(1.0f);
}

void StartGame::Chose1() {
    Chr[0]->setActive(false);
    Chr[1]->setActive(true);
    Chr[2]->setActive(true);
    Chr[3]->setActive(false);
    showCommon();
    dog->setActive(true);
    Button[0]->setActive(false);
    Button[1]->setActive(false);
    Button[2]->setActive(true);
    runtime().setTimeScale(1.0f);
}

void StartGame::Chose2() {
    Chr[0]->setActive(true);
    Chr[1]->setActive(false);
    Chr[2]->setActive(false);
    Chr[3]->setActive(true);
    showCommon();
    Button[0]->setActive(false);
    Button[1]->setActive(false);
    dog->setActive(true);
    Button[2]->setActive(true);
    runtime().setTimeScale(1.0f);
}

void StartGame::Open() {
    offerChoice();
    // Only the position changes: active flags stay as the last choice left them, and Chr 4 to 9
    // and dog are not touched.
    for (std::size_t k = 0; k < kChosen; ++k) Chr[k]->setPosition(kOffStage);
    runtime().setTimeScale(1.0f);
}

void StartGame::describe(vel::ClassBuilder<StartGame>& b) {
    b.field("Button", &StartGame::Button).atLeast(kButtons);
    b.field("Chr", &StartGame::Chr).atLeast(kChr);
    b.field("dog", &StartGame::dog);
    b.handler("Chose1", &StartGame::Chose1);
    b.handler("Chose2", &StartGame::Chose2);
    b.handler("Open", &StartGame::Open);
}

VEL_REGISTER_COMPONENT(StartGame)
