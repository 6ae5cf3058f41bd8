// The overloads on Cone, Ellipsoid, LatLon, XY, UtmZone, UtmXY and Sphere must give exactly
// what the positional routines give: the same bits in every output (a NaN where the routine
// gives a NaN, the sign of a zero) and the same console lines. Each positional call is written
// with its numbers spelled out, so that an overload passing a field into the wrong place shows.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "coord2/coord2.h"

namespace {

using Outputs = std::vector<double>;  // every output of one call, floats widened exactly

struct Row {
    const char* routine;
    const char* why;
    std::function<Outputs()> positional;
    std::function<Outputs()> overload;
};

struct Outcome {
    Outputs outputs;
    std::string console;
};

Outcome run(const std::function<Outputs()>& call) {
    testing::internal::CaptureStdout();
    Outputs outputs = call();
    return {outputs, testing::internal::GetCapturedStdout()};
}

constexpr coord2::Ellipsoid usgs = coord2::clarke1866_usgs;
constexpr coord2::Ellipsoid single = coord2::clarke1866_float;
constexpr coord2::Ellipsoid unit_sphere{1.0, 0.0};
// Four different angles, so that parameters passed in the wrong order change the result.
constexpr coord2::Cone lambert{33.0f, 45.0f, 23.0f, -96.0f};
constexpr coord2::Cone albers{29.5f, 45.5f, 23.0f, -96.0f};
constexpr coord2::Cone southern{-30.0f, -60.0f, -37.0f, 150.0f};
constexpr coord2::Cone flat{40.0f, 40.0f, 35.0f, -100.0f};
constexpr float no_number = std::numeric_limits<float>::quiet_NaN();

Outputs of(const coord2::XY& p) {
    return {p.x, p.y};
}
Outputs of(const coord2::LatLon& p) {
    return {p.phi, p.lam};
}
Outputs of(const coord2::UtmXY& p) {
    return {static_cast<double>(p.zone), p.x, p.y};
}

TEST(Overloads, GiveExactlyWhatThePositionalRoutinesGive) {
    const Row rows[] = {
        {"ll2lam", "book example",
         [] {
             double x = 0, y = 0;
             coord2::ll2lam(33.0f, 45.0f, 23.0f, -96.0f, 35.0f, -75.0f, x, y, usgs.a, usgs.e);
             return Outputs{x, y};
         },
         [] {
             coord2::XY out{0, 0};
             coord2::ll2lam(lambert, usgs, {35.0f, -75.0f}, out);
             return of(out);
         }},
        {"ll2lam", "southern cone on the single-precision ellipsoid",
         [] {
             double x = 0, y = 0;
             coord2::ll2lam(-30.0f, -60.0f, -37.0f, 150.0f, -38.0f, 151.5f, x, y, single.a,
                            single.e);
             return Outputs{x, y};
         },
         [] {
             coord2::XY out{0, 0};
             coord2::ll2lam(southern, single, {-38.0f, 151.5f}, out);
             return of(out);
         }},
        {"ll2lam", "equal parallels: NaN",
         [] {
             double x = 0, y = 0;
             coord2::ll2lam(40.0f, 40.0f, 35.0f, -100.0f, 38.0f, -98.0f, x, y, usgs.a, usgs.e);
             return Outputs{x, y};
         },
         [] {
             coord2::XY out{0, 0};
             coord2::ll2lam(flat, usgs, {38.0f, -98.0f}, out);
             return of(out);
         }},
        {"lam2ll", "book example",
         [] {
             float phi = 0, lam = 0;
             coord2::lam2ll(33.0f, 45.0f, 23.0f, -96.0f, 1894410.899, 1564649.477, phi, lam, usgs.a,
                            usgs.e);
             return Outputs{phi, lam};
         },
         [] {
             coord2::LatLon out{0, 0};
             coord2::lam2ll(lambert, usgs, {1894410.899, 1564649.477}, out);
             return of(out);
         }},
        {"lam2ll", "equal parallels: NaN",
         [] {
             float phi = 0, lam = 0;
             coord2::lam2ll(40.0f, 40.0f, 35.0f, -100.0f, 1000.0, 2000.0, phi, lam, usgs.a, usgs.e);
             return Outputs{phi, lam};
         },
         [] {
             coord2::LatLon out{0, 0};
             coord2::lam2ll(flat, usgs, {1000.0, 2000.0}, out);
             return of(out);
         }},
        {"ll2alb", "ellipsoid, point first in the positional form",
         [] {
             double x = 0, y = 0;
             coord2::ll2alb(35.0f, -75.0f, 29.5f, 45.5f, 23.0f, -96.0f, x, y, usgs.a, usgs.e);
             return Outputs{x, y};
         },
         [] {
             coord2::XY out{0, 0};
             coord2::ll2alb(albers, usgs, {35.0f, -75.0f}, out);
             return of(out);
         }},
        {"ll2alb", "sphere",
         [] {
             double x = 0, y = 0;
             coord2::ll2alb(35.0f, -75.0f, 29.5f, 45.5f, 23.0f, -96.0f, x, y, 1.0, 0.0);
             return Outputs{x, y};
         },
         [] {
             coord2::XY out{0, 0};
             coord2::ll2alb(albers, unit_sphere, {35.0f, -75.0f}, out);
             return of(out);
         }},
        {"alb2ll", "ellipsoid: same iteration lines on the console",
         [] {
             float phi = 0, lam = 0;
             coord2::alb2ll(29.5f, 45.5f, 23.0f, -96.0f, 1885472.726, 1535925.003, phi, lam, usgs.a,
                            usgs.e);
             return Outputs{phi, lam};
         },
         [] {
             coord2::LatLon out{0, 0};
             coord2::alb2ll(albers, usgs, {1885472.726, 1535925.003}, out);
             return of(out);
         }},
        {"alb2ll", "sphere: no lines",
         [] {
             float phi = 0, lam = 0;
             coord2::alb2ll(29.5f, 45.5f, 23.0f, -96.0f, 0.2952720, 0.2416774, phi, lam, 1.0, 0.0);
             return Outputs{phi, lam};
         },
         [] {
             coord2::LatLon out{0, 0};
             coord2::alb2ll(albers, unit_sphere, {0.2952720, 0.2416774}, out);
             return of(out);
         }},
        {"alb2ll", "off the map: 11 lines and NaN",
         [] {
             float phi = 0, lam = 0;
             coord2::alb2ll(29.5f, 45.5f, 23.0f, -96.0f, 0.0, -3.0e7, phi, lam, usgs.a, usgs.e);
             return Outputs{phi, lam};
         },
         [] {
             coord2::LatLon out{0, 0};
             coord2::alb2ll(albers, usgs, {0.0, -3.0e7}, out);
             return of(out);
         }},
        {"ll2utm", "zone from the longitude",
         [] {
             std::int32_t zone = 0;
             float x = 0, y = 0;
             coord2::ll2utm(40.5f, -73.5f, zone, x, y, 0, 0, usgs.a, usgs.e);
             return Outputs{static_cast<double>(zone), x, y};
         },
         [] {
             coord2::UtmXY out{0, 0, 0};
             coord2::ll2utm(usgs, {40.5f, -73.5f}, out);
             return of(out);
         }},
        {"ll2utm", "NaN longitude keeps the zone held before",
         [] {
             std::int32_t zone = 7;
             float x = 0, y = 0;
             coord2::ll2utm(10.0f, no_number, zone, x, y, 0, 0, usgs.a, usgs.e);
             return Outputs{static_cast<double>(zone), x, y};
         },
         [] {
             coord2::UtmXY out{7, 0, 0};
             coord2::ll2utm(usgs, {10.0f, no_number}, out);
             return of(out);
         }},
        {"ll2utm", "zone given, the western neighbour",
         [] {
             std::int32_t zone = 17;
             float x = 0, y = 0;
             coord2::ll2utm(40.5f, -73.5f, zone, x, y, 1, 0, single.a, single.e);
             return Outputs{static_cast<double>(zone), x, y};
         },
         [] {
             coord2::UtmXY out{0, 0, 0};
             coord2::ll2utm(coord2::UtmZone{17}, single, {40.5f, -73.5f}, out);
             return of(out);
         }},
        {"utm2ll", "southern hemisphere, negative northing",
         [] {
             float phi = 0, lam = 0;
             coord2::utm2ll(34, 261879.0f, -3755386.0f, phi, lam, usgs.a, usgs.e);
             return Outputs{phi, lam};
         },
         [] {
             coord2::LatLon out{0, 0};
             coord2::utm2ll(usgs, {34, 261879.0f, -3755386.0f}, out);
             return of(out);
         }},
        {"utm2lam", "UTM book example onto the Lambert cone",
         [] {
             double x = 0, y = 0;
             coord2::utm2lam(18, 627106.5f, 4484124.0f, 33.0f, 45.0f, 23.0f, -96.0f, x, y, usgs.a,
                             usgs.e);
             return Outputs{x, y};
         },
         [] {
             coord2::XY out{0, 0};
             coord2::utm2lam(lambert, usgs, {18, 627106.5f, 4484124.0f}, out);
             return of(out);
         }},
        {"lam2utm", "into the zone given, not the point's own",
         [] {
             float x = 0, y = 0;
             coord2::lam2utm(33.0f, 45.0f, 23.0f, -96.0f, 1894410.899, 1564649.477, 17, x, y,
                             usgs.a, usgs.e);
             return Outputs{17.0, x, y};
         },
         [] {
             coord2::UtmXY out{0, 0, 0};
             coord2::lam2utm(lambert, coord2::UtmZone{17}, usgs, {1894410.899, 1564649.477}, out);
             return of(out);
         }},
        {"lam2alb", "Lambert book point onto the Albers cone",
         [] {
             double x = 0, y = 0;
             coord2::lam2alb(33.0f, 45.0f, 23.0f, -96.0f, 1894410.899, 1564649.477, 29.5f, 45.5f,
                             23.0f, -96.0f, x, y, usgs.a, usgs.e);
             return Outputs{x, y};
         },
         [] {
             coord2::XY out{0, 0};
             coord2::lam2alb(lambert, albers, usgs, {1894410.899, 1564649.477}, out);
             return of(out);
         }},
        {"alb2lam", "Albers book point onto the Lambert cone, with its lines",
         [] {
             double x = 0, y = 0;
             coord2::alb2lam(29.5f, 45.5f, 23.0f, -96.0f, 1885472.726, 1535925.003, 33.0f, 45.0f,
                             23.0f, -96.0f, x, y, usgs.a, usgs.e);
             return Outputs{x, y};
         },
         [] {
             coord2::XY out{0, 0};
             coord2::alb2lam(albers, lambert, usgs, {1885472.726, 1535925.003}, out);
             return of(out);
         }},
        {"merc2ll", "longitude past a half turn, not reduced",
         [] {
             float phi = 0, lam = 0;
             coord2::merc2ll(2.0e7, 5.5e6, phi, lam, 6371007.0);
             return Outputs{phi, lam};
         },
         [] {
             coord2::LatLon out{0, 0};
             coord2::merc2ll(coord2::Sphere{6371007.0}, {2.0e7, 5.5e6}, out);
             return of(out);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.routine) + ": " + row.why);
        const Outcome expected = run(row.positional);
        const Outcome got = run(row.overload);
        ASSERT_EQ(got.outputs.size(), expected.outputs.size());
        for (std::size_t i = 0; i < expected.outputs.size(); ++i) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(got.outputs[i]),
                      std::bit_cast<std::uint64_t>(expected.outputs[i]))
                << "output " << i << ": " << got.outputs[i] << " against " << expected.outputs[i];
        }
        EXPECT_EQ(got.console, expected.console);
    }
}

}  // namespace
