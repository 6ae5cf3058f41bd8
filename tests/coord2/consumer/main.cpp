// Calls the installed library through its installed header: the Lambert worked example of USGS
// Professional Paper 1395 and its way back, and a UTM zone. Exit status 0 when all agree.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "coord2/coord2.h"

int main() {
    const double a = 6378206.4;
    const double e = std::sqrt(0.00676866);
    double x = 0.0, y = 0.0;
    coord2::ll2lam(33.0f, 45.0f, 23.0f, -96.0f, 35.0f, -75.0f, x, y, a, e);
    float phi = 0.0f, lam = 0.0f;
    coord2::lam2ll(33.0f, 45.0f, 23.0f, -96.0f, x, y, phi, lam, a, e);
    std::int32_t zone = 0;
    float xu = 0.0f, yu = 0.0f;
    coord2::ll2utm(40.5f, -73.5f, zone, xu, yu, 0, 0, a, e);

    std::printf("lambert x=%.3f y=%.3f back %g %g, utm zone %d\n", x, y, phi, lam,
                static_cast<int>(zone));
    const bool ok = std::fabs(x - 1894410.899) < 0.001 && std::fabs(y - 1564649.477) < 0.001 &&
                    phi == 35.0f && lam == -75.0f && zone == 18;
    return ok ? 0 : 1;
}
