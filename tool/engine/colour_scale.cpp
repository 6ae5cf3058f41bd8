// The colour scale. The classic ramp truncates its channels and works from single-precision
// fractions, so class 2 is CB/34/00 rather than the CC/33/00 of exact decimal arithmetic; the
// relative bounds are formed in double, so a value equal to a bound is in the class above it.
#include "tool/engine/colour_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "text/write_number.h"
#include "tool/engine/palette_maps.h"
#include "tool/survey/errors.h"

namespace tool {
namespace {

// A ramp channel floored at zero (a not-a-number included) and truncated toward zero.
std::int64_t channel(double value) {
    if (!(value > 0)) return 0;
    if (value >= 9.2e18) return INT64_MAX;
    return static_cast<std::int64_t>(value);
}

struct Channels {
    std::int64_t red, green, blue;
};

Channels classic_ramp(float fraction) {
    const float d = 2.0f * fraction;
    const std::int64_t blue = channel((1.0 - static_cast<double>(d)) * 255.0);
    const std::int64_t red = channel((static_cast<double>(d) - 1.0) * 255.0);
    return {red, 255 - blue - red, blue};
}

void append_channel(std::string& out, std::int64_t value, const char* digits) {
    if (value < 0 || value > 255) {
        out += "**";
        return;
    }
    out += digits[value / 16];
    out += digits[value % 16];
}

constexpr const char* kUpper = "0123456789ABCDEF";
constexpr const char* kLower = "0123456789abcdef";

std::string kml_text(const Channels& c) {
    std::string colour = "ff";
    append_channel(colour, c.blue, kUpper);
    append_channel(colour, c.green, kUpper);
    append_channel(colour, c.red, kUpper);
    return colour;
}

// A step of a published map, each channel rounded to nearest.
Rgb from_map(const double (&map)[kRampSteps][3], int step) {
    const double* c = map[step];
    return {static_cast<int>(std::lround(c[0] * 255)), static_cast<int>(std::lround(c[1] * 255)),
            static_cast<int>(std::lround(c[2] * 255))};
}

// The step of a published map that class k's centre (k - 0.5)/10 falls in: 12, 38, 64, 89, 115,
// 140, 166, 192, 217, 243.
int class_centre_step(int k) {
    return (2 * k - 1) * kRampSteps / (2 * kClasses);
}

}  // namespace

namespace {

// The palettes by the names the command line and the console give them.
constexpr std::pair<std::string_view, Palette> kPaletteNames[] = {
    {"classic", Palette::classic}, {"viridis", Palette::viridis}, {"cividis", Palette::cividis}};

}  // namespace

std::optional<Palette> palette_named(std::string_view name) {
    for (const auto& [named, palette] : kPaletteNames)
        if (named == name) return palette;
    return std::nullopt;
}

std::string_view palette_name(Palette palette) {
    for (const auto& [name, named] : kPaletteNames)
        if (named == palette) return name;
    return kPaletteNames[0].first;
}

std::string aabbggrr(float fraction) {
    return kml_text(classic_ramp(fraction));
}

Rgb class_rgb(Palette palette, int k) {
    switch (palette) {
        case Palette::viridis:
            return from_map(kViridisMap, class_centre_step(k));
        case Palette::cividis:
            return from_map(kCividisMap, class_centre_step(k));
        case Palette::classic:
            break;
    }
    const Channels c = classic_ramp(static_cast<float>(k - 1) / 10.0f);
    return {static_cast<int>(c.red), static_cast<int>(c.green), static_cast<int>(c.blue)};
}

Rgb class_rgb(Palette palette, int k, int classes) {
    if (classes == kClasses || classes < 2) return class_rgb(palette, k);
    // Class k stands (k - 1) x 9 / (classes - 1) of the way along the ten colours: whole
    // numbers throughout, so a channel exactly half-way rounds the same on every machine.
    const int span = classes - 1;
    const int along = (k - 1) * (kClasses - 1);
    const int below = along / span + 1;
    const int part = along % span;
    if (part == 0) return class_rgb(palette, below);
    const Rgb a = class_rgb(palette, below);
    const Rgb b = class_rgb(palette, below + 1);
    const auto mix = [&](int from, int to) {
        return (2 * (from * (span - part) + to * part) + span) / (2 * span);
    };
    return {mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue)};
}

std::string kml_colour(Palette palette, int k, int classes) {
    const Rgb c = class_rgb(palette, k, classes);
    return kml_text({c.red, c.green, c.blue});
}

int class_count(const std::optional<std::vector<double>>& breaks, bool ramp) {
    if (ramp) return kRampSteps;
    return breaks ? static_cast<int>(breaks->size()) + 1 : kClasses;
}

std::string style_colour(Palette palette, int k, int classes, bool ramp) {
    if (!ramp) return kml_colour(palette, k, classes);
    const Rgb c = ramp_rgb(palette, k - 1);
    return kml_text({c.red, c.green, c.blue});
}

Rgb ramp_rgb(Palette palette, int step) {
    switch (palette) {
        case Palette::viridis:
            return from_map(kViridisMap, step);
        case Palette::cividis:
            return from_map(kCividisMap, step);
        case Palette::classic:
            break;
    }
    // Step s stands s x 9/255 of the way along the ten classes: a scale of 256 classes.
    return class_rgb(palette, step + 1, kRampSteps);
}

ColourScale::ColourScale(const ScaleChoice& choice, float maximum)
    : ramp_(choice.ramp), palette_(choice.palette), units_(choice.units) {
    if (choice.breaks) {
        bounds_ = *choice.breaks;
    } else {
        top_ = static_cast<double>(choice.top.value_or(maximum));
        bottom_ = choice.bottom.value_or(0.0);
        if (choice.bottom && !(bottom_ < top_))
            throw Fatal("--scale-min=" + text::free_number(bottom_) +
                        " is not below the top of the colour scale, " + text::free_number(top_));
        for (int k = 1; k < kClasses; ++k)
            bounds_.push_back(bottom_ + static_cast<double>(k) / 10.0 * (top_ - bottom_));
    }
    // Three digits read best; more only where three would show two different bounds alike, or,
    // for bounds the surveyor gave (a guideline's 150.5 and 250.5), where they would show a
    // bound other than the one given: a legend's "250 and above" would hide that 250.2 is
    // coloured below it.
    texts_.resize(bounds_.size());
    for (int digits = 3; digits <= 9; ++digits) {
        for (std::size_t k = 0; k < bounds_.size(); ++k)
            texts_[k] = text::write_significant(bounds_[k], digits);
        bool distinct = true;
        for (std::size_t i = 0; i < bounds_.size(); ++i) {
            if (choice.breaks && std::strtod(texts_[i].c_str(), nullptr) != bounds_[i])
                distinct = false;
            for (std::size_t j = i + 1; j < bounds_.size(); ++j)
                if (bounds_[i] != bounds_[j] && texts_[i] == texts_[j]) distinct = false;
        }
        if (distinct) break;
    }
}

ColourScale ColourScale::colours_of(const ScaleChoice& choice) {
    // Any top above any bottom gives the same classes; the bounds' values are never asked.
    ScaleChoice colours = choice;
    colours.bottom.reset();
    colours.top.reset();
    return ColourScale(colours, 1.0f);
}

int ramp_class(double place) {
    // The top's place is 1, whose step would be the 257th.
    return std::clamp(static_cast<int>(place * kRampSteps), 0, kRampSteps - 1) + 1;
}

double ColourScale::place(float value) const {
    const auto v = static_cast<double>(value);
    if (std::isnan(v)) return v;
    // At or past an end is that end, even when a top of 0 meets the bottom.
    if (v >= top_) return 1;
    if (v <= bottom_) return 0;
    return std::min(1.0, (v - bottom_) / (top_ - bottom_));
}

std::vector<RampTick> ColourScale::ticks() const {
    std::vector<double> values;
    for (int q = 0; q <= 4; ++q)
        values.push_back(q == 4 ? top_ : bottom_ + q / 4.0 * (top_ - bottom_));
    const std::vector<std::string> texts = text::write_significant_apart(values, 3);
    std::vector<RampTick> ticks;
    for (int q = 0; q <= 4; ++q)
        ticks.push_back({values[q], q / 4.0, texts[q]});
    return ticks;
}

int ColourScale::class_of(float value) const {
    if (std::isnan(value)) return classes();
    if (ramp_) return ramp_class(place(value));
    int k = 1;
    for (double bound : bounds_)
        if (bound <= static_cast<double>(value)) ++k;
    return k;
}

std::string ColourScale::hex_rgb(int k) const {
    const Rgb c = rgb(k);
    std::string colour = "#";
    append_channel(colour, c.red, kLower);
    append_channel(colour, c.green, kLower);
    append_channel(colour, c.blue, kLower);
    return colour;
}

std::string ColourScale::range_label(int k) const {
    const std::string units = units_.empty() ? "" : " " + units_;
    if (ramp_) {
        const double span = top_ - bottom_;
        return text::write_significant(bottom_ + (k - 1) * span / kRampSteps, 3) + " to " +
               text::write_significant(bottom_ + k * span / kRampSteps, 3) + units;
    }
    if (k <= 1) return "below " + bound_text(1) + units;
    if (k >= classes()) return bound_text(classes() - 1) + units + " and above";
    return bound_text(k - 1) + " to " + bound_text(k) + units;
}

}  // namespace tool
