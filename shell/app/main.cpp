// The player's entry: the wide argument vector is filled from the process's own, then the
// Windows entry point runs the shell.

#include <csignal>

#include "shell/app/SimulatorWin.h"
#include "win32_control.h"

namespace {

// Nothing to do: the write fails with EPIPE. A handler rather than ignoring the signal, so that the
// processes the game starts begin with the default again.
void onBrokenPipe(int) {}

}  // namespace

int wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) { return SimulatorWin::getInstance()->run(); }

int main(int argc, char** argv) {
    // A write to a pipe whose reader has gone (the output piped into a viewer since closed) fails,
    // as it does on Windows, instead of ending the game.
    std::signal(SIGPIPE, onBrokenPipe);
    win32_standin::setArguments(argc, argv);
    return wWinMain(nullptr, nullptr, nullptr, 0);
}
