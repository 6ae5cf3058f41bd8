// UTM: zone choice, the worked example of USGS Professional Paper 1395 and its mirror, round
// trips across the zone, and the zone and radian options of the forward routine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "coord2/coord2.h"

namespace {

// Clarke 1866 as the worked examples of USGS PP 1395 give it.
constexpr coord2::Ellipsoid usgs = coord2::clarke1866_usgs;

using Utm = coord2::UtmXY;

// Forward with the zone derived from the longitude.
Utm forward(float phi, float lam) {
    Utm u{0, 0.0f, 0.0f};
    coord2::ll2utm(phi, lam, u.zone, u.x, u.y, 0, 0, usgs.a, usgs.e);
    return u;
}

struct ZoneCase {
    float lam;
    std::int32_t zone;
    const char* why;
};

TEST(Utm, ZoneFollowsTheLongitude) {
    const ZoneCase cases[] = {
        {-180.0f, 1, "western edge of zone 1"},
        {-174.0001f, 1, "just inside zone 1"},
        {-174.0f, 2, "a zone's western edge belongs to it"},
        {-75.0f, 18, "central meridian of zone 18"},
        {-0.5f, 30, "just west of Greenwich"},
        {0.0f, 31, "Greenwich opens zone 31"},
        {5.9999f, 31, "just inside zone 31"},
        {6.0f, 32, "zone 32 starts at 6 east"},
        {179.9f, 60, "last zone"},
        {180.0f, 61, "no wrap-around at 180"},
    };
    for (const ZoneCase& c : cases)
        EXPECT_EQ(forward(10.0f, c.lam).zone, c.zone) << c.why;
}

TEST(Utm, LongitudeThatIsNoNumberKeepsTheZone) {
    std::int32_t zone = 7;
    float x = 0.0f, y = 0.0f;
    coord2::ll2utm(10.0f, std::numeric_limits<float>::quiet_NaN(), zone, x, y, 0, 0, usgs.a,
                   usgs.e);
    EXPECT_EQ(zone, 7);
}

TEST(Utm, EquatorOnTheCentralMeridianIsTheFalseEasting) {
    const Utm u = forward(0.0f, -75.0f);
    EXPECT_EQ(u.zone, 18);
    EXPECT_EQ(u.x, 500000.0f);
    EXPECT_EQ(u.y, 0.0f);
}

// PP 1395 pp. 269-270: 40.5 N, 73.5 W on Clarke 1866. Single-precision northings of that
// size are 0.5 m apart, hence the metre. The southern mirror has the same easting and the
// negated northing: there is no false northing.
TEST(Utm, WorkedExampleAndItsSouthernMirror) {
    for (float sign : {1.0f, -1.0f}) {
        SCOPED_TRACE(sign);
        const Utm u = forward(sign * 40.5f, -73.5f);
        EXPECT_EQ(u.zone, 18);
        EXPECT_NEAR(u.x, 627106.5, 1.0);
        EXPECT_NEAR(u.y, sign * 4484124.0, 1.0);
        float phi = 0.0f, lam = 0.0f;
        coord2::utm2ll(u.zone, u.x, u.y, phi, lam, usgs.a, usgs.e);
        EXPECT_NEAR(phi, sign * 40.5, 1e-5);
        EXPECT_NEAR(lam, -73.5, 1e-5);
    }
}

struct Point {
    float phi, lam;
    const char* why;
};

// 1e-5 degrees is about a metre: the rounding of single-precision eastings and northings.
TEST(Utm, RoundTripStaysWithinAMetre) {
    const Point points[] = {
        {0.0f, -77.9f, "equator at the western edge of zone 18"},
        {0.0f, 2.9f, "equator near the eastern edge of zone 31"},
        {52.0f, 13.4f, "mid-latitude, zone 33"},
        {-33.9f, 18.4f, "southern hemisphere, zone 34"},
        {-45.0f, 170.9f, "southern hemisphere near zone 59's edge"},
        {71.0f, 25.0f, "high latitude, zone 35"},
        {83.5f, -40.0f, "northernmost UTM latitude"},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(p.why);
        const Utm u = forward(p.phi, p.lam);
        float phi = 0.0f, lam = 0.0f;
        coord2::utm2ll(u.zone, u.x, u.y, phi, lam, usgs.a, usgs.e);
        EXPECT_NEAR(phi, p.phi, 1e-5);
        EXPECT_NEAR(lam, p.lam, 1e-5);
    }
}

// A zone passed by the caller wins over the longitude and is left as it was. Zone 17's central
// meridian lies 6 degrees west of zone 18's, so 73.5 W in zone 17 sits where 67.5 W (in zone 19
// by its own longitude) sits in zone 18. The two differ only by the rounding of single-precision
// radians 7.5 degrees off the central meridian, under 2 m.
TEST(Utm, ZonePassedIsUsedAsItComes) {
    Utm west{17, 0.0f, 0.0f}, east{18, 0.0f, 0.0f};
    coord2::ll2utm(40.5f, -73.5f, west.zone, west.x, west.y, 1, 0, usgs.a, usgs.e);
    coord2::ll2utm(40.5f, -67.5f, east.zone, east.x, east.y, 1, 0, usgs.a, usgs.e);
    EXPECT_EQ(west.zone, 17);
    EXPECT_EQ(east.zone, 18);
    EXPECT_GT(west.x, 1.0e6f);
    EXPECT_NEAR(west.x, east.x, 2.0);
    EXPECT_NEAR(west.y, east.y, 2.0);
}

// Radians are taken as given; the zone has to come with them.
TEST(Utm, RadiansGiveTheSamePlaneCoordinates) {
    const Utm in_degrees = forward(40.5f, -73.5f);
    std::int32_t zone = 18;
    float x = 0.0f, y = 0.0f;
    const float to_radians = static_cast<float>(std::numbers::pi / 180.0);
    coord2::ll2utm(40.5f * to_radians, -73.5f * to_radians, zone, x, y, 1, 1, usgs.a, usgs.e);
    EXPECT_EQ(zone, 18);
    EXPECT_NEAR(x, in_degrees.x, 1.0);
    EXPECT_NEAR(y, in_degrees.y, 1.0);
}

}  // namespace
