// The account's lines, each a label and what it counts, in the words of the survey: fixes and
// points of the track, rows and readings of the log, stretches of the map.
#include "tool/run_account.h"

#include "text/write_number.h"

namespace tool::account {
namespace {

std::string number(std::int64_t value) {
    return text::free_number(value);
}

std::string number(float value) {
    return text::free_number(value);
}

// ", 2 cropped to the readings": a count of fixes left out, said only when there are some.
std::string left_out(std::int64_t count, const char* why) {
    return count == 0 ? "" : ", " + number(count) + " " + why;
}

// What the classes were counted from: the bounds given, a fixed top, or the run's maximum.
std::string scale_basis(const ScaleChoice& choice, float maximum) {
    if (choice.breaks) return "at the bounds given";
    const std::string top =
        choice.top ? number(*choice.top) : "the maximum smoothed value " + number(maximum);
    if (choice.bottom) return "from " + text::free_number(*choice.bottom) + " to " + top;
    return "relative to " + top;
}

}  // namespace

void inputs(Console& console, const InputsRead& read) {
    const TrackFound& track = read.track;
    const std::string points = number(std::int64_t{read.points});
    if (track.fixes) {
        console.say("track: ", read.track_name, ", ", track.form, ", ", number(*track.fixes),
                    " fixes read",
                    left_out(track.without_time_or_position, "without a time or position"),
                    left_out(track.repeated, "at a time already read"),
                    left_out(track.cropped, "cropped to the readings"));
        console.say("track points: ", points, " one a second, ", number(track.interpolated),
                    " interpolated, ", number(track.held), " held");
    } else {
        console.say("track: ", read.track_name, ", ", track.form, ", ", points, " points read");
        console.say("track points: ", points, " one a second");
    }
    const TrackClock& clock = read.clock;
    console.say("track times: ", clock.at(1), " to ", clock.at(read.points), ", ",
                clock.start_instant ? "zone " + clock.zone.name() : std::string("wall clock"));

    const LogFound& log = read.log;
    console.say("log: ", read.log_name, ", ", log.form, ", ", number(log.rows), " rows read",
                log.columns.empty() ? "" : "; " + log.columns);
    const std::string offset =
        read.time_offset
            ? "; the instrument's clock " + number(std::int64_t{*read.time_offset}) + " s ahead"
            : "";
    if (log.first.empty())
        console.say("log times: none read", offset);
    else
        console.say("log times: ", log.first, " to ", log.last, ", ",
                    log.instants ? "instants" : "wall-clock times", offset);
}

void fates(Console& console, const FateReport& report) {
    if (report.counts)
        for (const std::string& line : fate_lines(*report.counts)) {
            if (console.keeps_legacy_lines())
                console.note(" " + line);
            else
                console.say(line);
        }
    for (const std::string& line : report.advice)
        console.note(line);
}

void drawn(Console& console, std::int64_t stretches, const ScaleUsed& scale) {
    console.say("stretches drawn: ", number(stretches));
    const ScaleChoice& choice = scale.choice;
    const ColourScale& colours = scale.colours;
    const int classes = colours.classes();
    if (colours.ramp()) {
        console.say("colour scale: a ramp of ", number(std::int64_t{classes}), " steps ",
                    scale_basis(choice, scale.maximum), ", ", palette_name(choice.palette),
                    " palette");
        ramp_ticks(console, scale.species, colours);
        return;
    }
    console.say("colour scale: ", number(std::int64_t{classes}), " classes ",
                scale_basis(choice, scale.maximum), ", ", palette_name(choice.palette), " palette");
    console.say("classes of ", scale.species,
                choice.units.empty() ? std::string(" (no unit)") : " in " + choice.units,
                ": below ", colours.bound_text(1), " to ", colours.bound_text(classes - 1),
                " and above");
}

void ramp_ticks(Console& console, const std::string& species, const ColourScale& colours) {
    std::string ticks;
    for (const RampTick& tick : colours.ticks())
        ticks += (ticks.empty() ? "" : ", ") + tick.text;
    console.say("ramp of ", species,
                colours.units().empty() ? std::string(" (no unit)") : " in " + colours.units(),
                ": ticks at ", ticks, "; values beyond the ends take their colours");
}

void radius(Console& console, double metres, double degrees) {
    if (metres == 0)
        console.say("smoothing radius: 0 m, no smoothing: each stretch shows its own reading");
    else
        console.say("smoothing radius: ", text::free_number(metres), " m, ",
                    text::free_number(degrees), " degrees of latitude and longitude");
}

void written(Console& console, const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [kind, name] : files)
        console.say(kind, " written: ", name);
}

void sample(Console& console, const ClassifiedSample& s, const TrackClock& clock) {
    console.say("sample ", number(std::int64_t{s.sample}), ": points ",
                number(std::int64_t{s.first}), " to ", number(std::int64_t{s.last}), ", ",
                clock.at(s.first), " to ", clock.at(s.last), ", reading ", number(s.conc),
                ", smoothed ", number(s.smoothed), ", class ",
                number(std::int64_t{s.colour_class}));
}

}  // namespace tool::account
