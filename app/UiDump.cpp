/*
 * Writes a timed log of what the window shows. AfterDraw compares the texts and pressable buttons
 * of the frame just drawn with those of the frame before, kept in texts_ and buttons_, and passes
 * only differences to Line, which stamps them with the engine's time. Without an open file both
 * return at once.
 */
#include "app/UiDump.h"

#include <SDL.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/backend/sdl/SdlSceneRenderer.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "ui/TextDamageUI.h"

namespace brindle_app {

UiDump::UiDump(const std::string& file) {
    if (file.empty()) return;
    out_ = file == "-" ? stdout : std::fopen(file.c_str(), "w");
    if (!out_) engine::Log::Warning("the dump file " + file + " could not be opened");
}

UiDump::~UiDump() {
    // stdout belongs to the whole program and stays open.
    if (out_ && out_ != stdout) std::fclose(out_);
}

void UiDump::Line(const std::string& line) {
    if (!out_) return;
    std::fprintf(out_, "%.2f %s\n", engine::Time::time(), line.c_str());
    std::fflush(out_);
}

void UiDump::AfterDraw(const engine::SdlSceneRenderer& renderer, engine::SdlWindow& window) {
    if (!out_) return;
    std::map<std::string, std::string> texts;
    // Damage numbers are left out. Two texts with the same parent and object names share one key,
    // and the later one wins.
    for (const auto& [object, text] : renderer.texts())
        if (!object->GetComponent<Quarlow::UI::TextDamageUI>())
            texts[(object->parent() ? object->parent()->name() + "/" : "") + object->name()] = text;
    for (const auto& [name, text] : texts)
        if (auto it = texts_.find(name); it == texts_.end() || it->second != text)
            Line("text " + name + ": " + text);
    // A text that vanished leaves no line, but is written again when it comes back, even
    // unchanged.
    texts_ = std::move(texts);

    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(SDL_RenderGetWindow(window.renderer()), &ww, &wh);
    window.DrawableSize(dw, dh);
    std::string buttons;
    for (engine::GameObject* o : renderer.widgets()) {
        auto* b = o->GetComponent<engine::Button>();
        const auto* r = o->GetComponent<engine::RectTransform>();
        if (!b || !r || !b->CanPress()) continue;
        // A point of the button that a click reaches (others may lie over part of it).
        const engine::Rect rect = r->rect();
        engine::Vec2 c = rect.center();
        bool reachable = false;
        // Up to 25 points are tried: the centre first, in place of the grid's first point, then
        // the rest of a 5 by 5 grid at 10%, 30%, 50%, 70% and 90% of each side. Point 7 of a 100
        // by 50 button lies at 50, 15 from its origin.
        for (int i = 0; i < 25 && !reachable; ++i) {
            c = {rect.x + rect.width * (0.1f + 0.2f * (i % 5)),
                 rect.y + rect.height * (0.1f + 0.2f * static_cast<float>(i / 5))};
            if (i == 0) c = rect.center();
            reachable = engine::PointerInput::Target(renderer.widgets(), c) == b;
        }
        if (!reachable) continue;
        const engine::Vec2 d = renderer.layout().ToDrawable(c);
        // On a high-density display the drawable has more pixels than the window: 800 of 2560
        // becomes 400 of 1280.
        buttons += " " + o->name() + "@" + std::to_string(std::lround(d.x * ww / dw)) + "," +
                   std::to_string(std::lround(d.y * wh / dh));
    }
    if (buttons != buttons_) Line("buttons" + buttons);
    buttons_ = std::move(buttons);
}

}  // namespace brindle_app
