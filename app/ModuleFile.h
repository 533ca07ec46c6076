#pragma once

#include <string>

namespace brindle_app {

// The path of a module that sits beside the running program wherever it was built or installed;
// the bare file name when the program's own path cannot be read.
std::string ModuleBesideProgram(const char* file);

}  // namespace brindle_app
