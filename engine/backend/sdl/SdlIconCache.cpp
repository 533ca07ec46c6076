/*
 * Turns SVG pictures into textures at about the size they are shown and draws them, fitted into a
 * box or stretched by nine slices. A name leads through Find to its cached source text and natural
 * size, then through Texture to a cached texture for one exact pixel size. Draw and Filling choose
 * that size, rounding it up in steps so that small changes of scale reuse a texture. Both caches
 * belong to the current art folder and are emptied when it is set.
 */
#include "engine/backend/sdl/SdlIconCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace engine {

namespace {

// Slices are rasterised at the interface scale rounded up to sixteenths.
constexpr float SCALE_STEP = 1.0f / 16;

// Maps 0 to 1 onto 0 to 255, rounded: 0.5 gives 128.
Uint8 Channel(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f);
}

// A width of zero or less asks for the picture's natural size. The stream reads `text` in place
// and is closed here after loading; the caller frees the surface.
SDL_Surface* Rasterise(const std::string& text, int width, int height) {
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = width > 0 ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_LoadSVG_RW(rw);
    SDL_RWclose(rw);
    return s;
}

}  // namespace

// The renderer must still exist here, since destroying an SDL renderer frees its textures too.
SdlIconCache::~SdlIconCache() {
    Clear();
}

void SdlIconCache::Clear() {
    // Entries whose rasterisation failed are kept with a null texture, hence the check.
    for (auto& [key, e] : textures_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    textures_.clear();
    sources_.clear();
}

void SdlIconCache::SetArtDir(const std::string& artDir) {
    // Cached names stand for files of the old folder, so they go before the folder changes.
    Clear();
    artDir_ = artDir;
    std::vector<std::string> problems;
    slices_ = artDir.empty() ? std::map<std::string, SliceBorder>{}
                             : icon_art::ReadSlices(artDir, &problems);
    for (const std::string& p : problems) Log::Warning("icons: " + p);
}

// Sizes go up from 8 by 4 or by an eighth, whichever is more: 8, 12, 16 and on to 32, 36, 41, 47.
// A side of 38 thus gives 41, unless MAX_SIDE is lower. A growing icon then needs a new texture
// only now and then.
int SdlIconCache::Bucket(float pixels) {
    int b = 8;
    while (b < pixels && b < MAX_SIDE)
        b = std::max(b + 4, static_cast<int>(std::ceil(static_cast<float>(b) * 1.125f)));
    return std::min(b, MAX_SIDE);
}

// Failures are remembered as well, so a missing or unreadable picture costs one look at the disk
// until the next Clear.
SdlIconCache::Source& SdlIconCache::Find(const std::string& name) {
    auto it = sources_.find(name);
    if (it != sources_.end()) return it->second;
    Source s;
    const std::string path = icon_art::SvgPath(artDir_, name);
    std::error_code ec;
    // The error code form does not throw. A file that is not there is no cause for a warning; one
    // that is there but cannot be read is.
    if (!artDir_.empty() && !name.empty() && std::filesystem::is_regular_file(path, ec)) {
        if (icon_art::LooksLikeSvg(path)) {
            std::ifstream in(path, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            s.text = text.str();
            // Its own size, from one rasterisation at that size.
            if (SDL_Surface* natural = Rasterise(s.text, 0, 0)) {
                s.width = natural->w;
                s.height = natural->h;
                SDL_FreeSurface(natural);
                s.ok = s.width > 0 && s.height > 0;
            }
        }
        if (!s.ok) Log::Warning("the picture " + path + " could not be read: " + IMG_GetError());
    }
    // Borders are attached only to a readable picture, so a sliced source has a size above zero to
    // divide by.
    if (auto slice = slices_.find(name); s.ok && slice != slices_.end()) {
        s.sliced = true;
        s.border = slice->second;
    }
    return sources_.emplace(name, std::move(s)).first->second;
}

bool SdlIconCache::Has(const std::string& name) {
    return Find(name).ok;
}

// Returns null when the picture could not be made at this size. The entry may be evicted by a
// later call, so use the pointer before asking for another texture.
SdlIconCache::Entry* SdlIconCache::Texture(const std::string& name, Source& source, int width,
                                           int height) {
    width = std::clamp(width, 1, MAX_SIDE);
    height = std::clamp(height, 1, MAX_SIDE);
    const auto key = std::make_tuple(name, width, height);
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        if (textures_.size() >= MAX_TEXTURES) {
            // The cache is full: the entry with the lowest stamp, the one unused for longest,
            // makes room.
            auto oldest = std::min_element(
                textures_.begin(), textures_.end(),
                [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
            if (oldest->second.texture) SDL_DestroyTexture(oldest->second.texture);
            textures_.erase(oldest);
        }
        Entry e;
        e.width = width;
        e.height = height;
        if (SDL_Surface* surface = Rasterise(source.text, width, height)) {
            e.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            SDL_FreeSurface(surface);
            ++rasterised_;
        }
        if (e.texture) {
            SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
        } else {
            Log::Warning("the picture " + name + " could not be drawn at " + std::to_string(width) +
                         "x" + std::to_string(height) + ": " + SDL_GetError());
        }
        // Stored even without a texture, so that a failure is neither retried nor logged at each
        // draw.
        it = textures_.emplace(key, e).first;
    }
    // A counter serves as the time of use, so no two uses share a stamp.
    it->second.used = ++clock_;
    return it->second.texture ? &it->second : nullptr;
}

void SdlIconCache::DrawSliced(const Entry& e, const Source& s, const SDL_FRect& box,
                              float unitScale) {
    // Borders in the texture (whole pixels) and on screen (shrunk together when the box is
    // smaller than the two borders).
    const float sx = static_cast<float>(e.width) / static_cast<float>(s.width);
    const float sy = static_cast<float>(e.height) / static_cast<float>(s.height);
    // A border of 12 in a picture 48 wide, rasterised 72 wide, becomes 18 texels. The right and
    // bottom borders are limited to what the left and top leave, so the cuts never cross.
    const int tl = std::clamp(static_cast<int>(std::lround(s.border.left * sx)), 0, e.width);
    const int tr = std::clamp(static_cast<int>(std::lround(s.border.right * sx)), 0, e.width - tl);
    const int tt = std::clamp(static_cast<int>(std::lround(s.border.top * sy)), 0, e.height);
    const int tb =
        std::clamp(static_cast<int>(std::lround(s.border.bottom * sy)), 0, e.height - tt);
    float dl = s.border.left * unitScale, dr = s.border.right * unitScale;
    float dt = s.border.top * unitScale, db = s.border.bottom * unitScale;
    if (dl + dr > box.w && dl + dr > 0) {
        // Two borders of 20 in a box 30 wide are scaled by 0.75 to 15 each, which leaves no
        // middle.
        const float k = box.w / (dl + dr);
        dl *= k, dr *= k;
    }
    if (dt + db > box.h && dt + db > 0) {
        const float k = box.h / (dt + db);
        dt *= k, db *= k;
    }
    // Four cuts each way make nine parts: corners keep their border size, edges stretch along one
    // axis and the middle along both.
    const int srcX[4] = {0, tl, e.width - tr, e.width};
    const int srcY[4] = {0, tt, e.height - tb, e.height};
    const float dstX[4] = {box.x, box.x + dl, box.x + box.w - dr, box.x + box.w};
    const float dstY[4] = {box.y, box.y + dt, box.y + box.h - db, box.y + box.h};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const SDL_Rect src{srcX[col], srcY[row], srcX[col + 1] - srcX[col],
                               srcY[row + 1] - srcY[row]};
            const SDL_FRect dst{dstX[col], dstY[row], dstX[col + 1] - dstX[col],
                                dstY[row + 1] - dstY[row]};
            // Empty parts are skipped, such as the middle of a box its borders fill.
            if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) continue;
            SDL_RenderCopyF(renderer_, e.texture, &src, &dst);
        }
}

// A texture meant to be stretched over the whole box: each side is rounded up separately and the
// picture's proportions are not kept. Null for a sliced picture, a missing one or a box under half
// a pixel.
SDL_Texture* SdlIconCache::Filling(const std::string& name, const SDL_FRect& box) {
    Source& s = Find(name);
    if (!s.ok || s.sliced || box.w < 0.5f || box.h < 0.5f) return nullptr;
    Entry* e = Texture(name, s, Bucket(box.w), Bucket(box.h));
    return e ? e->texture : nullptr;
}

// False means only that there is no such picture. A box too small, a failed rasterisation or
// nothing visible still returns true.
bool SdlIconCache::Draw(const std::string& name, const SDL_FRect& box, float unitScale, Color tint,
                        const SDL_FRect* visible) {
    Source& s = Find(name);
    if (!s.ok) return false;
    if (box.w < 0.5f || box.h < 0.5f) return true;
    Entry* e = nullptr;
    SDL_FRect dst = box;
    if (s.sliced) {
        // A scale of 1.3 becomes 21/16, or 1.3125; the least is one sixteenth.
        const float rasterScale =
            std::max(SCALE_STEP, std::ceil(unitScale / SCALE_STEP) * SCALE_STEP);
        e = Texture(name, s, static_cast<int>(std::lround(s.width * rasterScale)),
                    static_cast<int>(std::lround(s.height * rasterScale)));
    } else {
        // The largest scale at which the whole picture fits: 64 by 32 in a box of 100 by 100 gives
        // 100 by 50, centred 25 down.
        const float fit =
            std::min(box.w / static_cast<float>(s.width), box.h / static_cast<float>(s.height));
        dst.w = s.width * fit;
        dst.h = s.height * fit;
        dst.x = box.x + (box.w - dst.w) * 0.5f;
        dst.y = box.y + (box.h - dst.h) * 0.5f;
        const float longest = static_cast<float>(std::max(s.width, s.height));
        // The longer side is rounded up and the other follows in proportion, so the texture keeps
        // the picture's shape.
        const float k = static_cast<float>(Bucket(std::max(dst.w, dst.h))) / longest;
        e = Texture(name, s, static_cast<int>(std::lround(s.width * k)),
                    static_cast<int>(std::lround(s.height * k)));
    }
    if (!e) return true;
    // Set at each draw because the cached texture is shared by draws of different tints.
    SDL_SetTextureColorMod(e->texture, Channel(tint.r), Channel(tint.g), Channel(tint.b));
    SDL_SetTextureAlphaMod(e->texture, Channel(tint.a));
    SDL_Rect oldClip;
    SDL_RenderGetClipRect(renderer_, &oldClip);
    const bool wasClipped = SDL_RenderIsClipEnabled(renderer_);
    if (visible) {
        SDL_Rect show{
            static_cast<int>(std::floor(visible->x)), static_cast<int>(std::floor(visible->y)),
            static_cast<int>(std::lround(visible->w)), static_cast<int>(std::lround(visible->h))};
        if (show.w <= 0 || show.h <= 0) return true;
        // The visible part can only narrow the clip already in force. These early returns come
        // before the clip is changed, so they have nothing to restore.
        if (wasClipped && !SDL_IntersectRect(&show, &oldClip, &show)) return true;
        SDL_RenderSetClipRect(renderer_, &show);
    }
    if (s.sliced) {
        DrawSliced(*e, s, box, unitScale);
    } else {
        SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
    }
    // Puts back the caller's clip; null turns clipping off again when there was none.
    if (visible) SDL_RenderSetClipRect(renderer_, wasClipped ? &oldClip : nullptr);
    return true;
}

}  // namespace engine
