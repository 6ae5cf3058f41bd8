// The KML map, written in the run's phases: its opening (the legacy track's header copied as it
// is read, or one generated for a track whose file is no map), the class styles, a placemark per
// sample, and the closing lines with the legend, or the whole packed into a KMZ.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tool/engine/colour_scale.h"
#include "tool/io/console.h"
#include "tool/io/output_file.h"
#include "tool/survey/survey.h"
#include "tool/writers/deflate_in_pieces.h"
#include "tool/writers/header_elements.h"
#include "tool/writers/sample_writer.h"

namespace tool {

// The map's opening and styles, up to its first placemark.
class KmlMap : public TrackHeaderSink {
  public:
    explicit KmlMap(OutputFile& out) : out_(out) {}

    // A legacy track's header, line by line as its reader reads it; once read, the elements it
    // left open must be those the map's fixed closing lines close.
    void copied_line(std::string_view line) override;
    void list_opens(const std::string& where) override;
    void header_read() override;

    // The opening of a map whose track's file is no map: the document named after the track
    // file, a description of where the points came from, and the track's placemark opened with
    // its start in the legacy id form, so the rest of the map is written as for any track.
    void write_generated_header(const TrackStart& start, const GeneratedHeader& header);

    // A style block per colour class (or step of the ramp), color001 up, each announced on the
    // console.
    void write_styles(Console& console, Palette palette, int classes, bool ramp = false);

  private:
    OutputFile& out_;
    HeaderElements elements_;
    std::string list_at_;  // where the copied header opened the coordinate list, once it has
};

// Where a KMZ run's files are written until the run ends: the KML it packs and the KMZ itself.
struct KmzTarget {
    std::string kml_path;
    std::string kmz_path;
};

// The rest of the map after its styles: a placemark per sample (with its TimeSpan when the run
// asks), then with --legend the legend folder and the overlay of the legend picture, written
// beside the map at `legend_picture` (as <map>_legend.png), then the document's closing line.
// With `kmz` the map and its picture are packed into the KMZ instead, and only it is put in
// place.
class KmlMapWriter : public SampleWriter {
  public:
    KmlMapWriter(const WriterRun& run, Outputs::Id map, std::optional<KmzTarget> kmz,
                 std::optional<std::string> legend_picture);
    ~KmlMapWriter() override;
    KmlMapWriter(const KmlMapWriter&) = delete;
    KmlMapWriter& operator=(const KmlMapWriter&) = delete;
    void sample(const ClassifiedSample& s) override;
    void finish(const ColourScale& scale) override;

  private:
    const WriterRun& run_;
    OutputFile& out_;
    std::optional<KmzTarget> kmz_;
    std::optional<std::string> legend_picture_;
    // For a KMZ, the map deflated as it goes out to its file, on the core the placemarks leave
    // idle; none when part of the map went out before this writer began (an opening copied
    // from a track of more than the file's buffer), and the map is then deflated at its end.
    std::unique_ptr<DeflateInPieces> deflating_;
};

}  // namespace tool
