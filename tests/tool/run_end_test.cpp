// How run_to_end ends a run that a fault of the tool itself breaks off: with exit status 2, a
// diagnostic, and the lines written so far kept in the .partial file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "survey.h"
#include "tool/run.h"
#include "tool_process.h"

namespace {

using testing::HasSubstr;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

TEST(RunToEnd, AnUnexpectedExceptionIsAFatalErrorAndThePartialFileKeepsItsLines) {
    TempDir dir;
    write_file(dir / "t.kml", survey::track_of(4));
    write_file(dir / "c.csv", survey::log({survey::reading(1, "5"), survey::reading(2, "6")}));
    tool::Phases phases;
    phases.assign = [](const tool::SampleSeries&, tool::TrackPoints&) {
        throw std::out_of_range("vector index");
    };
    tool::Console console(nullptr);
    std::string errors;
    const int status = tool::run_to_end({(dir / "t.kml").string(), (dir / "c.csv").string(), "NO2"},
                                        console, errors, phases);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(errors,
              "trackhue: fatal error: internal error: vector index\r\n"
              "trackhue: the lines written so far are in " +
                  (dir / "t_NO2.kml.partial").string() + "; " + (dir / "t_NO2.kml").string() +
                  " was not written\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "t_NO2.kml"));
    const std::string kml = read_file(dir / "t_NO2.kml.partial");
    EXPECT_TRUE(kml.starts_with(survey::output_head()));
    EXPECT_TRUE(kml.ends_with("</Style>\r\n"));
    EXPECT_EQ(survey::count_of(kml, "<Style id=\"color"), 10);
}

}  // namespace
