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

// [(1 - e sin phi) / (1 + e sin phi)]^(e/2): what turns the sphere's tan(pi/4 - phi/2) into the
// ellipsoid's t, forward and in the inverse's iteration alike. It is 1 on a sphere (e = 0).
double ellipsoid_factor(double phi, double e) {
    const double es = e * std::sin(phi);
    return std::pow((1.0 - es) / (1.0 + es), e / 2.0);
}

// The ratio the cone is built on (PP 1395 eq. 15-9).
double conformal_t(double phi, double e) {
    return std::tan(pi / 4.0 - phi / 2.0) / ellipsoid_factor(phi, e);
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
    const detail::ConeParallels c = detail::cone_parallels(phi1, phi2, phi0, e);
    const double t1 = conformal_t(c.phi1, e);
    const double t2 = conformal_t(c.phi2, e);
    // The logarithm of each quotient rather than a difference of logarithms: it keeps its
    // digits when the two parallels lie close together.
    const double n = std::log(c.m1 / c.m2) / std::log(t1 / t2);
    const double f = c.m1 / (n * std::pow(t1, n));
    return {n, f, a * f * std::pow(conformal_t(c.phi0, e), n)};
}

}  // namespace

void ll2lam(float phi1, float phi2, float phi0, float lam0, float phi, float lam, double& x,
            double& y, double a, double e) {
    const LambertCone cone = lambert_cone(phi1, phi2, phi0, a, e);
    const double rho = a * cone.f * std::pow(conformal_t(detail::to_radians(phi), e), cone.n);
    detail::cone_to_plane(rho, cone.n, lam, lam0, cone.rho0, x, y);
}

void lam2ll(float phi1, float phi2, float phi0, float lam0, double x, double y, float& phi,
            float& lam, double a, double e) {
    const LambertCone cone = lambert_cone(phi1, phi2, phi0, a, e);
    const detail::ConePoint p = detail::plane_to_cone(x, y, cone.rho0, cone.n);
    const double t = std::pow(p.rho / (a * cone.f), 1.0 / cone.n);
    // PP 1395 eq. 7-9 seeded with the sphere's latitude; on a sphere the first pass already
    // gives back its input.
    const double latitude = detail::iterate_latitude(
        pi / 2.0 - 2.0 * std::atan(t),
        [&](double lat) { return pi / 2.0 - 2.0 * std::atan(t * ellipsoid_factor(lat, e)); });
    detail::cone_to_angles(latitude, p, cone.n, lam0, phi, lam);
}

void ll2lam(const Cone& cone, const Ellipsoid& ellipsoid, LatLon in, XY& out) {
    ll2lam(cone.phi1, cone.phi2, cone.phi0, cone.lam0, in.phi, in.lam, out.x, out.y, ellipsoid.a,
           ellipsoid.e);
}

void lam2ll(const Cone& cone, const Ellipsoid& ellipsoid, XY in, LatLon& out) {
    lam2ll(cone.phi1, cone.phi2, cone.phi0, cone.lam0, in.x, in.y, out.phi, out.lam, ellipsoid.a,
           ellipsoid.e);
}

}  // namespace coord2
