#pragma once

#include <string>

namespace engine::content {

// A picture named by the content: where (file, JSON pointer) and its name.
struct PictureUse {
    std::string file;
    std::string pointer;
    std::string name;
};

}  // namespace engine::content
