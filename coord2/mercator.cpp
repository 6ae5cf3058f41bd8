// Inverse of the spherical Mercator projection, USGS Professional Paper 1395 (Snyder 1987),
// pp. 38-47: plane metres (central meridian 0, no false easting or northing, a the radius of
// the sphere) to single-precision degrees. The longitude is not reduced into +-180.
#include <cmath>

#include "angle.h"
#include "coord2/coord2.h"

namespace coord2 {

void merc2ll(double x, double y, float& phi, float& lam, double a) {
    using detail::pi;
    lam = static_cast<float>(detail::to_degrees(x / a));
    // PP 1395 eq. 7-4 written with the arctangent of e^(y/a) rather than of e^(-y/a).
    phi = static_cast<float>(detail::to_degrees(2.0 * (std::atan(std::exp(y / a)) - pi / 4.0)));
}

void merc2ll(const Sphere& sphere, XY in, LatLon& out) {
    merc2ll(in.x, in.y, out.phi, out.lam, sphere.radius);
}

}  // namespace coord2
