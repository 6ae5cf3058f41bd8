// The bundled example survey, coloured as the Quick start does: a complete map that a viewer
// can open, that is, well-formed XML with stretches in many colours.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tool_process.h"

namespace {

using testing_support::read_file;
using testing_support::run_tool;
using testing_support::TempDir;

bool have_xmllint() {
    return std::system("command -v xmllint >/dev/null 2>&1") == 0;
}

TEST(ExampleSurvey, ColoursIntoWellFormedKml) {
    TempDir dir;
    const std::filesystem::path examples = std::filesystem::path(TRACKHUE_SOURCE_DIR) / "examples";
    std::filesystem::copy_file(examples / "survey.kml", dir / "survey.kml");
    std::filesystem::copy_file(examples / "survey.csv", dir / "survey.csv");

    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--legend", "--timespan"}}) {
        std::vector<std::string> args{"survey.kml", "survey.csv", "NO2"};
        args.insert(args.end(), options.begin(), options.end());
        const auto r = run_tool(dir.path(), args);
        ASSERT_EQ(r.status, 0) << r.err;
        // A legacy log's summary of what became of its readings goes to standard error.
        EXPECT_TRUE(r.err.starts_with(" readings read: ") &&
                    testing_support::only_reading_summary(r.err))
            << r.err;
        const std::string kml = read_file(dir / "survey_NO2.kml");
        EXPECT_TRUE(kml.ends_with("</Document> </kml>\r\n"));

        // The survey passes busy streets and quiet ones: its stretches span many classes.
        std::set<std::string> classes;
        for (auto at = kml.find("<styleUrl>#color"); at != std::string::npos;
             at = kml.find("<styleUrl>#color", at + 1))
            classes.insert(kml.substr(at + 16, 3));
        EXPECT_GE(classes.size(), 6u);

        if (!have_xmllint()) GTEST_SKIP() << "xmllint is not installed: well-formedness unchecked";
        const std::string check = "xmllint --noout " + (dir / "survey_NO2.kml").string();
        EXPECT_EQ(std::system(check.c_str()), 0) << "the map is not well-formed XML";
    }
}

TEST(ExampleSurvey, AnyNumberOfThreadsGivesTheSameMapLinesAndErrors) {
    TempDir dir;
    const std::filesystem::path examples = std::filesystem::path(TRACKHUE_SOURCE_DIR) / "examples";
    std::filesystem::copy_file(examples / "survey.kml", dir / "survey.kml");
    std::filesystem::copy_file(examples / "survey.csv", dir / "survey.csv");
    const auto run = [&](const std::string& threads) {
        const auto r = run_tool(dir.path(), {"survey.kml", "survey.csv", "NO2", threads});
        EXPECT_EQ(r.status, 0) << threads << ": " << r.err;
        return std::vector<std::string>{r.out, r.err, read_file(dir / "survey_NO2.kml")};
    };
    const auto one = run("--threads=1");
    ASSERT_NE(one[0].find(" sample "), std::string::npos) << "a line for every sample";
    // Whole files: a difference is told by name, not printed.
    const char* const what[] = {"console lines", "error text", "map"};
    for (const char* threads : {"--threads=2", "--threads=3"}) {
        const auto got = run(threads);
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(got[i] == one[i]) << threads << ": the " << what[i] << " differ";
    }
}

}  // namespace
