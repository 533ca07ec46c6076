#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <list>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TextAlignment;

// Text drawn with one TrueType font at any pixel size. Rendered lines are kept as textures, since
// most texts stay the same from frame to frame. Without the font file it draws nothing (logged
// once).
class SdlText {
public:
    static constexpr const char* DEFAULT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr std::size_t MAX_CACHED = 512;

    SdlText(SDL_Renderer* renderer, std::string fontPath = DEFAULT_FONT);
    ~SdlText();
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;

    bool available() const { return ready_; }
    // A text too tall for its box after wrapping shrinks to no less than this part of its size.
    static constexpr float MIN_SHRINK = 0.6f;

    // Draws `text` inside `box` (drawable pixels), vertically centred, aligned as asked; a text
    // wider than the box wraps at spaces.
    void Draw(const std::string& text, int pixelSize, Color color, TextAlignment alignment,
              const SDL_FRect& box);

private:
    using Key = std::tuple<std::string, int, Uint32>;
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::list<Key>::iterator age;
    };

    struct Layout {
        std::vector<std::string> lines;
        int pixelSize = 0;
        int lineHeight = 0;
    };
    using LayoutKey = std::tuple<std::string, int, int, int>;

    // Draw for a text with colour markup.
    void DrawTinted(const std::string& text, int pixelSize, Color color, TextAlignment alignment,
                    const SDL_FRect& box);
    TTF_Font* FontAt(int pixelSize);
    const Layout& LayoutOf(const std::string& text, int pixelSize, const SDL_FRect& box);
    const Entry* Lookup(const std::string& text, int pixelSize, SDL_Color color);
    void Fail(const std::string& why);

    SDL_Renderer* renderer_;
    std::string fontPath_;
    bool ready_ = false;
    bool failed_ = false;
    std::map<int, TTF_Font*> fonts_;
    std::map<Key, Entry> cache_;
    std::list<Key> ages_;  // most recently used first
    std::map<LayoutKey, Layout> layouts_;
};

}  // namespace engine
