#pragma once

namespace engine {

// Registers the audio types with the content loader: the component "AudioSource" and the asset
// "SoundRecipeBook". Safe to call more than once.
void RegisterAudioComponents();

}  // namespace engine
