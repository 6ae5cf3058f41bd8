// The colour scale of a map: the bounds between its classes of smoothed concentration (nine
// between ten, or the surveyor's own), the class of a value, the colour of a class in the
// surveyor's palette and the text naming a class's range. Styles, legends and pictures all take
// their colours from here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tool {

// The classes of a scale relative to the maximum, and the colours each palette is made of.
inline constexpr int kClasses = 10;
// The most bounds a surveyor may give: twenty classes are as many as a reader tells apart.
inline constexpr int kMaxBounds = 19;
// The steps of the continuous ramp: as many as a screen's channel has, and the styles a map
// needs at most.
inline constexpr int kRampSteps = 256;

enum class Palette { classic, viridis, cividis };

// The palette of a name: "classic", "viridis" or "cividis"; nullopt for any other.
std::optional<Palette> palette_named(std::string_view name);
// And the name of a palette.
std::string_view palette_name(Palette palette);

struct Rgb {
    int red, green, blue;
};

// The colour of class k (1 .. 10). The classic ramp is sampled at (k - 1)/10, so its top class
// is not pure red; viridis and cividis, readable by colour-blind surveyors, at the class
// centres (k - 0.5)/10.
Rgb class_rgb(Palette palette, int k);

// The colour of class k of a scale of `classes`. Ten classes take the palette's ten colours as
// they are; other counts place their classes evenly from the palette's first colour to its
// last, each channel interpolated in RGB between the two nearest of the ten and rounded to
// nearest, halves up.
Rgb class_rgb(Palette palette, int k, int classes);

// The colour of step s (0 .. 255) of the palette's continuous ramp: for viridis and cividis
// their published 256-step maps; the classic palette's ten class colours spread from step 0 to
// step 255, mixed in RGB as class_rgb mixes them.
Rgb ramp_rgb(Palette palette, int step);

// KML colour text "ff" + BB GG RR (upper-case hex) of the classic ramp for a fraction from 0
// (blue) to 1 (red); a channel outside 0 .. 255 shows as "**".
std::string aabbggrr(float fraction);

// "ff" + BB GG RR, upper-case: the KML form of class k's colour on a scale of `classes`.
std::string kml_colour(Palette palette, int k, int classes = kClasses);

// The classes of a scale on these bounds: one more than there are bounds, ten without any;
// the ramp's 256 steps with `ramp`.
int class_count(const std::optional<std::vector<double>>& breaks, bool ramp = false);

// "ff" + BB GG RR of style k (1 ..) of a map: class k of `classes`, or with `ramp` step k - 1.
std::string style_colour(Palette palette, int k, int classes, bool ramp);

// How the surveyor chose the scale on the command line.
struct ScaleChoice {
    std::optional<float> top;      // fixed top; else the run's maximum
    std::optional<double> bottom;  // bound 0 of a relative scale; else 0
    // 1 to kMaxBounds absolute bounds, ascending, e.g. a guideline's or an air-quality index's.
    std::optional<std::vector<double>> breaks;
    Palette palette = Palette::classic;
    std::string units;  // shown after values in legends and pictures; may be empty
    bool ramp = false;  // continuous colours from bottom to top instead of classes
};

// A labelled tick of the ramp's legend: its value, its place from 0 (bottom) to 1 (top), and
// the value as the legend writes it.
struct RampTick {
    double value;
    double place;
    std::string text;
};

// The class (1 plus the step) of a place on the ramp from 0 to 1: 256 equal steps, the top
// itself in the last.
int ramp_class(double place);

class ColourScale {
  public:
    // The scale of a run whose highest smoothed value is `maximum`: the given breaks, or
    // bound k = bottom + k/10 x (top - bottom) in double. A fatal error when a chosen bottom
    // is not below the top.
    ColourScale(const ScaleChoice& choice, float maximum);
    // The scale's classes and their colours (hex_rgb, kml_colour) alone, before its maximum is
    // known: they are those of the scale of any maximum. Its bounds are not.
    static ColourScale colours_of(const ScaleChoice& choice);

    // The number of classes: one more than the bounds; with the ramp its 256 steps.
    int classes() const { return ramp_ ? kRampSteps : static_cast<int>(bounds_.size()) + 1; }
    // 1 plus the number of bounds at or below the value; a not-a-number is the top class. With
    // the ramp, 1 plus its step: the value's place between bottom and top, clamped to them, in
    // 256 equal steps, the top itself (and a not-a-number) in the last.
    int class_of(float value) const;
    // The ramp: whether the scale is one, its ends, a value's place on it from 0 to 1 (clamped;
    // a not-a-number has none), and its legend's five ticks, at the quarters from bottom to top.
    bool ramp() const { return ramp_; }
    double bottom() const { return bottom_; }
    double top() const { return top_; }
    double place(float value) const;
    std::vector<RampTick> ticks() const;
    // The bound between class k and class k + 1, k = 1 .. classes() - 1.
    double bound(int k) const { return bounds_[k - 1]; }
    // That bound with the fewest significant digits, 3 to 9, that keep distinct bounds distinct.
    const std::string& bound_text(int k) const { return texts_[k - 1]; }
    // Class k's colour in the palette (step k - 1's on the ramp).
    Rgb rgb(int k) const {
        return ramp_ ? ramp_rgb(palette_, k - 1) : class_rgb(palette_, k, classes());
    }
    // "#rrggbb", lower-case, as web pages and pictures write it.
    std::string hex_rgb(int k) const;
    // "ffBBGGRR", as KML styles write it.
    std::string kml_colour(int k) const { return style_colour(palette_, k, classes(), ramp_); }
    // "#rrggbb" of a value's colour.
    std::string hex_of(float value) const { return hex_rgb(class_of(value)); }
    // "below 5.63 ppb", "5.63 to 11.3 ppb", "50.6 ppb and above" (without units when none):
    // the units always follow the number they qualify. On the ramp, a step's ends: "5.00 to
    // 5.04 ppb".
    std::string range_label(int k) const;
    const std::string& units() const { return units_; }
    Palette palette() const { return palette_; }

  private:
    bool ramp_ = false;
    double bottom_ = 0, top_ = 0;  // of the relative scale or the ramp
    std::vector<double> bounds_;
    std::vector<std::string> texts_;
    Palette palette_;
    std::string units_;
};

}  // namespace tool
