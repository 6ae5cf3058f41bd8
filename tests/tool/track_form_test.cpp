// Telling a track's form by its first bytes: GPX, time-stamped KML, the legacy one-point-a-line
// KML, KML whose positions carry no times, a CSV of positions, and what is none of them.
#include <gtest/gtest.h>

#include <string>

#include "tool/readers/track_reader.h"

namespace {

using tool::TrackForm;

TEST(TrackForm, IsToldByContent) {
    const struct {
        const char* why;
        std::string head;
        TrackForm form;
    } cases[] = {
        {"GPX 1.1", "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"phone\">\n<trk>",
         TrackForm::gpx},
        {"GPX with a prefix", "<?xml version=\"1.0\"?><g:gpx xmlns:g=\"x\">", TrackForm::gpx},
        {"a name ending .gpx is no GPX element",
         "<kml>\n<Placemark id=\"20150624-103000\"><name>ride.gpx</name>\n<coordinates>\n",
         TrackForm::legacy},
        {"gx:Track with when", "<kml><Document><Placemark><gx:Track>\n<when>2015-06-24T10:30:00Z",
         TrackForm::timed_kml},
        {"KML 2.3 Track", "<kml xmlns=\"http://www.opengis.net/kml/2.3\"><Track><when>",
         TrackForm::timed_kml},
        {"a MultiTrack holds Tracks", "<kml><gx:MultiTrack><gx:Track><when>x</when>",
         TrackForm::timed_kml},
        {"a Track without when is not timed",
         "<kml>\n<gx:Track>\n<gx:coord>1 2 3</gx:coord>\n<LineString><coordinates>1,2,3 "
         "4,5,6</coordinates>\n",
         TrackForm::kml_without_times},
        {"the legacy form",
         "<kml>\n<Placemark id=\"20150624-103000\">\n<LineString><coordinates>\n",
         TrackForm::legacy},
        {"Placemark id on the coordinates line", "<kml>\n<Placemark id=\"x\"><coordinates>\n",
         TrackForm::legacy},
        {"coordinates on one line, no Placemark id",
         "<kml><Document>\n<Placemark>\n<LineString><coordinates>-122.5,37.25,0 "
         "-122.4,37.25,0</coordinates>\n",
         TrackForm::kml_without_times},
        {"a coordinates line before the Placemark id",
         "<kml>\n<coordinates>\n<Placemark id=\"20150624-103000\">\n", TrackForm::unknown},
        {"a first line of position titles is a log",
         "Time,Lat,Lon,PM2.5\n2015-06-24T10:30:00Z,37.25,-122.5,3\n", TrackForm::position_log},
        {"titles in any case and delimiter", "\"TIME\";\"Latitude\";\"Lng\"\n",
         TrackForm::position_log},
        {"a latitude without a longitude is no log", "time,lat,value\n", TrackForm::unknown},
        {"XML that is no track", "<?xml version=\"1.0\"?>\n<html><body>hi</body></html>\n",
         TrackForm::unknown},
        {"an empty file keeps the legacy reader's error", "", TrackForm::legacy},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tool::track_form(c.head), c.form) << c.why;
}

TEST(TrackForm, OnlyTheFirst64KiBCount) {
    const std::string padding = "<kml>\n<!--" + std::string(tool::kSniffBytes, 'x') + "-->\n";
    EXPECT_EQ(tool::track_form(padding + "<gx:Track><when>"), TrackForm::unknown);
    EXPECT_EQ(tool::track_form("<gx:Track><when>" + padding), TrackForm::timed_kml);
}

}  // namespace
