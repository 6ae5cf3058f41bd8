// The quick-look SVG. Longitude is scaled by the cosine of the mean latitude so the route keeps
// its shape; runs of samples of one class are drawn as one line, and points closer than a
// fraction of a pixel to the last one kept are left out.
#include "tool/writers/quicklook_svg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "text/write_number.h"
#include "tool/io/legacy_lines.h"
#include "tool/io/output_file.h"
#include "tool/time/track_time.h"
#include "tool/writers/legend.h"
#include "tool/writers/styles.h"

namespace tool {
namespace {

// The picture fits 1200 x 900 whatever the route's shape: 20 + 900 + 20 + 240 + 20 across, and
// 20 + the map (250, or the legend's height of up to twenty classes, to 620) + 45 for the scale
// bar + the strip's 160 + 55 for its labels down.
constexpr double kMapWidth = 900;
constexpr double kMapMinHeight = 250;
constexpr double kMapMaxHeight = 620;
constexpr double kMargin = 20;
constexpr double kLegendWidth = 240;
constexpr double kStripHeight = 160;
constexpr double kBelowMap = 45;
constexpr double kBelowStrip = 55;
// The legend's rows beside the map, under its title: a swatch of 16 and a gap of 6 each.
constexpr double kKeyTop = 24;
constexpr double kKeyRow = 22;
// The ramp's bar beside the map, under the title, and its ticks' labels beside it.
constexpr double kRampBar = 256;

// The height of the legend's rows or bar, under its title.
double key_height(const ColourScale& scale) {
    return scale.ramp() ? kRampBar + 8 : scale.classes() * kKeyRow;
}

// A coordinate of the picture to a tenth of a pixel, as C's "%.1f" writes it.
void append_num(std::string& svg, double v) {
    text::append_fixed(svg, v, 1);
}

std::string num(double v) {
    std::string text;
    append_num(text, v);
    return text;
}

struct Frame {
    double lon0 = 0, lat0 = 0, cosine = 1, scale = 1, width = 0, height = 0;
    double x(double lon) const { return kMargin + (lon - lon0) * cosine * scale; }
    double y(double lat) const { return kMargin + height - (lat - lat0) * scale; }
};

bool finite_point(const TrackPoints& p, std::int32_t k) {
    return std::isfinite(p.xlon[k]) && std::isfinite(p.ylat[k]);
}

// A polyline through points first..last, thinned to the picture's resolution, written point
// by point into the picture: a day's route is a megabyte of these.
void append_route(std::string& svg, const Frame& f, const TrackPoints& p, std::int32_t first,
                  std::int32_t last) {
    const std::size_t start = svg.size();
    svg += "<polyline points=\"";
    double lx = 1e300, ly = 1e300;
    int kept = 0;
    const auto append_point = [&](double x, double y) {
        if (kept > 0) svg += ' ';
        append_num(svg, x);
        svg += ',';
        append_num(svg, y);
    };
    for (std::int32_t k = first; k <= last; ++k) {
        if (!finite_point(p, k)) continue;
        const double x = f.x(p.xlon[k]), y = f.y(p.ylat[k]);
        if (k != last && std::abs(x - lx) < 0.7 && std::abs(y - ly) < 0.7) continue;
        append_point(x, y);
        lx = x;
        ly = y;
        ++kept;
    }
    if (kept == 0) {
        svg.resize(start);
        return;
    }
    if (kept == 1) append_point(lx + 0.5, ly);
    svg += "\"/>\n";
}

// The map's frame: longitude shrunk by the cosine of the mean latitude so the route keeps its
// shape, the whole route fitted to the map's width or its greatest height. The map is at least
// as tall as the legend beside it, so the strip under the map never meets the legend's rows.
Frame map_frame(const TrackPoints& p, double key) {
    Frame f;
    double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
    double lat_sum = 0;
    int n = 0;
    for (std::int32_t k = 1; k <= p.point_count; ++k) {
        if (!finite_point(p, k) || std::abs(p.ylat[k]) > 90) continue;
        xmin = std::min(xmin, p.xlon[k]);
        xmax = std::max(xmax, p.xlon[k]);
        ymin = std::min(ymin, p.ylat[k]);
        ymax = std::max(ymax, p.ylat[k]);
        lat_sum += p.ylat[k];
        ++n;
    }
    if (n == 0) xmin = xmax = ymin = ymax = 0;
    f.lon0 = xmin;
    f.lat0 = ymin;
    f.cosine = std::cos((n > 0 ? lat_sum / n : 0) * std::numbers::pi / 180.0);
    const double wide = std::max((xmax - xmin) * f.cosine, 1e-9);
    const double tall = std::max(ymax - ymin, 1e-9);
    f.scale = std::min(kMapWidth / wide, kMapMaxHeight / tall);
    f.width = kMapWidth;
    // The strip, kBelowMap under the map, starts at least 8 below the legend's last row.
    const double legend_height = kKeyTop + key - kBelowMap + 8;
    f.height = std::max({tall * f.scale, kMapMinHeight, legend_height});
    return f;
}

// Scale bar under the map: a round length of about a fifth of the map.
void append_scale_bar(std::string& svg, const Frame& f, double deg100m) {
    if (!(deg100m > 0 && std::isfinite(deg100m))) return;
    const double metres_per_pixel = 100.0 / (deg100m * f.scale);
    const double target = metres_per_pixel * kMapWidth / 5;
    double bar = std::pow(10.0, std::floor(std::log10(target)));
    for (double step : {5.0, 2.0, 1.0})
        if (bar * step <= target) {
            bar *= step;
            break;
        }
    const double px = bar / metres_per_pixel;
    const double y = kMargin + f.height + 25;
    svg += "<g stroke=\"#000000\" stroke-width=\"2\"><line x1=\"" + num(kMargin) + "\" y1=\"" +
           num(y) + "\" x2=\"" + num(kMargin + px) + "\" y2=\"" + num(y) + "\"/></g>\n";
    const auto round = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return std::string(text);
    };
    const std::string label = bar >= 1000 ? round(bar / 1000) + " km" : round(bar) + " m";
    svg +=
        "<text x=\"" + num(kMargin + px + 8) + "\" y=\"" + num(y + 4) + "\">" + label + "</text>\n";
}

// The map: the whole route, the coloured stretches over it, and the scale bar.
void append_map(std::string& svg, const Frame& f, const QuickLook& look) {
    const TrackPoints& p = look.points;
    // The whole route, thin and grey, under the coloured stretches.
    svg += "<g fill=\"none\" stroke=\"#bbbbbb\" stroke-width=\"1\">\n";
    append_route(svg, f, p, 1, p.point_count);
    svg += "</g>\n";

    // Coloured stretches, one group per class; adjacent samples of one class make one line.
    for (int c = 1; c <= look.scale.classes(); ++c) {
        // The group opens before its lines are known, and goes again if it holds none.
        const std::size_t group = svg.size();
        svg += "<g class=\"class" + std::to_string(c) + "\" fill=\"none\" stroke=\"" +
               look.scale.hex_rgb(c) +
               "\" stroke-width=\"4\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
        const std::size_t lines = svg.size();
        for (std::size_t i = 0; i < look.drawn.size(); ++i) {
            if (look.drawn[i].colour_class != c) continue;
            const std::int32_t first = look.drawn[i].first;
            std::int32_t last = look.drawn[i].last;
            while (i + 1 < look.drawn.size() && look.drawn[i + 1].colour_class == c &&
                   look.drawn[i + 1].first == last + 1)
                last = look.drawn[++i].last;
            // Join to the next point so consecutive stretches meet without a gap.
            append_route(svg, f, p, first, std::min(last + 1, p.point_count));
        }
        if (svg.size() == lines)
            svg.resize(group);
        else
            svg += "</g>\n";
    }
    append_scale_bar(svg, f, look.deg100m);
}

// The ramp as a bar of its steps' colours, the top step on top, with a labelled line at each
// tick; the bar's gradient stops at every step, so it shows exactly the colours of the map.
void append_ramp(std::string& svg, const ColourScale& scale, double x, double y) {
    svg += "<defs><linearGradient id=\"ramp\" x1=\"0\" y1=\"1\" x2=\"0\" y2=\"0\">\n";
    for (int k = 1; k <= scale.classes(); ++k)
        svg += "<stop offset=\"" +
               text::free_number(static_cast<double>(k - 1) / (kRampSteps - 1)) +
               "\" stop-color=\"" + scale.hex_rgb(k) + "\"/>\n";
    svg += "</linearGradient></defs>\n";
    svg += "<rect x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"30\" height=\"" +
           num(kRampBar) + "\" fill=\"url(#ramp)\"/>\n";
    for (const RampTick& tick : scale.ticks()) {
        const double ty = y + (1 - tick.place) * kRampBar;
        svg += "<line x1=\"" + num(x + 30) + "\" y1=\"" + num(ty) + "\" x2=\"" + num(x + 36) +
               "\" y2=\"" + num(ty) + "\" stroke=\"#000000\"/>\n";
        svg += "<text x=\"" + num(x + 40) + "\" y=\"" + num(ty + 4.5) + "\">" +
               xml_escaped(tick.text) + "</text>\n";
    }
}

// Legend beside the map with the classes' ranges, highest on top.
void append_legend(std::string& svg, const QuickLook& look) {
    const double lx = kMargin * 2 + kMapWidth;
    const std::string units = look.scale.units().empty() ? "" : ", " + look.scale.units();
    svg += "<text x=\"" + num(lx) + "\" y=\"" + num(kMargin + 12) + "\" font-weight=\"bold\">" +
           xml_escaped(look.species + " (smoothed" + units + ")") + "</text>\n";
    if (look.scale.ramp()) {
        append_ramp(svg, look.scale, lx, kMargin + kKeyTop);
        return;
    }
    const int classes = look.scale.classes();
    for (int c = classes; c >= 1; --c) {
        const double y = kMargin + kKeyTop + (classes - c) * kKeyRow;
        svg += "<rect x=\"" + num(lx) + "\" y=\"" + num(y) +
               "\" width=\"30\" height=\"16\" fill=\"" + look.scale.hex_rgb(c) + "\"/>\n";
        svg += "<text x=\"" + num(lx + 38) + "\" y=\"" + num(y + 13) + "\">" +
               xml_escaped(look.scale.range_label(c)) + "</text>\n";
    }
}

// Ticks under the strip at round times of the track's clock: every 5, 10, 15, 30 or 60
// minutes, the finest that gives at most ten, labelled hh:mm where a label has room. Where the
// zone's offset changes (daylight saving), the clock jumps and its round times with it, so the
// ticks of an hour the clock repeats are that hour's.
void append_time_ticks(std::string& svg, const TrackClock& clock, double t0, double t1,
                       double bottom) {
    const double sx0 = kMargin, sx1 = kMargin + kMapWidth;
    const TrackStart& start = clock.start;
    const double start_of_day = start.hour * 3600.0 + start.minute * 60.0 + start.second;
    const double from = start_of_day + t0, to = start_of_day + t1;
    double step = 3600;
    for (double minutes : {5.0, 10.0, 15.0, 30.0})
        if ((to - from) / (minutes * 60) <= 10) {
            step = minutes * 60;
            break;
        }
    // Stretches of one offset: from second `at` on, the clock stands `shift` seconds off the
    // start's count.
    struct Stretch {
        double at, shift;
    };
    const std::int32_t start_offset = clock.offset(0);
    std::vector<Stretch> stretches = {
        {t0, static_cast<double>(clock.offset(static_cast<std::int64_t>(t0)) - start_offset)}};
    for (const OffsetChange& change :
         clock.offset_changes(static_cast<std::int64_t>(t0), static_cast<std::int64_t>(t1)))
        stretches.push_back({static_cast<double>(change.second),
                             static_cast<double>(change.offset - start_offset)});
    double last_label = -1e300;
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        const double shift = stretches[i].shift;
        const bool last = i + 1 == stretches.size();
        const double end = start_of_day + (last ? t1 : stretches[i + 1].at) + shift;
        for (double time = std::ceil((start_of_day + stretches[i].at + shift) / step) * step;
             last ? time <= end : time < end; time += step) {
            const double x = sx0 + (time - shift - from) / (t1 - t0) * (sx1 - sx0);
            svg += "<line x1=\"" + num(x) + "\" y1=\"" + num(bottom) + "\" x2=\"" + num(x) +
                   "\" y2=\"" + num(bottom + 5) + "\" stroke=\"#888888\"/>\n";
            if (x - last_label < 48) continue;
            // A clock set back past midnight shows the day before's time.
            const auto minutes_of_day =
                static_cast<long>(std::fmod(std::fmod(time, 86400.0) + 86400.0, 86400.0) / 60);
            char label[48];
            std::snprintf(label, sizeof label, "%02ld:%02ld", minutes_of_day / 60,
                          minutes_of_day % 60);
            svg += "<text x=\"" + num(x) + "\" y=\"" + num(bottom + 18) +
                   "\" text-anchor=\"middle\">" + label + "</text>\n";
            last_label = x;
        }
    }
}

// Each guideline value as a dashed line across the strip at its height, labelled with the value
// and its units at the strip's right end; one below the strip's floor of 0 is left out, since
// no line could stand for it.
void append_thresholds(std::string& svg, const std::vector<Threshold>& thresholds,
                       const std::string& units, double strip_top, double top) {
    const double sx0 = kMargin, sx1 = kMargin + kMapWidth;
    for (const Threshold& t : thresholds) {
        if (t.value < 0) continue;
        const double y = strip_top + kStripHeight - t.value / top * kStripHeight;
        svg += "<g class=\"threshold\"><line x1=\"" + num(sx0) + "\" y1=\"" + num(y) + "\" x2=\"" +
               num(sx1) + "\" y2=\"" + num(y) +
               "\" stroke=\"#d0006f\" stroke-width=\"1\" stroke-dasharray=\"6 4\"/>";
        svg += "<text x=\"" + num(sx1 - 4) + "\" y=\"" + num(y - 3) +
               "\" text-anchor=\"end\" fill=\"#d0006f\">" + xml_escaped(t.text + units) +
               "</text></g>\n";
    }
}

// Strip chart under the map from strip_top down: raw (grey) and smoothed (black)
// concentration over the survey's seconds, reduced to the lowest and highest value in each
// pixel column so peaks survive.
void append_strip(std::string& svg, const QuickLook& look, double strip_top) {
    const double sx0 = kMargin, sx1 = kMargin + kMapWidth;
    svg += "<rect x=\"" + num(sx0) + "\" y=\"" + num(strip_top) + "\" width=\"" + num(sx1 - sx0) +
           "\" height=\"" + num(kStripHeight) + "\" fill=\"none\" stroke=\"#888888\"/>\n";
    if (!look.drawn.empty()) {
        const double t0 = look.drawn.front().first;
        const double t1 = std::max(static_cast<double>(look.drawn.back().last), t0 + 1);
        double top = 0;
        for (const auto& d : look.drawn) {
            if (std::isfinite(d.conc)) top = std::max(top, static_cast<double>(d.conc));
            if (std::isfinite(d.smoothed)) top = std::max(top, static_cast<double>(d.smoothed));
        }
        // A guideline above every value still stands at its height, the strip raised to it.
        for (const Threshold& t : look.thresholds)
            top = std::max(top, t.value);
        if (!(top > 0)) top = 1;
        auto series = [&](auto value, const char* colour, double width) {
            const int columns = static_cast<int>(sx1 - sx0);
            std::vector<std::array<double, 2>> range(static_cast<std::size_t>(columns) + 1,
                                                     {1e300, -1e300});
            for (const auto& d : look.drawn) {
                const double v = value(d);
                if (!std::isfinite(v)) continue;
                const int col =
                    std::clamp(static_cast<int>((d.first - t0) / (t1 - t0) * columns), 0, columns);
                range[col][0] = std::min(range[col][0], v);
                range[col][1] = std::max(range[col][1], v);
            }
            std::string pts;
            for (int col = 0; col <= columns; ++col) {
                if (range[col][0] > range[col][1]) continue;
                for (double v : {range[col][0], range[col][1]}) {
                    const double y =
                        strip_top + kStripHeight - std::clamp(v / top, 0.0, 1.0) * kStripHeight;
                    pts += num(sx0 + col) + "," + num(y) + " ";
                }
            }
            if (pts.empty()) return;
            pts.pop_back();
            svg += "<polyline fill=\"none\" stroke=\"" + std::string(colour) +
                   "\" stroke-width=\"" + num(width) + "\" points=\"" + pts + "\"/>\n";
        };
        series([](const ClassifiedSample& d) { return static_cast<double>(d.conc); }, "#999999", 1);
        series([](const ClassifiedSample& d) { return static_cast<double>(d.smoothed); }, "#000000",
               1.5);
        const std::string units = look.scale.units().empty() ? "" : " " + look.scale.units();
        append_thresholds(svg, look.thresholds, units, strip_top, top);
        svg += "<text x=\"" + num(sx1 + 8) + "\" y=\"" + num(strip_top + 12) + "\">" +
               xml_escaped(text::write_significant(top, 3) + units) + "</text>\n";
        svg += "<text x=\"" + num(sx1 + 8) + "\" y=\"" + num(strip_top + kStripHeight) +
               "\">0</text>\n";
        append_time_ticks(svg, look.clock, t0, t1, strip_top + kStripHeight);
        // The survey's first and last second under the strip.
        svg += "<text x=\"" + num(sx1) + "\" y=\"" + num(strip_top + kStripHeight + 38) +
               "\" text-anchor=\"end\">" + look.clock.wall(static_cast<std::int64_t>(t0)) + " to " +
               look.clock.wall(static_cast<std::int64_t>(t1)) + "</text>\n";
    }
    const std::string units = look.scale.units().empty() ? "" : " (" + look.scale.units() + ")";
    svg += "<text x=\"" + num(sx0) + "\" y=\"" + num(strip_top + kStripHeight + 38) + "\">" +
           xml_escaped(look.species + units) +
           " over the survey: raw (grey) and smoothed (black)</text>\n";
}

}  // namespace

void write_quicklook(const std::string& file, const QuickLook& look, Console& console) {
    legacy_lines::quicklook_picture(console, file);
    OutputFile picture;
    picture.create(file);
    picture.buffer() += quicklook_svg(look);
    picture.close();
}

void write_quicklook(Outputs& outputs, Outputs::Id id, const QuickLook& look, Console& console) {
    legacy_lines::quicklook_picture(console, outputs.name(id));
    append_quicklook_svg(outputs.file(id).buffer(), look);
}

std::string quicklook_svg(const QuickLook& look) {
    std::string svg;
    append_quicklook_svg(svg, look);
    return svg;
}

void append_quicklook_svg(std::string& svg, const QuickLook& look) {
    const Frame f = map_frame(look.points, key_height(look.scale));
    const double total_width = kMargin * 3 + kMapWidth + kLegendWidth;
    const double strip_top = kMargin + f.height + kBelowMap;
    const double total_height = strip_top + kStripHeight + kBelowStrip;

    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(total_width) +
           "\" height=\"" + num(total_height) + "\" viewBox=\"0 0 " + num(total_width) + " " +
           num(total_height) + "\" font-family=\"sans-serif\" font-size=\"13\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    append_map(svg, f, look);
    append_legend(svg, look);
    append_strip(svg, look, strip_top);
    svg += "</svg>\n";
}

}  // namespace tool
