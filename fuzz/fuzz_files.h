// A private folder for the fuzz targets that read and write real files, made once per process
// and removed at its end.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

inline const std::string& folder() {
    // Never destroyed: the clean-up at exit runs after the destructors of function statics.
    static const std::string* made = [] {
        char pattern[] = "/tmp/trackhue-fuzz-XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder(), ignored);
        });
        return new std::string(pattern);
    }();
    return *made;
}

// Writes `content` to `name` in the folder and returns the full path.
inline std::string write_file(const std::string& name, std::string_view content) {
    const std::string path = folder() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (!content.empty() && std::fwrite(content.data(), 1, content.size(), file) != content.size())
        std::abort();
    std::fclose(file);
    return path;
}

inline std::string read_file(const std::string& path) {
    std::string content;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return content;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        content.append(buffer, n);
    std::fclose(file);
    return content;
}

// A property that must hold for every input: a failure is a finding, reported as a crash.
inline void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "property violated: %s\n", what);
        std::abort();
    }
}

}  // namespace fuzz
