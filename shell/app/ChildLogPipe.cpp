/*
 * Makes a private named pipe in a fresh temporary folder, publishes its path in an environment
 * variable for child processes, and gathers what they write as lines. open tears down any earlier
 * pipe first; readLines is polled and never blocks; close removes the pipe, the folder and the
 * variable while it still names this pipe.
 */
#include "shell/app/ChildLogPipe.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool ChildLogPipe::open() {
    close();
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/player-log-XXXXXX";
    // mkdtemp replaces the XXXXXX in place with a unique name.
    if (!mkdtemp(folder.data())) return false;
    _folder = folder;
    _path = folder + "/lines";
    if (mkfifo(_path.c_str(), 0600) != 0) {
        close();
        return false;
    }
    _readEnd = ::open(_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // The read end comes first, since a non-blocking write-only open of a FIFO fails with no
    // reader; the held write end also keeps reads from seeing end-of-file when a child closes.
    _writeEnd = _readEnd >= 0 ? ::open(_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (_writeEnd < 0) {
        close();
        return false;
    }
    setenv(kEnvironmentName, _path.c_str(), 1);
    return true;
}

void ChildLogPipe::close() {
    if (_readEnd >= 0) ::close(_readEnd);
    if (_writeEnd >= 0) ::close(_writeEnd);
    _readEnd = _writeEnd = -1;
    if (!_path.empty()) {
        ::unlink(_path.c_str());
        const char* named = std::getenv(kEnvironmentName);
        if (named && _path == named) unsetenv(kEnvironmentName);
    }
    if (!_folder.empty()) ::rmdir(_folder.c_str());
    _path.clear();
    _folder.clear();
    _partial.clear();
}

std::vector<std::string> ChildLogPipe::readLines() {
    std::vector<std::string> lines;
    if (_readEnd < 0) return lines;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(_readEnd, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        _partial.append(buffer, static_cast<size_t>(count));
    }
    size_t start = 0;
    for (size_t end; (end = _partial.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = _partial.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    _partial.erase(0, start);
    // An unfinished tail reaching kMaxLine is emitted in kMaxLine pieces.
    while (_partial.size() >= kMaxLine) {
        lines.push_back(_partial.substr(0, kMaxLine));
        _partial.erase(0, kMaxLine);
    }
    return lines;
}
