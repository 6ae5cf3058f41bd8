// Commands run through the shell, their two streams read as one, as a user sees them.
#include "gis_reads.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace testing_support {

Said run_command(const std::string& command) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    Said said;
    if (pipe == nullptr) return said;
    std::array<char, 4096> chunk;
    while (std::fgets(chunk.data(), chunk.size(), pipe) != nullptr)
        said.out += chunk.data();
    const int status = pclose(pipe);
    said.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return said;
}

std::string quoted(const std::filesystem::path& file) {
    return "'" + file.string() + "'";
}

bool installed(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

Said ogrinfo(const std::filesystem::path& file, const std::string& options) {
    // The program the build found, else the one on the search path.
#ifdef TRACKHUE_OGRINFO
    const std::string program = TRACKHUE_OGRINFO;
#else
    const std::string program = "ogrinfo";
#endif
    return run_command(program + " -ro -al " + (options.empty() ? "" : options + " ") +
                       quoted(file));
}

}  // namespace testing_support
