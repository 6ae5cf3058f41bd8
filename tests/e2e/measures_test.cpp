// The statistics and the table of every drawn reading from whole runs, each expected value worked
// out by hand from the morning run's six points (0.01 degrees of longitude apart at 37.25 N, so
// each point smooths to itself) and a log of six readings; the table read back by GDAL as points.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gis_reads.h"
#include "survey.h"
#include "tool_process.h"

namespace {

using testing_support::read_file;
using testing_support::run_tool;
using testing_support::TempDir;
using testing_support::write_file;

// Readings at 1, 2, 4, 5, 6 and 7 s of 4, 8, 6, 2, 10 and 1: samples 1 to 5 hold points 1, 2-3,
// 4, 5 and 6; the sixth has no window. The drawn readings 2, 4, 6, 8, 10 have mean 6, sample
// deviation sqrt(40 / 4) = 3.1622777, p5 at rank 0.2 = 2.4 and p95 at rank 3.8 = 9.6. Stretches
// of 1, 2, 1, 1 and 1 s: above 5 are 8 (2 s), 6 and 10, 4 s of 6; above 8 only 10, 1 s of 6.
// Five steps of 2 R asin(cos 37.25 sin 0.005 deg) = 885.115 m: 4425.6 m.
const std::string kLog =
    "Date,Start Time,NO2\n"
    "06/24/2015,10:30:01,4\n"
    "06/24/2015,10:30:02,8\n"
    "06/24/2015,10:30:04,6\n"
    "06/24/2015,10:30:05,2\n"
    "06/24/2015,10:30:06,10\n"
    "06/24/2015,10:30:07,1\n";

const std::string kStatsTitles =
    "species,read,drawn,skipped,non_finite,first,last,distance_m,mean,sd,min,p5,p25,p50,p75,p95,"
    "max,seconds_above_5,share_above_5,seconds_above_8,share_above_8\n";

// Class on the scale of the maximum 10: 1 plus the bounds 1, 2, ..., 9 at or below the value.
std::string readings_rows(const std::string& utc, const std::string& offset) {
    const auto row = [&](int second, const char* rest) {
        const std::string time = "2015-06-24T10:30:0" + std::to_string(second);
        return (utc.empty() ? "" : time + utc) + "," + time + offset + "," + rest + "\n";
    };
    return row(1, "-122.5000000,37.2500000,12.5,4,4,5,1,2") +
           row(2, "-122.4900000,37.2500000,13,8,8,9,2,3") +
           row(4, "-122.4700000,37.2500000,14,6,6,7,3,4") +
           row(5, "-122.4600000,37.2500000,14.5,2,2,3,4,5") +
           row(6, "-122.4500000,37.2500000,15,10,10,10,5,6");
}

TEST(Measures, StatisticsAndEveryReadingFromEitherLogReader) {
    const struct {
        std::vector<std::string> zone;
        std::string utc, offset;
        const char* why;
    } cases[] = {
        {{}, "", "", "the legacy reader, times on the track's wall clock: no UTC to give"},
        {{"--tz=UTC"}, "Z", "+00:00", "the modern reader, times as instants in UTC"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_file(dir / "t.kml", survey::track_text());
        write_file(dir / "d.csv", kLog);
        std::vector<std::string> args = {"t.kml",   "d.csv",    "NO2",
                                         "--stats", "--points", "--threshold=5,8"};
        args.insert(args.end(), c.zone.begin(), c.zone.end());
        const auto r = run_tool(dir.path(), args);
        ASSERT_EQ(r.status, 0) << c.why << "\n" << r.err;
        const std::string first = "2015-06-24T10:30:01" + c.offset;
        const std::string last = "2015-06-24T10:30:06" + c.offset;
        EXPECT_EQ(read_file(dir / "t_NO2_stats.csv"),
                  kStatsTitles + "NO2,6,5,1,0," + first + "," + last +
                      ",4425.6,6,3.1622777,2,2.4,4,6,8,9.6,10,4,0.6666667,1,0.16666667\n")
            << c.why;
        EXPECT_EQ(read_file(dir / "t_NO2_points.csv"),
                  "utc,local_time,longitude,latitude,altitude,raw,smoothed,class,sample,line\n" +
                      readings_rows(c.utc, c.offset))
            << c.why;
        EXPECT_NE(r.out.find("\n statistics of NO2: 5 of 6 readings drawn, mean 6.00, median "
                             "6.00, 95th percentile 9.60, maximum 10.0, 4.43 km; above 5: 4 s "
                             "(66.7%); above 8: 1 s (16.7%)\r\n"),
                  std::string::npos)
            << c.why << "\n"
            << r.out;
        EXPECT_NE(r.out.find("\n statistics written: t_NO2_stats.csv\r\n"), std::string::npos);
        EXPECT_NE(r.out.find("\n readings written: t_NO2_points.csv\r\n"), std::string::npos);
    }
}

// Asking for the measures changes no byte of the map; the files go where they are named.
TEST(Measures, LeaveTheMapAsItWas) {
    TempDir plain, measured;
    for (const TempDir* dir : {&plain, &measured}) {
        write_file(*dir / "t.kml", survey::track_text());
        write_file(*dir / "d.csv", kLog);
    }
    ASSERT_EQ(run_tool(plain.path(), {"t.kml", "d.csv", "NO2"}).status, 0);
    const auto r = run_tool(measured.path(), {"t.kml", "d.csv", "NO2", "--stats=s.csv",
                                              "--points=p.csv", "--threshold=5"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(measured / "t_NO2.kml"), read_file(plain / "t_NO2.kml"));
    EXPECT_EQ(testing_support::files_in(measured.path()),
              (std::set<std::string>{"t.kml", "d.csv", "t_NO2.kml", "s.csv", "p.csv"}));
}

// A reading that is no number is drawn (its sample is), counted, and never used; unreadable and
// abnormal rows are read and skipped. Rows at 1 to 6 s: 3, NaN, "high" (no reading), 5 marked
// abnormal, 7, 9. The third sample starts at 3 s with the unreadable row and takes the 7 of 5 s:
// it holds points 3 to 5, the reading drawn at point 5; the 9 is the last sample, without a
// window. Drawn: 3, NaN and 7, the finite ones with mean 5 and deviation sqrt(8) = 2.828427,
// p5 3 + 0.05 x 4 = 3.2, p95 3 + 0.95 x 4 = 6.8; points 1 to 5, four steps of 885.115 m.
TEST(Measures, ReadingsThatAreNoNumberAreCountedNotUsed) {
    TempDir dir;
    write_file(dir / "t.kml", survey::track_text());
    write_file(dir / "d.csv",
               "Date,Start Time,NO2,Status\n"
               "06/24/2015,10:30:01,3,0\n"
               "06/24/2015,10:30:02,NaN,0\n"
               "06/24/2015,10:30:03,high,0\n"
               "06/24/2015,10:30:04,5,1\n"
               "06/24/2015,10:30:05,7,0\n"
               "06/24/2015,10:30:06,9,0\n");
    const auto r =
        run_tool(dir.path(), {"t.kml", "d.csv", "NO2", "--status=Status", "--stats", "--points"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir / "t_NO2_stats.csv"),
              "species,read,drawn,skipped,non_finite,first,last,distance_m,mean,sd,min,p5,p25,"
              "p50,p75,p95,max\n"
              "NO2,6,3,3,1,2015-06-24T10:30:01,2015-06-24T10:30:05,3540.5,5,2.828427,3,3.2,4,5,6,"
              "6.8,7\n");
    // The reading of no number in the table, its value and smoothed value empty, in the top
    // class as every value that is not a number; the 7 drawn at point 5 from line 6.
    const std::string points = read_file(dir / "t_NO2_points.csv");
    EXPECT_NE(points.find("\n,2015-06-24T10:30:02,-122.4900000,37.2500000,13,,,10,2,3\n"),
              std::string::npos)
        << points;
    EXPECT_NE(points.find("\n,2015-06-24T10:30:05,-122.4600000,37.2500000,14.5,7,7,"),
              std::string::npos)
        << points;
    EXPECT_TRUE(points.ends_with(",3,6\n")) << points;
}

// GDAL reads the table as points at their longitude and latitude, one feature a reading.
TEST(Measures, TheReadingsAsPointsInAGis) {
#ifndef TRACKHUE_OGRINFO
    GTEST_SKIP() << "GDAL's ogrinfo is not installed: the table was not read back";
#else
    TempDir dir;
    write_file(dir / "t.kml", survey::track_text());
    write_file(dir / "d.csv", kLog);
    ASSERT_EQ(run_tool(dir.path(), {"t.kml", "d.csv", "NO2", "--points", "--tz=+02:00"}).status, 0);
    const std::string info =
        testing_support::ogrinfo(dir / "t_NO2_points.csv",
                                 "-oo X_POSSIBLE_NAMES=longitude -oo Y_POSSIBLE_NAMES=latitude "
                                 "-oo AUTODETECT_TYPE=YES")
            .out;
    EXPECT_NE(info.find("Feature Count: 5"), std::string::npos) << info;
    EXPECT_NE(info.find("Geometry: Point"), std::string::npos) << info;
    for (const char* field : {"utc: DateTime", "local_time: DateTime", "raw: Integer",
                              "altitude: Real", "sample: Integer", "line: Integer"})
        EXPECT_NE(info.find(std::string("\n") + field), std::string::npos) << field << "\n" << info;
    std::size_t at = 0;
    for (const char* point :
         {"POINT (-122.5 37.25)", "POINT (-122.49 37.25)", "POINT (-122.47 37.25)",
          "POINT (-122.46 37.25)", "POINT (-122.45 37.25)"}) {
        at = info.find(point, at);
        EXPECT_NE(at, std::string::npos) << point << "\n" << info;
    }
    // The wall-clock track in +02:00: 10:30:01 there is 08:30:01 in UTC.
    EXPECT_NE(info.find("utc (DateTime) = 2015/06/24 08:30:01"), std::string::npos) << info;
#endif
}

}  // namespace
