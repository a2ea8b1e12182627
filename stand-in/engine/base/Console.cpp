#include "base/Console.h"

#include <new>

namespace cocos2d {

namespace {
constexpr std::size_t kLogLines = 256;  // the console keeps the latest lines only
}

Console* Console::create() {
    auto* console = new (std::nothrow) Console();
    if (console) console->autorelease();
    return console;
}

bool Console::listenOnTCP(int port) {
    if (_listening || port <= 0 || port > 65535) return false;
    _listening = true;
    _port = port;
    return true;
}

bool Console::listenOnFileDescriptor(int fd) {
    if (_listening || fd < 0) return false;
    _listening = true;
    _fd = fd;
    return true;
}

void Console::stop() {
    _listening = false;
    _port = 0;
    _fd = -1;
}

void Console::log(const std::string& text) {
    if (_log.size() == kLogLines) _log.erase(_log.begin());
    _log.push_back(text);
}

}  // namespace cocos2d
