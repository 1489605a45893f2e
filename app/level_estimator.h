#pragma once
// The level editor's estimator filled in with the level bot (sim/estimate.h): natively on
// worker threads, in the browser build in slices of the game's frames on its one thread.
#include <memory>

#include "shell/editor/level_estimator.h"
#include "sim/estimate.h"

namespace mirlobo {

// The part of a frame a sliced run plays for (seconds of real time): the page keeps drawing
// at about its rate while the plays run.
inline constexpr double kEstimateSliceSeconds = 0.008;

// The build's own: threads natively, slices in the browser.
std::unique_ptr<LevelEstimator> MakeLevelEstimator();
// The plays in slices of `sliceSeconds` a frame, on the thread that calls Update.
std::unique_ptr<LevelEstimator> MakeSlicedLevelEstimator(double sliceSeconds = kEstimateSliceSeconds);
#ifndef __EMSCRIPTEN__
// The plays on worker threads, one per core.
std::unique_ptr<LevelEstimator> MakeThreadedLevelEstimator();
#endif

// The editor's figures of an estimate.
EstimateFigures FiguresOf(const sim::Estimate& estimate);

}  // namespace mirlobo
