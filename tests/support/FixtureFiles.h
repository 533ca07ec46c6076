#pragma once

// Reading the files under tests/fixtures: whole texts, or JSON for a test to adjust before it
// hands the result to the content loader.

#include <gtest/gtest.h>

#include <fstream>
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

}  // namespace fixture_files
