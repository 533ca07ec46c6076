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
            if (line.empty() || width(longer) <= maxWidth) {
                line = longer;
            } else {
                lines.push_back(line);
                line = word;
            }
        }
        lines.push_back(line);
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

}  // namespace engine
