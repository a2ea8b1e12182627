#pragma once
// The debug console: a line-based command server for a developer on the same machine. It listens
// on a loopback address only and serves only peers that connect from this machine; each line
// "name arguments" runs the command of that name with the client's descriptor and the argument
// text. "help" lists the commands and "exit" closes the connection. Sockets are non-blocking and
// served by poll(), which the director's scheduler runs once per frame while the console listens:
// commands run on the main thread.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/Ref.h"

namespace cocos2d {

class Scheduler;

class Console : public Ref {
public:
    struct Command {
        std::string name;
        std::string help;
        std::function<void(int fd, const std::string& args)> callback;
    };

    Console() = default;
    ~Console() override;

    // Listens on the bind address (127.0.0.1 unless set) at the port (0 picks a free one);
    // false when already listening or the socket cannot be made.
    bool listenOnTCP(int port);
    // Serves an already listening socket, taken over only when it is bound to a loopback address.
    bool listenOnFileDescriptor(int fd);
    void stop();
    bool isListening() const { return _listener >= 0; }
    // The port listened on (0 when not listening).
    int getListenPort() const;

    // Only a loopback address ("127.x.y.z", "::1" or "localhost") is taken; another is refused
    // and logged, and the address stays as it was.
    void setBindAddress(const std::string& address);
    const std::string& getBindAddress() const { return _bindAddress; }

    // A command of an existing name replaces it.
    void addCommand(const Command& command);
    bool hasCommand(const std::string& name) const { return _commands.count(name) != 0; }
    // Sends the text to every connected client.
    void log(const char* text);

    // Accepts waiting peers (refusing any that is not on this machine) and runs the complete
    // lines each client has sent.
    void poll();
    std::size_t clientCount() const { return _clients.size(); }

private:
    struct Client {
        int fd;
        std::string pending;
    };
    Client* findClient(int fd);
    void serve(int fd);
    // Runs one line; false when the client asked to leave.
    bool runLine(int fd, const std::string& line);
    void closeClient(int fd);

    std::string _bindAddress = "127.0.0.1";
    int _listener = -1;
    Scheduler* _scheduler = nullptr;  // runs poll() while listening (retained)
    std::vector<Client> _clients;
    std::map<std::string, Command> _commands;
};

}  // namespace cocos2d
