#pragma once

#include <string>
#include <vector>

// The local channel through which the player's child processes send lines to its debug log: a
// named pipe in a private folder, named to the children by the environment variable
// "PLAYER_DEBUG_LOG_PIPE". A child writes whole lines to it (`echo text >
// "$PLAYER_DEBUG_LOG_PIPE"`); the player reads them without blocking, once per frame.
class ChildLogPipe {
public:
    static constexpr const char* kEnvironmentName = "PLAYER_DEBUG_LOG_PIPE";
    // Longer lines are passed on in pieces of this length.
    static constexpr size_t kMaxLine = 4096;

    ChildLogPipe() = default;
    ChildLogPipe(const ChildLogPipe&) = delete;
    ChildLogPipe& operator=(const ChildLogPipe&) = delete;
    ~ChildLogPipe() { close(); }

    // Makes the pipe and names it in the environment; false (and nothing made) when it cannot.
    bool open();
    // Removes the pipe and its folder, and the name from the environment.
    void close();
    bool isOpen() const { return _readEnd >= 0; }
    const std::string& path() const { return _path; }

    // The whole lines written since the last call, without their line ends.
    std::vector<std::string> readLines();

private:
    std::string _folder;
    std::string _path;
    int _readEnd = -1;
    // Held open so that the pipe never reads as ended when the last child closes it.
    int _writeEnd = -1;
    std::string _partial;
};
