#pragma once
// A file of the source tree's tests/ folder by its path there, wherever the test program runs.

#include <string>

inline std::string testFile(const std::string& path) { return std::string(TESTS_DIR) + "/" + path; }
