// One authored file as the content loader reads it: the first line is the file's path under the
// content root (which tells the loader whether it is an asset, a template or a scene), the rest
// its text. Whatever it holds, loading reports problems and never crashes; the loader keeps the
// text in memory, so nothing here touches the disk.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "engine/Log.h"
#include "engine/content/ContentDatabase.h"
#include "ui/GameContent.h"

namespace {
bool SetUp() {
    engine::Log::SetEcho(false, false);
    RegisterGameContent();
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = SetUp();
    (void)ready;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t eol = input.find('\n');
    if (eol == std::string::npos) return 0;
    std::map<std::string, std::string> files{{input.substr(0, eol), input.substr(eol + 1)}};
    engine::content::ContentDatabase db;
    db.LoadFromMemory(files);
    // Messages and pointers are built from the input: printing them is where a bad read shows.
    for (const auto& p : db.problems()) (void)p.ToString();
    return 0;
}
