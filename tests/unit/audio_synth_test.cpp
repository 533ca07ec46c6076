/*
 * Renders sound recipes built in code and checks the samples by length, peak level and exact
 * equality, so no reference recordings are needed. The small builders fill a recipe, Synth::Render
 * turns it into 16-bit samples, and Peak measures a time window of the result. The last tests
 * leave hand-made recipes and follow the shipped JSON instead, from a played name through the
 * sound table to a recipe and its samples. The content types must be registered before a database
 * is loaded, and the shipped database is loaded once and shared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/GameValue.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/audio/Synth.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/Problem.h"
#include "services/AudioManager.h"
#include "services/SoundRecipeCheck.h"

namespace {

using engine::SoundRecipe;
using engine::Synth;
using engine::SynthPart;
using engine::SynthTrack;
using engine::Waveform;

constexpr int RATE = 22050;

// Fields not set here keep the defaults of SynthPart, so a test states only what it varies.
SynthPart Part(Waveform wave, float frequency, float endFrequency = 0) {
    SynthPart p;
    p.Wave = wave;
    p.Frequency = frequency;
    p.EndFrequency = endFrequency;
    return p;
}

SoundRecipe WithParts(float length, std::vector<SynthPart> parts) {
    SoundRecipe r;
    r.Name = "test";
    r.Length = length;
    r.Parts = std::move(parts);
    return r;
}

// The envelope is flat: no attack, decay or release and full sustain. A note is therefore at full
// level for exactly its steps, which lets tests expect a peak of 0 in a rest.
SoundRecipe WithTrack(float length, const std::string& notes, float step) {
    SynthTrack t;
    t.Wave = Waveform::Square;
    t.Notes = notes;
    t.Step = step;
    t.Attack = 0;
    t.Decay = 0;
    t.Sustain = 1;
    t.Release = 0;
    SoundRecipe r;
    r.Name = "track";
    r.Length = length;
    r.Tracks = {t};
    return r;
}

// The window is in seconds and is cut to the samples there are; one that starts past the end gives
// 0, the same answer as silence. The rate must be the one the samples were rendered at, or the
// window covers another stretch of time. Widening to int before abs lets -32768 become 32768.
int Peak(const std::vector<std::int16_t>& pcm, double from = 0, double to = 1e9, int rate = RATE) {
    const auto first = static_cast<std::size_t>(from * rate);
    const auto last = std::min(pcm.size(), static_cast<std::size_t>(to * rate));
    int peak = 0;
    for (std::size_t i = first; i < last; ++i) peak = std::max(peak, std::abs(int{pcm[i]}));
    return peak;
}

// A file that can't be opened gives an empty string and no error here; the failure only appears
// when the text is parsed.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each recipe is rendered twice at one rate and must match sample for sample, noise included, so a
// render may not depend on earlier ones. The length is rounded, not truncated: 0.25 s at 22050 is
// 5512.5 and gives 5513 samples, while at 8000 it gives 2000.
TEST(Synth, EveryKindOfVoiceRendersTheSameAudibleSamplesAtItsLength) {
    SynthPart filtered = Part(Waveform::Saw, 220, 110);
    filtered.LowPass = 3000;
    filtered.LowPassEnd = 300;
    filtered.Drive = 3;
    SynthPart wobbly = Part(Waveform::Triangle, 330);
    wobbly.VibratoRate = 6;
    wobbly.VibratoDepth = 1;
    SynthPart hiss = Part(Waveform::Noise, 9000);
    hiss.HighPass = 2000;
    // Eight steps of 0.1 s fill 0.8 s of a 1 s loop, so the repeat is cut short in its second pass
    // and the length must still be exact.
    SoundRecipe echoLoop = WithTrack(1.0f, "C5 - E5 . G5 - - .", 0.1f);
    echoLoop.Loop = true;
    echoLoop.EchoDelay = 0.15f;
    echoLoop.Tracks[0].Repeat = true;
    const std::vector<std::pair<std::string, SoundRecipe>> cases = {
        {"sine sweep", WithParts(0.3f, {Part(Waveform::Sine, 900, 300)})},
        {"square", WithParts(0.25f, {Part(Waveform::Square, 440)})},
        {"filtered driven saw", WithParts(0.6f, {filtered})},
        {"vibrato triangle", WithParts(0.5f, {wobbly})},
        {"high-passed noise", WithParts(0.35f, {hiss})},
        {"looped track with echo", echoLoop},
    };
    for (const auto& [name, recipe] : cases) {
        SCOPED_TRACE(name);
        const auto pcm = Synth::Render(recipe, RATE);
        EXPECT_EQ(pcm.size(), static_cast<std::size_t>(std::lround(recipe.Length * RATE)));
        EXPECT_EQ(Synth::Render(recipe, RATE), pcm);
        EXPECT_GT(Peak(pcm), 3000);
        EXPECT_EQ(Synth::Render(recipe, 8000).size(),
                  static_cast<std::size_t>(std::lround(recipe.Length * 8000)));
    }
    // A zero length or a zero rate gives no samples at all instead of failing.
    EXPECT_TRUE(Synth::Render(WithParts(0, {Part(Waveform::Sine, 440)}), RATE).empty());
    EXPECT_TRUE(Synth::Render(WithParts(1, {Part(Waveform::Sine, 440)}), 0).empty());
}

TEST(Synth, EachParameterChangesTheSound) {
    const SoundRecipe base = WithParts(0.3f, {Part(Waveform::Noise, 3000)});
    const auto reference = Synth::Render(base, RATE);
    // Works on a fresh copy of the base each time, so edits never add up and each line tests one
    // parameter alone.
    auto changed = [&](auto edit) {
        SoundRecipe r = base;
        edit(r.Parts[0]);
        return Synth::Render(r, RATE) != reference;
    };
    // Rendering is repeatable, so this differs only as long as the default seed is not 2 as well.
    EXPECT_TRUE(changed([](SynthPart& p) { p.Seed = 2; }));
    EXPECT_TRUE(changed([](SynthPart& p) { p.Frequency = 2000; }));
    EXPECT_TRUE(changed([](SynthPart& p) { p.Wave = Waveform::Square; }));
    EXPECT_TRUE(changed([](SynthPart& p) { p.LowPass = 800; }));
    EXPECT_TRUE(changed([](SynthPart& p) { p.Start = 0.05f; }));
    EXPECT_TRUE(changed([](SynthPart& p) { p.Release = 0.2f; }));
}

TEST(Synth, TrackSoundsItsNotesAndHoldsOnTheGridAndIsSilentInRests) {
    // Steps of 0.1 s: a note, a hold, two rests, a note.
    const auto pcm = Synth::Render(WithTrack(0.5f, "A4 - . . A4", 0.1f), RATE);
    // Later windows stay 0.01 s inside their steps, so rounding at a step's edge can't let a
    // neighbouring note into a rest.
    EXPECT_GT(Peak(pcm, 0.0, 0.1), 3000);
    EXPECT_GT(Peak(pcm, 0.11, 0.19), 3000);
    EXPECT_EQ(Peak(pcm, 0.21, 0.39), 0);
    EXPECT_GT(Peak(pcm, 0.41, 0.49), 3000);

    // Two steps of 0.2 s end at 0.4 s. The window from 0.41 to 0.59 s is thus silent when the line
    // plays once, and holds the second A4 when it repeats.
    SoundRecipe repeated = WithTrack(0.8f, "A4 .", 0.2f);
    EXPECT_EQ(Peak(Synth::Render(repeated, RATE), 0.41, 0.59), 0);
    repeated.Tracks[0].Repeat = true;
    EXPECT_GT(Peak(Synth::Render(repeated, RATE), 0.41, 0.59), 3000);
}

// The part ends at 0.5 s, exactly where the recipe ends, so its whole 0.3 s release lies beyond
// the last sample. A single play drops that tail and starts silent; a loop adds it to the
// beginning.
TEST(Synth, LoopCarriesReleaseTailsRoundToItsStart) {
    SynthPart late = Part(Waveform::Sine, 440);
    late.Start = 0.4f;
    late.Length = 0.1f;
    late.Release = 0.3f;
    SoundRecipe recipe = WithParts(0.5f, {late});
    EXPECT_EQ(Peak(Synth::Render(recipe, RATE), 0, 0.1), 0);
    recipe.Loop = true;
    EXPECT_GT(Peak(Synth::Render(recipe, RATE), 0, 0.1), 1000);
}

// The lines repeat every 0.5 s and every 1 s, and both periods divide the 2 s loop. At 8000
// samples a second the steps are 1000 and 2000 samples long, so repeats fall on whole samples and
// the two renders can be compared for exact equality.
TEST(Synth, LoopOfRepeatingLinesSoundsAsIfRenderedWhole) {
    SoundRecipe loop = WithTrack(2.0f, "C5 - E5 .", 0.125f);
    SynthTrack bass = loop.Tracks[0];
    bass.Notes = "C3 . G3 .";
    bass.Step = 0.25f;
    // G3 sounds from 1.5 to 1.75 s in the last pass, so its release runs to 2.05 s and 0.05 s of
    // it wraps.
    bass.Release = 0.3f;  // the last note's tail wraps to the start
    loop.Tracks.push_back(bass);
    for (auto& t : loop.Tracks) t.Repeat = true;
    loop.Loop = true;
    // A silent part makes the renderer mix every repeat instead of one period.
    SoundRecipe whole = loop;
    SynthPart silent = Part(Waveform::Sine, 440);
    silent.Volume = 0;
    whole.Parts = {silent};
    const auto pcm = Synth::Render(loop, 8000);
    EXPECT_EQ(pcm, Synth::Render(whole, 8000));
    // Rules out that the two renders are equal merely because both are silent.
    EXPECT_GT(Peak(pcm, 0, 0.02, 8000), 1000);
}

// A frequency of 0 means the token is no note. Letters must be capitals and the octave is one
// digit, so "a4" and "A44" give 0. A hold and a rest give 0 too, yet Validate accepts them, so 0
// alone doesn't mark a fault in a track.
TEST(Synth, NoteNamesAndFaultsOfARecipe) {
    const std::vector<std::pair<std::string, float>> notes = {
        {"A4", 440.0f}, {"A3", 220.0f},   {"C4", 261.63f}, {"C#4", 277.18f}, {"Db4", 277.18f},
        {"B0", 30.87f}, {"G9", 12543.9f}, {"H4", 0},       {"a4", 0},        {"A", 0},
        {"A#", 0},      {"A44", 0},       {"-", 0},        {".", 0},         {"", 0}};
    for (const auto& [token, hz] : notes)
        EXPECT_NEAR(Synth::NoteFrequency(token), hz, 0.05) << token;

    SoundRecipe recipe = WithTrack(1, "C4 X4 - .", 0.1f);
    const auto faults = Synth::Validate(recipe);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("'X4'"), std::string::npos) << faults[0];
    EXPECT_EQ(Synth::Validate(SoundRecipe{}).size(), 1u);  // nothing to sound
}

TEST(Synth, WavHoldsTheSamplesBehindAPcmHeader) {
    // Four samples of two bytes follow the 44-byte header, which gives the 8 used in the size
    // checks below.
    const std::vector<std::int16_t> pcm = {0, 1000, -1000, 32767};
    const auto wav = Synth::ToWav(pcm, 48000);
    ASSERT_EQ(wav.size(), 44u + 8u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 12), "WAVE");
    // Puts four bytes together with the lowest first, as WAV stores its numbers.
    auto u32 = [&](std::size_t at) {
        return wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | wav[at + 3] << 24;
    };
    // The size at byte 4 leaves out the first 8 bytes of the file: 52 - 8 = 44.
    EXPECT_EQ(u32(4), 36 + 8);
    EXPECT_EQ(u32(24), 48000);
    EXPECT_EQ(u32(40), 8);
    // The second sample starts at 44 + 2 = 46; 1000 is 0x3E8, stored as E8 then 03.
    EXPECT_EQ(static_cast<std::int16_t>(wav[46] | wav[47] << 8), 1000);
}

// Loaded on first use and never freed, so the reference stays valid until the process ends. Load
// errors don't stop it; they stay in problems() for the caller to report.
engine::content::ContentDatabase& ShippedAudio() {
    static engine::content::ContentDatabase* db = [] {
        AudioManager::RegisterContentTypes();
        auto* loaded = new engine::content::ContentDatabase();
        const std::string dir = std::string(BRINDLE_DATA_DIR) + "/assets/audio/";
        loaded->LoadFromMemory({{"assets/audio/sounds.json", ReadText(dir + "sounds.json")},
                                {"assets/audio/recipes.json", ReadText(dir + "recipes.json")}});
        return loaded;
    }();
    return *db;
}

// Each played name must lead to a table entry, whose clip name must lead to a recipe as long as
// the clip. Lengths are compared in samples at 8000 a second, so a difference too small to move
// the rounded count passes.
TEST(ShippedSounds, EverySoundTheGamePlaysHasAnAudibleDistinctRecipeOfItsClipsLength) {
    const auto& db = ShippedAudio();
    for (const auto& p : db.problems()) ADD_FAILURE() << p.ToString();
    for (const auto& p : CheckSoundRecipes(db)) ADD_FAILURE() << p.ToString();
    const SoundTable* table = db.Get<SoundTable>("audio/sounds");
    const auto* book = db.Get<engine::SoundRecipeBook>("audio/recipes");
    ASSERT_TRUE(table && book);

    std::vector<std::string_view> names{AudioManager::DEFAULT_MUSIC};
    for (const auto& s : Quarlow::TowerDefense::GAME_VALUE::SOUNDS) names.push_back(s.Clip);
    constexpr int LOW_RATE = 8000;
    // Holds whole renders: two names that sound identical collapse into one element and make the
    // final count too small.
    std::set<std::vector<std::int16_t>> distinct;
    for (std::string_view name : names) {
        SCOPED_TRACE(std::string(name));
        const auto entry = std::find_if(table->AudioDatas.begin(), table->AudioDatas.end(),
                                        [&](const AudioData& d) { return d.AudioName == name; });
        ASSERT_NE(entry, table->AudioDatas.end());
        const SoundRecipe* recipe = book->Find(entry->AudioClip.Name);
        ASSERT_NE(recipe, nullptr);
        const auto pcm = Synth::Render(*recipe, LOW_RATE);
        EXPECT_EQ(pcm.size(),
                  static_cast<std::size_t>(std::lround(entry->AudioClip.Length * LOW_RATE)));
        EXPECT_GT(Peak(pcm, 0, 1e9, LOW_RATE), 4000);
        distinct.insert(pcm);
    }
    // A name may be played by several sounds, so repeats are removed before the counts are
    // compared.
    std::set<std::string_view> uniqueNames(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), uniqueNames.size());
}

// One clip stands for each outcome: win has a recipe with an unreadable note, lose lasts 2 s
// against a recipe of 1.5 s, and mine has no recipe. The rec clip names a sound file, so it needs
// no recipe and adds no problem. Faults inside recipes come first, then the clips in table order.
TEST(SoundRecipeCheck, ReportsAClipWithoutRecipeALengthThatDiffersABadNoteAndNoBook) {
    AudioManager::RegisterContentTypes();
    const std::string table =
        R"({"type": "SoundTable", "id": "audio/sounds", "data": {"AudioDatas": [
        {"AudioName": "win", "AudioClip": {"Name": "win", "Length": 1.0}},
        {"AudioName": "lose", "AudioClip": {"Name": "lose", "Length": 2.0}},
        {"AudioName": "mine", "AudioClip": {"Name": "mine", "Length": 0.5}},
        {"AudioName": "rec", "AudioClip": {"Name": "rec", "File": "audio/rec.wav", "Length": 1}}]}})";
    const std::string book =
        R"({"type": "SoundRecipeBook", "id": "audio/recipes", "data": {"Recipes": [
        {"Name": "win", "Length": 1.0, "Tracks": [{"Notes": "C5 E5 Q5"}]},
        {"Name": "lose", "Length": 1.5, "Parts": [{"Frequency": 200}]}]}})";
    engine::content::ContentDatabase db;
    // Loading succeeds in spite of the bad note, which only CheckSoundRecipes finds.
    ASSERT_TRUE(db.LoadFromMemory(
        {{"assets/audio/sounds.json", table}, {"assets/audio/recipes.json", book}}));
    const auto problems = CheckSoundRecipes(db);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].file, "assets/audio/recipes.json");
    EXPECT_EQ(problems[0].pointer, "/data/Recipes/0");
    EXPECT_NE(problems[0].message.find("'Q5'"), std::string::npos);
    EXPECT_EQ(problems[1].pointer, "/data/AudioDatas/1/AudioClip");
    EXPECT_NE(problems[1].message.find("lasts 1.5 s"), std::string::npos) << problems[1].message;
    EXPECT_EQ(problems[2].file, "assets/audio/sounds.json");
    EXPECT_EQ(problems[2].pointer, "/data/AudioDatas/2/AudioClip");
    EXPECT_NE(problems[2].message.find("'mine'"), std::string::npos);

    // A missing book is reported once, not once for every clip that would need it.
    engine::content::ContentDatabase noBook;
    ASSERT_TRUE(noBook.LoadFromMemory({{"assets/audio/sounds.json", table}}));
    ASSERT_EQ(CheckSoundRecipes(noBook).size(), 1u);
    EXPECT_NE(CheckSoundRecipes(noBook)[0].message.find("SoundRecipeBook"), std::string::npos);
}

}  // namespace
