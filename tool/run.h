// The run: arguments, then the phases in their fixed order, then the closing line.
#pragma once

#include <string>
#include <vector>

#include "tool/console.h"
#include "tool/output_file.h"

namespace tool {

// Runs the tool on the command-line arguments (without the program's name). Throws Stop or
// Fatal; the caller closes `out` whichever way the run ends.
void run(const std::vector<std::string>& args, Console& console, OutputFile& out);

// Catches what ends a run, closes the output and writes the STOP line or the diagnostic to
// `errors`. Returns the exit status: 0 normal, 1 stop, 2 fatal error.
int run_to_end(const std::vector<std::string>& args, Console& console, std::string& errors);

}  // namespace tool
