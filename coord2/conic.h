// Pieces common to the Lambert conformal and Albers equal-area conics with two standard
// parallels (USGS Professional Paper 1395, pp. 98-110): both place a point by a radius rho and
// a polar angle theta about the apex of the cone. Private to the library.
#pragma once

#include <cmath>

#include "angle.h"

namespace coord2::detail {

// Radius of the parallel at latitude phi (radians) divided by a (PP 1395 eq. 14-15).
inline double parallel_radius(double phi, double e2) {
    const double s = std::sin(phi);
    return std::cos(phi) / std::sqrt(1.0 - e2 * s * s);
}

// Where both cones start: the standard parallels and the latitude of origin in radians, and the
// radii of the two standard parallels.
struct ConeParallels {
    double phi1, phi2, phi0;
    double m1, m2;
};

inline ConeParallels cone_parallels(float phi1, float phi2, float phi0, double e) {
    const double p1 = to_radians(phi1);
    const double p2 = to_radians(phi2);
    const double e2 = e * e;
    return {p1, p2, to_radians(phi0), parallel_radius(p1, e2), parallel_radius(p2, e2)};
}

// From the cone to the plane. The longitude difference is used as it comes, not reduced into
// +-180: a caller's sign convention for longitudes only has to agree between the point and lam0.
// The origin is the point at rho0 on the central meridian, so that it lands on x = 0, y = 0
// without any false easting or northing.
inline void cone_to_plane(double rho, double n, float lam, float lam0, double rho0, double& x,
                          double& y) {
    const double theta = n * (to_radians(lam) - to_radians(lam0));
    x = rho * std::sin(theta);
    y = rho0 - rho * std::cos(theta);
}

struct ConePoint {
    double rho;
    double theta;
};

// From the plane back to the cone. rho takes the sign of n, and for a cone whose apex lies to
// the south (n < 0) both arguments of atan2 change sign (PP 1395, p. 107); copysign makes a
// negative zero count as negative.
inline ConePoint plane_to_cone(double x, double y, double rho0, double n) {
    const double dy = rho0 - y;
    const double rho = std::copysign(std::sqrt(x * x + dy * dy), n);
    double theta = 0.0;
    if (rho != 0.0) theta = n >= 0.0 ? std::atan2(x, dy) : std::atan2(-x, -dy);
    return {rho, theta};
}

// Back to single-precision degrees; the longitude comes in the sense of the lam0 given, and is
// not reduced into any range.
inline void cone_to_angles(double latitude, const ConePoint& p, double n, float lam0, float& phi,
                           float& lam) {
    phi = static_cast<float>(to_degrees(latitude));
    lam = static_cast<float>(to_degrees(p.theta / n + to_radians(lam0)));
}

// Fixed-point iteration on the latitude, as both conic inverses do it: it stops when a pass
// gives back exactly its input, or after the 11th pass. The value returned is the input of the
// last pass, so a capped run never uses the 11th result and a run that meets a non-number
// delivers the non-number after the full 11 passes.
template <class Pass>
double iterate_latitude(double phi, Pass pass) {
    for (int passes = 1;; ++passes) {
        const double next = pass(phi);
        if (next == phi || passes > 10) return phi;
        phi = next;
    }
}

}  // namespace coord2::detail
