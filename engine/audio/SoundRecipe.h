#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/content/EnumInfo.h"

namespace engine {

namespace content {
template <class T>
class Schema;
}  // namespace content

enum class Waveform { Sine, Square, Saw, Triangle, Noise };

inline const content::EnumInfo<Waveform>& DescribeEnum(Waveform) {
    static const content::EnumInfo<Waveform> info{"Waveform",
                                                  {{"Sine", Waveform::Sine},
                                                   {"Square", Waveform::Square},
                                                   {"Saw", Waveform::Saw},
                                                   {"Triangle", Waveform::Triangle},
                                                   {"Noise", Waveform::Noise}}};
    return info;
}

// How one voice sounds: its oscillator, its loudness over time and its filters. Noise is a random
// value held for one period of the voice's frequency, so a low note rumbles and a high one hisses.
struct SynthTone {
    Waveform Wave = Waveform::Sine;
    float Volume = 1;
    float Duty = 0.5f;  // square: the high share of a period
    // Seconds, seconds, level 0..1, seconds; the release follows the end of the note.
    float Attack = 0.005f;
    float Decay = 0.05f;
    float Sustain = 0.7f;
    float Release = 0.05f;
    float VibratoRate = 0;   // Hz
    float VibratoDepth = 0;  // semitones
    // One-pole filters in Hz, 0 = off. The low pass moves to LowPassEnd over the note.
    float LowPass = 0;
    float LowPassEnd = 0;
    float HighPass = 0;
    float Drive = 0;  // soft clipping: 0 clean, a few units growl
    int Seed = 1;     // of the noise
};

// One layer of an effect: a tone held from Start for Length seconds, its pitch gliding from
// Frequency to EndFrequency on the way.
struct SynthPart : SynthTone {
    float Start = 0;
    float Length = 0;  // 0: until the sound ends
    float Frequency = 440;
    float EndFrequency = 0;  // 0: steady
};

// A line of notes on a grid: one space-separated token per Step seconds, a note name ("C4", "F#3",
// "Bb5"), "-" holding the note before, "." a rest. Music and jingles.
struct SynthTrack : SynthTone {
    float Start = 0;
    float Step = 0.125f;
    std::string Notes;
    int Transpose = 0;    // semitones
    float Slide = 1;      // pitch ratio reached by the end of each note (a falling kick: 0.3)
    bool Repeat = false;  // the line starts over until the sound ends
};

// A sound made from numbers instead of a recording, rendered once when first played.
struct SoundRecipe {
    std::string Name;  // the AudioClip name it sounds for
    float Length = 1;  // seconds
    float Volume = 0.7f;
    // A loop's release tails wrap round to its beginning, so the seam does not click.
    bool Loop = false;
    float EchoDelay = 0;  // seconds, 0 = none
    float EchoFeedback = 0.3f;
    std::vector<SynthPart> Parts;
    std::vector<SynthTrack> Tracks;
};

// The authored recipes (data/assets/audio/recipes.json).
struct SoundRecipeBook {
    std::vector<SoundRecipe> Recipes;

    // The first recipe with exactly this name, or null.
    const SoundRecipe* Find(std::string_view name) const;
};

// The first recipe of that name in any of the books, or null.
const SoundRecipe* FindRecipe(const std::vector<const SoundRecipeBook*>& books,
                              std::string_view name);

// Authored fields (engine/audio/AudioContent.cpp).
void Describe(content::Schema<SynthTone>& s);
void Describe(content::Schema<SynthPart>& s);
void Describe(content::Schema<SynthTrack>& s);
void Describe(content::Schema<SoundRecipe>& s);
void Describe(content::Schema<SoundRecipeBook>& s);

}  // namespace engine
