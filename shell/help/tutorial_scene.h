#pragma once
// The first level's tutorial in the game scene: the manager, its overlay (a dimming of the
// whole view), the hand that traces the chain and the caption.
namespace mirlobo {

class TutorialManager;

// Builds the tutorial objects; the overlay starts hidden.
TutorialManager* BuildTutorial();

}  // namespace mirlobo
