/*
 * Cuts text into pieces: WrapWords into lines by the caller's measure, ParseColorMarkup into spans
 * of one colour. Both go once from left to right and add to the piece still open, the current line
 * or the last span. WrapWords knows nothing of markup and passes tags to `width` like other
 * characters.
 */
#include "engine/ui/TextLayout.h"

#include <sstream>

namespace engine {

std::vector<std::string> WrapWords(const std::string& text, float maxWidth,
                                   const std::function<float(const std::string&)>& width) {
    std::vector<std::string> lines;
    std::istringstream paragraphs(text);
    std::string paragraph;
    while (std::getline(paragraphs, paragraph)) {
        std::istringstream words(paragraph);
        std::string word, line;
        while (words >> word) {
            const std::string longer = line.empty() ? word : line + " " + word;
            // The empty-line test comes first: without it a word that is too wide would push an
            // empty line ahead of itself.
            if (line.empty() || width(longer) <= maxWidth) {
                line = longer;
            } else {
                lines.push_back(line);
                line = word;
            }
        }
        // A blank paragraph gives an empty line, so "a\n\nb" makes three lines.
        lines.push_back(line);
    }
    // Empty text still yields one line, so callers can count on a first one.
    if (lines.empty()) lines.emplace_back();
    return lines;
}

namespace {

bool ReadHexColor(const std::string& hex, Color& out) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    // Six digits leave alpha at 255, opaque.
    unsigned channels[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned v = 0;
        for (std::size_t k = i; k < i + 2; ++k) {
            const char c = hex[k];
            v *= 16;
            if (c >= '0' && c <= '9')
                v += static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v += static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v += static_cast<unsigned>(c - 'A' + 10);
            else
                return false;
        }
        channels[i / 2] = v;
    }
    out = {channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, channels[3] / 255.0f};
    return true;
}

}  // namespace

std::vector<MarkupSpan> ParseColorMarkup(const std::string& text) {
    static const std::string OPEN = "<color=#", CLOSE = "</color>";
    std::vector<MarkupSpan> spans(1);
    auto append = [&](const std::string& piece) { spans.back().text += piece; };
    std::size_t at = 0;
    while (at < text.size()) {
        if (text.compare(at, OPEN.size(), OPEN) == 0) {
            const std::size_t end = text.find('>', at);
            Color c;
            if (end != std::string::npos &&
                ReadHexColor(text.substr(at + OPEN.size(), end - at - OPEN.size()), c)) {
                // Tags do not nest: a second opening tag replaces the colour, and the next closing
                // tag returns to untinted text.
                spans.push_back({"", true, c});
                at = end + 1;
                continue;
            }
        } else if (text.compare(at, CLOSE.size(), CLOSE) == 0 && spans.back().tinted) {
            spans.push_back({});
            at += CLOSE.size();
            continue;
        }
        // A tag that failed to read lands here too and goes in character by character, starting
        // with its '<'.
        append(std::string(1, text[at]));
        ++at;
    }
    // Text that starts with a tag leaves the first span empty; empty text ends with no spans at
    // all.
    std::erase_if(spans, [](const MarkupSpan& s) { return s.text.empty(); });
    return spans;
}

}  // namespace engine
