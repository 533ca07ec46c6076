// The update server's version file is text from outside: any body must either parse to a finite
// version number or be refused, never crash or yield a number the comparison cannot use.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "startup/VersionChecker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const std::optional<double> version = VersionChecker::ParseVersion(body);
    if (version && !std::isfinite(*version)) std::abort();
    return 0;
}
