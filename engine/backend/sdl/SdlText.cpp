/*
 * Turns strings into textures and copies them into a box through the renderer. Draw takes a
 * wrapped and perhaps shrunken layout from LayoutOf, then one texture per line from Lookup; text
 * with colour tags goes through DrawTinted, which does the same by word and colour. Fonts,
 * textures and layouts each have their own map, with no lock around them. The renderer must
 * outlive this object, because the cached textures belong to it.
 */
#include "engine/backend/sdl/SdlText.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/Log.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {
// Clamping first keeps the cast in range; 0.5 gives 127.5, which rounds to 128.
Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

SdlText::SdlText(SDL_Renderer* renderer, std::string fontPath)
    : renderer_(renderer), fontPath_(std::move(fontPath)) {
    std::error_code ec;
    // The error_code form returns false on a file system error instead of throwing. Leaving here
    // keeps ready_ false, so the destructor makes no TTF_Quit without a matching TTF_Init.
    if (!std::filesystem::is_regular_file(fontPath_, ec)) {
        Fail("the font " + fontPath_ + " is missing; texts are not drawn");
        return;
    }
    if (TTF_Init() != 0) {
        Fail(std::string("the font engine did not start: ") + TTF_GetError());
        return;
    }
    ready_ = true;
}

SdlText::~SdlText() {
    for (auto& [key, e] : cache_) SDL_DestroyTexture(e.texture);
    // Fonts must be closed before TTF_Quit; a size that failed to open is stored as null.
    for (auto& [size, font] : fonts_)
        if (font) TTF_CloseFont(font);
    if (ready_) TTF_Quit();
}

void SdlText::Fail(const std::string& why) {
    if (!failed_) Log::Warning(why);
    failed_ = true;
}

TTF_Font* SdlText::FontAt(int pixelSize) {
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    if (!font) Fail("the font " + fontPath_ + " could not be opened: " + TTF_GetError());
    // A null is stored as well, so a size that cannot be opened is tried once and not again every
    // frame.
    fonts_[pixelSize] = font;
    return font;
}

const SdlText::Entry* SdlText::Lookup(const std::string& text, int pixelSize, SDL_Color color) {
    // The colour is baked into the texture and so belongs to the key: (255, 128, 0, 255) packs to
    // 0xFF8000FF.
    const Uint32 packed = (Uint32(color.r) << 24) | (Uint32(color.g) << 16) |
                          (Uint32(color.b) << 8) | Uint32(color.a);
    Key key{text, pixelSize, packed};
    if (auto it = cache_.find(key); it != cache_.end()) {
        // splice moves the node without copying it, so the iterator held in the entry stays valid.
        ages_.splice(ages_.begin(), ages_, it->second.age);
        return &it->second;
    }
    TTF_Font* font = FontAt(pixelSize);
    if (!font) return nullptr;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), color);
    if (!surface) return nullptr;
    Entry e;
    e.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    e.width = surface->w;
    e.height = surface->h;
    SDL_FreeSurface(surface);
    if (!e.texture) return nullptr;
    // Eviction waits until the new texture exists, so a failed render costs no cached text. cache_
    // and ages_ hold the same keys, so the oldest key is found. An entry returned earlier may be
    // destroyed here: callers must finish with it before the next Lookup.
    if (cache_.size() >= MAX_CACHED) {
        auto old = cache_.find(ages_.back());
        SDL_DestroyTexture(old->second.texture);
        cache_.erase(old);
        ages_.pop_back();
    }
    // The list copies the key before the map takes it by move.
    ages_.push_front(key);
    e.age = ages_.begin();
    return &cache_.emplace(std::move(key), e).first->second;
}

void SdlText::Draw(const std::string& text, int pixelSize, Color color, TextAlignment alignment,
                   const SDL_FRect& box) {
    if (!ready_ || text.empty() || pixelSize < 1 || color.a <= 0) return;
    if (text.find("<color=#") != std::string::npos) {
        DrawTinted(text, std::min(pixelSize, 400), color, alignment, box);
        return;
    }
    const SDL_Color c{Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
    const Layout& layout = LayoutOf(text, std::min(pixelSize, 400), box);
    const float lineHeight = static_cast<float>(layout.lineHeight);
    // Three lines of 20 in a box 100 high start 20 below its top; a block taller than the box
    // sticks out equally above and below.
    float y = box.y + (box.h - lineHeight * static_cast<float>(layout.lines.size())) * 0.5f;
    for (const std::string& line : layout.lines) {
        const Entry* e = line.empty() ? nullptr : Lookup(line, layout.pixelSize, c);
        if (e) {
            SDL_FRect dst{box.x, y + (lineHeight - e->height) * 0.5f, static_cast<float>(e->width),
                          static_cast<float>(e->height)};
            if (alignment == TextAlignment::Center) dst.x = box.x + (box.w - e->width) * 0.5f;
            if (alignment == TextAlignment::Right) dst.x = box.x + box.w - e->width;
            SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
        }
        y += lineHeight;
    }
}

void SdlText::DrawTinted(const std::string& text, int pixelSize, Color color,
                         TextAlignment alignment, const SDL_FRect& box) {
    // The plain text is laid out as usual; each character keeps the colour of its span, and each
    // line is drawn word by word, a word piece by piece where its colour changes.
    std::string plain;
    // Holds one colour per byte of plain, so a byte offset into one is valid in the other.
    std::vector<Color> colors;
    for (const MarkupSpan& span : ParseColorMarkup(text)) {
        Color tint = span.tinted ? span.color : color;
        tint.a *= color.a;
        plain += span.text;
        colors.insert(colors.end(), span.text.size(), tint);
    }
    if (plain.empty()) return;
    const Layout& layout = LayoutOf(plain, pixelSize, box);
    const float lineHeight = static_cast<float>(layout.lineHeight);
    auto toSdl = [](Color k) {
        return SDL_Color{Channel(k.r), Channel(k.g), Channel(k.b), Channel(k.a)};
    };
    const SDL_Color base = toSdl(color);
    const Entry* space = Lookup(" ", layout.pixelSize, base);
    const float spaceWidth = space ? static_cast<float>(space->width) : 0;
    std::size_t cursor = 0;
    float y = box.y + (box.h - lineHeight * static_cast<float>(layout.lines.size())) * 0.5f;
    for (const std::string& line : layout.lines) {
        // This texture is used only for its width, which sets where the line starts.
        const Entry* whole = line.empty() ? nullptr : Lookup(line, layout.pixelSize, base);
        float x = box.x;
        if (whole && alignment == TextAlignment::Center) x = box.x + (box.w - whole->width) * 0.5f;
        if (whole && alignment == TextAlignment::Right) x = box.x + box.w - whole->width;
        std::size_t from = 0;
        while (from < line.size()) {
            // After the last space find gives npos; min turns that into the end of the line, and
            // from then passes the size and ends the loop.
            const std::size_t to = std::min(line.find(' ', from), line.size());
            const std::string word = line.substr(from, to - from);
            from = to + 1;
            if (word.empty()) continue;
            // Offsets in a wrapped line do not count from the start of plain, so the word is
            // searched for. Starting at cursor makes a repeated word match its own occurrence and
            // take that one's colours.
            const std::size_t at = plain.find(word, cursor);
            if (at == std::string::npos) break;
            cursor = at + word.size();
            std::size_t piece = 0;
            while (piece < word.size()) {
                std::size_t end = piece + 1;
                while (end < word.size() && colors[at + end] == colors[at + piece]) ++end;
                // A five-byte word whose first two bytes are red is drawn as bytes 0-1, then 2-4.
                const Entry* e = Lookup(word.substr(piece, end - piece), layout.pixelSize,
                                        toSdl(colors[at + piece]));
                if (e) {
                    SDL_FRect dst{x, y + (lineHeight - e->height) * 0.5f,
                                  static_cast<float>(e->width), static_cast<float>(e->height)};
                    SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
                    x += static_cast<float>(e->width);
                }
                piece = end;
            }
            x += spaceWidth;
        }
        y += lineHeight;
    }
}

const SdlText::Layout& SdlText::LayoutOf(const std::string& text, int pixelSize,
                                         const SDL_FRect& box) {
    // Box sizes are compared in whole pixels: widths 200.2 and 200.9 share whichever layout was
    // made first.
    const LayoutKey key{text, pixelSize, static_cast<int>(box.w), static_cast<int>(box.h)};
    if (auto it = layouts_.find(key); it != layouts_.end()) return it->second;
    // All layouts go at once, which ends references from earlier calls; each caller holds just one
    // and asks for no other while using it.
    if (layouts_.size() >= MAX_CACHED) layouts_.clear();
    Layout layout;
    // A text that does not fit its box wraps; one still too tall shrinks, down to a floor.
    const int smallest = std::max(1, static_cast<int>(pixelSize * MIN_SHRINK));
    // Size 20 has a floor of 12 and tries 20, 18, 16, 14, 12. A single line stops the shrinking
    // even if it is too tall.
    for (int px = pixelSize;; px = std::max(smallest, static_cast<int>(px * 0.9f))) {
        TTF_Font* font = FontAt(px);
        if (!font) break;
        layout.pixelSize = px;
        layout.lineHeight = TTF_FontLineSkip(font);
        layout.lines = WrapWords(text, box.w, [font](const std::string& s) {
            int w = 0, h = 0;
            TTF_SizeUTF8(font, s.c_str(), &w, &h);
            return static_cast<float>(w);
        });
        const float height = static_cast<float>(layout.lineHeight * layout.lines.size());
        if (height <= box.h || layout.lines.size() == 1 || px == smallest) break;
    }
    if (layout.lines.empty()) layout.lines.push_back(text);
    return layouts_.emplace(key, std::move(layout)).first->second;
}

}  // namespace engine
