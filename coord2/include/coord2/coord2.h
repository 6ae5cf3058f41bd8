// coord2: stateless conversions between latitude/longitude on a caller-given ellipsoid and
// the plane coordinates of map projections. Angles in decimal degrees, plane coordinates in
// the unit of the semi-major axis a; e is the first eccentricity (not its square).
#pragma once

namespace coord2 {

// Lambert conformal conic, two standard parallels (USGS PP 1395, pp. 104-110).
void ll2lam(float phi1, float phi2, float phi0, float lam0, float phi, float lam, double& x,
            double& y, double a, double e);
void lam2ll(float phi1, float phi2, float phi0, float lam0, double x, double y, float& phi,
            float& lam, double a, double e);

}  // namespace coord2
