#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/SoundRecipe.h"

namespace engine {

// Renders sound recipes to 16-bit mono PCM. Pure and deterministic: the same recipe at the same
// rate gives the same samples on every run.
class Synth {
public:
    static constexpr int DEFAULT_RATE = 44100;

    // Exactly round(recipe.Length * rate) samples (none for a length or rate of 0 or less).
    static std::vector<std::int16_t> Render(const SoundRecipe& recipe, int rate = DEFAULT_RATE);
    // A RIFF WAVE file of the samples, as sound libraries load it from memory.
    static std::vector<std::uint8_t> ToWav(const std::vector<std::int16_t>& samples, int rate);

    // Hz of a note name ("A4" = 440, "C#5", "Eb3"; octaves 0 to 9), 0 when the token is none.
    static float NoteFrequency(std::string_view token);
    // What in the recipe cannot sound as written (a token that is no note, a track without
    // notes), one message per fault; a render treats such a token as a rest.
    static std::vector<std::string> Validate(const SoundRecipe& recipe);
};

}  // namespace engine
