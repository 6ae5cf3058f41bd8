// Speed and memory of trackhue on synthetic surveys: an hour's ride, a day on foot at ten
// readings a second, a day at one spot, and four days that keep returning to the same places
// (two spots in turn, three spots in turn, a figure of eight, a long stop then a walk). The real
// binary is run several times as its own process (median wall time, peak resident memory), each
// run followed in this process by a streaming read of the same two files (one reused buffer of
// 128 KiB, lines counted as wc -l does: the least any reader of them must do), so that the ratio
// of the two is taken under the same load, and by a read of each file whole into memory, as the
// bench used to measure against. The literal scans run once in this process on the same files,
// and their output file, console and error text must equal the binary's. Each run on the default
// threads is followed by one with --threads=1, whose output file, console and error text must be
// the same bytes.
//
//   trackhue_bench [--quick] [--all-literal] [--runs N] [--keep] [--binary PATH]
//     --quick        skip the literal runs of the day-long surveys (they take a minute or more)
//     --all-literal  run the literal scans on the four returning days too (skipped otherwise:
//                    each takes about as long as the stationary day's)
//     --runs         runs of the binary per survey (default 9; the outputs' table takes 9 at least)
//     --keep         leave the generated surveys and outputs in their temporary folder
//     --binary       the trackhue to measure (default: the one built beside the bench), so that
//                    two builds can be set against the same floor
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "literal.h"
#include "survey_generator.h"
#include "tool/io/console.h"
#include "tool/run.h"
#include "tool/threads/work_split.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU seconds of this process so far: on a machine shared with other work the wall time
// includes waiting for a core, the CPU time does not.
double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ProcessRun {
    int status = -1;  // exit status, or 128 + signal
    double wall = 0;  // seconds
    double cpu = 0;   // user and system seconds
    long peak_kb = 0;
};

// Runs the binary with its console and error stream sent to files, and takes its resource use
// from wait4.
ProcessRun run_binary(const std::string& binary, const std::vector<std::string>& args,
                      const fs::path& out, const fs::path& err) {
    std::vector<std::string> words{binary};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ProcessRun run;
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + binary + ": " + std::strerror(spawned));
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("wait4 failed");
    run.wall = seconds_since(start);
    run.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    run.peak_kb = usage.ru_maxrss;  // kilobytes on Linux
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

bool write_all(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool read_all(int fd, void* data, std::size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Starts every run of the binary from a small process forked before the benchmark grows. A
// process started by vfork or fork keeps, in its ru_maxrss, the high-water mark of the memory
// it began in: started straight from this program, after a literal run has held tens of
// megabytes, the binary would be charged with them.
class Launcher {
  public:
    Launcher() {
        int request[2];
        int reply[2];
        if (pipe(request) != 0 || pipe(reply) != 0) throw std::runtime_error("pipe failed");
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            close(request[1]);
            close(reply[0]);
            serve(request[0], reply[1]);
        }
        close(request[0]);
        close(reply[1]);
        to_ = request[1];
        from_ = reply[0];
    }
    ~Launcher() {
        close(to_);
        close(from_);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    ProcessRun run(const std::string& binary, const std::vector<std::string>& args,
                   const fs::path& out, const fs::path& err) {
        std::vector<std::string> words{out.string(), err.string(), binary};
        words.insert(words.end(), args.begin(), args.end());
        const auto count = static_cast<std::uint32_t>(words.size());
        bool sent = write_all(to_, &count, sizeof count);
        for (const std::string& w : words) {
            const auto size = static_cast<std::uint32_t>(w.size());
            sent = sent && write_all(to_, &size, sizeof size) && write_all(to_, w.data(), size);
        }
        ProcessRun run;
        if (!sent || !read_all(from_, &run, sizeof run))
            throw std::runtime_error("the launcher process is gone");
        if (run.status == kNotStarted) throw std::runtime_error("cannot start " + binary);
        return run;
    }

  private:
    static constexpr int kNotStarted = -2;

    [[noreturn]] static void serve(int in, int out) {
        for (;;) {
            std::uint32_t count = 0;
            if (!read_all(in, &count, sizeof count)) _exit(0);
            std::vector<std::string> words(count);
            for (std::string& w : words) {
                std::uint32_t size = 0;
                if (!read_all(in, &size, sizeof size)) _exit(1);
                w.resize(size);
                if (!read_all(in, w.data(), size)) _exit(1);
            }
            ProcessRun run;
            try {
                run = run_binary(words.at(2), {words.begin() + 3, words.end()}, words.at(0),
                                 words.at(1));
            } catch (const std::exception&) {
                run.status = kNotStarted;
            }
            if (!write_all(out, &run, sizeof run)) _exit(1);
        }
    }

    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Line ends in a block of text, sixteen characters at a time while that many remain.
std::int64_t count_line_ends(const char* text, std::size_t size) {
    std::int64_t lines = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i line_end = _mm_set1_epi8('\n');
    for (; i + 16 <= size; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        lines += __builtin_popcount(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, line_end))));
    }
#endif
    for (; i < size; ++i)
        lines += text[i] == '\n' ? 1 : 0;
    return lines;
}

// The floor of every run: a file read through one small buffer, used again for every read, and
// its lines counted, as wc -l does. A buffer grown to the file's size would pay a page fault for
// every page it first touches, which no streaming reader pays.
constexpr std::size_t kStreamBuffer = std::size_t{128} << 10;

std::int64_t stream_and_count_lines(const fs::path& path, std::vector<char>& buffer) {
    buffer.resize(kStreamBuffer);
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) throw std::runtime_error("cannot open " + path.string());
    std::int64_t lines = 0;
    for (;;) {
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            throw std::runtime_error("cannot read " + path.string());
        }
        if (n == 0) break;
        lines += count_line_ends(buffer.data(), static_cast<std::size_t>(n));
    }
    close(fd);
    return lines;
}

// The read the bench used to measure against: the file whole in a freshly grown buffer, then its
// lines counted. It pays for the memory a streaming read does not, and stays beside the floor
// for comparison with earlier figures.
std::int64_t read_into_memory_and_count_lines(const fs::path& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) throw std::runtime_error("cannot open " + path.string());
    const auto size = static_cast<std::size_t>(fs::file_size(path));
    std::vector<char> whole(size);
    const bool read = read_all(fd, whole.data(), size);
    close(fd);
    if (!read) throw std::runtime_error("cannot read " + path.string());
    return count_line_ends(whole.data(), size);
}

// What one output adds to the plain run of the same survey: its writer's time and memory.
struct OutputCost {
    std::string options;
    double goal_share = 0;     // of the plain run's wall time
    double wall = 0, cpu = 0;  // medians
    double peak_mb = 0;        // the largest of its runs
    double plain_wall = 0, plain_cpu = 0, plain_peak_mb = 0;
    int status = 0;
};

struct Row {
    std::string survey;
    std::int32_t points = 0;
    std::int64_t rows = 0;
    double fast_median = 0, fast_min = 0, fast_max = 0;
    double fast_cpu = 0;       // median
    double stream_median = 0;  // the streaming read of both inputs: the floor
    double stream_cpu = 0;     // median
    double memory_median = 0;  // both inputs read whole into memory
    double one_median = 0;     // --threads=1
    double one_cpu = 0;        // median
    bool one_same = true;      // the same bytes as on the default threads
    double input_mb = 0;
    double peak_mb = 0;
    double literal = -1;  // not run
    double literal_cpu = 0;
    std::string identical;
    std::vector<OutputCost> outputs;  // the day on foot's, each output alone
};

// The day on foot's log with its TimeStamps rewritten as ISO 8601 (2024-05-15T10:04:05.3): the
// modern reader must colour the track as the legacy one does, in at most 1.5 times its time.
// The medians of a form's runs, to set against the legacy day as it was before the plain rows.
struct FormTimes {
    double wall = 0, cpu = 0;
};

// One form of the day run `runs` times with the same arguments, each run printed as
// "   NAME run i: ...": the median wall and CPU times, the highest peak and the last status.
struct RepeatedRuns {
    double wall = 0, cpu = 0;
    long peak_kb = 0;
    int status = 0;
};

RepeatedRuns run_repeatedly(Launcher& launcher, const std::string& binary,
                            const std::vector<std::string>& args, const fs::path& console_file,
                            const fs::path& error_file, int runs, const char* name) {
    std::vector<double> walls, cpus;
    RepeatedRuns repeated;
    for (int i = 0; i < runs; ++i) {
        const ProcessRun run = launcher.run(binary, args, console_file, error_file);
        walls.push_back(run.wall);
        cpus.push_back(run.cpu);
        repeated.peak_kb = std::max(repeated.peak_kb, run.peak_kb);
        repeated.status = run.status;
        std::printf("   %s run %d: %.3f s (cpu %.3f s), %.1f MB, exit %d\n", name, i + 1, run.wall,
                    run.cpu, run.peak_kb / 1024.0, run.status);
        std::fflush(stdout);
    }
    repeated.wall = median(walls);
    repeated.cpu = median(cpus);
    return repeated;
}

FormTimes iso_8601_day(Launcher& launcher, const survey::Written& w, const fs::path& dir,
                       const std::string& binary, int runs, const Row& legacy) {
    const fs::path iso = dir / "day_on_foot_iso.csv";
    {
        std::ifstream in(w.csv);
        std::ofstream out(iso, std::ios::binary);
        std::string line;
        std::getline(in, line);
        out << "Time" << line.substr(line.find(',')) << "\n";
        while (std::getline(in, line))  // dd/mm/yyyy hh:mm:ss.f,...
            out << line.substr(6, 4) << '-' << line.substr(3, 2) << '-' << line.substr(0, 2) << 'T'
                << line.substr(11) << "\n";
    }
    const fs::path legacy_output = dir / ("day_on_foot_" + w.species + ".kml");
    const std::string legacy_kml = slurp(legacy_output);
    std::vector<std::string> args{w.kml.string(), iso.string(), w.species, std::to_string(w.navg)};
    const RepeatedRuns iso_runs = run_repeatedly(launcher, binary, args, dir / "day_iso.out",
                                                 dir / "day_iso.err", runs, "ISO 8601 log");
    std::printf("   ISO 8601 log against the legacy log: %.2fx wall, %.2fx cpu (goal 1.5x), %s\n",
                iso_runs.wall / legacy.fast_median, iso_runs.cpu / legacy.fast_cpu,
                slurp(legacy_output) == legacy_kml ? "same map" : "DIFFERENT MAP");
    std::fflush(stdout);
    return {iso_runs.wall, iso_runs.cpu};
}

// The day on foot with five species in its log, mapped in one run: within 3 times the day on
// foot's wall time in the same bench run, and within 64 MB plus 32 MB a further species; its NO2
// map the very map of the day on foot's NO2 alone.
void five_species_day(Launcher& launcher, const survey::Written& w, const fs::path& dir,
                      const std::string& binary, int runs, const Row& plain) {
    const fs::path log = survey::write_five_species_log(w, dir, "day_on_foot");
    const fs::path no2_map = dir / ("day_on_foot_" + w.species + ".kml");
    const std::string alone = slurp(no2_map);
    std::vector<std::string> args{w.kml.string(), log.string(), "NO2,PM25,PM10,PM1,O3",
                                  std::to_string(w.navg)};
    const RepeatedRuns species = run_repeatedly(launcher, binary, args, dir / "day_species.out",
                                                dir / "day_species.err", runs, "five species");
    std::printf(
        "   five species against the day on foot: %.2fx wall (goal 3x), %.2fx cpu, peak %.1f MB "
        "(goal %d MB), %s\n",
        species.wall / plain.fast_median, species.cpu / plain.fast_cpu, species.peak_kb / 1024.0,
        64 + 4 * 32, slurp(no2_map) == alone ? "same NO2 map" : "DIFFERENT NO2 MAP");
    std::fflush(stdout);
    // The forms measured after this one compare their maps with the day on foot's own.
    std::ofstream(no2_map, std::ios::binary) << alone;
}

// The day on foot's track written as a GPX, one fix a second from the start + 1 s in UTC, as a
// phone would log it: read, resampled and mapped within twice the legacy track's time, peak
// memory within 64 MB plus the file, and the same placemarks.
FormTimes gpx_day(Launcher& launcher, const survey::Written& w, const fs::path& dir,
                  const std::string& binary, int runs, const Row& legacy) {
    using namespace std::chrono;
    const fs::path gpx = dir / "day_on_foot.gpx";
    {
        std::ifstream in(w.kml);
        std::ofstream out(gpx, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" "
               "creator=\"bench\">\n<trk><trkseg>\n";
        std::string line;
        sys_seconds start{};
        while (std::getline(in, line) && line.find("coordinates") == std::string::npos) {
            const auto id = line.find("Placemark id=\"");
            if (id == std::string::npos) continue;
            const std::string t = line.substr(id + 14, 15);  // YYYYMMDD-HHMMSS
            const year_month_day day{
                year{std::stoi(t.substr(0, 4))},
                month{static_cast<unsigned>(std::stoi(t.substr(4, 2)))},
                ::std::chrono::day{static_cast<unsigned>(std::stoi(t.substr(6, 2)))}};
            start = sys_days{day} + hours{std::stoi(t.substr(9, 2))} +
                    minutes{std::stoi(t.substr(11, 2))} + seconds{std::stoi(t.substr(13, 2))};
        }
        for (int n = 1; std::getline(in, line) && line.find("coordinates") == std::string::npos;
             ++n) {
            const auto c1 = line.find(','), c2 = line.find(',', c1 + 1);
            const sys_seconds at = start + seconds{n};
            const sys_days day = floor<days>(at);
            const year_month_day ymd{day};
            const hh_mm_ss<seconds> time{at - day};
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, "%04d-%02u-%02uT%02ld:%02ld:%02ldZ",
                          static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                          static_cast<unsigned>(ymd.day()), static_cast<long>(time.hours().count()),
                          static_cast<long>(time.minutes().count()),
                          static_cast<long>(time.seconds().count()));
            out << "<trkpt lat=\"" << line.substr(c1 + 1, c2 - c1 - 1) << "\" lon=\""
                << line.substr(0, c1) << "\"><ele>" << line.substr(c2 + 1) << "</ele><time>"
                << stamp << "</time></trkpt>\n";
        }
        out << "</trkseg></trk></gpx>\n";
    }
    const fs::path legacy_output = dir / ("day_on_foot_" + w.species + ".kml");
    auto after_header = [](const std::string& kml) {
        const auto at = kml.find("</coordinates> </LineString> </Placemark>");
        return at == std::string::npos ? std::string() : kml.substr(at);
    };
    const std::string legacy_map = after_header(slurp(legacy_output));
    const fs::path gpx_output = dir / ("day_on_foot_" + w.species + ".kml");
    std::vector<std::string> args{gpx.string(), w.csv.string(), w.species, std::to_string(w.navg),
                                  "--tz=UTC"};
    const RepeatedRuns gpx_runs = run_repeatedly(launcher, binary, args, dir / "day_gpx.out",
                                                 dir / "day_gpx.err", runs, "GPX track");
    const double file_mb = static_cast<double>(fs::file_size(gpx)) / (1024.0 * 1024.0);
    std::printf(
        "   GPX track (%.1f MB) against the legacy track: %.2fx wall, %.2fx cpu (goal 2x), "
        "peak %.1f MB (goal %.1f), %s\n",
        file_mb, gpx_runs.wall / legacy.fast_median, gpx_runs.cpu / legacy.fast_cpu,
        gpx_runs.peak_kb / 1024.0, 64 + file_mb,
        after_header(slurp(gpx_output)) == legacy_map ? "same placemarks" : "DIFFERENT PLACEMARKS");
    std::fflush(stdout);
    return {gpx_runs.wall, gpx_runs.cpu};
}

// The legacy day as it was read before plain rows had a way of their own: the same run in this
// process, every row of the log split the general way, through the phases the tests use. The
// same run with the plain rows' way stands beside it, so that the ratio of the two carries over
// to the binary's runs without this process's start-up and console in it. Both must write the
// binary's map, which is still in its place.
FormTimes legacy_day_before(const survey::Written& w, const fs::path& dir, int runs,
                            const Row& legacy) {
    const std::vector<std::string> args{w.kml.string(), w.csv.string(), w.species,
                                        std::to_string(w.navg)};
    const fs::path output = dir / ("day_on_foot_" + w.species + ".kml");
    const std::string binary_map = slurp(output);
    const auto in_process = [&](tool::RowReading rows, const char* name) {
        tool::Phases phases;
        phases.legacy_log_rows = rows;
        std::vector<double> walls, cpus;
        bool same = true;
        for (int i = 0; i < runs; ++i) {
            const auto start = Clock::now();
            const double cpu_start = cpu_seconds();
            tool::Console console(nullptr);
            std::string errors;
            const int status = tool::run_to_end(args, console, errors, phases);
            walls.push_back(seconds_since(start));
            cpus.push_back(cpu_seconds() - cpu_start);
            same = same && status == 0 && slurp(output) == binary_map;
            std::printf("   legacy day in process, %s, run %d: %.3f s (cpu %.3f s), exit %d\n",
                        name, i + 1, walls.back(), cpus.back(), status);
        }
        std::printf("   legacy day in process, %s: %s\n", name,
                    same ? "the binary's map" : "NOT THE BINARY'S MAP");
        return FormTimes{median(walls), median(cpus)};
    };
    const FormTimes general = in_process(tool::RowReading::general_only, "every row split");
    const FormTimes plain = in_process(tool::RowReading::plain_first, "plain rows in place");
    // The binary's legacy day with the plain rows' speed-up taken back out.
    const FormTimes before{legacy.fast_median * general.wall / plain.wall,
                           legacy.fast_cpu * general.cpu / plain.cpu};
    std::printf(
        "   the legacy day before plain rows: %.3f s in process against %.3f s (%.2fx), the "
        "binary's day so %.3f s (cpu %.3f s)\n",
        general.wall, plain.wall, general.wall / plain.wall, before.wall, before.cpu);
    std::fflush(stdout);
    return before;
}

// The ISO 8601 and GPX days keep their goals (1.5x and 2x) against the legacy day before plain
// rows; their ratios to today's legacy day stand beside them.
void against_the_day_before(const Row& legacy, const FormTimes& before, const FormTimes& iso,
                            const FormTimes& gpx) {
    std::printf(
        "   ISO 8601 log: %.2fx wall, %.2fx cpu the current legacy day; %.2fx wall, %.2fx cpu the "
        "day before plain rows (goal 1.5x)\n",
        iso.wall / legacy.fast_median, iso.cpu / legacy.fast_cpu, iso.wall / before.wall,
        iso.cpu / before.cpu);
    std::printf(
        "   GPX track: %.2fx wall, %.2fx cpu the current legacy day; %.2fx wall, %.2fx cpu the "
        "day before plain rows (goal 2x)\n",
        gpx.wall / legacy.fast_median, gpx.cpu / legacy.fast_cpu, gpx.wall / before.wall,
        gpx.cpu / before.cpu);
    std::fflush(stdout);
}

// A phone app's session export of the day on foot, one fix a second with the readings of its
// sensors and the app's eight rows naming them above the titles, read as the track and the log
// at once; against the same rows as a position log with only its titles: within twice its time,
// and the same placemarks.
void session_export_day(Launcher& launcher, const survey::Written& w, const fs::path& dir,
                        const std::string& binary, int runs) {
    const fs::path session = dir / "day_session.csv", plain = dir / "day_positions.csv";
    {
        std::ifstream track(w.kml), log(w.csv);
        std::ofstream with_block(session, std::ios::binary), titles_only(plain, std::ios::binary);
        with_block << "Sensor_Package,,,,,Pack-0042,Pack-0042,Pack-0042,Pack-0042\n"
                      "Sensor_Model,,,,,Optical counter,Optical counter,Optical counter,Humidity "
                      "probe\n"
                      "Sensor_Name,,,,,Sensor2-PM1,Sensor2-PM2.5,Sensor2-PM10,Sensor1-RH\n"
                      "Measurement_Type,,,,,Particulate Matter,Particulate Matter,Particulate "
                      "Matter,Humidity\n"
                      "Measurement_Short_Type,,,,,PM,PM,PM,RH\n"
                      "Measurement_Units,,,,,micrograms per cubic meter,micrograms per cubic "
                      "meter,micrograms per cubic meter,percent\n"
                      "Threshold_Low,,,,,0,0,0,0\n"
                      "Threshold_High,,,,,150,150,150,100\n"
                      "ObjectID,Session_Name,Timestamp,Latitude,Longitude,1:Measurement_Value,"
                      "2:Measurement_Value,3:Measurement_Value,4:Measurement_Value\n";
        titles_only << "ObjectID,Session_Name,Timestamp,Latitude,Longitude,PM1,PM2.5,PM10,RH\n";
        std::string line, reading;
        while (std::getline(track, line) && line.find("<coordinates>") == std::string::npos) {
        }
        std::getline(log, reading);  // the titles
        // The fixes follow the track's start by 1 s, 2 s, ...; the day's log starts at midnight
        // and the track one second after it, each second's tenth reading giving the sensors'.
        for (long n = 1;
             std::getline(track, line) && line.find("</coordinates>") == std::string::npos; ++n) {
            for (int k = 0; k < 10; ++k)
                std::getline(log, reading);
            const auto c1 = line.find(','), c2 = line.find(',', c1 + 1);
            const auto r1 = reading.find(','), r2 = reading.find(',', r1 + 1),
                       r3 = reading.find(',', r2 + 1);
            char stamp[40];
            std::snprintf(stamp, sizeof stamp, "2024-05-15T%02ld:%02ld:%02ld.000", n / 3600 % 24,
                          n / 60 % 60, n % 60);
            const std::string row = std::to_string(n) + ",Day walk," + stamp + "," +
                                    line.substr(c1 + 1, c2 - c1 - 1) + "," + line.substr(0, c1) +
                                    "," + reading.substr(r2 + 1, r3 - r2 - 1) + "," +
                                    reading.substr(r1 + 1, r2 - r1 - 1) + ",30,55\n";
            with_block << row;
            titles_only << row;
        }
    }
    const auto after_header = [](const std::string& kml) {
        const auto at = kml.find("</coordinates> </LineString> </Placemark>");
        return at == std::string::npos ? std::string() : kml.substr(at);
    };
    const auto timed = [&](const fs::path& file, const char* name) {
        const std::vector<std::string> args{file.string(), file.string(), "PM2.5"};
        const RepeatedRuns repeated = run_repeatedly(
            launcher, binary, args, dir / "day_session.out", dir / "day_session.err", runs, name);
        fs::path map = file;
        map.replace_extension();
        return std::pair{FormTimes{repeated.wall, repeated.cpu},
                         after_header(slurp(map.string() + "_PM2.5.kml"))};
    };
    const auto [with_block, with_block_map] = timed(session, "session export");
    const auto [titles_only, titles_only_map] = timed(plain, "position log, titles only");
    std::printf(
        "   session export against the same rows as a position log: %.2fx wall, %.2fx cpu (goal "
        "2x), %s\n",
        with_block.wall / titles_only.wall, with_block.cpu / titles_only.cpu,
        !with_block_map.empty() && with_block_map == titles_only_map ? "same placemarks"
                                                                     : "DIFFERENT PLACEMARKS");
    std::fflush(stdout);
}

// The day on foot smoothed over 350 m instead of 100 m: every box holds some twelve times the
// points, so the smoothing is the most of the run it can be; within twice the plain day's time.
void wide_radius_day(Launcher& launcher, const survey::Written& w, const fs::path& dir,
                     const std::string& binary, int runs, const Row& plain) {
    std::vector<std::string> args{w.kml.string(), w.csv.string(), w.species, std::to_string(w.navg),
                                  "--radius=350"};
    const RepeatedRuns wide = run_repeatedly(launcher, binary, args, dir / "day_radius.out",
                                             dir / "day_radius.err", runs, "350 m radius");
    std::printf(
        "   350 m radius against the plain day on foot: %.3f s, %.2fx wall, %.2fx cpu (goal 2x), "
        "peak %.1f MB\n",
        wide.wall, wide.wall / plain.fast_median, wide.cpu / plain.fast_cpu, wide.peak_kb / 1024.0);
    std::fflush(stdout);
}

// Thirty generated days on foot over one town, each from another home on routes and values of
// its own, mapped as one campaign: within 40 times the single day's run, measured in the same
// bench run, and in at most twice its peak memory, since a campaign keeps of each survey only
// its sums per cell.
void campaign_of_days(Launcher& launcher, const fs::path& dir, const std::string& binary, int runs,
                      const Row& day) {
    constexpr int kDays = 30;
    const fs::path days = dir / "campaign";
    auto start = Clock::now();
    std::string list = "track,log\n";
    std::string species;
    for (int k = 0; k < kDays; ++k) {
        const std::string stem = "day" + std::to_string(k + 1);
        const survey::Written w = survey::write_day_on_foot(days, stem, k);
        list += w.kml.filename().string() + "," + w.csv.filename().string() + "\n";
        species = w.species;
    }
    {
        std::ofstream out(days / "days.csv", std::ios::binary);
        out << list;
    }
    std::printf("   generated %d days on foot in %.1f s\n", kDays, seconds_since(start));
    const std::vector<std::string> args{"--campaign=" + (days / "days.csv").string(), species};
    const RepeatedRuns campaign =
        run_repeatedly(launcher, binary, args, days / "campaign.out", days / "campaign.err",
                       std::min(runs, 3), "campaign");
    if (campaign.status != 0)
        std::printf("   campaign: %s\n", slurp(days / "campaign.err").c_str());
    std::printf(
        "   campaign of %d days against one day's run: %.1fx wall, %.1fx cpu (goal 40x), peak "
        "%.1f MB against %.1f MB, %.2fx (goal 2x)\n",
        kDays, campaign.wall / day.fast_median, campaign.cpu / day.fast_cpu,
        campaign.peak_kb / 1024.0, day.peak_mb, campaign.peak_kb / 1024.0 / day.peak_mb);
    std::fflush(stdout);
    fs::remove_all(days);
}

// The fewest runs the outputs' table takes of each, whatever --runs says.
constexpr int kOutputRuns = 9;

// The day on foot quiet (no console line per sample), first plain and then with each output
// alone, the runs taken in turn so that all see the machine alike. Every output streams what it
// writes, so each may add at most a fifth of the plain run's time (the KMZ, which compresses,
// half) and 16 MB. The outputs are written to a folder of their own, leaving the maps that the
// other forms compare with as they were.
std::vector<OutputCost> output_costs(Launcher& launcher, const survey::Written& w,
                                     const fs::path& dir, const std::string& binary, int runs) {
    const fs::path out_dir = dir / "outputs";
    fs::create_directories(out_dir);
    // The surveys written for the bench, and whatever else waits to be written out, go to the
    // disk now rather than while the runs are timed: the file system's writing them out takes
    // a core and the disk, which no run of the tool asked for.
    sync();
    const std::vector<std::pair<std::vector<std::string>, double>> asked = {
        {{}, 0},
        {{"--geojson"}, 0.2},
        {{"--html"}, 0.2},
        {{"--kmz", "--legend"}, 0.5},
        {{"--points"}, 0.2},
        {{"--stats"}, 0.2},
        {{"--svg"}, 0.2},
    };
    std::vector<std::vector<double>> walls(asked.size()), cpus(asked.size());
    std::vector<OutputCost> costs(asked.size());
    for (std::size_t k = 0; k < asked.size(); ++k)
        for (const std::string& option : asked[k].first)
            costs[k].options += (costs[k].options.empty() ? "" : " ") + option;
    for (int i = 0; i < runs; ++i)
        for (std::size_t k = 0; k < asked.size(); ++k) {
            std::vector<std::string> args{
                w.kml.string(), w.csv.string(),
                w.species,      std::to_string(w.navg),
                "--quiet",      "--output=" + (out_dir / "day.kml").string()};
            args.insert(args.end(), asked[k].first.begin(), asked[k].first.end());
            // Every run writes new files: the run before's are deleted first, outside the time
            // taken. A file put in place over an older one is written out to the disk at once
            // by the file system (ext4 does, so a replaced file is never found empty after a
            // crash), a cost of the disk's that grows with the file and that a run into new
            // names never pays.
            fs::remove_all(out_dir);
            fs::create_directories(out_dir);
            const ProcessRun run =
                launcher.run(binary, args, out_dir / "run.out", out_dir / "run.err");
            walls[k].push_back(run.wall);
            cpus[k].push_back(run.cpu);
            OutputCost& cost = costs[k];
            cost.peak_mb = std::max(cost.peak_mb, run.peak_kb / 1024.0);
            cost.status = std::max(cost.status, run.status);
            std::printf("   quiet run %d%s%s: %.3f s (cpu %.3f s), %.1f MB, exit %d\n", i + 1,
                        asked[k].first.empty() ? "" : " with ", cost.options.c_str(), run.wall,
                        run.cpu, run.peak_kb / 1024.0, run.status);
        }
    for (std::size_t k = 0; k < asked.size(); ++k) {
        costs[k].goal_share = asked[k].second;
        costs[k].wall = median(walls[k]);
        costs[k].cpu = median(cpus[k]);
        costs[k].plain_wall = median(walls[0]);
        costs[k].plain_cpu = median(cpus[0]);
        costs[k].plain_peak_mb = costs[0].peak_mb;
    }
    std::fflush(stdout);
    fs::remove_all(out_dir);
    costs.erase(costs.begin());  // the plain run itself
    return costs;
}

// The outputs' table, after the main one.
void print_output_costs(const std::vector<OutputCost>& costs) {
    constexpr double kGoalMb = 16;
    std::printf(
        "\n| day on foot, --quiet, with | median s | added s | added / plain run (goal) "
        "| added cpu / plain cpu | peak MB | added MB (goal %.0f) | within goals |\n"
        "|---|---:|---:|---:|---:|---:|---:|---|\n",
        kGoalMb);
    if (!costs.empty())
        std::printf("| (plain run) | %.3f | - | - | - | %.1f | - | - |\n", costs[0].plain_wall,
                    costs[0].plain_peak_mb);
    for (const OutputCost& c : costs) {
        const double added = c.wall - c.plain_wall;
        const double share = added / c.plain_wall;
        const double added_mb = c.peak_mb - c.plain_peak_mb;
        const bool within = c.status == 0 && share <= c.goal_share && added_mb <= kGoalMb;
        std::printf("| %s | %.3f | %.3f | %.2f (%.2f) | %.2f | %.1f | %.1f | %s |\n",
                    c.options.c_str(), c.wall, added, share, c.goal_share,
                    (c.cpu - c.plain_cpu) / c.plain_cpu, c.peak_mb, added_mb,
                    c.status != 0 ? "FAILED"
                    : within      ? "yes"
                                  : "no");
    }
}

Row measure(Launcher& launcher, survey::Kind kind, const fs::path& dir, const std::string& binary,
            int runs, bool literal) {
    Row row;
    row.survey = survey::kind_name(kind);
    std::printf("== %s\n", row.survey.c_str());
    std::fflush(stdout);

    auto start = Clock::now();
    std::string stem = row.survey;
    std::replace(stem.begin(), stem.end(), ' ', '_');
    const survey::Written w = survey::write_survey(kind, dir, stem);
    row.points = w.points;
    row.rows = w.rows;
    std::printf("   generated %s and %s in %.2f s\n", w.kml.filename().c_str(),
                w.csv.filename().c_str(), seconds_since(start));

    std::vector<std::string> args{w.kml.string(), w.csv.string(), w.species};
    if (w.navg != 1) args.push_back(std::to_string(w.navg));
    const fs::path output = dir / (stem + "_" + w.species + ".kml");
    const fs::path console_file = dir / (stem + ".out");
    const fs::path error_file = dir / (stem + ".err");

    std::vector<double> walls;
    std::vector<double> cpus;
    std::vector<double> streams;
    std::vector<double> stream_cpus;
    std::vector<double> memory_reads;
    std::vector<double> one_walls;
    std::vector<double> one_cpus;
    std::vector<std::string> one_args = args;
    one_args.push_back("--threads=1");
    std::vector<char> buffer(kStreamBuffer);  // touched here, before any read is timed
    row.input_mb = static_cast<double>(fs::file_size(w.kml) + fs::file_size(w.csv)) / 1048576.0;
    long peak_kb = 0;
    int status = 0;
    for (int i = 0; i < runs; ++i) {
        const ProcessRun run = launcher.run(binary, args, console_file, error_file);
        walls.push_back(run.wall);
        cpus.push_back(run.cpu);
        peak_kb = std::max(peak_kb, run.peak_kb);
        status = run.status;
        // Straight after the run, so that both see the machine in the same mood.
        const auto stream_start = Clock::now();
        const double stream_cpu_start = cpu_seconds();
        const std::int64_t lines =
            stream_and_count_lines(w.kml, buffer) + stream_and_count_lines(w.csv, buffer);
        streams.push_back(seconds_since(stream_start));
        stream_cpus.push_back(cpu_seconds() - stream_cpu_start);
        const auto memory_start = Clock::now();
        const std::int64_t memory_lines =
            read_into_memory_and_count_lines(w.kml) + read_into_memory_and_count_lines(w.csv);
        memory_reads.push_back(seconds_since(memory_start));
        if (memory_lines != lines) throw std::runtime_error("the two reads count different lines");
        std::printf(
            "   trackhue run %d: %.3f s (cpu %.3f s), %.1f MB, exit %d; streaming read of "
            "%lld lines %.4f s, read into memory %.4f s\n",
            i + 1, run.wall, run.cpu, run.peak_kb / 1024.0, run.status,
            static_cast<long long>(lines), streams.back(), memory_reads.back());
        // The first pair of runs is compared byte for byte; the files are large.
        std::string kml, console, errors;
        if (i == 0) {
            kml = slurp(output);
            console = slurp(console_file);
            errors = slurp(error_file);
        }
        const ProcessRun one = launcher.run(binary, one_args, console_file, error_file);
        one_walls.push_back(one.wall);
        one_cpus.push_back(one.cpu);
        if (i == 0)
            row.one_same = one.status == run.status && slurp(output) == kml &&
                           slurp(console_file) == console && slurp(error_file) == errors;
        std::printf("   on one thread: %.3f s (cpu %.3f s), %.1f MB, exit %d%s\n", one.wall,
                    one.cpu, one.peak_kb / 1024.0, one.status,
                    i == 0 ? (row.one_same ? ", same bytes" : ", DIFFERENT BYTES") : "");
        std::fflush(stdout);
    }
    row.one_median = median(one_walls);
    row.one_cpu = median(one_cpus);
    std::sort(walls.begin(), walls.end());
    row.fast_cpu = median(cpus);
    row.stream_median = median(streams);
    row.stream_cpu = median(stream_cpus);
    row.memory_median = median(memory_reads);
    row.fast_median = median(walls);
    row.fast_min = walls.front();
    row.fast_max = walls.back();
    row.peak_mb = peak_kb / 1024.0;
    if (status != 0)
        std::printf("   trackhue ended with exit %d: %s\n", status, slurp(error_file).c_str());

    // The GPX run writes its map where the day on foot's was: the literal run is compared first.
    const auto other_forms = [&] {
        if (kind != survey::Kind::day_on_foot) return;
        const FormTimes iso = iso_8601_day(launcher, w, dir, binary, runs, row);
        five_species_day(launcher, w, dir, binary, runs, row);
        const FormTimes before = legacy_day_before(w, dir, runs, row);
        const FormTimes gpx = gpx_day(launcher, w, dir, binary, runs, row);
        against_the_day_before(row, before, iso, gpx);
        session_export_day(launcher, w, dir, binary, runs);
        wide_radius_day(launcher, w, dir, binary, runs, row);
        campaign_of_days(launcher, dir, binary, runs, row);
        // What an output adds is a small difference of two times on a machine whose speed
        // swings by a third from run to run: it is taken over nine runs at least.
        row.outputs = output_costs(launcher, w, dir, binary, std::max(runs, kOutputRuns));
    };
    if (!literal) {
        row.identical = "not checked";
        std::printf("   literal run skipped\n");
        other_forms();
        return row;
    }
    const std::string fast_kml = slurp(output);
    const std::string fast_console = slurp(console_file);
    const std::string fast_errors = slurp(error_file);
    fs::remove(output);

    std::printf("   literal run (both scans, in process)...\n");
    std::fflush(stdout);
    start = Clock::now();
    const double cpu_start = cpu_seconds();
    tool::Console console(nullptr);
    std::string errors;
    const int literal_status = tool::run_to_end(args, console, errors, reference::literal_phases());
    row.literal = seconds_since(start);
    row.literal_cpu = cpu_seconds() - cpu_start;
    std::printf("   literal run: %.2f s (cpu %.2f s), exit %d\n", row.literal, row.literal_cpu,
                literal_status);

    std::vector<std::string> differ;
    if (slurp(output) != fast_kml) differ.push_back("output");
    if (console.kept() != fast_console) differ.push_back("console");
    if (errors != fast_errors || literal_status != status) differ.push_back("errors");
    if (differ.empty()) {
        row.identical = "yes";
    } else {
        row.identical = "NO:";
        for (const std::string& d : differ)
            row.identical += " " + d;
    }
    other_forms();
    return row;
}

}  // namespace

int main(int argc, char** argv) {
    Launcher launcher;  // first, while this process is small
    bool quick = false;
    bool all_literal = false;
    bool keep = false;
    int runs = 9;
    std::string binary = TRACKHUE_BINARY;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quick") {
            quick = true;
        } else if (arg == "--all-literal") {
            all_literal = true;
        } else if (arg == "--keep") {
            keep = true;
        } else if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--binary" && i + 1 < argc) {
            binary = fs::absolute(argv[++i]).string();
        } else {
            std::fprintf(stderr,
                         "usage: trackhue_bench [--quick] [--all-literal] [--runs N] [--keep] "
                         "[--binary PATH]\n");
            return 2;
        }
    }
    std::string pattern = (fs::temp_directory_path() / "trackhue_bench.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    sync();  // what earlier work left to be written out is not written while the runs are timed
    std::printf("surveys in %s, %d runs of %s each, on its default threads (%d here) and on one\n",
                dir.c_str(), runs, binary.c_str(), tool::default_threads());

    std::vector<Row> rows;
    bool all_identical = true;
    try {
        for (const survey::Kind kind :
             {survey::Kind::everyday, survey::Kind::day_on_foot, survey::Kind::stationary,
              survey::Kind::two_spots, survey::Kind::three_spots, survey::Kind::figure_of_eight,
              survey::Kind::stop_then_walk}) {
            const bool returning = kind != survey::Kind::everyday &&
                                   kind != survey::Kind::day_on_foot &&
                                   kind != survey::Kind::stationary;
            const bool literal =
                kind == survey::Kind::everyday || (!quick && (!returning || all_literal));
            rows.push_back(measure(launcher, kind, dir, binary, runs, literal));
            all_identical =
                all_identical && rows.back().identical.rfind("NO", 0) != 0 && rows.back().one_same;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trackhue_bench: %s\n", e.what());
        if (!keep) fs::remove_all(dir);
        return 1;
    }
    if (!keep) fs::remove_all(dir);

    // Ratios first: on a shared machine absolute times drift from run to run, but the tool
    // and the streaming read of its inputs, measured one after the other, drift together. The
    // returning days are set against the day on foot, which they should stay within 3x of.
    // The literal run is in process, so it has no start-up cost.
    // Where other work keeps the cores busy, wall times stretch unevenly; CPU times less so,
    // and the CPU ratios stand beside the wall ones.
    double day_on_foot = 0, day_on_foot_cpu = 0;
    for (const Row& r : rows)
        if (r.survey == "day on foot") {
            day_on_foot = r.fast_median;
            day_on_foot_cpu = r.fast_cpu;
        }
    std::printf(
        "\n| survey | points | rows | input MB | trackhue median s (min-max) | streaming read s "
        "| trackhue / streaming read | read into memory s | trackhue / read into memory "
        "| vs day on foot | one thread s | one thread / streaming read | one thread / trackhue "
        "| trackhue cpu s | streaming read cpu s | cpu / streaming read cpu | cpu vs day on foot "
        "| one thread cpu s | peak MB | literal s | literal cpu s | literal / trackhue "
        "| identical | same on one thread |\n"
        "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
        "---:|---:|---:|---:|---:|---|---|\n");
    for (const Row& r : rows) {
        char literal[32] = "skipped";
        char ratio[32] = "-";
        char literal_cpu[32] = "-";
        char versus[32] = "-";
        char versus_cpu[32] = "-";
        if (r.literal >= 0) {
            std::snprintf(literal, sizeof literal, "%.2f", r.literal);
            std::snprintf(ratio, sizeof ratio, "%.0fx", r.literal / r.fast_median);
            std::snprintf(literal_cpu, sizeof literal_cpu, "%.2f", r.literal_cpu);
        }
        if (day_on_foot > 0) {
            std::snprintf(versus, sizeof versus, "%.2fx", r.fast_median / day_on_foot);
            std::snprintf(versus_cpu, sizeof versus_cpu, "%.2fx", r.fast_cpu / day_on_foot_cpu);
        }
        std::printf(
            "| %s | %d | %lld | %.1f | %.3f (%.3f-%.3f) | %.4f | %.1fx | %.4f | %.1fx | %s "
            "| %.3f | %.1fx | %.2fx | %.3f | %.4f | %.1fx | %s | %.3f | %.1f | %s | %s | %s | %s "
            "| %s |\n",
            r.survey.c_str(), r.points, static_cast<long long>(r.rows), r.input_mb, r.fast_median,
            r.fast_min, r.fast_max, r.stream_median, r.fast_median / r.stream_median,
            r.memory_median, r.fast_median / r.memory_median, versus, r.one_median,
            r.one_median / r.stream_median, r.one_median / r.fast_median, r.fast_cpu, r.stream_cpu,
            r.fast_cpu / r.stream_cpu, versus_cpu, r.one_cpu, r.peak_mb, literal, literal_cpu,
            ratio, r.identical.c_str(), r.one_same ? "yes" : "NO");
    }
    for (const Row& r : rows)
        if (!r.outputs.empty()) print_output_costs(r.outputs);
    if (keep) std::printf("\nfiles kept in %s\n", dir.c_str());
    return all_identical ? 0 : 1;
}
