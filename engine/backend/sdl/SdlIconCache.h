#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "engine/Math.h"
#include "engine/render/IconArt.h"

namespace engine {

// Widget pictures drawn from SVG files ("<art>/icons/<name>.svg"), rasterised at the size they
// are drawn and kept as textures per name and size. Sizes are rounded up to buckets (a tweened
// button reuses one texture, shrunk by at most an eighth) and the cache is bounded: the picture
// used longest ago goes first.
// A picture listed in the slices (icons/slices.json) is a nine-slice: it is rasterised once per
// interface scale, its corners drawn at that size and its edges and middle stretched, so panels
// and buttons of any shape keep round corners and an even outline. Any other picture keeps its
// shape and is centred in the box it is given.
class SdlIconCache {
public:
    static constexpr std::size_t MAX_TEXTURES = 192;
    static constexpr int MAX_SIDE = 1024;

    explicit SdlIconCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SdlIconCache();
    SdlIconCache(const SdlIconCache&) = delete;
    SdlIconCache& operator=(const SdlIconCache&) = delete;

    // The art folder; empty: no pictures. Forgets what was cached.
    void SetArtDir(const std::string& artDir);
    // Whether there is a readable SVG of this name.
    bool Has(const std::string& name);
    // Draws the picture into `box` (drawable pixels); `unitScale` is drawable pixels per SVG unit
    // (the interface's scale) for the slices' borders; only the part inside `visible` shows (a
    // bar's filled part), when given. False: no such picture.
    bool Draw(const std::string& name, const SDL_FRect& box, float unitScale, Color tint,
              const SDL_FRect* visible = nullptr);

    // The picture rasterised to fill `box` (for a radial sweep, which maps the texture onto the
    // box); null when there is no such picture or it is a nine-slice.
    SDL_Texture* Filling(const std::string& name, const SDL_FRect& box);

    std::size_t textures() const { return textures_.size(); }
    std::size_t rasterised() const { return rasterised_; }
    // The bucket a size in pixels is drawn from: the next step at or above it.
    static int Bucket(float pixels);

private:
    struct Source {
        bool ok = false;
        std::string text;           // the file, read once
        int width = 0, height = 0;  // its own size, in units
        bool sliced = false;
        SliceBorder border;
    };
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t used = 0;
    };

    Source& Find(const std::string& name);
    // The picture rasterised at this size (null: it could not be).
    Entry* Texture(const std::string& name, Source& source, int width, int height);
    void DrawSliced(const Entry& e, const Source& s, const SDL_FRect& box, float unitScale);
    void Clear();

    SDL_Renderer* renderer_;
    std::string artDir_;
    std::map<std::string, SliceBorder> slices_;
    std::map<std::string, Source> sources_;
    std::map<std::tuple<std::string, int, int>, Entry> textures_;
    std::uint64_t clock_ = 0;
    std::size_t rasterised_ = 0;
};

}  // namespace engine
