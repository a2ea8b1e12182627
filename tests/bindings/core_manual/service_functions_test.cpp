// The camera, console, label and service functions: their results, counts and failed reads; the
// console's loopback-only service; getDescendants leaving reference counts as they were and
// holding its sprites while it pushes them.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/AutoreleasePool.h"
#include "base/Console.h"
#include "base/Director.h"
#include "platform/Application.h"
#include "tests/bindings/services/services_rows.h"

namespace bindings_test {
namespace {

class ServiceFunctions : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        // Exposes the font path to the chunks as the global FONT, so each row can pass it without
        // repeating it.
        ASSERT_EQ(run("FONT = '" + std::string(kFont) + "'"), "");
    }
    // The default face the set-up installs.
    static constexpr char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
};

TEST_F(ServiceFunctions, CameraUnproject) {
    // Error rows compare the whole message, so the trailing " \n" the binding adds is part of the
    // expected text; the one-argument row reports under the name lua_cocos2dx_Camera_project. The
    // round-trip row takes a screen point at depth 0.5 to world space and back, and rounding gives
    // (300, 200) again.
    check_rows({
        {"missing z reads 0",
         "local c = cc.Camera:create(); local a = c:unproject({x = 1, y = 2});"
         " local b = c:unproject({x = 1, y = 2, z = 0}); return a.x == b.x and a.y == b.y and "
         "a.z == b.z",
         "true"},
        {"project undoes unproject",
         "local c = cc.Camera:create(); local w = c:unproject({x = 300, y = 200, z = 0.5});"
         " local p = c:project(w); return math.floor(p.x + 0.5) .. ',' .. math.floor(p.y + 0.5)",
         "300,200"},
        {"viewport form fills dst",
         "local c = cc.Camera:create(); local a = c:unproject({x = 300, y = 200, z = 0.5});"
         " local win = cc.Director:getInstance():getWinSize();"
         " local b = c:unproject(win, {x = 300, y = 200, z = 0.5}, {});"
         " return math.abs(a.x - b.x) < 1e-3 and math.abs(a.z - b.z) < 1e-3",
         "true"},
        {"viewport form with a bad read gives nothing",
         "return select('#', cc.Camera:create():unproject({}, 5, {}))", "0"},
        {"one non-table argument", "cc.Camera:create():unproject(5)",
         "invalid arguments in function 'lua_cocos2dx_Camera_project'"},
        {"count", "cc.Camera:create():unproject(1, 2)",
         "cc.Camera:unproject has wrong number of arguments: 2, was expecting 3 \n"},
    });
}

TEST_F(ServiceFunctions, LabelCreateWithTTF) {
    // Worked row: dimensions width 50 and alignments 2 and 1 give "50 21 50", the maximum line
    // width following the given width. With no dimensions, both alignments read 0 and the
    // dimensions 0x0. The configuration form defaults to horizontal alignment 1 and line width 0.
    // A table where the size belongs sends the call to the configuration form, which then fails to
    // read and returns nothing.
    check_rows({
        {"font file, size: zero dimensions and alignments 0",
         "local l = cc.Label:createWithTTF('hi', FONT, 24); local d = l:getDimensions();"
         " return tolua.type(l) .. ' ' .. l:getString() .. ' ' .. l:getTTFConfig().fontSize .. ' '"
         " .. d.width .. 'x' .. d.height .. ' ' .. l:getHorizontalAlignment() .. "
         "l:getVerticalAlignment()",
         "cc.Label hi 24 0x0 00"},
        {"dimensions and alignments",
         "local l = cc.Label:createWithTTF('hi', FONT, 24, {width = 50, height = 20}, 2, 1);"
         " return l:getDimensions().width .. ' ' .. l:getHorizontalAlignment() .. "
         "l:getVerticalAlignment() .. ' ' .. l:getMaxLineWidth()",
         "50 21 50"},
        {"configuration: alignment 1 and line width 0",
         "local l = cc.Label:createWithTTF({fontFilePath = FONT, fontSize = 10}, 'yo');"
         " return l:getString() .. ' ' .. l:getHorizontalAlignment() .. ' ' .. "
         "l:getMaxLineWidth()",
         "yo 1 0"},
        {"configuration with alignment and width",
         "local l = cc.Label:createWithTTF({fontFilePath = FONT, fontSize = 10}, 'yo', 2, 80);"
         " return l:getHorizontalAlignment() .. ' ' .. l:getMaxLineWidth()",
         "2 80"},
        {"a number as text is its text, nil the empty text, as the string test takes them",
         "return cc.Label:createWithTTF(1000, FONT, 24):getString() .. '|' .."
         " cc.Label:createWithTTF(nil, FONT, 24):getString() .. '|'",
         "1000||"},
        {"a table as size falls to the configuration form, which fails",
         "return select('#', cc.Label:createWithTTF('hi', FONT, {}))", "0"},
        {"a missing font gives nil",
         "return tostring(cc.Label:createWithTTF('hi', 'no-such-font.ttf', 12))", "nil"},
        {"count", "cc.Label:createWithTTF('hi')",
         "cc.Label:createWithTTF has wrong number of arguments: 1, was expecting 2\n "},
    });
}

// The application the player makes: getInstance answers it while it exists.
struct TestApplication : cocos2d::Application {
    // Application has to be subclassed to be constructed; returning true is all the tests here
    // need from it.
    bool startGame() override { return true; }
};

TEST_F(ServiceFunctions, ServiceEntries) {
    // Created on the stack so getInstance has an application to answer for the rows below and
    // stops answering once the test ends.
    TestApplication application;
    check_rows({
        {"isIOS64bit is false", "return cc.Application:getInstance():isIOS64bit()", "false"},
        {"isIOS64bit count", "cc.Application:getInstance():isIOS64bit(1)",
         "cc.Application:isIOS64bit has wrong number of arguments: 1, was expecting 0 \n"},
        {"no touches down", "return #cc.GLViewImpl:create('v'):getAllTouches()", "0"},
        {"getAllTouches count", "cc.GLViewImpl:create('v'):getAllTouches(1)",
         "cc.GLView:getAllTouches has wrong number of arguments: 1, was expecting 0 \n"},
        {"console wait(0) returns at once",
         "return select('#', cc.Director:getInstance():getConsole():wait(0))", "0"},
        {"console wait count", "cc.Director:getInstance():getConsole():wait()",
         "cc.Console:wait has wrong number of arguments: 0, was expecting 1"},
        {"console send count", "cc.Director:getInstance():getConsole():send(1)",
         "cc.Console:send has wrong number of arguments: 1, was expecting 2"},
        {"addCommand returns self, also for an unreadable table",
         "local c = cc.Director:getInstance():getConsole();"
         " return c:addCommand({name = 'a'}, print) == c and c:addCommand(5, print) == c",
         "true"},
        {"addCommand count", "cc.Director:getInstance():getConsole():addCommand({})",
         "cc.Console:addCommand has wrong number of arguments: 1, was expecting 2"},
    });
}

TEST_F(ServiceFunctions, GetDescendantsKeepsReferenceCounts) {
    // getDescendants is called twice before the count is compared, so any reference a push left
    // behind would show up as a change from before; a[1] == s1 shows the pushed value is the same
    // box the script already held.
    EXPECT_EQ(eval("local b = cc.SpriteBatchNode:create('../services/fixtures/hero.png');"
                   " local s1, s2 = cc.Sprite:create(), cc.Sprite:create();"
                   " b:addChild(s1); b:addChild(s2);"
                   " local before = s1:getReferenceCount();"
                   " local a = b:getDescendants(); local c = b:getDescendants();"
                   " return #a .. ' ' .. tolua.type(a[1]) .. ' ' .. tostring(a[1] == s1) .. ' ' .."
                   " tostring(s1:getReferenceCount() == before)"),
              "2 cc.Sprite true true");
    // The count error is raised whenever getDescendants gets any argument besides self, even on a
    // batch that is never stored.
    EXPECT_EQ(run("cc.SpriteBatchNode:create('../services/fixtures/hero.png'):getDescendants(1)"),
              "cc.SpriteBatchNode:getDescendants has wrong number of arguments: 1, was expecting "
              "0 \n");
}

// A finalizer that empties the batch while its sprites are being pushed (the collector runs on
// the call's first allocation here) leaves them dead once the call returns, not freed under it.
TEST_F(ServiceFunctions, GetDescendantsHoldsTheSpritesWhileItPushesThem) {
    // retain keeps the batch alive after the pool is cleared and across the collections in the
    // next chunk; the 50 sprites give the collector many pushes to land between.
    ASSERT_EQ(run("BATCH = cc.SpriteBatchNode:create('../services/fixtures/hero.png');"
                  " BATCH:retain(); for i = 1, 50 do BATCH:addChild(cc.Sprite:create()) end"),
              "");
    // With the pool emptied, removeAllChildren would drop each sprite's last owner, so only the
    // call's own hold keeps them alive while it pushes them.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();  // the batch alone holds them
    // Turning the JIT off, a pause of 0 and a huge step multiplier force a full cycle; the
    // newproxy finalizer becomes unreachable when its do block ends. The defaults are restored
    // before counting. Expected "true 50 50 0": the finalizer ran, 50 entries came back, every one
    // reads as null and the batch is empty.
    EXPECT_EQ(eval("jit.off(); local emptied = false; collectgarbage();"
                   " collectgarbage('setpause', 0); collectgarbage('setstepmul', 1000000);"
                   " collectgarbage('step');"
                   " do getmetatable(newproxy(true)).__gc = function()"
                   "   emptied = true; BATCH:removeAllChildren() end end;"
                   " local d = BATCH:getDescendants();"
                   " collectgarbage('setpause', 200); collectgarbage('setstepmul', 200); jit.on();"
                   " local dead = 0; for _, s in ipairs(d) do if tolua.isnull(s) then"
                   " dead = dead + 1 end end;"
                   " return tostring(emptied) .. ' ' .. #d .. ' ' .. dead .. ' ' .."
                   " BATCH:getChildrenCount()"),
              "true 50 50 0");
    // Balances the retain and drops the global so the batch does not outlive the test.
    ASSERT_EQ(run("BATCH:release(); BATCH = nil"), "");
}

// A client of the console on this machine.
int connect_local(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST_F(ServiceFunctions, ConsoleServesCommandsOnLoopbackOnly) {
    // listenOnTCP(0) lets the system pick the port, which getListenPort reads back; the wildcard
    // bind address is asked for so the test can check the console keeps to loopback.
    ASSERT_EQ(run("console = cc.Director:getInstance():getConsole();"
                  " console:setBindAddress('0.0.0.0');"
                  " console:addCommand({name = 'echo', help = 'says it back'}, function(fd, args)"
                  " console:send(fd, 'got ' .. args .. '\\n') end);"
                  " assert(console:listenOnTCP(0))"),
              "");
    cocos2d::Console* console = cocos2d::Director::getInstance()->getConsole();
    EXPECT_EQ(console->getBindAddress(), "127.0.0.1");  // the wildcard address was refused
    const int port = console->getListenPort();
    ASSERT_GT(port, 0);

    const int client = connect_local(port);
    ASSERT_GE(client, 0);
    // Splits into command "echo" with arguments "hello there", so the handler sends "got hello
    // there\n".
    const std::string line = "echo hello there\n";
    ASSERT_EQ(::send(client, line.data(), line.size(), 0), static_cast<ssize_t>(line.size()));
    std::string reply;
    // Polls for up to 200 frames: each frame gives the console a chance to read and answer, recv
    // with MSG_DONTWAIT never blocks, and the loop sleeps 1 ms only when nothing arrived. It ends
    // once a newline has been received.
    for (int i = 0; i < 200 && reply.find('\n') == std::string::npos; ++i) {
        frames(1);
        char buffer[64];
        const ssize_t n = ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) reply.append(buffer, static_cast<std::size_t>(n));
        if (n <= 0) usleep(1000);
    }
    EXPECT_EQ(reply, "got hello there\n");
    ::close(client);

    // A web page posting to the port: the request line closes the connection before any command
    // in the body runs.
    const int page = connect_local(port);
    ASSERT_GE(page, 0);
    // The echo command sits in the body after the headers, so a reply containing "got owned" would
    // show that the body was run as a command.
    const std::string post =
        "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n\r\necho owned\n";
    ASSERT_EQ(::send(page, post.data(), post.size(), 0), static_cast<ssize_t>(post.size()));
    std::string answer;
    bool closed = false;
    // recv returning 0 means the console closed the connection; a negative result only means no
    // data yet, so polling continues.
    for (int i = 0; i < 200 && !closed; ++i) {
        frames(1);
        char buffer[64];
        const ssize_t n = ::recv(page, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) answer.append(buffer, static_cast<std::size_t>(n));
        closed = n == 0;
        if (n < 0) usleep(1000);
    }
    EXPECT_TRUE(closed);
    // Nothing came back before the close, so the echo in the body never ran.
    EXPECT_EQ(answer, "");
    ::close(page);

    // A listening socket bound to every address is not taken over.
    cocos2d::Console other;
    // A zero-initialised address binds INADDR_ANY on a system-chosen port; listenOnFileDescriptor
    // has to refuse that socket and leave the second console not listening.
    const int wide = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    ASSERT_EQ(::bind(wide, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
    ASSERT_EQ(::listen(wide, 1), 0);
    EXPECT_FALSE(other.listenOnFileDescriptor(wide));
    EXPECT_FALSE(other.isListening());
    ::close(wide);
    // Stops the shared Director console so later tests do not find it still listening on the port.
    console->stop();
    EXPECT_FALSE(console->isListening());
}

// A command added again under its name gives back the function it replaces, as does one the
// console refuses (no name); the function of the command kept stays held.
TEST_F(ServiceFunctions, ADroppedConsoleCommandLetsItsFunctionGo) {
    // held has weak values, so it keeps none of the three functions alive; after collection a
    // function is there only if the console still references it.
    ASSERT_EQ(run("local console = cc.Director:getInstance():getConsole();"
                  " held = setmetatable({}, {__mode = 'v'});"
                  " held.first = function() end; console:addCommand({name = 'again'}, held.first);"
                  " held.kept = function() end; console:addCommand({name = 'again'}, held.kept);"
                  " held.unnamed = function() end; console:addCommand({help = 'x'}, held.unnamed)"),
              "");
    // Two full collections; expected "nil nil function": the replaced function and the one given
    // to the refused, unnamed command are collected, and only the kept command's function
    // survives.
    EXPECT_EQ(eval("collectgarbage(); collectgarbage();"
                   " return tostring(held.first) .. ' ' .. tostring(held.unnamed) .. ' ' .. "
                   "type(held.kept)"),
              "nil nil function");
    // The refused unnamed command left the earlier "again" command in place.
    EXPECT_TRUE(cocos2d::Director::getInstance()->getConsole()->hasCommand("again"));
}

}  // namespace
}  // namespace bindings_test
