// The scan placemarks: the name line with the sample number and both concentrations, the
// style of the colour class, one coordinate line per point of the sample's stretch.
#include "tool/writers/placemarks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "tool_process.h"

namespace {

using testing_support::crlf;

class PlacemarkTest : public ::testing::Test {
  protected:
    // The placemark with its coordinates formatted as it is written; the one copied from the
    // track's coordinate lines formatted ahead, as a run with a second core writes it, must be
    // the same bytes.
    std::string write(const tool::ClassifiedSample& s) {
        const std::string in_place = write_with(s, nullptr);
        const tool::CoordinateLines ahead(tables_->points);
        EXPECT_EQ(write_with(s, &ahead), in_place) << "from the coordinate lines formatted ahead";
        return in_place;
    }
    std::string write_with(const tool::ClassifiedSample& s, const tool::CoordinateLines* ahead) {
        const std::string name = (dir_ / "out.kml").string();
        tool::OutputFile out;
        out.create(name);
        tool::write_placemark(out, tables_->points, s, nullptr, ahead);
        out.close();
        return testing_support::read_file(name);
    }
    void set_point(std::int32_t k, double lon, double lat, float alt) {
        tables_->points.xlon[k] = lon;
        tables_->points.ylat[k] = lat;
        tables_->points.zelev[k] = alt;
        tables_->points.point_count = std::max(tables_->points.point_count, k);
    }

    testing_support::TempDir dir_;
    std::unique_ptr<tool::Tables> tables_ = std::make_unique<tool::Tables>();
};

TEST_F(PlacemarkTest, SampleOfThreePointsIsSixLines) {
    set_point(4, -122.12345678, 37.12345678, 12.5f);
    set_point(5, -122.5, 37.25, 0);
    set_point(6, 5.123456789, -0.5, -3.25f);
    EXPECT_EQ(write({17, 12.345678f, 10, 5, 4, 6}),
              crlf({"<Placemark id=\"scan00017\"><name>Track scan00017 12.34568 10.00000</name>",
                    "<styleUrl>#color005</styleUrl>  <LineString> <coordinates>",
                    "-122.12345678,37.12345678,12.500", "-122.50000000,37.25000000,0.000",
                    "5.12345679,-0.50000000,-3.250", "</coordinates> </LineString> </Placemark>"}));
}

TEST_F(PlacemarkTest, NumbersInTheirFields) {
    struct Case {
        std::int32_t sample;
        float conc, smoothed;
        int colour_class;
        std::string name_line;
        std::string style_line;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Case> cases = {
        {1, -0.5f, 0.5f, 1,
         "<Placemark id=\"scan00001\"><name>Track scan00001 -0.50000 0.50000</name>",
         "<styleUrl>#color001</styleUrl>  <LineString> <coordinates>"},
        {99999, 12345.6f, 9999.99f, 10,
         "<Placemark id=\"scan99999\"><name>Track scan99999 ********** 9999.99023</name>",
         "<styleUrl>#color010</styleUrl>  <LineString> <coordinates>"},
        {100000, -1000, -999.99f, 10,
         "<Placemark id=\"scan*****\"><name>Track scan***** ********** -999.98999</name>",
         "<styleUrl>#color010</styleUrl>  <LineString> <coordinates>"},
        {1234567, nan, -inf, 3,
         "<Placemark id=\"scan*****\"><name>Track scan***** NaN -Infinity</name>",
         "<styleUrl>#color003</styleUrl>  <LineString> <coordinates>"},
        {42, -0.0f, 0.000004f, 6,
         "<Placemark id=\"scan00042\"><name>Track scan00042 -0.00000 0.00000</name>",
         "<styleUrl>#color006</styleUrl>  <LineString> <coordinates>"},
    };
    set_point(1, -122.5, 37.25, 1);
    set_point(2, -122.25, 37.5, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name_line);
        EXPECT_EQ(
            write({c.sample, c.conc, c.smoothed, c.colour_class, 1, 2}),
            crlf({c.name_line, c.style_line, "-122.50000000,37.25000000,1.000",
                  "-122.25000000,37.50000000,2.000", "</coordinates> </LineString> </Placemark>"}));
    }
}

// A line needs two positions, so every reading's stretch is drawn with at least two.
TEST_F(PlacemarkTest, EveryStretchIsDrawnWithTwoPositionsOrAsAPoint) {
    struct Case {
        const char* why;
        std::int32_t track_points, first, last;
        std::string geometry;  // the style line's ending and the closing line's
        std::vector<std::string> coordinates;
    };
    const std::vector<std::string> p = {"", "1.00000000,50.00000000,10.000",
                                        "2.00000000,50.00000000,20.000",
                                        "3.00000000,50.00000000,30.000"};
    const std::vector<Case> cases = {
        {"one point inside the track runs on to the next fix", 3, 2, 2, "LineString", {p[2], p[3]}},
        {"one point at the track's start runs on to the next fix",
         3,
         1,
         1,
         "LineString",
         {p[1], p[2]}},
        {"one point at the track's end is drawn from the fix before",
         3,
         3,
         3,
         "LineString",
         {p[2], p[3]}},
        {"two points stay as they are", 3, 2, 3, "LineString", {p[2], p[3]}},
        {"three points stay as they are", 3, 1, 3, "LineString", {p[1], p[2], p[3]}},
        {"a track of one fix can only show a point", 1, 1, 1, "Point", {p[1]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        tables_ = std::make_unique<tool::Tables>();
        for (std::int32_t k = 1; k <= c.track_points; ++k)
            set_point(k, k, 50, static_cast<float>(10 * k));
        std::vector<std::string> lines = {
            "<Placemark id=\"scan00009\"><name>Track scan00009 1.00000 2.00000</name>",
            "<styleUrl>#color004</styleUrl>  <" + c.geometry + "> <coordinates>"};
        lines.insert(lines.end(), c.coordinates.begin(), c.coordinates.end());
        lines.push_back("</coordinates> </" + c.geometry + "> </Placemark>");
        EXPECT_EQ(write({9, 1, 2, 4, c.first, c.last}), crlf(lines));
    }
}

TEST_F(PlacemarkTest, CoordinatesInTheirFields) {
    struct Case {
        double lon, lat;
        float alt;
        std::string line;
    };
    const std::vector<Case> cases = {
        {-122.12345678, 12.345678, 12.5f, "-122.12345678,12.34567800,12.500"},
        {-1234.5, 0.123456786, 123456789.0f, "*************,0.12345679,123456792.000"},
        {std::nan(""), -std::numeric_limits<double>::infinity(), -0.0f, "NaN,-Infinity,-0.000"},
        {0.000000004, -0.000000006, 1e10f, "0.00000000,-0.00000001,*************"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        set_point(static_cast<std::int32_t>(i + 1), cases[i].lon, cases[i].lat, cases[i].alt);
    std::vector<std::string> lines = {
        "<Placemark id=\"scan00003\"><name>Track scan00003 1.00000 2.00000</name>",
        "<styleUrl>#color002</styleUrl>  <LineString> <coordinates>"};
    for (const Case& c : cases)
        lines.push_back(c.line);
    lines.push_back("</coordinates> </LineString> </Placemark>");
    EXPECT_EQ(write({3, 1, 2, 2, 1, static_cast<std::int32_t>(cases.size())}), crlf(lines));
}

}  // namespace
