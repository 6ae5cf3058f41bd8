// coord2: stateless conversions between latitude/longitude on a caller-given ellipsoid and
// the plane coordinates of map projections. Angles in decimal degrees, plane coordinates in
// the unit of the semi-major axis a; e is the first eccentricity (not its square).
#pragma once

#include <cstdint>

namespace coord2 {

// Lambert conformal conic, two standard parallels (USGS PP 1395, pp. 104-110). No false
// easting or northing: (phi0, lam0) is x = 0, y = 0.
void ll2lam(float phi1, float phi2, float phi0, float lam0, float phi, float lam, double& x,
            double& y, double a, double e);
void lam2ll(float phi1, float phi2, float phi0, float lam0, double x, double y, float& phi,
            float& lam, double a, double e);

// Albers equal-area conic, two standard parallels (USGS PP 1395, pp. 98-103); e <= 0 selects the
// sphere. The forward routine takes the point first. On an ellipsoid the inverse writes one
// " dphi,dphi1: <phi> <next phi>" line per pass of its latitude iteration to standard output.
void ll2alb(float phi, float lam, float phi1, float phi2, float phi0, float lam0, double& x,
            double& y, double a, double e);
void alb2ll(float phi1, float phi2, float phi0, float lam0, double x, double y, float& phi,
            float& lam, double a, double e);

// Universal Transverse Mercator, single-precision series (USGS PP 1395, pp. 57-64): 6-degree
// zones, central meridian 6 zone - 183, k0 = 0.9996, false easting 500000 m, northing negative
// south of the equator. ll2utm derives the zone from lam (in degrees) when zone_given is 0 and
// reads phi, lam as radians when in_radians is non-zero.
void ll2utm(float phi, float lam, std::int32_t& zone, float& x, float& y, std::int32_t zone_given,
            std::int32_t in_radians, double a, double e);
void utm2ll(std::int32_t zone, float x, float y, float& phi, float& lam, double a, double e);

// Chained conversions through single-precision latitude and longitude, on one ellipsoid.
// lam2utm projects into the zone it is given.
void utm2lam(std::int32_t zone, float xu, float yu, float phi1, float phi2, float phi0, float lam0,
             double& xl, double& yl, double a, double e);
void lam2utm(float phi1, float phi2, float phi0, float lam0, double xl, double yl,
             std::int32_t zone, float& xu, float& yu, double a, double e);
void lam2alb(float phi1l, float phi2l, float phi0l, float lam0l, double xl, double yl, float phi1a,
             float phi2a, float phi0a, float lam0a, double& xa, double& ya, double a, double e);
void alb2lam(float phi1a, float phi2a, float phi0a, float lam0a, double xa, double ya, float phi1l,
             float phi2l, float phi0l, float lam0l, double& xl, double& yl, double a, double e);

// Spherical Mercator inverse: central meridian 0, no false easting or northing, a the radius.
void merc2ll(double x, double y, float& phi, float& lam, double a);

}  // namespace coord2
