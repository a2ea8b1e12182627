#pragma once
// For fuzz targets whose loaders read files: one scratch folder per process, and the input
// written to a file in it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz {

// The process's scratch folder, with a trailing "/". It goes when the process exits (a run that
// crashes leaves it, beside the crashing input).
inline const std::string& scratchFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/host_fuzz_XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        return std::string(made) + "/";
    }();
    // Registered after the folder's name was made, so it runs before the name is destroyed.
    [[maybe_unused]] static const bool removedAtExit = [] {
        return std::atexit([] {
                   std::error_code ignored;
                   std::filesystem::remove_all(folder, ignored);
               }) == 0;
    }();
    return folder;
}

// Writes the bytes to the named file of the scratch folder; answers its full path.
inline std::string writeScratch(const std::string& name, const void* bytes, std::size_t size) {
    const std::string path = scratchFolder() + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size) std::fwrite(bytes, 1, size, file);
    std::fclose(file);
    return path;
}

}  // namespace fuzz
