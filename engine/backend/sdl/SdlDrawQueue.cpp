/*
 * Holds back a batch of draws and sends the renderer only those that later solid draws do not
 * paint over. Between Begin and End, the recording methods append entries with a pixel box and,
 * where it is known, the part they cover completely. End walks the entries from last to first over
 * a bitmap of covered pixels, dropping hidden ones and trimming pictures that have row spans, then
 * sends the rest in their recorded order. Textures and row tables are kept as pointers, so both
 * have to stay alive and unchanged until End returns.
 */
#include "engine/backend/sdl/SdlDrawQueue.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Bits [from, to) of a 64-bit word, 0 <= from < to <= 64.
std::uint64_t Bits(int from, int to) {
    // Shifting a 64-bit word by 64 is undefined, so that end has its own case. Bits(3, 6) is 63
    // with its lowest three bits removed, which is 56.
    const std::uint64_t high = to == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << to) - 1;
    return high & (~std::uint64_t(0) << from);
}

}  // namespace

// Drops whatever an earlier batch left. The clip sets the origin and size of the bitmap that End
// builds, and what lies outside it counts as hidden.
void SdlDrawQueue::Begin(const SDL_Rect& clip) {
    holding_ = true;
    clip_ = clip;
    entries_.clear();
    vertices_.clear();
    pieces_.clear();
}

void SdlDrawQueue::Add(Entry e, const SDL_FRect& bounds) {
    // A pixel more on every side: rasterisers differ in how they round edges.
    const int x0 = static_cast<int>(std::floor(bounds.x)) - 1;
    const int y0 = static_cast<int>(std::floor(bounds.y)) - 1;
    const int x1 = static_cast<int>(std::ceil(bounds.x + bounds.w)) + 1;
    const int y1 = static_cast<int>(std::ceil(bounds.y + bounds.h)) + 1;
    // Rounded outwards, so a draw is not taken for hidden while a border pixel still shows: x =
    // 10.4 with a width of 5.2 becomes 9 to 17.
    e.box = {x0, y0, x1 - x0, y1 - y0};
    entries_.push_back(e);
}

// The vertices are copied, so the caller may reuse its vector at once. Not even opaque triangles
// record a cover, as their box says nothing about which pixels they fill.
void SdlDrawQueue::Geometry(const std::vector<SDL_Vertex>& vertices, bool opaque) {
    if (vertices.empty()) return;
    float minX = vertices[0].position.x, maxX = minX;
    float minY = vertices[0].position.y, maxY = minY;
    for (const SDL_Vertex& v : vertices) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    Entry e{Kind::Geometry};
    e.opaque = opaque;
    // An index and not a pointer, because vertices_ may move in memory as it grows.
    e.first = vertices_.size();
    e.count = vertices.size();
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    Add(e, {minX, minY, maxX - minX, maxY - minY});
}

void SdlDrawQueue::Fill(const SDL_FRect& r, SDL_Color color) {
    if (r.w <= 0 || r.h <= 0) return;
    Entry e{Kind::Fill};
    e.color = color;
    e.dst = r;
    // A translucent fill lets what lies below show through, so it may not hide anything.
    if (color.a == 255) {
        // Only pixels well inside: renderers round a fractional edge either way.
        const int x0 = static_cast<int>(std::ceil(r.x)) + 1;
        const int y0 = static_cast<int>(std::ceil(r.y)) + 1;
        const int x1 = static_cast<int>(std::floor(r.x + r.w)) - 1;
        const int y1 = static_cast<int>(std::floor(r.y + r.h)) - 1;
        // Rounded inwards, the opposite of the box: x = 10.4 with a width of 5.2 covers only 12 to
        // 14. A thin fill ends up with a width of zero or less, which Mark passes over.
        e.cover = {x0, y0, x1 - x0, y1 - y0};
    }
    Add(e, r);
}

void SdlDrawQueue::Copy(SDL_Texture* texture, const SDL_Rect& dst, SDL_Color mod,
                        const std::vector<RowSpan>* rows) {
    Entry e{Kind::Copy};
    e.texture = texture;
    e.color = mod;
    e.dst = {static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(dst.w),
             static_cast<float>(dst.h)};
    // Unscaled at whole pixels, each of the picture's pixels lands on one of the screen's.
    e.box = dst;
    // The spans are indexed by row of the box, so a table of another height is ignored and the
    // picture is then judged by its whole box.
    if (rows && rows->size() == static_cast<std::size_t>(dst.h)) e.rows = rows;
    entries_.push_back(e);
}

// The caller vouches that the source pixels are solid: the whole target counts as covered without
// a look at the texture.
void SdlDrawQueue::CopyOpaque(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst) {
    if (dst.w <= 0 || dst.h <= 0) return;
    Entry e{Kind::CopyOpaque};
    e.texture = texture;
    e.src = src;
    e.dst = {static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(dst.w),
             static_cast<float>(dst.h)};
    e.box = dst;
    e.cover = dst;
    entries_.push_back(e);
}

void SdlDrawQueue::CopyEx(SDL_Texture* texture, const SDL_FRect& dst, double angle,
                          SDL_RendererFlip flip, SDL_Color mod) {
    Entry e{Kind::CopyEx};
    e.texture = texture;
    e.color = mod;
    e.dst = dst;
    e.angle = angle;
    e.flip = flip;
    // Turned about its centre it stays within the circle through its corners.
    const float radius = 0.5f * std::sqrt(dst.w * dst.w + dst.h * dst.h);
    const float cx = dst.x + dst.w * 0.5f, cy = dst.y + dst.h * 0.5f;
    Add(e, {cx - radius, cy - radius, 2 * radius, 2 * radius});
}

// Called per row of every held-back picture: inlined into the loops over rows.
[[gnu::always_inline]] inline bool SdlDrawQueue::AllSet(int y, int x0, int x1) const {
    x0 = std::max(x0, 0);
    x1 = std::min(x1, clip_.w);
    // A stretch wholly outside the clip counts as covered, so it cannot keep a draw alive.
    if (x0 >= x1) return true;
    if (!rowAny_[static_cast<std::size_t>(y)]) return false;
    const std::uint64_t* row = &covered_[static_cast<std::size_t>(y) * words_];
    // The end is exclusive, hence x1 - 1. For 60 to 130 the words are 0 and 2: bits 60 to 63 of
    // the first, bits 0 and 1 of the last, and word 1 in full.
    const int w0 = x0 >> 6, w1 = (x1 - 1) >> 6;
    if (w0 == w1) {
        const std::uint64_t m = Bits(x0 & 63, ((x1 - 1) & 63) + 1);
        return (row[w0] & m) == m;
    }
    const std::uint64_t first = Bits(x0 & 63, 64), last = Bits(0, ((x1 - 1) & 63) + 1);
    if ((row[w0] & first) != first || (row[w1] & last) != last) return false;
    for (int w = w0 + 1; w < w1; ++w)
        if (row[w] != ~std::uint64_t(0)) return false;
    return true;
}

[[gnu::always_inline]] inline void SdlDrawQueue::Set(int y, int x0, int x1) {
    // Only x is clamped here; y must already be a row of the clip, which Mark sees to.
    x0 = std::max(x0, 0);
    x1 = std::min(x1, clip_.w);
    if (x0 >= x1) return;
    // Raised only when bits are really written, so a row still at 0 can be answered without
    // reading its words.
    rowAny_[static_cast<std::size_t>(y)] = 1;
    std::uint64_t* row = &covered_[static_cast<std::size_t>(y) * words_];
    const int w0 = x0 >> 6, w1 = (x1 - 1) >> 6;
    if (w0 == w1) {
        row[w0] |= Bits(x0 & 63, ((x1 - 1) & 63) + 1);
        return;
    }
    row[w0] |= Bits(x0 & 63, 64);
    row[w1] |= Bits(0, ((x1 - 1) & 63) + 1);
    for (int w = w0 + 1; w < w1; ++w) row[w] = ~std::uint64_t(0);
}

[[gnu::always_inline]] inline bool SdlDrawQueue::ClearSpan(int y, int& x0, int& x1) const {
    // Narrows the span to its first and last uncovered pixels; covered ones between them stay
    // inside. When the result is false, x0 and x1 hold nothing of use.
    x0 = std::max(x0, 0);
    x1 = std::min(x1, clip_.w);
    if (x0 >= x1) return false;
    // Nothing covered in the row yet (the front of a crowd is looked at first).
    if (!rowAny_[static_cast<std::size_t>(y)]) return true;
    const std::uint64_t* row = &covered_[static_cast<std::size_t>(y) * words_];
    const int w0 = x0 >> 6, w1 = (x1 - 1) >> 6;
    auto clearBits = [&](int w) {
        const int from = w == w0 ? x0 & 63 : 0, to = w == w1 ? ((x1 - 1) & 63) + 1 : 64;
        return ~row[w] & Bits(from, to);
    };
    int first = -1;
    // Counting trailing zeros is undefined for 0, so the word is tested first.
    for (int w = w0; w <= w1 && first < 0; ++w)
        if (const std::uint64_t bits = clearBits(w)) first = w * 64 + __builtin_ctzll(bits);
    if (first < 0) return false;
    for (int w = w1; w >= w0; --w)
        if (const std::uint64_t bits = clearBits(w)) {
            // The highest clear bit gives the exclusive end: bit 5 of word 1 has 58 zeros above
            // it, so 64 + 64 - 58 = 70, one past pixel 69.
            x1 = w * 64 + 64 - __builtin_clzll(bits);
            break;
        }
    x0 = first;
    return true;
}

// Cuts a picture into the rectangles that still show. Neighbouring rows with something uncovered
// join into one piece as wide as all of them need, and a row that is empty or covered ends the
// piece. A piece may take in covered pixels, which does no harm because the later draw paints over
// them again. Returns false when no row shows.
bool SdlDrawQueue::Uncovered(Entry& e) {
    const int x = e.box.x - clip_.x, y = e.box.y - clip_.y;
    const int from = std::max(0, y), to = std::min(clip_.h, y + e.box.h);
    e.firstPiece = pieces_.size();
    bool any = false, whole = true;
    int runFrom = -1, runX0 = 0, runX1 = 0;
    auto close = [&](int end) {
        // Pieces are kept in the picture's own pixels, so Send can use them as source rectangles.
        if (runFrom >= 0) pieces_.push_back({runX0 - x, runFrom - y, runX1 - runX0, end - runFrom});
        runFrom = -1;
    };
    for (int sy = from; sy < to; ++sy) {
        const RowSpan& s = (*e.rows)[static_cast<std::size_t>(sy - y)];
        int u0 = x + s.touch0, u1 = x + s.touch1;
        if (s.touch0 >= s.touch1 || !ClearSpan(sy, u0, u1)) {
            // An empty row loses nothing, so the picture can still count as whole; a covered row
            // means that it cannot.
            whole = whole && s.touch0 >= s.touch1;
            close(sy);
            continue;
        }
        any = true;
        whole = whole && u0 <= x + s.touch0 && u1 >= x + s.touch1;
        if (runFrom < 0) {
            runFrom = sy;
            runX0 = u0;
            runX1 = u1;
        } else {
            runX0 = std::min(runX0, u0);
            runX1 = std::max(runX1, u1);
        }
    }
    close(to);
    // With nothing trimmed the pieces are dropped again, and a count of 0 tells Send to copy the
    // picture in one call.
    if (whole) pieces_.resize(e.firstPiece);
    e.pieces = pieces_.size() - e.firstPiece;
    return any;
}

bool SdlDrawQueue::Hidden(const Entry& e) const {
    const int x = e.box.x - clip_.x, y = e.box.y - clip_.y;
    const int from = std::max(0, y), to = std::min(clip_.h, y + e.box.h);
    // A box entirely above or below the clip gives no rows to test and so counts as hidden.
    for (int sy = from; sy < to; ++sy) {
        if (e.rows) {
            const RowSpan& s = (*e.rows)[static_cast<std::size_t>(sy - y)];
            if (s.touch0 < s.touch1 && !AllSet(sy, x + s.touch0, x + s.touch1)) return false;
        } else if (!AllSet(sy, x, x + e.box.w)) {
            return false;
        }
    }
    return true;
}

void SdlDrawQueue::Mark(const Entry& e) {
    if (e.rows) {
        // With a reduced alpha even the picture's solid pixels let the background through.
        if (e.color.a != 255) return;
        const int x = e.box.x - clip_.x, y = e.box.y - clip_.y;
        const int from = std::max(0, y), to = std::min(clip_.h, y + e.box.h);
        for (int sy = from; sy < to; ++sy) {
            const RowSpan& s = (*e.rows)[static_cast<std::size_t>(sy - y)];
            // Only the solid run is marked, while the tests for hiding use the wider touched span,
            // so soft edges hide nothing but must themselves be covered.
            if (s.solid0 < s.solid1) Set(sy, x + s.solid0, x + s.solid1);
        }
        return;
    }
    if (e.cover.w <= 0 || e.cover.h <= 0) return;
    const int x = e.cover.x - clip_.x, y = e.cover.y - clip_.y;
    const int from = std::max(0, y), to = std::min(clip_.h, y + e.cover.h);
    for (int sy = from; sy < to; ++sy) Set(sy, x, x + e.cover.w);
}

void SdlDrawQueue::Send(const Entry& e, std::size_t vertexCount) {
    switch (e.kind) {
        case Kind::Geometry:
            // Untextured triangles take the renderer's draw blend mode. It is set back to blending
            // afterwards, since translucent triangles count on finding it so.
            if (e.opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_RenderGeometry(renderer_, nullptr, &vertices_[e.first],
                               static_cast<int>(vertexCount), nullptr, 0);
            if (e.opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            break;
        case Kind::Fill:
            SDL_SetRenderDrawBlendMode(renderer_,
                                       e.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, e.color.r, e.color.g, e.color.b, e.color.a);
            SDL_RenderFillRectF(renderer_, &e.dst);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            break;
        case Kind::CopyOpaque: {
            const SDL_Rect to{e.box};
            SDL_RenderCopy(renderer_, e.texture, &e.src, &to);
            break;
        }
        case Kind::Copy:
        case Kind::CopyEx:
            // SDL keeps these values in the texture, so they are set before each copy; an earlier
            // draw of the same texture may have left others.
            SDL_SetTextureColorMod(e.texture, e.color.r, e.color.g, e.color.b);
            SDL_SetTextureAlphaMod(e.texture, e.color.a);
            if (e.kind == Kind::Copy && e.pieces > 0) {
                for (std::size_t k = e.firstPiece; k < e.firstPiece + e.pieces; ++k) {
                    const SDL_Rect& src = pieces_[k];
                    // The piece's offset serves for source and target alike, which holds because
                    // such pictures are drawn unscaled.
                    const SDL_FRect to{e.dst.x + static_cast<float>(src.x),
                                       e.dst.y + static_cast<float>(src.y),
                                       static_cast<float>(src.w), static_cast<float>(src.h)};
                    SDL_RenderCopyF(renderer_, e.texture, &src, &to);
                }
            } else if (e.kind == Kind::Copy) {
                SDL_RenderCopyF(renderer_, e.texture, nullptr, &e.dst);
            } else {
                // A null centre turns the picture about the middle of its target, as the circle in
                // CopyEx assumes.
                SDL_RenderCopyExF(renderer_, e.texture, nullptr, &e.dst, e.angle, nullptr, e.flip);
            }
            break;
    }
}

void SdlDrawQueue::End() {
    holding_ = false;
    const std::size_t n = entries_.size();
    held_ = n;
    hidden_ = 0;
    // Rounded up to whole words: a width of 1280 needs 20, and 1281 needs 21.
    words_ = std::max(0, (clip_.w + 63) / 64);
    covered_.assign(static_cast<std::size_t>(words_) * std::max(0, clip_.h), 0);
    rowAny_.assign(static_cast<std::size_t>(std::max(0, clip_.h)), 0);
    shown_.assign(n, 0);
    // Last drawn first: what a draw covers hides only what was drawn before it.
    for (std::size_t i = n; i-- > 0;) {
        Entry& e = entries_[i];
        if (e.rows ? !Uncovered(e) : Hidden(e)) {
            // It need not be marked, as its pixels within the clip are covered already.
            ++hidden_;
            continue;
        }
        shown_[i] = 1;
        // Marked after its own test, or a solid draw would find itself hidden.
        Mark(e);
    }
    // The survivors go out in recorded order, because blending depends on what is already on the
    // target.
    for (std::size_t i = 0; i < n; ++i) {
        if (!shown_[i]) continue;
        const Entry& e = entries_[i];
        std::size_t count = e.count;
        // Triangles that follow each other, with only hidden draws between, go out as one call.
        if (e.kind == Kind::Geometry)
            for (std::size_t j = i + 1; j < n; ++j) {
                if (!shown_[j]) continue;
                const Entry& next = entries_[j];
                // One call needs one blend mode and an unbroken run of vertices. Runs 0 to 5 and 6
                // to 8 join; if a hidden draw owned 6 to 8, the one starting at 9 gets its own
                // call.
                if (next.kind != Kind::Geometry || next.opaque != e.opaque ||
                    next.first != e.first + count)
                    break;
                count += next.count;
                // Skips the entries just joined, which would otherwise be sent twice.
                i = j;
            }
        Send(e, count);
    }
    entries_.clear();
    vertices_.clear();
    pieces_.clear();
}

// Finds for each row the span holding all pixels that are not fully transparent, and its longest
// run of fully opaque ones. Alphas 0, 255, 255, 128, 255 give a touched span of 1 to 5 and a solid
// run of 1 to 3, ends exclusive.
std::vector<SdlDrawQueue::RowSpan> SdlDrawQueue::Spans(const std::uint32_t* pixels, int width,
                                                       int height, int pitch) {
    std::vector<RowSpan> rows(static_cast<std::size_t>(std::max(0, height)));
    // The ends are stored as signed 16-bit numbers, whose largest value is 32767.
    if (!pixels || width <= 0 || width > 32767) return rows;
    for (int y = 0; y < height; ++y) {
        // The pitch counts bytes and may exceed the width's worth of pixels, so rows are stepped
        // through a byte pointer.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            reinterpret_cast<const std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch);
        RowSpan& s = rows[static_cast<std::size_t>(y)];
        int first = -1, last = -1, runFrom = 0;
        for (int x = 0; x < width; ++x) {
            // Pixels must have their alpha in the top eight bits.
            const std::uint32_t alpha = row[x] >> 24;
            if (alpha != 0) {
                if (first < 0) first = x;
                last = x;
            }
            if (alpha != 255) {
                runFrom = x + 1;
            } else if (x + 1 - runFrom > s.solid1 - s.solid0) {
                // Only a strictly longer run replaces the one held, so of two equal runs the left
                // one stays.
                s.solid0 = static_cast<std::int16_t>(runFrom);
                s.solid1 = static_cast<std::int16_t>(x + 1);
            }
        }
        if (first >= 0) {
            s.touch0 = static_cast<std::int16_t>(first);
            s.touch1 = static_cast<std::int16_t>(last + 1);
        }
    }
    return rows;
}

}  // namespace engine
