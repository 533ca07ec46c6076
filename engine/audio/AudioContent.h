#pragma once

namespace engine {

// Registers the audio component types for templates: "AudioSource". Safe to call more than once.
void RegisterAudioComponents();

}  // namespace engine
