// Fuzzed text encrypted with the running version's key, so that every input reaches the record
// reader through the whole file path. A text that is accepted must survive a save and a reload
// unchanged: otherwise the next run would lose what this one read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "progress/EncryptFile.h"
#include "progress/FileHandler.h"
#include "progress/SaveJson.h"
#include "tools/fuzz/FuzzSupport.h"

namespace {
const std::string& Dir() {
    static const std::string dir = FuzzSetUp();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)Dir();
    EncryptFile::Bytes text(data, data + size);
    auto encrypted = EncryptFile::Encrypt(text, "1.2");
    if (!encrypted) std::abort();
    std::optional<GameSave::GameData> record;
    try {
        record = GameSave::FileHandler::DecodeFile(*encrypted, "1.2", true);
    } catch (const std::exception&) {
        return 0;
    }
    if (!record) return 0;
    for (bool pretty : {false, true}) {
        auto again = GameSave::FileHandler::EncodeFile(*record, "1.2", true, pretty);
        if (!again) std::abort();
        auto back = GameSave::FileHandler::DecodeFile(*again, "1.2", true);
        if (!back || !(*back == *record)) std::abort();
    }
    return 0;
}
