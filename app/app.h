#pragma once
#include <string>
#include <vector>

#include "app/options.h"

namespace mirlobo {

// Runs the program as the options say; returns the process exit status. args is the command
// line as given (the log file's first line names it).
int RunApp(const AppOptions& options, const std::vector<std::string>& args);

}  // namespace mirlobo
