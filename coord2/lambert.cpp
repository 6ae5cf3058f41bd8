// Lambert conformal conic with two standard parallels on an ellipsoid, after USGS Professional
// Paper 1395 (Snyder 1987), pp. 104-110. Angles are single-precision degrees, plane coordinates
// double-precision metres with the origin at (phi0, lam0); valid away from the poles.
#include <cmath>

#include "angle.h"
#include "conic.h"
#include "coord2/coord2.h"

namespace coord2 {
namespace {

using detail::pi;

// The ratio the cone is built on (PP 1395 eq. 15-9): tan(pi/4 - phi/2) corrected for the
// ellipsoid. With e = 0 the correction is 1 and t is the sphere's.
double conformal_t(double phi, double e) {
    const double es = e * std::sin(phi);
    return std::tan(pi / 4.0 - phi / 2.0) / std::pow((1.0 - es) / (1.0 + es), e / 2.0);
}

struct LambertCone {
    double n;     // cone constant; negative for a cone whose apex lies to the south
    double f;     // F of PP 1395 eq. 15-10
    double rho0;  // radius of the latitude of origin, metres
};

// Both directions derive the cone from the same parameters and the same steps, so that a point
// sent forward and back meets the same cone. Equal parallels give n = 0/0, and the non-number
// then reaches every output.
LambertCone lambert_cone(float phi1, float phi2, float phi0, double a, double e) {
    const double p1 = detail::to_radians(phi1);
    const double p2 = detail::to_radians(phi2);
    const double p0 = detail::to_radians(phi0);
    const double e2 = e * e;
    const double m1 = detail::parallel_radius(p1, e2);
    const double m2 = detail::parallel_radius(p2, e2);
    const double t1 = conformal_t(p1, e);
    const double t2 = conformal_t(p2, e);
    const double t0 = conformal_t(p0, e);
    // The logarithm of each quotient rather than a difference of logarithms: it keeps its
    // digits when the two parallels lie close together.
    const double n = std::log(m1 / m2) / std::log(t1 / t2);
    const double f = m1 / (n * std::pow(t1, n));
    return {n, f, a * f * std::pow(t0, n)};
}

}  // namespace

void ll2lam(float phi1, float phi2, float phi0, float lam0, float phi, float lam, double& x,
            double& y, double a, double e) {
    const LambertCone cone = lambert_cone(phi1, phi2, phi0, a, e);
    const double rho = a * cone.f * std::pow(conformal_t(detail::to_radians(phi), e), cone.n);
    // The longitude difference is used as it comes: a caller's sign convention for longitudes
    // only has to agree between the point and lam0.
    const double theta = cone.n * (detail::to_radians(lam) - detail::to_radians(lam0));
    detail::cone_to_plane(rho, theta, cone.rho0, x, y);
}

void lam2ll(float phi1, float phi2, float phi0, float lam0, double x, double y, float& phi,
            float& lam, double a, double e) {
    const LambertCone cone = lambert_cone(phi1, phi2, phi0, a, e);
    const detail::ConePoint p = detail::plane_to_cone(x, y, cone.rho0, cone.n);
    const double t = std::pow(p.rho / (a * cone.f), 1.0 / cone.n);
    // PP 1395 eq. 7-9 seeded with the sphere's latitude; on a sphere the first pass already
    // gives back its input.
    const double latitude =
        detail::iterate_latitude(pi / 2.0 - 2.0 * std::atan(t), [&](double lat) {
            const double es = e * std::sin(lat);
            return pi / 2.0 - 2.0 * std::atan(t * std::pow((1.0 - es) / (1.0 + es), e / 2.0));
        });
    phi = static_cast<float>(detail::to_degrees(latitude));
    lam = static_cast<float>(detail::to_degrees(p.theta / cone.n + detail::to_radians(lam0)));
}

}  // namespace coord2
