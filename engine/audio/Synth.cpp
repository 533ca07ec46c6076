/*
 * Turns recipes into 16-bit samples by adding notes into one float buffer. Mix makes a note of
 * each part and a row of notes of each track, AddNote runs them through oscillator, filters, drive
 * and envelope, and the echo comes last, over the sum. Only then does Render apply the volume, the
 * peak limit and the end fade and round to integers. Notes share nothing but the buffer: each
 * starts with its own phase, filter state and noise.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace engine {

namespace {

constexpr double TWO_PI = 6.283185307179586;
// A sound that stops mid-wave clicks; its last few milliseconds fade out.
constexpr double END_FADE = 0.004;
constexpr double PEAK = 0.98;

std::vector<std::string> Tokens(const std::string& notes) {
    std::vector<std::string> out;
    std::istringstream in(notes);
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

// xorshift32: the same noise on every platform.
class NoiseSource {
public:
    // Xorshift can never leave 0, so a state of 0 is replaced.
    explicit NoiseSource(int seed) : state_(static_cast<std::uint32_t>(seed) * 2654435761u + 1u) {
        if (state_ == 0) state_ = 1;
    }
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483647.5 - 1.0;
    }

private:
    std::uint32_t state_;
};

// Level at t seconds while the note is held: up to 1, down to Sustain, then flat. With Attack 0.1,
// Decay 0.2 and Sustain 0.5, t = 0.2 gives 1 - 0.5 * 0.1 / 0.2 = 0.75. A stage of 0 seconds fails
// its test, so nothing is divided by zero.
double EnvelopeAt(const SynthTone& tone, double t) {
    const double attack = std::max(0.0, static_cast<double>(tone.Attack));
    const double decay = std::max(0.0, static_cast<double>(tone.Decay));
    const double sustain = std::clamp(static_cast<double>(tone.Sustain), 0.0, 1.0);
    if (t < attack) return t / attack;
    if (t < attack + decay) return 1.0 - (1.0 - sustain) * (t - attack) / decay;
    return sustain;
}

// Share of the gap to the input that a one-pole filter closes per sample: near 0 for a low cutoff,
// larger for a high one.
double OnePole(double cutoff, int rate) {
    return 1.0 - std::exp(-TWO_PI * cutoff / rate);
}

struct Note {
    double start = 0;  // seconds into the sound
    double gate = 0;   // seconds held, before the release
    double from = 0;   // Hz
    double to = 0;     // Hz at the end of the gate; 0 steady
};

// Adds one note of `tone` into `mix`; a loop's samples past the end wrap to its beginning.
void AddNote(const SynthTone& tone, const Note& note, int rate, bool loop,
             std::vector<float>& mix) {
    const auto n = static_cast<long long>(mix.size());
    if (n == 0 || note.gate <= 0 || note.from <= 0) return;
    const double release = std::max(0.0, static_cast<double>(tone.Release));
    const long long first = std::llround(note.start * rate);
    const long long total = std::llround((note.gate + release) * rate);
    const bool sweep = note.to > 0 && note.to != note.from;
    const double ratio = sweep ? note.to / note.from : 1.0;
    const bool vibrato = tone.VibratoDepth != 0 && tone.VibratoRate > 0;
    const bool lowPass = tone.LowPass > 0;
    const bool lowSweep = lowPass && tone.LowPassEnd > 0 && tone.LowPassEnd != tone.LowPass;
    const double lowRatio = lowSweep ? tone.LowPassEnd / tone.LowPass : 1.0;
    double lowCoef = lowPass ? OnePole(tone.LowPass, rate) : 1.0;
    const double highCoef = tone.HighPass > 0 ? OnePole(tone.HighPass, rate) : 0.0;
    const double drive = std::max(0.0, static_cast<double>(tone.Drive));
    // Dividing by this keeps a full-scale input at full scale, however strong the drive.
    const double driveNorm = std::tanh(1.0 + drive);
    // The release fades from the level reached when the gate ends, not from Sustain. A note let go
    // halfway up its attack fades from 0.5, without a jump.
    const double gateLevel = EnvelopeAt(tone, note.gate);
    NoiseSource noise(tone.Seed);
    double phase = 0, held = noise.Next(), low = 0, highLow = 0;

    for (long long i = 0; i < total; ++i) {
        long long at = first + i;
        if (at >= n) {
            // A one-shot loses what runs past its end; a loop folds it back, more than once round
            // if need be.
            if (!loop) break;
            at %= n;
        }
        const double t = static_cast<double>(i) / rate;
        const double progress = std::min(1.0, t / note.gate);
        // Raising the ratio to a power glides evenly in pitch: from 400 to 100 Hz, the middle of
        // the gate is at 200, not 250. During the release the end pitch stays, as progress stops
        // at 1.
        double f = sweep ? note.from * std::pow(ratio, progress) : note.from;
        if (vibrato)
            f *= std::pow(2.0, tone.VibratoDepth / 12.0 * std::sin(TWO_PI * tone.VibratoRate * t));
        // Adding up f / rate, rather than computing the phase from t, keeps the wave unbroken
        // while the pitch moves.
        phase += f / rate;
        const bool wrapped = phase >= 1.0;
        if (wrapped) phase -= std::floor(phase);

        double x = 0;
        switch (tone.Wave) {
            case Waveform::Sine:
                x = std::sin(TWO_PI * phase);
                break;
            case Waveform::Square:
                x = phase < tone.Duty ? 1.0 : -1.0;
                break;
            case Waveform::Saw:
                x = 2.0 * phase - 1.0;
                break;
            case Waveform::Triangle:
                x = 1.0 - 4.0 * std::abs(phase - 0.5);
                break;
            case Waveform::Noise:
                if (wrapped) held = noise.Next();
                x = held;
                break;
        }
        if (lowPass) {
            if (lowSweep) lowCoef = OnePole(tone.LowPass * std::pow(lowRatio, progress), rate);
            low += lowCoef * (x - low);
            x = low;
        }
        if (highCoef > 0) {
            // The high pass subtracts what a low pass follows, leaving the faster part.
            highLow += highCoef * (x - highLow);
            x -= highLow;
        }
        if (drive > 0) x = std::tanh(x * (1.0 + drive)) / driveNorm;

        const double env = t < note.gate ? EnvelopeAt(tone, t)
                           : release > 0 ? gateLevel * (1.0 - (t - note.gate) / release)
                                         : 0.0;
        mix[static_cast<std::size_t>(at)] += static_cast<float>(x * env * tone.Volume);
    }
}

// Walks the grid and gives AddNote one note per named token. With Step 0.125, "C4 - - E4" becomes
// C4 held 0.375 s from 0 and E4 held 0.125 s from 0.375.
void AddTrack(const SynthTrack& track, const SoundRecipe& recipe, int rate,
              std::vector<float>& mix) {
    const std::vector<std::string> tokens = Tokens(track.Notes);
    if (tokens.empty() || track.Step <= 0) return;
    const double step = track.Step;
    const double span = step * static_cast<double>(tokens.size());
    const double transpose = std::pow(2.0, track.Transpose / 12.0);
    for (double from = track.Start; from < recipe.Length; from += span) {
        for (std::size_t k = 0; k < tokens.size(); ++k) {
            const double f = Synth::NoteFrequency(tokens[k]);
            // Rests, holds and unreadable tokens all have frequency 0; holds were already counted
            // into the note before them.
            if (f <= 0) continue;
            std::size_t holds = 0;
            while (k + 1 + holds < tokens.size() && tokens[k + 1 + holds] == "-") ++holds;
            Note note;
            note.start = from + step * static_cast<double>(k);
            if (note.start >= recipe.Length) break;
            note.gate = step * static_cast<double>(1 + holds);
            note.from = f * transpose;
            note.to = track.Slide != 1 && track.Slide > 0 ? note.from * track.Slide : 0;
            AddNote(track, note, rate, recipe.Loop, mix);
        }
        if (!track.Repeat) break;
    }
}

void AddEcho(const SoundRecipe& recipe, int rate, std::vector<float>& mix) {
    const auto n = static_cast<long long>(mix.size());
    const long long delay = std::llround(recipe.EchoDelay * rate);
    if (delay <= 0 || delay >= n || recipe.EchoFeedback <= 0) return;
    const float feedback = std::min(recipe.EchoFeedback, 0.95f);
    for (long long i = recipe.Loop ? 0 : delay; i < n; ++i)
        mix[static_cast<std::size_t>(i)] +=
            mix[static_cast<std::size_t>((i - delay + n) % n)] * feedback;
}

// The length of one period when the recipe is a loop of lines that all start over together, so
// that one period rendered and repeated gives the same samples; 0 when it is not one.
double Period(const SoundRecipe& recipe) {
    // A part sounds once per recipe and an echo carries over from pass to pass, so neither fits a
    // repeated period.
    if (!recipe.Loop || !recipe.Parts.empty() || recipe.Tracks.empty() || recipe.EchoDelay > 0)
        return 0;
    std::vector<double> spans;
    for (const SynthTrack& track : recipe.Tracks) {
        const std::size_t tokens = Tokens(track.Notes).size();
        if (!track.Repeat || track.Start != 0 || tokens == 0 || track.Step <= 0) return 0;
        spans.push_back(track.Step * static_cast<double>(tokens));
    }
    // The longest line sets the period and the others must fit into it a whole number of times:
    // lines of 2 and 4 s in a 16 s loop give 4, lines of 3 and 4 s give 0. A single pass would
    // save nothing, hence the 2.
    const double period = *std::max_element(spans.begin(), spans.end());
    auto whole = [](double x) { return x >= 1 && std::abs(x - std::round(x)) < 1e-6; };
    for (double span : spans)
        if (!whole(period / span)) return 0;
    return whole(recipe.Length / period) && recipe.Length / period >= 2 ? period : 0;
}

void Mix(const SoundRecipe& recipe, int rate, std::vector<float>& mix) {
    for (const SynthPart& part : recipe.Parts) {
        Note note;
        note.start = std::max(0.0f, part.Start);
        // Length 0 leaves room for the release: a part starting at 0.2 with Release 0.05 in a 1 s
        // sound gets a gate of 0.75, so the fade ends with the sound. The floor of 0.001 keeps the
        // gate positive, as AddNote skips a note without one.
        note.gate =
            part.Length > 0
                ? part.Length
                : std::max(0.001, recipe.Length - note.start - std::max(0.0f, part.Release));
        note.from = part.Frequency;
        note.to = part.EndFrequency;
        AddNote(part, note, rate, recipe.Loop, mix);
    }
    for (const SynthTrack& track : recipe.Tracks) AddTrack(track, recipe, rate, mix);
    AddEcho(recipe, rate, mix);
}

}  // namespace

std::vector<std::int16_t> Synth::Render(const SoundRecipe& recipe, int rate) {
    if (rate <= 0 || recipe.Length <= 0) return {};
    const auto count = static_cast<std::size_t>(std::llround(recipe.Length * rate));
    std::vector<float> mix(count, 0.0f);
    const double period = Period(recipe);
    const auto periodCount = static_cast<std::size_t>(std::llround(period * rate));
    // Copies line up only if the rounded period divides the sample count; otherwise the whole
    // length is rendered.
    if (period > 0 && periodCount > 0 && count % periodCount == 0) {
        // Loop stays set in the copy, so tails wrap within the period, just as each pass runs into
        // the next.
        SoundRecipe once = recipe;
        once.Length = static_cast<float>(period);
        std::vector<float> first(periodCount, 0.0f);
        Mix(once, rate, first);
        for (std::size_t i = 0; i < count; ++i) mix[i] = first[i % periodCount];
    } else {
        Mix(recipe, rate, mix);
    }

    double peak = 0;
    for (float& s : mix) {
        s *= recipe.Volume;
        peak = std::max(peak, static_cast<double>(std::abs(s)));
    }
    // Only ever turns down: a peak of 1.96 gives 0.5, while a quiet recipe stays quiet.
    const double scale = peak > PEAK ? PEAK / peak : 1.0;
    // None for a loop, where it would leave a dip at the seam. At 44100 Hz it is 176 samples,
    // falling from 176/177 to 1/177.
    const auto fade =
        recipe.Loop ? std::size_t{0} : std::min(count, static_cast<std::size_t>(END_FADE * rate));
    std::vector<std::int16_t> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        double s = mix[i] * scale;
        if (i + fade >= count && fade > 0) s *= static_cast<double>(count - i) / (fade + 1);
        out[i] = static_cast<std::int16_t>(std::clamp(std::lround(s * 32767.0), -32767L, 32767L));
    }
    return out;
}

// The header takes 44 bytes and its size field counts all but the first 8, so 100 samples give 244
// bytes and a field of 236. Shifting the bytes out makes them little-endian on every host.
std::vector<std::uint8_t> Synth::ToWav(const std::vector<std::int16_t>& samples, int rate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> wav(44 + std::size_t{dataBytes});
    std::size_t at = 0;
    auto text = [&](const char* s) {
        for (int i = 0; i < 4; ++i) wav[at++] = static_cast<std::uint8_t>(s[i]);
    };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) wav[at++] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto u16 = [&](std::uint16_t v) {
        wav[at++] = static_cast<std::uint8_t>(v);
        wav[at++] = static_cast<std::uint8_t>(v >> 8);
    };
    text("RIFF");
    u32(36 + dataBytes);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    text("data");
    u32(dataBytes);
    for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
    return wav;
}

// Counts semitones up from C, as MIDI does with A4 at 69: 12 * (4 + 1) + 9 = 69 gives 440 Hz, and
// "C4" is 60, about 261.6 Hz. A sharp or flat may cross the octave: "Cb4" is 59, the same as "B3".
float Synth::NoteFrequency(std::string_view token) {
    static constexpr int SEMITONES[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (token.size() < 2 || token[0] < 'A' || token[0] > 'G') return 0;
    int semitone = SEMITONES[token[0] - 'A'];
    std::size_t at = 1;
    if (token[at] == '#' || token[at] == 'b') {
        semitone += token[at] == '#' ? 1 : -1;
        ++at;
    }
    // The length test comes first: "C#" has no digit left to read. It also turns away "C10".
    if (at + 1 != token.size() || token[at] < '0' || token[at] > '9') return 0;
    const int midi = 12 * (token[at] - '0' + 1) + semitone;
    return static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

// Checks the notation only, not lengths, steps or volumes.
std::vector<std::string> Synth::Validate(const SoundRecipe& recipe) {
    std::vector<std::string> faults;
    if (recipe.Parts.empty() && recipe.Tracks.empty()) faults.push_back("no parts and no tracks");
    for (std::size_t i = 0; i < recipe.Tracks.size(); ++i) {
        const std::vector<std::string> tokens = Tokens(recipe.Tracks[i].Notes);
        const std::string where = "track " + std::to_string(i) + ": ";
        if (tokens.empty()) faults.push_back(where + "no notes");
        for (const std::string& t : tokens)
            if (t != "-" && t != "." && NoteFrequency(t) <= 0)
                faults.push_back(where + "'" + t + "' is no note");
    }
    return faults;
}

const SoundRecipe* SoundRecipeBook::Find(std::string_view name) const {
    for (const SoundRecipe& r : Recipes)
        if (r.Name == name) return &r;
    return nullptr;
}

// Earlier books win, and null entries are skipped. The pointer leads into the book's own vector,
// so it holds only while that book's recipes stay unchanged.
const SoundRecipe* FindRecipe(const std::vector<const SoundRecipeBook*>& books,
                              std::string_view name) {
    for (const SoundRecipeBook* book : books)
        if (const SoundRecipe* r = book ? book->Find(name) : nullptr) return r;
    return nullptr;
}

}  // namespace engine
