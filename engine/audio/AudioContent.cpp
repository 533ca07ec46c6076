/*
 * Binds the members of the audio types to the field names used in authored content, together with
 * the limits their values must keep. Parts and tracks both build on the tone's fields, and a
 * recipe gathers parts and tracks into one sound. RegisterAudioComponents then makes the source
 * component and the recipe book known to the content registries by name.
 */
#include "engine/audio/AudioContent.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/content/AssetRegistry.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Schema.h"

namespace engine {

// File may be left out, which marks a clip synthesized from the recipe of the same name. Length
// has to be given, though 0 is accepted.
void Describe(content::Schema<AudioClip>& s) {
    s.Field("Name", &AudioClip::Name).Required().NonEmpty();
    s.Field("File", &AudioClip::File);
    s.Field("Length", &AudioClip::Length).Required().Min(0);
}

void Describe(content::Schema<AudioSource>& s) {
    s.Field("clip", &AudioSource::clip);
    s.Field("loop", &AudioSource::loop);
    s.Field("playOnAwake", &AudioSource::playOnAwake);
}

void Describe(content::Schema<SynthTone>& s) {
    s.Field("Wave", &SynthTone::Wave);
    s.Field("Volume", &SynthTone::Volume).Min(0).Max(4);
    // Both ends are shut out: a pulse wave with a duty of 0 or 1 would be a flat line.
    s.Field("Duty", &SynthTone::Duty).Min(0.01).Max(0.99);
    s.Field("Attack", &SynthTone::Attack).Min(0);
    s.Field("Decay", &SynthTone::Decay).Min(0);
    s.Field("Sustain", &SynthTone::Sustain).Min(0).Max(1);
    s.Field("Release", &SynthTone::Release).Min(0);
    s.Field("VibratoRate", &SynthTone::VibratoRate).Min(0);
    s.Field("VibratoDepth", &SynthTone::VibratoDepth).Min(-24).Max(24);
    s.Field("LowPass", &SynthTone::LowPass).Min(0);
    s.Field("LowPassEnd", &SynthTone::LowPassEnd).Min(0);
    s.Field("HighPass", &SynthTone::HighPass).Min(0);
    s.Field("Drive", &SynthTone::Drive).Min(0).Max(50);
    s.Field("Seed", &SynthTone::Seed);
}

void Describe(content::Schema<SynthPart>& s) {
    // Takes in the tone's fields with their limits, so a change to SynthTone's description reaches
    // parts and tracks alike.
    s.Inherit<SynthTone>();
    s.Field("Start", &SynthPart::Start).Min(0);
    s.Field("Length", &SynthPart::Length).Min(0);
    s.Field("Frequency", &SynthPart::Frequency).Min(1);
    s.Field("EndFrequency", &SynthPart::EndFrequency).Min(0);
}

void Describe(content::Schema<SynthTrack>& s) {
    s.Inherit<SynthTone>();
    s.Field("Start", &SynthTrack::Start).Min(0);
    s.Field("Step", &SynthTrack::Step).Min(0.01);
    s.Field("Notes", &SynthTrack::Notes).Required().NonEmpty();
    s.Field("Transpose", &SynthTrack::Transpose).Min(-48).Max(48);
    s.Field("Slide", &SynthTrack::Slide).Min(0.01).Max(100);
    s.Field("Repeat", &SynthTrack::Repeat);
}

void Describe(content::Schema<SoundRecipe>& s) {
    s.Field("Name", &SoundRecipe::Name).Required().NonEmpty();
    // Rendered whole into memory: a few minutes at most.
    s.Field("Length", &SoundRecipe::Length).Required().Min(0.01).Max(300);
    s.Field("Volume", &SoundRecipe::Volume).Min(0).Max(4);
    s.Field("Loop", &SoundRecipe::Loop);
    s.Field("EchoDelay", &SoundRecipe::EchoDelay).Min(0);
    // Staying below 1 makes echoes die away: even at 0.95 the level is under half after 14
    // repeats.
    s.Field("EchoFeedback", &SoundRecipe::EchoFeedback).Min(0).Max(0.95);
    s.Field("Parts", &SoundRecipe::Parts);
    s.Field("Tracks", &SoundRecipe::Tracks);
}

void Describe(content::Schema<SoundRecipeBook>& s) {
    s.Field("Recipes", &SoundRecipeBook::Recipes).Required().NonEmpty();
}

// Each name is looked up before it is registered, so calling this again adds nothing twice.
void RegisterAudioComponents() {
    if (!content::ComponentRegistry::Find("AudioSource"))
        content::ComponentRegistry::Register<AudioSource>("AudioSource");
    if (!content::AssetRegistry::Find("SoundRecipeBook"))
        // Only the window's audio plays them; a headless run never reads the biggest asset file.
        content::AssetRegistry::Register<SoundRecipeBook>("SoundRecipeBook",
                                                          content::AssetRead::OnFirstUse);
}

}  // namespace engine
