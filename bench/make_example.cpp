// Writes the bundled example survey, examples/survey.kml and examples/survey.csv: an hour's
// ride through a town with an instrument logging NO2 and PM2.5 every two seconds. The files are
// committed; running this again must leave them unchanged.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "survey_generator.h"

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: make_example [folder, default examples]\n");
        return 2;
    }
    const std::filesystem::path dir = argc == 2 ? argv[1] : "examples";
    try {
        const survey::Written w = survey::write_survey(survey::Kind::everyday, dir, "survey");
        std::printf("wrote %s (%d points) and %s (%lld rows)\n", w.kml.c_str(), w.points,
                    w.csv.c_str(), static_cast<long long>(w.rows));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_example: %s\n", e.what());
        return 1;
    }
    return 0;
}
