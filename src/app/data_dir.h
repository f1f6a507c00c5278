// The data directory of one run: made when missing, refused when it is not a directory, and
// held by this program alone for as long as it runs.
#pragma once

#include <string>

namespace px::app {

// Makes `dir` when it is missing and takes its lock; false and `error` (one line) when `dir` is
// not a directory, cannot be made, or another program holds it. The lock goes with the process,
// however it ends (a kill included).
bool ClaimDataDir(const std::string& dir, std::string& error);

}  // namespace px::app
