// Raw bytes as a save file of the running version and as a cloud text: whatever they hold, the
// loader logs and falls back, and never crashes.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <fstream>

#include "progress/FileHandler.h"
#include "tools/fuzz/FuzzSupport.h"

namespace {
const std::string& Dir() {
    static const std::string dir = FuzzSetUp();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GameSave::FileHandler handler(Dir(), "1.2_fuzz.dat", true, false);
    {
        std::ofstream out(Dir() + "/1.2_fuzz.dat", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    (void)handler.Load();
    try {
        (void)handler.LoadCloud(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const GameSave::CloudLoadError&) {
    }
    GameSave::FileHandler::Bytes bytes(data, data + size);
    for (bool encrypted : {true, false}) {
        try {
            (void)GameSave::FileHandler::DecodeFile(bytes, "1.2", encrypted);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
