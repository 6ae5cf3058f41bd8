// trackhue: colours a survey track by the smoothed concentrations an instrument logged along it.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "tool/console.h"
#include "tool/run.h"

int main(int argc, char** argv) {
    // Past a file size limit a write should fail and be reported, not kill the run unheard.
    std::signal(SIGXFSZ, SIG_IGN);
    // Likewise a console piped into a reader that stops early (head, say): killed by the
    // signal, the run would leave the output KML cut in the middle of a line.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string errors;
    int status = 0;
    {
        tool::Console console(stdout);
        status = tool::run_to_end(args, console, errors);
    }
    std::fputs(errors.c_str(), stderr);
    return status;
}
