#pragma once

#include <string>

namespace engine {

namespace content {
template <class T>
class Schema;
}  // namespace content

// An authored sound: the name a backend knows it by, the file it is decoded from (relative to the
// content folder; empty for a clip synthesized from the recipe of the same name) and its length in
// seconds.
struct AudioClip {
    std::string Name;
    std::string File;
    float Length = 0;

    bool empty() const { return Name.empty(); }
};

// Authored fields (engine/audio/AudioContent.cpp).
void Describe(content::Schema<AudioClip>& s);

}  // namespace engine
