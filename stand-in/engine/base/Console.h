#pragma once
// The director's debug console: the address and port (or file descriptor) it is told to listen
// on, and the lines it logs. This host opens no socket for it: listening is recorded, and the
// console's commands are answered by the script host.

#include <string>
#include <vector>

#include "base/Ref.h"

namespace cocos2d {

class Console : public Ref {
public:
    static Console* create();

    // True for a port from 1 to 65535 while not listening yet.
    bool listenOnTCP(int port);
    // True for a descriptor that is not negative while not listening yet.
    bool listenOnFileDescriptor(int fd);
    void stop();
    bool isListening() const { return _listening; }
    int getPort() const { return _port; }

    void setBindAddress(const std::string& address) { _bindAddress = address; }
    const std::string& getBindAddress() const { return _bindAddress; }

    void log(const std::string& text);
    const std::vector<std::string>& getLog() const { return _log; }

private:
    bool _listening = false;
    int _port = 0;
    int _fd = -1;
    std::string _bindAddress;
    std::vector<std::string> _log;
};

}  // namespace cocos2d
