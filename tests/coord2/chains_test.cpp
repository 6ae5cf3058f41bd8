// Chained conversions: each must be exactly its inverse half followed by its forward half, on
// one ellipsoid, with the intermediate angles in single precision.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "coord2/coord2.h"

namespace {

// Clarke 1866 as the worked examples of USGS PP 1395 give it.
constexpr coord2::Ellipsoid usgs = coord2::clarke1866_usgs;

const coord2::Cone lambert{33.0f, 45.0f, 23.0f, -96.0f};
const coord2::Cone albers{29.5f, 45.5f, 23.0f, -96.0f};

// A Lambert point near 40.5 N, 73.5 W, the UTM worked example of USGS PP 1395.
struct ChainFixture : testing::Test {
    double xl = 0.0, yl = 0.0;
    void SetUp() override {
        coord2::ll2lam(lambert.phi1, lambert.phi2, lambert.phi0, lambert.lam0, 40.5f, -73.5f, xl,
                       yl, usgs.a, usgs.e);
        xl += 123.456;
        yl -= 654.321;
    }
};

using UtmLambert = ChainFixture;

TEST_F(UtmLambert, UtmToLambertIsUtmInverseThenLambertForward) {
    float phi = 0.0f, lam = 0.0f;
    coord2::utm2ll(18, 627106.5f, 4484124.0f, phi, lam, usgs.a, usgs.e);
    double x_halves = 0.0, y_halves = 0.0;
    coord2::ll2lam(lambert.phi1, lambert.phi2, lambert.phi0, lambert.lam0, phi, lam, x_halves,
                   y_halves, usgs.a, usgs.e);

    double x = 0.0, y = 0.0;
    coord2::utm2lam(18, 627106.5f, 4484124.0f, lambert.phi1, lambert.phi2, lambert.phi0,
                    lambert.lam0, x, y, usgs.a, usgs.e);
    EXPECT_EQ(x, x_halves);
    EXPECT_EQ(y, y_halves);
}

// The zone is the caller's: zone 18 is the point's own, zone 17 the neighbour to the west.
TEST_F(UtmLambert, LambertToUtmProjectsIntoTheZonePassed) {
    float phi = 0.0f, lam = 0.0f;
    coord2::lam2ll(lambert.phi1, lambert.phi2, lambert.phi0, lambert.lam0, xl, yl, phi, lam, usgs.a,
                   usgs.e);
    for (std::int32_t zone : {18, 17}) {
        SCOPED_TRACE(zone);
        std::int32_t zone_halves = zone;
        float x_halves = 0.0f, y_halves = 0.0f;
        coord2::ll2utm(phi, lam, zone_halves, x_halves, y_halves, 1, 0, usgs.a, usgs.e);

        float x = 0.0f, y = 0.0f;
        coord2::lam2utm(lambert.phi1, lambert.phi2, lambert.phi0, lambert.lam0, xl, yl, zone, x, y,
                        usgs.a, usgs.e);
        EXPECT_EQ(x, x_halves);
        EXPECT_EQ(y, y_halves);
        // 73.5 W is 1.5 degrees east of zone 18's central meridian, 7.5 east of zone 17's.
        EXPECT_GT(x, zone == 18 ? 600000.0f : 1000000.0f);
    }
}

using LambertAlbers = ChainFixture;

TEST_F(LambertAlbers, LambertToAlbersIsLambertInverseThenAlbersForward) {
    float phi = 0.0f, lam = 0.0f;
    coord2::lam2ll(lambert.phi1, lambert.phi2, lambert.phi0, lambert.lam0, xl, yl, phi, lam, usgs.a,
                   usgs.e);
    double x_halves = 0.0, y_halves = 0.0;
    coord2::ll2alb(phi, lam, albers.phi1, albers.phi2, albers.phi0, albers.lam0, x_halves, y_halves,
                   usgs.a, usgs.e);

    double xa = 0.0, ya = 0.0;
    coord2::lam2alb(lambert.phi1, lambert.phi2, lambert.phi0, lambert.lam0, xl, yl, albers.phi1,
                    albers.phi2, albers.phi0, albers.lam0, xa, ya, usgs.a, usgs.e);
    EXPECT_EQ(xa, x_halves);
    EXPECT_EQ(ya, y_halves);
}

// There and back loses only the rounding of the single-precision latitude and longitude in
// between, a few tenths of a metre, and the way back shows the Albers iteration on the console.
TEST_F(LambertAlbers, ThereAndBackReturnsThePointToTheRoundingOfTheAngles) {
    double xa = 0.0, ya = 0.0;
    coord2::lam2alb(lambert.phi1, lambert.phi2, lambert.phi0, lambert.lam0, xl, yl, albers.phi1,
                    albers.phi2, albers.phi0, albers.lam0, xa, ya, usgs.a, usgs.e);

    double x = 0.0, y = 0.0;
    testing::internal::CaptureStdout();
    coord2::alb2lam(albers.phi1, albers.phi2, albers.phi0, albers.lam0, xa, ya, lambert.phi1,
                    lambert.phi2, lambert.phi0, lambert.lam0, x, y, usgs.a, usgs.e);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(console.rfind(" dphi,dphi1: ", 0), 0u) << console;

    EXPECT_NEAR(x, xl, 1.0);
    EXPECT_NEAR(y, yl, 1.0);
    // The Albers leg is exact in single precision, so the way back lands where the Lambert
    // round trip through the same angles lands.
    float phi = 0.0f, lam = 0.0f;
    coord2::lam2ll(lambert.phi1, lambert.phi2, lambert.phi0, lambert.lam0, xl, yl, phi, lam, usgs.a,
                   usgs.e);
    double x_rounded = 0.0, y_rounded = 0.0;
    coord2::ll2lam(lambert.phi1, lambert.phi2, lambert.phi0, lambert.lam0, phi, lam, x_rounded,
                   y_rounded, usgs.a, usgs.e);
    EXPECT_EQ(x, x_rounded);
    EXPECT_EQ(y, y_rounded);
}

// The way back from Albers hands its iteration to the caller's observer, pass for pass what
// alb2ll reports for the same point, and lands where the chain with the console default lands.
TEST_F(LambertAlbers, AlbersToLambertReportsToTheObserverGiven) {
    coord2::XY albers_point{0.0, 0.0};
    coord2::lam2alb(lambert, albers, usgs, {xl, yl}, albers_point);

    std::vector<std::pair<double, double>> chain_passes, inverse_passes;
    coord2::XY back{0.0, 0.0};
    testing::internal::CaptureStdout();
    coord2::alb2lam(albers, lambert, usgs, albers_point, back,
                    [&](double phi, double next) { chain_passes.emplace_back(phi, next); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    coord2::LatLon between{0.0f, 0.0f};
    coord2::alb2ll(albers, usgs, albers_point, between,
                   [&](double phi, double next) { inverse_passes.emplace_back(phi, next); });
    EXPECT_GE(chain_passes.size(), 2u);
    EXPECT_EQ(chain_passes, inverse_passes);

    coord2::XY printed{0.0, 0.0};
    testing::internal::CaptureStdout();
    coord2::alb2lam(albers, lambert, usgs, albers_point, printed);
    EXPECT_NE(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(back.x, printed.x);
    EXPECT_EQ(back.y, printed.y);
}

}  // namespace
