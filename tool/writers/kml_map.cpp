// The map's phases. A copied header is written line for line as the track's reader hands it
// over, so whatever ends the run, the map's .partial holds every header line read; the list the
// header opens is closed at once, since the points go into the placemarks.
#include "tool/writers/kml_map.h"

#include <cstdio>

#include "text/utf8.h"
#include "text/xml_escape.h"
#include "tool/io/file_names.h"
#include "tool/writers/kmz.h"
#include "tool/writers/legend.h"
#include "tool/writers/legend_png.h"
#include "tool/writers/placemarks.h"
#include "tool/writers/styles.h"

namespace tool {

namespace {
constexpr const char* kListClose = "</coordinates> </LineString> </Placemark>";
}  // namespace

void KmlMap::copied_line(std::string_view line) {
    out_.line(line);
    elements_.line(line);
}

void KmlMap::list_opens(const std::string& where) {
    out_.line(kListClose);
    list_at_ = where;
}

void KmlMap::header_read() {
    // A header that never opens the list leaves nothing to close: the track has no points.
    if (!list_at_.empty()) check_open_elements(elements_, list_at_);
}

void KmlMap::write_generated_header(const TrackStart& start, const GeneratedHeader& header) {
    char id[32];
    std::snprintf(id, sizeof id, "%04d%02d%02d-%02d%02d%02d", start.year, start.month, start.day,
                  start.hour, start.minute, start.second);
    out_.line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    out_.line("<kml xmlns=\"http://www.opengis.net/kml/2.2\">");
    out_.line("<Document>");
    out_.line("<name>" + text::xml_escaped(header.name) + "</name>");
    out_.line(
        "<description>" + text::xml_escaped(header.format) + " track; " +
        (header.zone ? "zone " + text::xml_escaped(*header.zone) : std::string("wall clock")) +
        "; " + std::to_string(header.fixes) + " fixes, " + std::to_string(header.seconds) +
        " seconds, " + std::to_string(header.interpolated) + " interpolated, " +
        std::to_string(header.held) + " held</description>");
    out_.line(std::string("<Placemark id=\"") + id + "\">");
    out_.line("<LineString>");
    out_.line("<coordinates>");
    out_.line(kListClose);
}

void KmlMap::write_styles(Console& console, Palette palette, int classes, bool ramp) {
    tool::write_styles(out_, console, palette, classes, ramp);
}

KmlMapWriter::KmlMapWriter(const WriterRun& run, Outputs::Id map, std::optional<KmzTarget> kmz,
                           std::optional<std::string> legend_picture)
    : run_(run),
      out_(run.outputs.file(map)),
      kmz_(std::move(kmz)),
      legend_picture_(std::move(legend_picture)) {
    if (kmz_ && !out_.went_out()) {
        deflating_ =
            std::make_unique<DeflateInPieces>(kKmlDeflateLevel, run.threads, kmz_->kmz_path);
        out_.copy_to(
            [deflating = deflating_.get()](std::string_view bytes) { deflating->add(bytes); });
    }
}

KmlMapWriter::~KmlMapWriter() {
    // The map's file outlives its writer: a run that fails closes it later.
    if (deflating_) out_.copy_to(nullptr);
}

void KmlMapWriter::sample(const ClassifiedSample& s) {
    write_placemark(out_, run_.points, s, run_.asked.timespan ? &run_.clock : nullptr,
                    run_.coordinate_lines);
}

void KmlMapWriter::finish(const ColourScale& scale) {
    const std::string image = derived_name(out_.name(), "_legend.png");
    const bool legend = run_.asked.legend;
    if (legend) {
        write_legend(out_, run_.species, scale);
        write_screen_overlay(out_, base_name(image));
    }
    out_.line("</Document> </kml>");
    if (!kmz_) {
        if (legend) write_legend_png(legend_picture_.value_or(image), run_.species, scale);
        return;
    }
    out_.close();
    // The map's last piece is deflated while the picture is drawn.
    if (deflating_) deflating_->close();
    const std::string png = legend ? legend_png(run_.species, scale) : "";
    const DeflatedFile map =
        deflating_ ? deflating_->take()
                   : deflate_file(kmz_->kml_path, kKmlDeflateLevel, run_.threads, kmz_->kmz_path);
    // Inside the archive the picture is named as its overlay names it, bytes that are no UTF-8
    // as U+FFFD, so a viewer finds it whatever system named the map.
    pack_kmz(kmz_->kmz_path, map, legend ? text::output_text(base_name(image)).text : "", png);
}

}  // namespace tool
