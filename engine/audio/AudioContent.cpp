#include "engine/audio/AudioContent.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Schema.h"

namespace engine {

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

void RegisterAudioComponents() {
    if (!content::ComponentRegistry::Find("AudioSource"))
        content::ComponentRegistry::Register<AudioSource>("AudioSource");
}

}  // namespace engine
