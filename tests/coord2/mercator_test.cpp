// Spherical Mercator inverse: the origin, longitudes that are not reduced, and latitudes from
// the forward formula y = a ln(tan(pi/4 + phi/2)).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "coord2/coord2.h"

namespace {

constexpr double pi = std::numbers::pi;

struct Case {
    double x_over_a, y_over_a;
    float phi, lam;
    const char* why;
};

double y_of(double phi_degrees) {
    return std::log(std::tan(pi / 4.0 + phi_degrees * pi / 360.0));
}

// Single precision (1e-7 relative), with a floor for latitudes near 0: the library's ten-decimal
// pi makes its pi/4 differ from atan(1) by 2.2e-11, which leaves 2.6e-9 degrees (a third of a
// millimetre) at the equator.
double single_precision(float expected) {
    return 1e-8 + 1e-7 * std::fabs(expected);
}

TEST(Mercator, InverseOnSpheresOfTwoSizes) {
    const Case cases[] = {
        {0.0, 0.0, 0.0f, 0.0f, "origin"},
        {pi / 2.0, 0.0, 0.0f, 90.0f, "quarter turn east"},
        {-pi, 0.0, 0.0f, -180.0f, "half turn west"},
        {3.0 * pi, 0.0, 0.0f, 540.0f, "no reduction into +-180"},
        {0.1, y_of(45.0), 45.0f, 5.7295780f, "mid-latitude"},
        {0.0, y_of(-33.25), -33.25f, 0.0f, "southern hemisphere"},
        {0.0, y_of(85.0), 85.0f, 0.0f, "near the top of a web map"},
    };
    for (double a : {1.0, 6371007.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.why);
            float phi = 1.0f, lam = 1.0f;
            coord2::merc2ll(c.x_over_a * a, c.y_over_a * a, phi, lam, a);
            EXPECT_NEAR(phi, c.phi, single_precision(c.phi)) << a;
            EXPECT_NEAR(lam, c.lam, single_precision(c.lam)) << a;
        }
    }
}

}  // namespace
