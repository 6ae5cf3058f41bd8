// Direct conversions between the plane coordinates of two projections on one ellipsoid (UTM and
// Lambert conformal conic, Lambert and Albers equal-area conic), each an inverse followed by a
// forward through latitude and longitude held as single-precision degrees: the rounding of that
// intermediate, a few millionths of a degree, is carried even between the double-precision conics.
#include <cstdint>

#include "coord2/coord2.h"

namespace coord2 {

void utm2lam(std::int32_t zone, float xu, float yu, float phi1, float phi2, float phi0, float lam0,
             double& xl, double& yl, double a, double e) {
    float phi = 0.0f, lam = 0.0f;
    utm2ll(zone, xu, yu, phi, lam, a, e);
    ll2lam(phi1, phi2, phi0, lam0, phi, lam, xl, yl, a, e);
}

void lam2utm(float phi1, float phi2, float phi0, float lam0, double xl, double yl,
             std::int32_t zone, float& xu, float& yu, double a, double e) {
    float phi = 0.0f, lam = 0.0f;
    lam2ll(phi1, phi2, phi0, lam0, xl, yl, phi, lam, a, e);
    // Into the zone the caller names, never one derived from the point, so that a whole map
    // sheet lands in one zone even where it crosses a zone boundary.
    std::int32_t target_zone = zone;
    ll2utm(phi, lam, target_zone, xu, yu, 1, 0, a, e);
}

void lam2alb(float phi1l, float phi2l, float phi0l, float lam0l, double xl, double yl, float phi1a,
             float phi2a, float phi0a, float lam0a, double& xa, double& ya, double a, double e) {
    float phi = 0.0f, lam = 0.0f;
    lam2ll(phi1l, phi2l, phi0l, lam0l, xl, yl, phi, lam, a, e);
    ll2alb(phi, lam, phi1a, phi2a, phi0a, lam0a, xa, ya, a, e);
}

void alb2lam(float phi1a, float phi2a, float phi0a, float lam0a, double xa, double ya, float phi1l,
             float phi2l, float phi0l, float lam0l, double& xl, double& yl, double a, double e) {
    float phi = 0.0f, lam = 0.0f;
    alb2ll(phi1a, phi2a, phi0a, lam0a, xa, ya, phi, lam, a, e);
    ll2lam(phi1l, phi2l, phi0l, lam0l, phi, lam, xl, yl, a, e);
}

void utm2lam(const Cone& lambert, const Ellipsoid& ellipsoid, UtmXY in, XY& out) {
    utm2lam(in.zone, in.x, in.y, lambert.phi1, lambert.phi2, lambert.phi0, lambert.lam0, out.x,
            out.y, ellipsoid.a, ellipsoid.e);
}

void lam2utm(const Cone& lambert, UtmZone zone, const Ellipsoid& ellipsoid, XY in, UtmXY& out) {
    out.zone = zone.number;
    lam2utm(lambert.phi1, lambert.phi2, lambert.phi0, lambert.lam0, in.x, in.y, zone.number, out.x,
            out.y, ellipsoid.a, ellipsoid.e);
}

void lam2alb(const Cone& lambert, const Cone& albers, const Ellipsoid& ellipsoid, XY in, XY& out) {
    lam2alb(lambert.phi1, lambert.phi2, lambert.phi0, lambert.lam0, in.x, in.y, albers.phi1,
            albers.phi2, albers.phi0, albers.lam0, out.x, out.y, ellipsoid.a, ellipsoid.e);
}

// The halves by their own overloads, so that the Albers iteration reaches the caller's observer.
void alb2lam(const Cone& albers, const Cone& lambert, const Ellipsoid& ellipsoid, XY in, XY& out,
             const IterationObserver& observe) {
    LatLon between{0.0f, 0.0f};
    alb2ll(albers, ellipsoid, in, between, observe);
    ll2lam(lambert, ellipsoid, between, out);
}

}  // namespace coord2
