// Albers equal-area conic: the worked examples of USGS Professional Paper 1395, round trips on
// cones opening either way, the console lines of the ellipsoidal inverse and the degenerate
// cases.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "coord2/coord2.h"

namespace {

// A cone on the ellipsoid (or sphere) it is computed on.
struct Conic {
    coord2::Cone cone;
    coord2::Ellipsoid ellipsoid;
};

const Conic usgs_cone{{29.5f, 45.5f, 23.0f, -96.0f}, coord2::clarke1866_usgs};
const Conic usgs_sphere{{29.5f, 45.5f, 23.0f, -96.0f}, {1.0, 0.0}};
const Conic southern_cone{{-29.5f, -45.5f, -23.0f, 150.0f}, coord2::clarke1866_float};

void forward(const Conic& c, float phi, float lam, double& x, double& y) {
    coord2::ll2alb(phi, lam, c.cone.phi1, c.cone.phi2, c.cone.phi0, c.cone.lam0, x, y,
                   c.ellipsoid.a, c.ellipsoid.e);
}

struct Inverse {
    float phi = 0.0f, lam = 0.0f;
    std::string console;
};

// The inverse with its console lines captured, so that each test can look at both.
Inverse inverse(const Conic& c, double x, double y) {
    Inverse r;
    testing::internal::CaptureStdout();
    coord2::alb2ll(c.cone.phi1, c.cone.phi2, c.cone.phi0, c.cone.lam0, x, y, r.phi, r.lam,
                   c.ellipsoid.a, c.ellipsoid.e);
    r.console = testing::internal::GetCapturedStdout();
    return r;
}

struct Pass {
    double phi, next;
};

// Reads the " dphi,dphi1: <phi> <next>\r\n" lines back, checking their form on the way: one
// leading blank, single blanks between the items, and numbers in their shortest round-trip form.
std::vector<Pass> read_passes(const std::string& console) {
    std::vector<Pass> passes;
    const std::string label = " dphi,dphi1: ";
    std::size_t at = 0;
    while (at < console.size()) {
        const std::size_t eol = console.find("\r\n", at);
        if (eol == std::string::npos) {
            ADD_FAILURE() << "line without CR LF: " << console.substr(at);
            break;
        }
        const std::string line = console.substr(at, eol - at);
        at = eol + 2;
        if (line.compare(0, label.size(), label) != 0) {
            ADD_FAILURE() << "unexpected line: " << line;
            continue;
        }
        Pass p{};
        const char* first = line.data() + label.size();
        const char* last = line.data() + line.size();
        auto [mid, ec1] = std::from_chars(first, last, p.phi);
        const bool one_blank = mid != last && *mid == ' ';
        auto [end, ec2] = std::from_chars(one_blank ? mid + 1 : mid, last, p.next);
        EXPECT_TRUE(ec1 == std::errc() && one_blank && ec2 == std::errc() && end == last) << line;
        char shortest[64];
        std::string expected = label;
        expected.append(shortest, std::to_chars(shortest, shortest + 64, p.phi).ptr);
        expected += ' ';
        expected.append(shortest, std::to_chars(shortest, shortest + 64, p.next).ptr);
        EXPECT_EQ(line, expected);
        passes.push_back(p);
    }
    return passes;
}

struct WorkedExample {
    const char* why;
    Conic cone;
    float phi, lam;
    double x, y, tolerance;
};

TEST(Albers, WorkedExamplesOfProfessionalPaper1395) {
    const WorkedExample examples[] = {
        {"ellipsoid, book figures to the millimetre", usgs_cone, 35.0f, -75.0f, 1885472.726,
         1535925.003, 0.001},
        {"sphere of radius 1, book figures to seven decimals", usgs_sphere, 35.0f, -75.0f,
         0.2952720, 0.2416774, 1e-7},
    };
    for (const WorkedExample& w : examples) {
        SCOPED_TRACE(w.why);
        double x = 0.0, y = 0.0;
        forward(w.cone, w.phi, w.lam, x, y);
        EXPECT_NEAR(x, w.x, w.tolerance);
        EXPECT_NEAR(y, w.y, w.tolerance);
        const Inverse back = inverse(w.cone, w.x, w.y);
        EXPECT_FLOAT_EQ(back.phi, w.phi);
        EXPECT_FLOAT_EQ(back.lam, w.lam);
    }
}

// The inverse of the book's ellipsoidal example shows its search: it starts from asin(q/2),
// each pass starts where the last one ended, and the last pass gives back its own input.
TEST(Albers, EllipsoidalInverseShowsEachPass) {
    const Inverse back = inverse(usgs_cone, 1885472.726, 1535925.003);
    const std::vector<Pass> passes = read_passes(back.console);
    ASSERT_GE(passes.size(), 2u);
    ASSERT_LE(passes.size(), 11u);

    // q of 35 degrees on the book's ellipsoid (PP 1395 eq. 3-12); the plane point is the book's
    // rounding of that latitude's, so q agrees to about 1e-10.
    const double e = coord2::clarke1866_usgs.e, s = std::sin(35.0 * std::numbers::pi / 180.0);
    const double q =
        (1 - e * e) * (s / (1 - e * e * s * s) - std::log((1 - e * s) / (1 + e * s)) / (2 * e));
    EXPECT_NEAR(2.0 * std::sin(passes.front().phi), q, 1e-9);

    for (std::size_t i = 1; i < passes.size(); ++i)
        EXPECT_EQ(passes[i].phi, passes[i - 1].next);
    EXPECT_EQ(passes.back().next, passes.back().phi);
    EXPECT_NEAR(passes.back().phi * 180.0 / std::numbers::pi, 35.0, 1e-8);
    EXPECT_EQ(back.phi, 35.0f);
}

struct RoundTrip {
    const char* why;
    Conic cone;
    float phi, lam;
};

TEST(Albers, RoundTripReturnsTheSameAngles) {
    const RoundTrip trips[] = {
        {"book example point", usgs_cone, 35.0f, -75.0f},
        {"between the standard parallels", usgs_cone, 40.25f, -100.125f},
        {"south of the lower parallel", usgs_cone, 12.5f, -110.0f},
        {"north of the upper parallel", usgs_cone, 70.0f, -60.0f},
        {"sphere", usgs_sphere, 35.0f, -75.0f},
        {"sphere, far from the origin", usgs_sphere, 60.0f, -140.0f},
        {"southern cone, between its parallels", southern_cone, -38.0f, 151.5f},
        {"southern cone, near the equator", southern_cone, -5.0f, 130.0f},
    };
    for (const RoundTrip& t : trips) {
        SCOPED_TRACE(t.why);
        double x = 0.0, y = 0.0;
        forward(t.cone, t.phi, t.lam, x, y);
        const Inverse back = inverse(t.cone, x, y);
        EXPECT_EQ(back.phi, t.phi);
        EXPECT_EQ(back.lam, t.lam);
        // Only the ellipsoid iterates, and so only it writes to the console.
        EXPECT_EQ(back.console.empty(), t.cone.ellipsoid.e == 0.0);
    }
}

TEST(Albers, OriginIsTheZeroOfThePlane) {
    for (const Conic& c : {usgs_cone, usgs_sphere, southern_cone}) {
        SCOPED_TRACE(c.cone.phi0);
        double x = 1.0, y = 1.0;
        forward(c, c.cone.phi0, c.cone.lam0, x, y);
        EXPECT_EQ(x, 0.0);
        EXPECT_EQ(y, 0.0);
        const Inverse back = inverse(c, 0.0, 0.0);
        EXPECT_EQ(back.phi, c.cone.phi0);
        EXPECT_EQ(back.lam, c.cone.lam0);
    }
}

// Signs as a map reader expects them on a southern cone too: east of lam0 is positive x, north
// of phi0 positive y.
TEST(Albers, AxesPointEastAndNorthOnBothCones) {
    for (const Conic& c : {usgs_cone, southern_cone}) {
        SCOPED_TRACE(c.cone.phi0);
        double x = 0.0, y = 0.0;
        forward(c, c.cone.phi0 + 1.0f, c.cone.lam0 - 0.5f, x, y);
        EXPECT_LT(x, 0.0);
        EXPECT_GT(y, 0.0);
        forward(c, c.cone.phi0 - 1.0f, c.cone.lam0 + 0.5f, x, y);
        EXPECT_GT(x, 0.0);
        EXPECT_LT(y, 0.0);
    }
}

// At the apex (rho = 0, here the book's rho0 for the example cone) the polar angle is taken
// as 0, so the longitude is the central meridian's.
TEST(Albers, ApexOfTheConeLiesOnTheCentralMeridian) {
    const Inverse back = inverse(usgs_cone, 0.0, 9929079.559);
    EXPECT_EQ(back.lam, -96.0f);
}

// A point off the map has |q/2| > 1: the search starts from a non-number, runs all 11 passes
// and delivers the non-number.
TEST(Albers, PointOffTheMapRunsElevenPassesToNoNumber) {
    const Inverse back = inverse(usgs_cone, 0.0, -3.0e7);
    const std::vector<Pass> passes = read_passes(back.console);
    EXPECT_EQ(passes.size(), 11u);
    EXPECT_TRUE(std::isnan(back.phi));
    EXPECT_EQ(inverse(usgs_sphere, 0.0, -30.0).console, "");
    EXPECT_TRUE(std::isnan(inverse(usgs_sphere, 0.0, -30.0).phi));
}

TEST(Albers, EqualParallelsGiveNoNumber) {
    for (double e : {coord2::clarke1866_usgs.e, 0.0}) {
        SCOPED_TRACE(e);
        const Conic flat{{40.0f, 40.0f, 35.0f, -100.0f}, {coord2::clarke1866_usgs.a, e}};
        double x = 0.0, y = 0.0;
        forward(flat, 38.0f, -98.0f, x, y);
        EXPECT_TRUE(std::isnan(x));
        EXPECT_TRUE(std::isnan(y));
        const Inverse back = inverse(flat, 1000.0, 2000.0);
        EXPECT_TRUE(std::isnan(back.phi));
        EXPECT_TRUE(std::isnan(back.lam));
    }
}

// ---- The iteration report to an observer of the caller's --------------------------------

bool same(double a, double b) {
    return std::isnan(a) ? std::isnan(b) : a == b;
}

struct Observed {
    coord2::LatLon back{0.0f, 0.0f};
    std::vector<Pass> passes;
    std::string console;
};

// The inverse by its overload, with the observer made by `make` from the list it should fill.
template <class Make>
Observed observed(const Conic& c, double x, double y, Make make) {
    Observed r;
    testing::internal::CaptureStdout();
    coord2::alb2ll(c.cone, c.ellipsoid, {x, y}, r.back, make(r.passes));
    r.console = testing::internal::GetCapturedStdout();
    return r;
}

struct ObserverCase {
    const char* why;
    Conic cone;
    double x, y;
};

// An observer sees each pass the console would have shown, in order and to the last bit, and
// the console then stays silent; an observer that hands the passes on to print_iteration
// writes the very lines of the default. The result does not depend on who watches.
TEST(AlbersObserver, SeesThePassesTheConsoleWouldShow) {
    const ObserverCase cases[] = {
        {"book example, converges", usgs_cone, 1885472.726, 1535925.003},
        {"southern cone", southern_cone, 150000.0, -250000.0},
        {"off the map, 11 passes to NaN", usgs_cone, 0.0, -3.0e7},
        {"sphere, no iteration and nothing to see", usgs_sphere, 0.2952720, 0.2416774},
    };
    for (const ObserverCase& c : cases) {
        SCOPED_TRACE(c.why);
        const Inverse console = inverse(c.cone, c.x, c.y);
        const std::vector<Pass> printed = read_passes(console.console);
        EXPECT_EQ(printed.empty(), c.cone.ellipsoid.e == 0.0);

        const Observed quiet = observed(c.cone, c.x, c.y, [](std::vector<Pass>& passes) {
            return [&passes](double phi, double next) { passes.push_back({phi, next}); };
        });
        EXPECT_EQ(quiet.console, "");
        ASSERT_EQ(quiet.passes.size(), printed.size());
        for (std::size_t i = 0; i < printed.size(); ++i) {
            EXPECT_TRUE(same(quiet.passes[i].phi, printed[i].phi)) << i;
            EXPECT_TRUE(same(quiet.passes[i].next, printed[i].next)) << i;
        }

        const Observed tee = observed(c.cone, c.x, c.y, [](std::vector<Pass>& passes) {
            return [&passes](double phi, double next) {
                passes.push_back({phi, next});
                coord2::print_iteration(phi, next);
            };
        });
        EXPECT_EQ(tee.console, console.console);
        EXPECT_EQ(tee.passes.size(), printed.size());

        for (const Observed& o : {quiet, tee}) {
            EXPECT_TRUE(same(o.back.phi, console.phi));
            EXPECT_TRUE(same(o.back.lam, console.lam));
        }
    }
}

// An empty observer silences the report and changes nothing else.
TEST(AlbersObserver, EmptyObserverSilencesTheReport) {
    const Inverse console = inverse(usgs_cone, 1885472.726, 1535925.003);
    ASSERT_NE(console.console, "");
    const Observed silent = observed(usgs_cone, 1885472.726, 1535925.003, [](std::vector<Pass>&) {
        return coord2::IterationObserver{};
    });
    EXPECT_EQ(silent.console, "");
    EXPECT_EQ(silent.back.phi, console.phi);
    EXPECT_EQ(silent.back.lam, console.lam);
}

}  // namespace
