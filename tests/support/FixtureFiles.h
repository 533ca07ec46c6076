#pragma once

// Reading the files under tests/fixtures: whole texts, or JSON for a test to adjust before it
// hands the result to the content loader.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace fixture_files {

// The text of a file; a file that cannot be read fails the test (and gives "").
inline std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A file under tests/fixtures, by its path there.
inline std::string Text(const std::string& relative) {
    return ReadText(std::string(BRINDLE_FIXTURES_DIR) + "/" + relative);
}

inline nlohmann::json Json(const std::string& relative) {
    return nlohmann::json::parse(Text(relative));
}

// Files a test writes and reads back in its own folder.

// The bytes of a file, or "" when there is none: a test may ask about a file a run did not write.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline void EditJson(const std::filesystem::path& file,
                     const std::function<void(nlohmann::json&)>& change) {
    nlohmann::json j = nlohmann::json::parse(ReadFile(file));
    change(j);
    WriteFile(file, j.dump(1));
}

}  // namespace fixture_files
