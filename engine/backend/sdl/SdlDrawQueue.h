#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// The world's drawing of one frame, held back until its last shape is known so that whatever later
// opaque pixels cover entirely is left out. A crowd of thousands overlaps itself many times over,
// and on a software renderer (or llvmpipe) every hidden copy still costs all of its pixels. The
// picture is the one drawing everything would give: only draws no pixel of which could show are
// dropped, the rest go out in their order.
class SdlDrawQueue {
public:
    explicit SdlDrawQueue(SDL_Renderer* renderer) : renderer_(renderer) {}

    // Starts holding draws back; `clip` is the clip rectangle they are drawn under.
    void Begin(const SDL_Rect& clip);
    bool holding() const { return holding_; }
    // Triangles; drawn without blending when every vertex is opaque.
    void Geometry(const std::vector<SDL_Vertex>& vertices, bool opaque);
    void Fill(const SDL_FRect& r, SDL_Color color);
    // What one row of a picture changes: the pixels from its first to its last one that is not
    // clear, and its longest run of fully opaque ones; both [from, to) in the picture's pixels.
    struct RowSpan {
        std::int16_t touch0 = 0, touch1 = 0;
        std::int16_t solid0 = 0, solid1 = 0;
    };
    // The rows of an ARGB8888 picture, `pitch` bytes a row.
    static std::vector<RowSpan> Spans(const std::uint32_t* pixels, int width, int height,
                                      int pitch);
    // A picture at its own size and whole pixels, modulated by `mod`; `rows` (kept until End) are
    // its Spans, none: taken to touch all of it and cover nothing.
    void Copy(SDL_Texture* texture, const SDL_Rect& dst, SDL_Color mod,
              const std::vector<RowSpan>* rows);
    // Part `src` of an opaque picture at its own size at `dst` (the same size): it covers `dst`.
    void CopyOpaque(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst);
    // A turned or scaled picture: left out only when all it could reach is covered; it covers
    // nothing.
    void CopyEx(SDL_Texture* texture, const SDL_FRect& dst, double angle, SDL_RendererFlip flip,
                SDL_Color mod);
    // Draws what can show, in the order given, and stops holding back.
    void End();

    // Draws held back and left out by the last End.
    std::size_t held() const { return held_; }
    std::size_t hidden() const { return hidden_; }

private:
    enum class Kind : std::uint8_t { Geometry, Fill, Copy, CopyEx, CopyOpaque };
    struct Entry {
        Kind kind;
        bool opaque = false;  // geometry drawn without blending
        SDL_Color color{};    // fill colour, or the picture's modulation
        SDL_Texture* texture = nullptr;
        SDL_FRect dst{};
        SDL_Rect src{};  // of an opaque picture's part
        double angle = 0;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        std::size_t first = 0, count = 0;            // vertices
        SDL_Rect box{};                              // pixels it may touch
        SDL_Rect cover{};                            // pixels it surely writes opaque
        const std::vector<RowSpan>* rows = nullptr;  // finer than box and cover, from box's corner
        // Parts of the picture still to draw when some of it is covered (none: all of it).
        std::size_t firstPiece = 0, pieces = 0;
    };
    void Add(Entry e, const SDL_FRect& bounds);
    // Whether every pixel the entry may touch is covered already.
    bool Hidden(const Entry& e) const;
    // A picture's rows: false when all are covered; else the parts left to draw, unless all is.
    bool Uncovered(Entry& e);
    void Mark(const Entry& e);
    // Pixels [x0, x1) of row y, clip-relative and clipped.
    bool AllSet(int y, int x0, int x1) const;
    // The first and past the last pixel of [x0, x1) not covered; false when all are.
    bool ClearSpan(int y, int& x0, int& x1) const;
    void Set(int y, int x0, int x1);
    void Send(const Entry& e, std::size_t vertexCount);

    SDL_Renderer* renderer_;
    bool holding_ = false;
    SDL_Rect clip_{};
    int words_ = 0;  // 64-pixel words a row of the coverage
    std::vector<Entry> entries_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<SDL_Rect> pieces_;        // of pictures, in their own pixels
    std::vector<std::uint64_t> covered_;  // a bit per pixel of the clip
    std::vector<std::uint8_t> rowAny_;    // whether a row has any pixel covered
    std::vector<std::uint8_t> shown_;
    std::size_t held_ = 0, hidden_ = 0;
};

}  // namespace engine
