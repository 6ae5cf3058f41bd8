// Albers equal-area conic with two standard parallels, on an ellipsoid or a sphere, after USGS
// Professional Paper 1395 (Snyder 1987), pp. 98-103. Angles are single-precision degrees, plane
// coordinates double-precision metres with the origin at (phi0, lam0); valid away from the poles.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "angle.h"
#include "conic.h"
#include "coord2/coord2.h"

namespace coord2 {
namespace {

// The authalic quantity q of PP 1395 eq. 3-12: the area from the equator to phi, which is what
// an equal-area cone keeps. e <= 0 chooses the sphere, where it is 2 sin phi.
double authalic_q(double phi, double e) {
    const double s = std::sin(phi);
    if (e <= 0.0) return 2.0 * s;
    const double e2 = e * e;
    return (1.0 - e2) *
           (s / (1.0 - e2 * s * s) - (1.0 / (2.0 * e)) * std::log((1.0 - e * s) / (1.0 + e * s)));
}

struct AlbersCone {
    double n;     // cone constant; negative for a cone whose apex lies to the south
    double k;     // m1^2 + n q1, the C of PP 1395 eq. 14-13
    double rho0;  // radius of the latitude of origin, metres
};

// One set of constants for both directions, so that a point sent forward and back meets the same
// cone. Equal parallels give n = 0/0, and the non-number then reaches every output.
AlbersCone albers_cone(float phi1, float phi2, float phi0, double a, double e) {
    const detail::ConeParallels c = detail::cone_parallels(phi1, phi2, phi0, e);
    const double q1 = authalic_q(c.phi1, e);
    const double q2 = authalic_q(c.phi2, e);
    const double n = (c.m1 * c.m1 - c.m2 * c.m2) / (q2 - q1);
    const double k = c.m1 * c.m1 + n * q1;
    return {n, k, a * std::sqrt(k - n * authalic_q(c.phi0, e)) / n};
}

// Latitude from q on the ellipsoid (PP 1395 eq. 3-16), seeded with the sphere's answer. Each
// pass goes to the observer, so that a user sees how the search converged (or that it met a
// point off the map).
double latitude_from_q(double q, double e, const IterationObserver& observe) {
    const double e2 = e * e;
    return detail::iterate_latitude(std::asin(q / 2.0), [&](double phi) {
        const double s = std::sin(phi);
        const double w = 1.0 - e2 * s * s;
        const double next = phi + (w * w / (2.0 * std::cos(phi))) *
                                      (q / (1.0 - e2) - s / w +
                                       (1.0 / (2.0 * e)) * std::log((1.0 - e * s) / (1.0 + e * s)));
        if (observe) observe(phi, next);
        return next;
    });
}

// The inverse with its iteration reported to the observer given; both forms of alb2ll are this.
void inverse(float phi1, float phi2, float phi0, float lam0, double x, double y, float& phi,
             float& lam, double a, double e, const IterationObserver& observe) {
    const AlbersCone cone = albers_cone(phi1, phi2, phi0, a, e);
    const detail::ConePoint p = detail::plane_to_cone(x, y, cone.rho0, cone.n);
    const double q = (cone.k - p.rho * p.rho * (cone.n * cone.n) / (a * a)) / cone.n;
    // On the sphere q = 2 sin phi inverts in closed form.
    const double latitude = e <= 0.0 ? std::asin(q / 2.0) : latitude_from_q(q, e, observe);
    detail::cone_to_angles(latitude, p, cone.n, lam0, phi, lam);
}

}  // namespace

// Written with stdio in one call per line, in the shortest form that reads back to the same
// double.
void print_iteration(double phi, double next) {
    constexpr std::string_view label = " dphi,dphi1: ";
    char line[80];
    char* end = std::copy(label.begin(), label.end(), line);
    end = std::to_chars(end, std::end(line), phi).ptr;
    *end++ = ' ';
    end = std::to_chars(end, std::end(line), next).ptr;
    *end++ = '\r';
    *end++ = '\n';
    std::fwrite(line, 1, static_cast<std::size_t>(end - line), stdout);
}

void ll2alb(float phi, float lam, float phi1, float phi2, float phi0, float lam0, double& x,
            double& y, double a, double e) {
    const AlbersCone cone = albers_cone(phi1, phi2, phi0, a, e);
    const double rho =
        a * std::sqrt(cone.k - cone.n * authalic_q(detail::to_radians(phi), e)) / cone.n;
    detail::cone_to_plane(rho, cone.n, lam, lam0, cone.rho0, x, y);
}

void alb2ll(float phi1, float phi2, float phi0, float lam0, double x, double y, float& phi,
            float& lam, double a, double e) {
    inverse(phi1, phi2, phi0, lam0, x, y, phi, lam, a, e, print_iteration);
}

void ll2alb(const Cone& cone, const Ellipsoid& ellipsoid, LatLon in, XY& out) {
    ll2alb(in.phi, in.lam, cone.phi1, cone.phi2, cone.phi0, cone.lam0, out.x, out.y, ellipsoid.a,
           ellipsoid.e);
}

void alb2ll(const Cone& cone, const Ellipsoid& ellipsoid, XY in, LatLon& out,
            const IterationObserver& observe) {
    inverse(cone.phi1, cone.phi2, cone.phi0, cone.lam0, in.x, in.y, out.phi, out.lam, ellipsoid.a,
            ellipsoid.e, observe);
}

}  // namespace coord2
