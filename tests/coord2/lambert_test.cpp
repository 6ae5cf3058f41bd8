// Lambert conformal conic: the worked examples of USGS Professional Paper 1395, round trips on
// cones opening either way, and the degenerate cases.
#include <gtest/gtest.h>

#include <cmath>

#include "coord2/coord2.h"

namespace {

// A cone on the ellipsoid it is computed on.
struct Conic {
    coord2::Cone cone;
    coord2::Ellipsoid ellipsoid;
};

const Conic usgs_cone{{33.0f, 45.0f, 23.0f, -96.0f}, coord2::clarke1866_usgs};
const Conic usgs_sphere{{33.0f, 45.0f, 23.0f, -96.0f}, {1.0, 0.0}};
const Conic tool_cone{{30.0f, 60.0f, 37.0f, -120.5f}, coord2::clarke1866_float};
const Conic southern_cone{{-30.0f, -60.0f, -37.0f, 150.0f}, coord2::clarke1866_float};

void forward(const Conic& c, float phi, float lam, double& x, double& y) {
    coord2::ll2lam(c.cone.phi1, c.cone.phi2, c.cone.phi0, c.cone.lam0, phi, lam, x, y,
                   c.ellipsoid.a, c.ellipsoid.e);
}

void inverse(const Conic& c, double x, double y, float& phi, float& lam) {
    coord2::lam2ll(c.cone.phi1, c.cone.phi2, c.cone.phi0, c.cone.lam0, x, y, phi, lam,
                   c.ellipsoid.a, c.ellipsoid.e);
}

struct WorkedExample {
    const char* why;
    Conic cone;
    float phi, lam;
    double x, y, tolerance;
};

TEST(Lambert, WorkedExamplesOfProfessionalPaper1395) {
    const WorkedExample examples[] = {
        {"ellipsoid, book figures to the millimetre", usgs_cone, 35.0f, -75.0f, 1894410.899,
         1564649.477, 0.001},
        {"sphere of radius 1, book figures to seven decimals", usgs_sphere, 35.0f, -75.0f,
         0.2966785, 0.2462112, 1e-7},
    };
    for (const WorkedExample& w : examples) {
        SCOPED_TRACE(w.why);
        double x = 0.0, y = 0.0;
        forward(w.cone, w.phi, w.lam, x, y);
        EXPECT_NEAR(x, w.x, w.tolerance);
        EXPECT_NEAR(y, w.y, w.tolerance);
        float phi = 0.0f, lam = 0.0f;
        inverse(w.cone, w.x, w.y, phi, lam);
        EXPECT_FLOAT_EQ(phi, w.phi);
        EXPECT_FLOAT_EQ(lam, w.lam);
    }
}

struct RoundTrip {
    const char* why;
    Conic cone;
    float phi, lam;
};

// Forward and back must give the very same single-precision angles: the inverse converges to
// double precision, far below the spacing of the floats it rounds to.
TEST(Lambert, RoundTripReturnsTheSameAngles) {
    const RoundTrip trips[] = {
        {"book example point", usgs_cone, 35.0f, -75.0f},
        {"between the standard parallels", usgs_cone, 40.25f, -100.125f},
        {"south of the lower parallel", usgs_cone, 12.5f, -110.0f},
        {"far north of the upper parallel", usgs_cone, 75.0f, -50.0f},
        {"sphere", usgs_sphere, 35.0f, -75.0f},
        {"survey position", tool_cone, 38.0f, -121.0f},
        {"southern cone, between its parallels", southern_cone, -38.0f, 151.5f},
        {"southern cone, near the equator", southern_cone, -5.0f, 130.0f},
        {"longitude past 180 degrees from lam0, not reduced", tool_cone, 45.0f, 100.0f},
    };
    for (const RoundTrip& t : trips) {
        SCOPED_TRACE(t.why);
        double x = 0.0, y = 0.0;
        forward(t.cone, t.phi, t.lam, x, y);
        float phi = 0.0f, lam = 0.0f;
        inverse(t.cone, x, y, phi, lam);
        EXPECT_EQ(phi, t.phi);
        EXPECT_EQ(lam, t.lam);
    }
}

TEST(Lambert, OriginIsTheZeroOfThePlane) {
    for (const Conic& c : {usgs_cone, usgs_sphere, tool_cone, southern_cone}) {
        SCOPED_TRACE(c.cone.phi0);
        double x = 1.0, y = 1.0;
        forward(c, c.cone.phi0, c.cone.lam0, x, y);
        EXPECT_EQ(x, 0.0);
        EXPECT_EQ(y, 0.0);
        float phi = 0.0f, lam = 0.0f;
        inverse(c, 0.0, 0.0, phi, lam);
        EXPECT_EQ(phi, c.cone.phi0);
        EXPECT_EQ(lam, c.cone.lam0);
    }
}

TEST(Lambert, CentralMeridianHasZeroEasting) {
    for (const Conic& c : {usgs_cone, southern_cone}) {
        for (float phi : {-60.0f, -10.0f, 0.0f, 20.0f, 50.0f, 80.0f}) {
            double x = 1.0, y = 0.0;
            forward(c, phi, c.cone.lam0, x, y);
            EXPECT_EQ(x, 0.0) << phi;
        }
    }
}

// Signs as a map reader expects them: east of lam0 is positive x, north of phi0 positive y,
// on the northern cone and on the southern one alike.
TEST(Lambert, AxesPointEastAndNorthOnBothCones) {
    for (const Conic& c : {tool_cone, southern_cone}) {
        SCOPED_TRACE(c.cone.phi0);
        double x = 0.0, y = 0.0;
        forward(c, c.cone.phi0 + 1.0f, c.cone.lam0 - 0.5f, x, y);
        EXPECT_LT(x, 0.0);
        EXPECT_GT(y, 0.0);
        forward(c, c.cone.phi0 - 1.0f, c.cone.lam0 + 0.5f, x, y);
        EXPECT_GT(x, 0.0);
        EXPECT_LT(y, 0.0);
    }
}

// The survey tool moves its mean position 100 m north in the plane and projects back to size
// its smoothing radius. At 38 degrees the cone with parallels 30 and 60 shrinks lengths by
// k = rho n / (a m) = 0.974146 (PP 1395 eq. 15-4), so 100 plane metres are 102.65 m of
// meridian: with the meridian radius a (1 - e^2) / (1 - e^2 sin^2 38)^1.5 = 6360925 m that is
// 0.00092486 degrees. Plane north leans 0.36 degrees off the meridian there, which moves the
// longitude by 7e-6 degrees, one single-precision step.
TEST(Lambert, HundredMetresNorthGainTheMeridianAngle) {
    double x = 0.0, y = 0.0;
    forward(tool_cone, 38.0f, -121.0f, x, y);
    float phi = 0.0f, lam = 0.0f;
    inverse(tool_cone, x, y + 100.0, phi, lam);
    EXPECT_NEAR(phi - 38.0f, 0.00092486, 4e-6);
    EXPECT_NEAR(lam, -121.0f, 1e-5);
}

// The latitude does not depend on lam0, and the longitude follows the lam0 the inverse is given.
TEST(Lambert, InverseWithAnotherCentralMeridianShiftsTheLongitude) {
    double x = 0.0, y = 0.0;
    forward(tool_cone, 38.0f, -121.0f, x, y);
    Conic shifted = tool_cone;
    shifted.cone.lam0 = -118.5f;
    float phi = 0.0f, lam = 0.0f;
    inverse(shifted, x, y, phi, lam);
    EXPECT_EQ(phi, 38.0f);
    EXPECT_FLOAT_EQ(lam, -119.0f);
}

// At the apex of a northern cone rho is 0: the pole, on the central meridian. rho0 is the book
// figure for the worked example's cone.
TEST(Lambert, ApexOfTheConeIsThePole) {
    float phi = 0.0f, lam = 0.0f;
    inverse(usgs_cone, 0.0, 9615955.234, phi, lam);
    EXPECT_EQ(phi, 90.0f);
    EXPECT_EQ(lam, -96.0f);
}

TEST(Lambert, EqualParallelsGiveNoNumber) {
    const Conic flat{{40.0f, 40.0f, 35.0f, -100.0f}, coord2::clarke1866_usgs};
    double x = 0.0, y = 0.0;
    forward(flat, 38.0f, -98.0f, x, y);
    EXPECT_TRUE(std::isnan(x));
    EXPECT_TRUE(std::isnan(y));
    float phi = 0.0f, lam = 0.0f;
    inverse(flat, 1000.0, 2000.0, phi, lam);
    EXPECT_TRUE(std::isnan(phi));
    EXPECT_TRUE(std::isnan(lam));
}

}  // namespace
