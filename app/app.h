#pragma once
#include "app/options.h"

namespace mirlobo {

// Runs the program as the options say; returns the process exit status.
int RunApp(const AppOptions& options);

}  // namespace mirlobo
