// Universal Transverse Mercator: latitude and longitude to and from zone, easting and northing,
// by the ellipsoidal transverse Mercator series of USGS Professional Paper 1395 (Snyder 1987),
// pp. 57-64. Single-precision degrees and metres throughout, good to about a metre within the
// zone's 3 degrees of its central meridian; no latitude bands, no false northing in the south.
#include <cmath>
#include <cstdint>

#include "coord2/coord2.h"

namespace coord2 {
namespace {

// The series is evaluated in single precision, and these constants with it: the printed eastings
// and northings depend on every one of their roundings.
constexpr float k0 = 0.9996f;
constexpr float false_easting = 500000.0f;
constexpr float half_turn = 180.0f;
// One single-precision step below the float nearest to pi: the eastings and northings are
// defined with this value.
constexpr float pi = 3.1415925f;
static_assert(static_cast<double>(pi) == 3.14159250259399414);

float to_radians(float degrees) {
    return (degrees * pi) / half_turn;
}
float to_degrees(float radians) {
    return (radians * half_turn) / pi;
}

float central_meridian(std::int32_t zone) {
    return to_radians(static_cast<float>(6 * zone - 183));
}

// Coefficients of the meridian arc M (PP 1395 eq. 3-21), in double precision: they are sums of
// nearly equal small terms. The first also scales the rectifying latitude of the inverse.
struct ArcSeries {
    double c0, c2, c4, c6;
};

ArcSeries meridian_arc_series(double e2) {
    const double e4 = e2 * e2;
    const double e6 = e4 * e2;
    return {1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0,
            3.0 * e2 / 8.0 + 3.0 * e4 / 32.0 + 45.0 * e6 / 1024.0,
            15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0, 35.0 * e6 / 3072.0};
}

// Radius of curvature in the prime vertical at the latitude whose sine is s.
float prime_vertical_radius(float a, double e2, float s) {
    return static_cast<float>(a / std::sqrt(1.0 - e2 * s * s));
}

// The zone is cut by truncation toward zero, not by floor: that is what makes -180 zone 1 and
// 180 zone 61. A longitude that is not a number passes neither test and keeps the zone as it was.
void choose_zone(float lam, std::int32_t& zone) {
    if (lam < 0.0f) {
        zone = static_cast<std::int32_t>((lam + 180.0f) / 6.0f + 1.0f);
    } else if (lam >= 0.0f) {
        zone = static_cast<std::int32_t>(lam / 6.0f + 31.0f);
    }
}

}  // namespace

void ll2utm(float phi, float lam, std::int32_t& zone, float& x, float& y, std::int32_t zone_given,
            std::int32_t in_radians, double a, double e) {
    const double e2 = e * e;
    const float af = static_cast<float>(a);
    // The zone always comes from the longitude read as degrees, before any conversion: a caller
    // passing radians passes the zone as well.
    if (zone_given == 0) choose_zone(lam, zone);
    const float lam0 = central_meridian(zone);
    const float p = in_radians != 0 ? phi : to_radians(phi);
    const float l = in_radians != 0 ? lam : to_radians(lam);

    // PP 1395 eqs. 8-12 to 8-16 and 3-21.
    const float ep2 = static_cast<float>(e2 / (1.0 - e2));
    const float s = std::sin(p);
    const float c = std::cos(p);
    const float tn = std::tan(p);
    const float n = prime_vertical_radius(af, e2, s);
    const float t = tn * tn;
    const float eta2 = ep2 * c * c;
    const float aa = c * (l - lam0);
    const ArcSeries arc = meridian_arc_series(e2);
    // The arc of the origin is 0: UTM northings count from the equator.
    const float m =
        static_cast<float>(af * (arc.c0 * p - arc.c2 * std::sin(2.0f * p) +
                                 arc.c4 * std::sin(4.0f * p) - arc.c6 * std::sin(6.0f * p)));

    const float a2 = aa * aa;
    const float a3 = a2 * aa;
    const float a4 = a3 * aa;
    const float a5 = a4 * aa;
    const float a6 = a5 * aa;
    // PP 1395 eqs. 8-9 and 8-10.
    x = (aa + (1.0f - t + eta2) * a3 / 6.0f +
         (5.0f - 18.0f * t + t * t + 72.0f * eta2 - 58.0f * ep2) * a5 / 120.0f) *
            (n * k0) +
        false_easting;
    y = ((a2 / 2.0f + (5.0f - t + 9.0f * eta2 + 4.0f * eta2 * eta2) * a4 / 24.0f +
          (61.0f - 58.0f * t + t * t + 600.0f * eta2 - 330.0f * ep2) * a6 / 720.0f) *
             (n * tn) +
         m) *
        k0;
}

void utm2ll(std::int32_t zone, float x, float y, float& phi, float& lam, double a, double e) {
    const double e2 = e * e;
    const float af = static_cast<float>(a);
    const float lam0 = central_meridian(zone);
    const float xp = x - false_easting;
    const float m = y / k0;

    // Footpoint latitude from the rectifying latitude mu (PP 1395 eqs. 3-24, 3-26, 7-19).
    const float ep2 = static_cast<float>(e2 / (1.0 - e2));
    const double root = std::sqrt(1.0 - e2);
    const float e1 = static_cast<float>((1.0 - root) / (1.0 + root));
    const float mu = static_cast<float>(m / (af * meridian_arc_series(e2).c0));
    const float e1_2 = e1 * e1;
    const float e1_3 = e1_2 * e1;
    const float e1_4 = e1_3 * e1;
    const float phi1 = mu + (3.0f * e1 / 2.0f - 27.0f * e1_3 / 32.0f) * std::sin(2.0f * mu) +
                       (21.0f * e1_2 / 16.0f - 55.0f * e1_4 / 32.0f) * std::sin(4.0f * mu) +
                       (151.0f * e1_3 / 96.0f) * std::sin(6.0f * mu);

    // PP 1395 eqs. 8-17 to 8-25.
    const float s1 = std::sin(phi1);
    const float c1 = std::cos(phi1);
    const float tn1 = std::tan(phi1);
    const float eta1_2 = ep2 * c1 * c1;
    const float t1 = tn1 * tn1;
    const float n1 = prime_vertical_radius(af, e2, s1);
    const float r1 = static_cast<float>(af * (1.0 - e2) / std::pow(1.0 - e2 * s1 * s1, 1.5));
    const float d = xp / (n1 * k0);
    const float d2 = d * d;
    const float d3 = d2 * d;
    const float d4 = d3 * d;
    const float d5 = d4 * d;
    const float d6 = d5 * d;
    const float eta1_4 = eta1_2 * eta1_2;

    const float p =
        phi1 - (n1 * tn1 / r1) *
                   (d2 / 2.0f -
                    (5.0f + 3.0f * t1 + 10.0f * eta1_2 - 4.0f * eta1_4 - 9.0f * ep2) * d4 / 24.0f +
                    (61.0f + 90.0f * t1 + 298.0f * eta1_2 + 45.0f * t1 * t1 - 252.0f * ep2 -
                     3.0f * eta1_4) *
                        d6 / 720.0f);
    const float l =
        lam0 + (d - (1.0f + 2.0f * t1 + eta1_2) * d3 / 6.0f +
                (5.0f - 2.0f * eta1_2 + 28.0f * t1 - 3.0f * eta1_4 + 8.0f * ep2 + 24.0f * t1 * t1) *
                    d5 / 120.0f) /
                   c1;
    phi = to_degrees(p);
    lam = to_degrees(l);
}

void ll2utm(const Ellipsoid& ellipsoid, LatLon in, UtmXY& out) {
    ll2utm(in.phi, in.lam, out.zone, out.x, out.y, 0, 0, ellipsoid.a, ellipsoid.e);
}

void ll2utm(UtmZone zone, const Ellipsoid& ellipsoid, LatLon in, UtmXY& out) {
    out.zone = zone.number;
    ll2utm(in.phi, in.lam, out.zone, out.x, out.y, 1, 0, ellipsoid.a, ellipsoid.e);
}

void utm2ll(const Ellipsoid& ellipsoid, UtmXY in, LatLon& out) {
    utm2ll(in.zone, in.x, in.y, out.phi, out.lam, ellipsoid.a, ellipsoid.e);
}

}  // namespace coord2
