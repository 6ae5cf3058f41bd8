// The GeoJSON writer. Concentrations go out as the shortest decimal that reads back to the
// same single-precision value (5.1, not 5.099999904632568), positions rounded to 1e-7 degrees
// (about a centimetre, the precision GPS loggers write); a value that is not a number is null.
#include "tool/writers/geojson.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "tool/threads/blocks_in_order.h"
#include "tool/threads/written_ahead.h"
#include "tool/time/second_texts.h"
#include "tool/writers/json_text.h"
#include "tool/writers/placemarks.h"

namespace tool {
namespace {

// The double nearest `value` written to `decimals` places, as "%.*f" and strtod give it: the
// exact product with the power of ten rounded to a whole number, half to even, then divided,
// which the division rounds to the nearest double. The product's rounding error, exact by a
// fused multiply-add, only counts where the rounded product ends in exactly a half. A value too
// large for that (never a position on Earth) goes through the text, cut at its end as it always
// was.
double rounded_to(double value, int decimals) {
    static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const double scale = kScale[decimals];
    const double size = std::fabs(value);
    const double product = size * scale;
    if (product < 0x1p52) {  // not a number fails this too
        const double error = std::fma(size, scale, -product);
        const double whole = std::floor(product);
        const double fraction = product - whole;  // exact: whole is within a factor two
        const bool up = fraction > 0.5 || (fraction == 0.5 &&
                                           (error > 0 || (error == 0 && std::fmod(whole, 2) != 0)));
        return std::copysign((up ? whole + 1 : whole) / scale, value);
    }
    char text[48];
    const auto written =
        std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, decimals);
    if (written.ec != std::errc()) {
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        return std::strtod(text, nullptr);
    }
    double rounded = 0;
    std::from_chars(text, written.ptr, rounded);
    return rounded;
}

// A concentration as a JSON real: null when it is not finite. Written through a double holding
// the float's shortest decimal, which the library's digits then repeat; integral values keep
// their ".0".
double concentration(float value) {
    if (!std::isfinite(value)) return value;
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double shortest = 0;
    std::from_chars(text, end, shortest);
    return shortest;
}

// A place on the ramp from 0 to 1, to six decimals (a 256th is 0.0039); null for a value that is
// not a number.
double place(double value) {
    if (!std::isfinite(value)) return value;
    return rounded_to(value, 6);
}

double degrees(double value) {
    return rounded_to(value, 7);
}

// The positions of the route's points, each written once: a stretch joined to the next ends on
// that stretch's first point, and a run with a second core has them all written ahead.
class Positions {
  public:
    Positions(const TrackPoints& points, const CoordinateLines* ahead)
        : points_(points), ahead_(ahead != nullptr && ahead->has_positions() ? ahead : nullptr) {}
    void append(std::string& out, std::int32_t k) {
        if (ahead_ != nullptr) {
            out += ahead_->position(k);
            return;
        }
        if (k != last_) {
            last_text_.clear();
            append_geojson_position(last_text_, points_, k);
            last_ = k;
        }
        out += last_text_;
    }

  private:
    const TrackPoints& points_;
    const CoordinateLines* ahead_;
    std::int32_t last_ = -1;
    std::string last_text_;
};

// A line through the stretch's points: a file of one geometry type, which every GIS format
// (a Shapefile above all) takes; a point only on a track of one.
void write_geometry(std::string& out, Positions& positions, const TrackPoints& points,
                    const DrawnStretch& d) {
    const std::vector<std::int32_t> kept = line_points(points, d);
    if (kept.empty()) {
        out += "null";
        return;
    }
    if (kept.size() == 1) {
        out += "{\"type\":\"Point\",\"coordinates\":";
        positions.append(out, kept.front());
        out += "}";
        return;
    }
    out += "{\"type\":\"LineString\",\"coordinates\":[";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) out += ",";
        positions.append(out, kept[i]);
    }
    out += "]}";
}

// The route's texts that are the same for every feature, escaped when first written and then
// copied: the units and the colour of each class; and those that repeat from feature to
// feature: a stretch mostly begins and ends on one point, and an instrument writes a few hundred
// values a day over and over.
class RouteTexts {
  public:
    explicit RouteTexts(const SurveyRoute& route)
        : route_(route), times_(route.clock, 1, route.points.point_count) {}
    const std::string& units() {
        if (!units_) JsonText(units_.emplace()).value(route_.units);
        return *units_;
    }
    const std::string& colour(int k) {
        std::optional<std::string>& colour = colours_[k];
        if (!colour) JsonText(colour.emplace()).value(route_.scale.hex_rgb(k));
        return *colour;
    }
    // The time of point k with its offset, as a JSON string.
    const std::string& time(std::int32_t k) {
        if (k != time_point_) {
            time_text_.clear();
            const std::string_view time = times_.with_offset(k);
            if (!append_plain_json_string(time_text_, time)) JsonText(time_text_).string(time);
            time_point_ = k;
        }
        return time_text_;
    }
    // A concentration as a JSON real.
    void concentration(std::string& out, float v) {
        const auto key = std::bit_cast<std::uint32_t>(v);
        Entry& e = entries_[(key * 2654435769u) >> (32 - kBits)];
        if (e.key != key || e.size == 0) {
            std::string text;
            append_json_real(text, tool::concentration(v));
            e.key = key;
            e.size = static_cast<std::uint8_t>(std::min(text.size(), sizeof e.text));
            // A text too long to keep (never a reading) is written as it comes.
            if (text.size() > sizeof e.text) {
                e.size = 0;
                out += text;
                return;
            }
            std::copy(text.begin(), text.end(), e.text);
        }
        out.append(e.text, e.size);
    }

  private:
    static constexpr int kBits = 10;
    struct Entry {
        std::uint32_t key = 0;
        std::uint8_t size = 0;  // 0 until a text is kept
        char text[31];
    };
    const SurveyRoute& route_;
    std::optional<std::string> units_;
    std::map<int, std::optional<std::string>> colours_;
    SecondTexts times_;  // a stretch's times mostly a second after the stretch's before
    std::int32_t time_point_ = -1;
    std::string time_text_;
    std::array<Entry, std::size_t{1} << kBits> entries_{};
};

void write_properties(JsonText& json, const SurveyRoute& route, RouteTexts& texts,
                      const ClassifiedSample& s) {
    json << "{\"sample\":";
    json.integer(s.sample) << ",\"begin\":";
    json << texts.time(s.first) << ",\"end\":";
    json << texts.time(s.last) << ",\"raw\":";
    texts.concentration(json.out(), s.conc);
    json << ",\"smoothed\":";
    texts.concentration(json.out(), s.smoothed);
    // On the ramp a stretch has no class but a place between the scale's ends.
    if (route.scale.ramp()) {
        json << ",\"place\":";
        json.real(place(route.scale.place(s.smoothed)));
    } else {
        json << ",\"class\":";
        json.integer(s.colour_class);
    }
    json << ",\"colour\":";
    json << texts.colour(s.colour_class) << ",\"units\":";
    json << texts.units() << "}";
}

}  // namespace

void append_geojson_position(std::string& out, const TrackPoints& points, std::int32_t k) {
    out += '[';
    append_json_real(out, degrees(points.xlon[k]));
    out += ',';
    append_json_real(out, degrees(points.ylat[k]));
    out += ']';
}

std::string ramp_place_text(double value) {
    std::string text;
    append_json_real(text, place(value));
    return text;
}

namespace {

constexpr std::string_view kOpening = "{\"type\":\"FeatureCollection\",\"features\":[\n";
constexpr std::string_view kClosing = "]}\n";

// Features first .. end - 1 of the route, one a line. A stretch joins the next, so the route's
// samples must run at least one past `end` or to the last.
void format_features(std::string& text, const SurveyRoute& route, const CoordinateLines* ahead,
                     std::size_t first, std::size_t end) {
    JsonText json(text);
    RouteTexts texts(route);
    Positions positions(route.points, ahead);
    for (std::size_t i = first; i < end; ++i) {
        const DrawnStretch d = drawn_stretch(route.samples, i);
        json << "{\"type\":\"Feature\",\"geometry\":";
        write_geometry(text, positions, route.points, d);
        json << ",\"properties\":";
        write_properties(json, route, texts, d.s);
        json << (i + 1 < route.samples.size() ? "},\n" : "}\n");
    }
}

// The features from block `first_block` on, and the collection's closing.
void write_features(std::string& out, const SurveyRoute& route,
                    const std::function<void()>& piece_done, const CoordinateLines* ahead,
                    int threads, std::size_t per, std::size_t first_block) {
    const std::size_t features = route.samples.size();
    const std::size_t blocks = (features + per - 1) / per;
    write_blocks_in_order(
        threads, blocks - std::min(first_block, blocks),
        [&](std::size_t k, std::string& text) {
            const std::size_t first = (first_block + k) * per;
            format_features(text, route, ahead, first, std::min(features, first + per));
        },
        [&](const std::string& text) {
            out += text;
            if (piece_done) piece_done();
        });
    out += kClosing;
}

}  // namespace

void write_geojson(std::string& out, const SurveyRoute& route,
                   const std::function<void()>& piece_done, const CoordinateLines* ahead,
                   int threads, std::size_t features_a_block) {
    out += kOpening;
    write_features(out, route, piece_done, ahead, threads,
                   std::max<std::size_t>(features_a_block, 1), 0);
}

// The features written while the samples are still being classified, a block once the sample
// after its last has come (a stretch joins the next). Only on classes: a place on the ramp needs
// the scale's top, which the maximum of the whole run sets.
class GeoJsonWriter::FeaturesAhead {
  public:
    FeaturesAhead(const WriterRun& run, const ClassifiedSample* drawn, OutputFile& file)
        : run_(run), drawn_(drawn), file_(file), colours_(ColourScale::colours_of(run.scale)) {
        ahead_.emplace(
            [](std::size_t b, std::size_t count) { return count > (b + 1) * kFeaturesABlock; },
            [this](std::size_t b, std::size_t count) {
                const SurveyRoute known{
                    run_.points, {drawn_, count}, run_.clock, run_.scale.units, colours_};
                text_.clear();
                if (b == 0) text_ += kOpening;
                format_features(text_, known, run_.coordinate_lines, b * kFeaturesABlock,
                                (b + 1) * kFeaturesABlock);
                file_.write_text(text_);
            });
    }

    // The helper, told of every drawn sample kept.
    WrittenAhead& helper() { return *ahead_; }

    // Stops writing ahead, throws what it met, and writes the blocks it left.
    void finish(const SurveyRoute& route) {
        const std::size_t written = ahead_->stop();
        if (written == 0) file_.buffer() += kOpening;
        write_features(
            file_.buffer(), route, [this] { file_.flush_when_full(); }, run_.coordinate_lines,
            run_.threads, kFeaturesABlock, written);
    }

  private:
    const WriterRun& run_;
    const ClassifiedSample* const drawn_;
    OutputFile& file_;
    const ColourScale colours_;
    std::string text_;                   // the helper's
    std::optional<WrittenAhead> ahead_;  // last: it stops before the rest goes
};

GeoJsonWriter::GeoJsonWriter(const WriterRun& run, Outputs::Id id) : RouteWriter(run, id) {
    // One thread writes as the single pass does; the kept samples must stand still while the
    // helper reads them, which they do while no more are kept than were set aside.
    if (run.threads < 2 || run.scale.ramp || kept().capacity() == 0) return;
    ahead_ = std::make_unique<FeaturesAhead>(run, kept().data(), run.outputs.file(id));
    keep_for(ahead_->helper());
}

GeoJsonWriter::~GeoJsonWriter() = default;

void GeoJsonWriter::write(const SurveyRoute& route, OutputFile& out) const {
    if (ahead_) {
        ahead_->finish(route);
        return;
    }
    write_geojson(
        out.buffer(), route, [&out] { out.flush_when_full(); }, run().coordinate_lines,
        run().threads);
}

std::string geojson_text(const SurveyRoute& route) {
    std::string text;
    write_geojson(text, route);
    return text;
}

}  // namespace tool
