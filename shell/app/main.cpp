// The player's entry: the wide argument vector is filled from the process's own, then the
// Windows entry point runs the shell.

#include "shell/app/SimulatorWin.h"
#include "win32_control.h"

int wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) { return SimulatorWin::getInstance()->run(); }

int main(int argc, char** argv) {
    win32_standin::setArguments(argc, argv);
    return wWinMain(nullptr, nullptr, nullptr, 0);
}
