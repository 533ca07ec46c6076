/*
 * Tallies the matches of a balance sweep and draws them with cairo as two line charts and one bar
 * chart. DrawBalancePlots sorts the matches into grids by policy and level, turns the sums into
 * rates and means, and packs them into chart structs. It passes each chart to WriteBoth as a
 * callback, which runs the same drawing code on a PNG and then an SVG surface. The drawing
 * functions take finished numbers, so a chart's shape is settled before a surface exists,
 * including the bar chart's height, which depends on its row count.
 */
#include "app/BalancePlot.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

namespace brindle_app {

namespace {

constexpr int WIDTH = 900;
constexpr int HEIGHT = 500;
// Margins around the line charts, leaving a plot area of 670 by 410. The right one is wide because
// the legend stands in it.
constexpr double LEFT = 70, RIGHT = 160, TOP = 40, BOTTOM = 50;

struct Colour {
    double r, g, b;
};
constexpr Colour PALETTE[] = {{0.12, 0.47, 0.71}, {1.00, 0.50, 0.05}, {0.17, 0.63, 0.17},
                              {0.84, 0.15, 0.16}, {0.58, 0.40, 0.74}, {0.55, 0.34, 0.29}};

// Wraps round after the last of the six colours, so policy 6 looks like policy 0.
Colour ColourOf(std::size_t i) {
    return PALETTE[i % (sizeof PALETTE / sizeof PALETTE[0])];
}

// `alignX` is the share of the text's width it is moved left by: 0 starts it at x, 0.5 centres it
// and 1 ends it there. `y` is the baseline. The size has to be set before measuring, as the
// extents depend on it.
void Text(cairo_t* cr, double x, double y, const std::string& text, double size = 12,
          double alignX = 0) {
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_move_to(cr, x - ext.width * alignX, y);
    cairo_show_text(cr, text.c_str());
}

// One value per level and policy, with the axis from 0 to `top`.
struct LineChart {
    std::string title;
    std::string yLabel;
    // Must be above 0, since values are divided by it. Exactly 100 also switches the axis labels
    // to percent.
    double top = 1;
    std::vector<int> levels;
    std::vector<std::string> policies;
    // [policy][level index]
    std::vector<std::vector<double>> values;
};

void DrawLines(cairo_t* cr, const LineChart& c) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const double w = WIDTH - LEFT - RIGHT, h = HEIGHT - TOP - BOTTOM;
    const std::size_t n = c.levels.size();
    // Spreads the levels evenly by index, not by level number: three of them land at 70, 405 and
    // 740. A single level goes in the middle, which also avoids dividing by n - 1 = 0.
    auto xAt = [&](std::size_t i) { return LEFT + (n > 1 ? w * i / (n - 1) : w / 2); };
    // Cairo's y grows downwards, hence the 1 - share: 0 lies at 450 and `top` at 40. Values beyond
    // the axis are held at its edge.
    auto yAt = [&](double v) { return TOP + h * (1 - std::clamp(v / c.top, 0.0, 1.0)); };
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgb(cr, 0, 0, 0);
    Text(cr, WIDTH / 2.0, 24, c.title, 16, 0.5);
    cairo_set_line_width(cr, 1);
    for (int k = 0; k <= 4; ++k) {
        const double v = c.top * k / 4;
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_move_to(cr, LEFT, yAt(v));
        cairo_line_to(cr, LEFT + w, yAt(v));
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        char label[32];
        std::snprintf(label, sizeof label, c.top == 100 ? "%.0f%%" : "%.2f", v);
        Text(cr, LEFT - 8, yAt(v) + 4, label, 11, 1);
    }
    // Thins out the labels under a long axis: 40 levels give a step of 2 and 20 labels. The lower
    // bound of 1 keeps the loop moving when there are fewer than 15 levels.
    const std::size_t step = std::max<std::size_t>(1, n / 15);
    for (std::size_t i = 0; i < n; i += step)
        Text(cr, xAt(i), TOP + h + 18, std::to_string(c.levels[i]), 11, 0.5);
    Text(cr, LEFT + w / 2, HEIGHT - 10, "level", 12, 0.5);
    Text(cr, 10, TOP - 10, c.yLabel, 12);
    cairo_set_line_width(cr, 2);
    for (std::size_t p = 0; p < c.policies.size(); ++p) {
        const Colour col = ColourOf(p);
        cairo_set_source_rgb(cr, col.r, col.g, col.b);
        for (std::size_t i = 0; i < n; ++i) {
            if (i == 0) {
                cairo_move_to(cr, xAt(i), yAt(c.values[p][i]));
            } else {
                cairo_line_to(cr, xAt(i), yAt(c.values[p][i]));
            }
        }
        cairo_stroke(cr);
        // The dots keep a lone level visible, as a path of one point strokes to nothing. Filling
        // after each arc empties the path, so no line joins one dot to the next.
        for (std::size_t i = 0; i < n; ++i) {
            cairo_arc(cr, xAt(i), yAt(c.values[p][i]), 3, 0, 6.2832);
            cairo_fill(cr);
        }
        // The legend swatch is filled while the policy's colour is still set; black follows for
        // its name.
        const double ly = TOP + 20 + 22 * p;
        cairo_rectangle(cr, WIDTH - RIGHT + 20, ly - 10, 14, 10);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        Text(cr, WIDTH - RIGHT + 40, ly, c.policies[p], 12);
    }
}

struct BarChart {
    std::vector<std::string> names;
    std::vector<double> shares;
};

void DrawBars(cairo_t* cr, const BarChart& c) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgb(cr, 0, 0, 0);
    Text(cr, WIDTH / 2.0, 24, "Damage share per skill (of all damage, the tower's included)", 16,
         0.5);
    const double left = 180, right = 80, top = 40;
    const double w = WIDTH - left - right;
    // The longest bar fills the width and the others scale to it: shares 0.4 and 0.2 draw 640 and
    // 320 wide, while their labels still say 40.0% and 20.0%. The floor of 0.01 prevents a
    // division by zero when all shares are 0. `shares` must not be empty, because the maximum is
    // dereferenced.
    const double longest = std::max(0.01, *std::max_element(c.shares.begin(), c.shares.end()));
    for (std::size_t i = 0; i < c.names.size(); ++i) {
        const double y = top + 22.0 * i;
        cairo_set_source_rgb(cr, 0, 0, 0);
        Text(cr, left - 8, y + 14, c.names[i], 12, 1);
        const Colour col = ColourOf(0);
        cairo_set_source_rgb(cr, col.r, col.g, col.b);
        cairo_rectangle(cr, left, y + 3, w * c.shares[i] / longest, 15);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        char label[32];
        std::snprintf(label, sizeof label, "%.1f%%", 100 * c.shares[i]);
        Text(cr, left + w * c.shares[i] / longest + 6, y + 14, label, 11);
    }
}

// Draws once on a PNG surface and once on an SVG one.
bool WriteBoth(const std::filesystem::path& base, int height,
               const std::function<void(cairo_t*)>& draw, std::string& error) {
    // A failed cairo create call returns an object in an error state, not null, so the failure
    // shows up in the status read further down.
    cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WIDTH, height);
    cairo_t* cr = cairo_create(png);
    draw(cr);
    cairo_destroy(cr);
    const std::string pngPath = base.string() + ".png";
    const cairo_status_t pngStatus = cairo_surface_write_to_png(png, pngPath.c_str());
    cairo_surface_destroy(png);
    if (pngStatus != CAIRO_STATUS_SUCCESS) {
        error = "could not write " + pngPath + ": " + cairo_status_to_string(pngStatus);
        return false;
    }
    const std::string svgPath = base.string() + ".svg";
    cairo_surface_t* svg = cairo_svg_surface_create(svgPath.c_str(), WIDTH, height);
    cr = cairo_create(svg);
    draw(cr);
    cairo_destroy(cr);
    // Finishing writes out what is left of the SVG, so the status is read after it to catch write
    // errors, and before the surface is released.
    cairo_surface_finish(svg);
    const cairo_status_t svgStatus = cairo_surface_status(svg);
    cairo_surface_destroy(svg);
    if (svgStatus != CAIRO_STATUS_SUCCESS) {
        error = "could not write " + svgPath + ": " + cairo_status_to_string(svgStatus);
        return false;
    }
    return true;
}

}  // namespace

bool DrawBalancePlots(const BalanceResults& r, const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot make " + dir + ": " + ec.message();
        return false;
    }
    const auto& levels = r.sweep.levels;
    const auto& policies = r.sweep.policies;
    // Rows are policies and columns are levels, as LineChart expects. The copies below start as
    // zeroed grids of the same shape.
    std::vector<std::vector<double>> wins(policies.size(), std::vector<double>(levels.size()));
    auto stars = wins, count = wins;
    std::map<int, long long> damage;
    long long total = 0;
    for (const BalanceMatch& m : r.matches) {
        const auto l = static_cast<std::size_t>(std::find(levels.begin(), levels.end(), m.level) -
                                                levels.begin());
        const auto p = static_cast<std::size_t>(
            std::find(policies.begin(), policies.end(), m.policy) - policies.begin());
        // A failed search yields the list's size. Such a match is left out altogether, its damage
        // included.
        if (l >= levels.size() || p >= policies.size()) continue;
        count[p][l] += 1;
        wins[p][l] += m.outcome == "won";
        stars[p][l] += m.stars;
        // Sources of 0 or below count towards the total but get no bar, so the bars may add up to
        // less than 100%. With 300 from skill 5 and 100 from source 0, skill 5 shows 75%.
        for (const auto& [source, amount] : m.damage) {
            total += amount;
            if (source > 0) damage[source] += amount;
        }
    }
    for (std::size_t p = 0; p < policies.size(); ++p)
        for (std::size_t l = 0; l < levels.size(); ++l) {
            // A cell without matches is divided by 1 and stays 0. Three wins in four matches
            // become 75.
            const double n = std::max(1.0, count[p][l]);
            wins[p][l] = 100 * wins[p][l] / n;
            stars[p][l] /= n;
        }
    const LineChart winChart{"Win rate by level", "win rate", 100, levels, policies, wins};
    const LineChart starChart{"Mean stars by level", "stars", 3, levels, policies, stars};
    BarChart bars;
    for (const auto& [id, amount] : damage) {
        const auto name = r.skillNames.find(id);
        bars.names.push_back(name != r.skillNames.end() ? name->second
                                                        : "skill " + std::to_string(id));
        bars.shares.push_back(total > 0 ? static_cast<double>(amount) / total : 0);
    }
    // DrawBars needs at least one entry to find its longest bar.
    if (bars.names.empty()) {
        bars.names.push_back("no skill dealt damage");
        bars.shares.push_back(0);
    }
    // Follows the 22-pixel row pitch in DrawBars, plus room for the title and the lower edge: ten
    // skills give 280. Change the two together.
    const int barHeight = 60 + 22 * static_cast<int>(bars.names.size());
    const fs::path base(dir);
    // Stops at the first failure, leaving `error` about that file and the charts already written
    // in place.
    return WriteBoth(
               base / "win_rate", HEIGHT, [&](cairo_t* cr) { DrawLines(cr, winChart); }, error) &&
           WriteBoth(
               base / "stars", HEIGHT, [&](cairo_t* cr) { DrawLines(cr, starChart); }, error) &&
           WriteBoth(
               base / "damage_share", barHeight, [&](cairo_t* cr) { DrawBars(cr, bars); }, error);
}

}  // namespace brindle_app
