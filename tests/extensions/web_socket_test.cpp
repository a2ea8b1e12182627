// cc.WebSocket against a loopback web-socket server of the test's own.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/Director.h"
#include "base/Ref.h"
#include "base/WorkerThread.h"
#include "frame_waiting_fixture.h"
#include "loopback_http_server.h"
#include "loopback_ws_server.h"
#include "extensions/network/LuaWebSocket.h"
#include "host/tolua/toluafix.h"
#include "network/WebSocket.h"

namespace {

using ws_test::LoopbackWebSocketServer;
using ws_test::TestCertificate;

// open(url): a socket whose handlers log each notification to s.log ("open", "msg:<text>",
// "bin:<bytes joined by ,>", "close", "error:<name>").
const char* const kOpen = R"(
function open(url, socket)
  local s = {log = {}}
  s.ws = socket or cc.WebSocket:create(url)
  local function add(entry) s.log[#s.log + 1] = entry end
  s.ws:registerScriptHandler(function() add('open') end, 0)
  s.ws:registerScriptHandler(function(m)
    if type(m) == 'table' then add('bin:' .. table.concat(m, ',')) else add('msg:' .. m) end
  end, 1)
  s.ws:registerScriptHandler(function() add('close') end, 2)
  s.ws:registerScriptHandler(function(e) add('error:' .. e) end, 3)
  return s
end
function logged(s) return table.concat(s.log, ' ') end
)";

// Logs each notification of its socket: "open", "msg:<text>", "close", "error".
struct SocketLog : cocos2d::network::WebSocket::Delegate {
    using Socket = cocos2d::network::WebSocket;
    std::vector<std::string> entries;
    void onOpen(Socket*) override { entries.push_back("open"); }
    void onMessage(Socket*, const Socket::Data& data) override {
        entries.push_back("msg:" + std::string(data.bytes, data.len));
    }
    void onClose(Socket*) override { entries.push_back("close"); }
    void onError(Socket*, const Socket::ErrorCode&) override { entries.push_back("error"); }
    bool closed() const { return !entries.empty() && entries.back() == "close"; }
};

class WebSocket : public FrameWaitingFixture {
protected:
    void SetUp() override {
        FrameWaitingFixture::SetUp();
        ASSERT_EQ(run(kOpen), "");
    }

    LoopbackWebSocketServer server;
};

// The sockets' service thread starts with the first socket after the service was ended: when the
// system refuses the thread, that socket reports an error and closes, and a later socket gets the
// service and opens.
TEST_F(WebSocket, WithoutItsServiceThreadASocketFailsAndALaterOneOpens) {
    ASSERT_TRUE(cocos2d::network::WebSocket::endServiceWhenUnused())
        << "a socket of an earlier test is still alive";
    cocos2d::refuse_worker_thread_starts(1);
    ASSERT_EQ(run("f = open('" + server.url("/echo") + "')"), "");
    cocos2d::refuse_worker_thread_starts(0);
    ASSERT_TRUE(waitFor("f.log[#f.log] == 'close'")) << eval("return logged(f)");
    EXPECT_EQ(eval("return logged(f)"), "error:unknown close");
    ASSERT_EQ(run("s = open('" + server.url("/echo") + "')"), "");
    ASSERT_TRUE(waitFor("s.log[1] == 'open'")) << eval("return logged(s)");
    // The service stays while a socket uses it.
    EXPECT_FALSE(cocos2d::network::WebSocket::endServiceWhenUnused());
    ASSERT_EQ(run("s.ws:sendString('still')"), "");
    ASSERT_TRUE(waitFor("s.log[2] == 'msg:still'")) << eval("return logged(s)");
}

TEST_F(WebSocket, OpensEchoesTextAndBinaryAndCloses) {
    server.holdHandshakes(true);
    ASSERT_EQ(run("s = open('" + server.url("/echo") + "')"), "");
    EXPECT_EQ(eval("return s.ws:getReadyState()"), "0");  // connecting
    ASSERT_EQ(run("s.ws:sendString('early')"), "");       // a socket not open yet sends nothing
    server.holdHandshakes(false);
    ASSERT_TRUE(waitFor("s.log[1] == 'open'"));
    EXPECT_EQ(eval("return s.ws:getReadyState()"), "1");
    ASSERT_EQ(run("s.ws:sendString('hello') s.ws:sendString('a\\0b') s.ws:sendString('')"), "");
    ASSERT_TRUE(waitFor("#s.log >= 4"));
    EXPECT_EQ(eval("return logged(s)"), "open msg:hello bin:97,0,98 msg:");
    EXPECT_EQ(server.received(), (std::vector<std::string>{
                                     "text:hello", "binary:" + std::string("a\0b", 3), "text:"}));
    ASSERT_EQ(run("s.ws:close()"), "");
    ASSERT_TRUE(waitFor("s.log[#s.log] == 'close'"));
    EXPECT_EQ(eval("return s.ws:getReadyState()"), "3");
    ASSERT_EQ(run("s.ws:sendString('late')"), "");  // a closed socket sends nothing
    settle();
    EXPECT_EQ(server.received().size(), 3u);
}

// A binary message reaches its handler as a table of its bytes without a copy of each byte on the
// way (a list of 48-byte entries made a message of the 256 MiB a socket keeps take 12 GB). Run in
// a program of its own, whose peak memory is that of this message alone.
TEST_F(WebSocket, ABinaryMessageBecomesItsByteTableWithoutCopiesPerByte) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr long kBytes = 1L << 20;  // the most the test server takes
    EXPECT_EXIT(
        {
            run("s = open('" + server.url("/echo") + "')");
            if (!waitFor("s.log[1] == 'open'")) std::exit(2);
            rusage before{};
            getrusage(RUSAGE_SELF, &before);
            run("s.ws:registerScriptHandler(function(m) got = #m .. ' ' .. m[1] .. ' ' .. m[#m] "
                "end,"
                " 1) s.ws:sendString('\\0' .. string.rep('x', " +
                std::to_string(kBytes - 1) + "))");
            if (!waitFor("got")) std::exit(3);
            if (eval("return got") != std::to_string(kBytes) + " 0 120") std::exit(4);
            rusage after{};
            getrusage(RUSAGE_SELF, &after);
            const long grownBytes = (after.ru_maxrss - before.ru_maxrss) * 1024;
            // The table takes 8 bytes a byte, the message's copies on both ends a few more.
            std::exit(grownBytes < 32 * kBytes ? 0 : 5);
        },
        ::testing::ExitedWithCode(0), "");
}

// A binary message of more bytes than a Lua table holds (2^27 and more; a peer may send up to
// 256 MiB) is dropped with a log line, and the next one is heard: making its table raised outside
// any protected call, which ended the program.
TEST_F(WebSocket, ABinaryMessageTooLargeForATableIsDroppedAndTheNextHeard) {
    ASSERT_EQ(run("function note(t) got = #t end"), "");
    lua_getglobal(L, "note");
    const int handler = toluafix_store_function(L, -1);
    lua_pop(L, 1);
    const std::vector<unsigned char> bytes((std::size_t{1} << 27) + 2, 7);
    for (const std::size_t length : {bytes.size(), std::size_t{3}}) {
        bindings_test::StackBalance balance(L);
        cocos2d::lua_cocos2dx_network_call_handler_with_bytes(handler, bytes.data(),
                                                              static_cast<int>(length));
        EXPECT_EQ(eval("return got"), length == 3 ? "3" : "nil") << length;
    }
}

// A message larger than a socket keeps (256 MiB) ends the connection as soon as it is announced:
// the error handler, then the close notice, and nothing of the message.
TEST_F(WebSocket, AMessageTooLargeToKeepEndsTheConnection) {
    ASSERT_EQ(run("s = open('" + server.url() + "')"), "");
    ASSERT_TRUE(waitFor("s.log[1] == 'open'"));
    ASSERT_EQ(run("s.ws:sendString('huge')"), "");
    ASSERT_TRUE(waitFor("s.log[#s.log] == 'close'", 3)) << eval("return logged(s)");
    EXPECT_EQ(eval("return logged(s)"), "open error:connection failure close");
}

// Closed while its handshake is still unanswered, a socket gives up at once: the close notice
// comes on a frame, with no open notice before it, however long the server takes.
TEST_F(WebSocket, ASocketClosedWhileConnectingClosesAtOnceWithoutOpening) {
    server.holdHandshakes(true);
    ASSERT_EQ(run("s = open('" + server.url("/echo") + "') s.ws:close()"), "");
    EXPECT_EQ(eval("return s.ws:getReadyState() >= 2"), "true");  // closing or closed already
    EXPECT_TRUE(waitFor("s.log[#s.log] == 'close'", 1.5)) << eval("return logged(s)");
    server.holdHandshakes(false);
    settle();
    EXPECT_EQ(eval("return logged(s) .. ' ' .. s.ws:getReadyState()"), "close 3");
}

TEST_F(WebSocket, HearsTheServerCloseAndConnectionFailures) {
    ASSERT_EQ(run("s = open('" + server.url() + "')"), "");
    ASSERT_TRUE(waitFor("s.log[1] == 'open'"));
    ASSERT_EQ(run("s.ws:sendString('close')"), "");
    ASSERT_TRUE(waitFor("s.log[#s.log] == 'close'"));
    EXPECT_EQ(eval("return logged(s)"), "open close");

    const int closed = http_test::LoopbackServer::closedPort();
    ASSERT_EQ(run("f = open('ws://127.0.0.1:" + std::to_string(closed) + "/')"), "");
    ASSERT_TRUE(waitFor("f.log[#f.log] == 'close'"));
    EXPECT_EQ(eval("return logged(f)"), "error:connection failure close");
}

// The resource a URL names goes to the server whole: a query straight after the authority (no
// path) asks for the root with that query.
TEST_F(WebSocket, RequestsTheUrlsPathAndQuery) {
    const std::string root = server.url("");
    ASSERT_EQ(run("a = open('" + root + "?token=a1')"), "");
    ASSERT_TRUE(waitFor("a.log[1] == 'open'")) << eval("return logged(a)");
    ASSERT_EQ(run("b = open('" + root + "/chat/room?x=1&y=2')"), "");
    ASSERT_TRUE(waitFor("b.log[1] == 'open'")) << eval("return logged(b)");
    ASSERT_EQ(run("c = open('" + root + "')"), "");
    ASSERT_TRUE(waitFor("c.log[1] == 'open'")) << eval("return logged(c)");
    EXPECT_EQ(server.targetsRequested(),
              (std::vector<std::string>{"/?token=a1", "/chat/room?x=1&y=2", "/"}));
}

// The handshake's Host line names the port when it is not the scheme's own (servers may refuse a
// handshake without it); a host name is looked up and its addresses tried in order.
TEST_F(WebSocket, NamesTheHostWithItsPort) {
    const std::string port = std::to_string(server.port());
    ASSERT_EQ(run("a = open('" + server.url("/echo") + "')"), "");
    ASSERT_TRUE(waitFor("a.log[1] == 'open'")) << eval("return logged(a)");
    ASSERT_EQ(run("b = open('ws://localhost:" + port + "/echo')"), "");
    ASSERT_TRUE(waitFor("b.log[1] == 'open'")) << eval("return logged(b)");
    EXPECT_EQ(server.hostsNamed(),
              (std::vector<std::string>{"127.0.0.1:" + port, "localhost:" + port}));
    LoopbackWebSocketServer v6(nullptr, true);
    ASSERT_EQ(run("c = open('" + v6.url("/echo") + "')"), "");
    ASSERT_TRUE(waitFor("c.log[1] == 'open'", 3)) << eval("return logged(c)");
    EXPECT_EQ(v6.hostsNamed(), (std::vector<std::string>{"[::1]:" + std::to_string(v6.port())}));
}

std::atomic<bool> slow_lookups_released{false};

// "slow.test" answers once released (or after five seconds), "unknown.test" never has an address,
// "second.test" first an address nothing listens on, any other name is the loopback address.
std::vector<std::string> slow_lookup(const std::string& name) {
    if (name == "unknown.test") return {};
    if (name == "second.test") return {"::1", "127.0.0.1"};
    for (int waited = 0; name == "slow.test" && !slow_lookups_released.load() && waited < 5000;
         ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return {"127.0.0.1"};
}

// While one socket's host name is being looked up (a slow name server), the other sockets carry on;
// the waiting one opens once its lookup answers, and one dropped or closed meanwhile is left. A
// name's addresses are tried in order.
TEST_F(WebSocket, ASlowNameLookupHoldsUpOnlyItsSocket) {
    using Socket = cocos2d::network::WebSocket;
    slow_lookups_released.store(false);
    Socket::setNameLookupForTests(slow_lookup);
    struct Restore {
        ~Restore() {
            slow_lookups_released.store(true);
            Socket::setNameLookupForTests(nullptr);
        }
    } restore;
    const std::string slow = "ws://slow.test:" + std::to_string(server.port()) + "/echo";
    ASSERT_EQ(
        run("slow = open('" + slow + "') closed = open('" + slow + "') dropped = open('" + slow +
            "')\n"
            "fast = open('" +
            server.url("/echo") +
            "')\n"
            "second = open('ws://second.test:" +
            std::to_string(server.port()) +
            "/')\n"
            "unknown = open('ws://unknown.test:" +
            std::to_string(server.port()) + "/')"),
        "");
    ASSERT_TRUE(waitFor("fast.log[1] == 'open'", 3)) << eval("return logged(fast)");
    ASSERT_EQ(run("fast.ws:sendString('quick') closed.ws:close() dropped = nil collectgarbage()"),
              "");
    ASSERT_TRUE(waitFor("fast.log[2] and unknown.log[2] and closed.log[1]", 3))
        << eval("return logged(fast)");
    EXPECT_EQ(eval("return logged(fast)"), "open msg:quick");
    EXPECT_EQ(eval("return logged(unknown)"), "error:connection failure close");
    ASSERT_TRUE(waitFor("second.log[1]", 3));
    EXPECT_EQ(eval("return logged(second)"), "open");
    EXPECT_EQ(eval("return logged(closed)"), "close");
    EXPECT_EQ(eval("return #slow.log .. ' ' .. slow.ws:getReadyState()"), "0 0");
    slow_lookups_released.store(true);
    ASSERT_TRUE(waitFor("slow.log[1] == 'open'")) << eval("return logged(slow)");
    ASSERT_EQ(run("slow.ws:sendString('late')"), "");
    ASSERT_TRUE(waitFor("slow.log[2]")) << eval("return logged(slow)");
    settle();
    EXPECT_EQ(eval("return logged(slow) .. ' | ' .. logged(closed)"), "open msg:late | close");
    EXPECT_EQ(server.received(), (std::vector<std::string>{"text:quick", "text:late"}));
}

// An IPv6 literal in brackets is the host, with or without a port after it.
TEST_F(WebSocket, OpensToAnIpv6Literal) {
    LoopbackWebSocketServer v6(nullptr, true);
    ASSERT_EQ(run("s = open('" + v6.url("/echo") + "')"), "");
    ASSERT_TRUE(waitFor("s.log[#s.log] == 'open'", 3)) << eval("return logged(s)");
    ASSERT_EQ(run("s.ws:sendString('six')"), "");
    ASSERT_TRUE(waitFor("s.log[2]")) << eval("return logged(s)");
    EXPECT_EQ(eval("return logged(s)"), "open msg:six");
    // Without a port, the scheme's own: nothing listens on port 80 here.
    ASSERT_EQ(run("f = open('ws://[::1]/')"), "");
    ASSERT_TRUE(waitFor("f.log[#f.log] == 'close'"));
    EXPECT_EQ(eval("return logged(f)"), "error:connection failure close");
}

// A URL or protocol the socket refuses (not a web socket URL, or one that would reach the
// handshake's lines) connects nothing, yet gives the script a socket, which reports the failure
// and its close as one that cannot connect.
TEST_F(WebSocket, ARefusedUrlGivesASocketThatFailsAndCloses) {
    // Six digits name no port, even when they are the server's own with zeros before them.
    const std::string port = std::to_string(server.port());
    const std::string padded =
        "cc.WebSocket:create('ws://127.0.0.1:" + std::string(6 - port.size(), '0') + port +
        "/echo')";
    const std::vector<std::string> refused = {
        "cc.WebSocket:create('ws://[::1/')",
        "cc.WebSocket:create('ws://[::1]x/')",
        "cc.WebSocket:create('ws://[::1]:/')",
        "cc.WebSocket:create('ws://[]:80/')",
        // A port of 1 to 65535 in at most five digits.
        "cc.WebSocket:create('ws://127.0.0.1:0/')",
        "cc.WebSocket:create('ws://127.0.0.1:65536/')",
        padded,
        "cc.WebSocket:create('http://127.0.0.1/')",
        "cc.WebSocket:create('not a url')",
        // Line breaks, other control characters and blanks would reach the handshake's lines.
        "cc.WebSocket:create('ws://127.0.0.1/a\\r\\nX-Evil: 1')",
        "cc.WebSocket:create('ws://127.0.0.1/a b')",
        "cc.WebSocket:create('ws://127.0.0.1/a\\0b')",
        "cc.WebSocket:createByAProtocol('ws://127.0.0.1/', 'chat\\r\\nX-Evil: 1')",
    };
    for (const std::string& code : refused) {
        ASSERT_EQ(run("f = open(nil, " + code + ")"), "") << code;
        EXPECT_EQ(eval("return tolua.type(f.ws) .. ' ' .. f.ws:getReadyState()"), "cc.WebSocket 3")
            << code;
        ASSERT_TRUE(waitFor("f.log[#f.log] == 'close'"))
            << code << ": " << eval("return logged(f)");
        EXPECT_EQ(eval("return logged(f)"), "error:connection failure close") << code;
    }
}

// A message the peer sends in parts reaches the handler whole, as the kind its first part named.
TEST_F(WebSocket, GathersAMessageSentInParts) {
    ASSERT_EQ(run("s = open('" + server.url("/echo") + "')"), "");
    ASSERT_TRUE(waitFor("s.log[1] == 'open'"));
    ASSERT_EQ(run("s.ws:sendString('fragments')"), "");
    ASSERT_TRUE(waitFor("#s.log >= 3"));
    EXPECT_EQ(eval("return logged(s)"), "open bin:97,0,98,99 msg:hello");
}

TEST_F(WebSocket, OffersTheScriptsProtocols) {
    ASSERT_EQ(run("s = open(nil, cc.WebSocket:createByAProtocol('" + server.url() + "', 'chat'))"),
              "");
    ASSERT_TRUE(waitFor("s.log[1] == 'open'"));
    // An array's texts in order, up to the first element that is not one.
    ASSERT_EQ(
        run("local list = CCArray:create()\n"
            "for _, p in ipairs({CCString:create('a'), CCString:create('b'), cc.Node:create(),"
            " CCString:create('c')}) do list:addObject(p) end\n"
            "t = open(nil, cc.WebSocket:createByProtocolArray('" +
            server.url() + "', list))"),
        "");
    ASSERT_TRUE(waitFor("t.log[1] == 'open'"));
    EXPECT_EQ(server.protocolsOffered(), (std::vector<std::string>{"chat", "a, b"}));
}

TEST_F(WebSocket, ASocketDroppedInsideItsOwnHandlerGoesAfterIt) {
    ASSERT_EQ(run("sock = cc.WebSocket:create('" + server.url() +
                  "') calls = 0\n"
                  "sock:registerScriptHandler(function() calls = calls + 1 sock = nil "
                  "collectgarbage() collectgarbage() end, 0)"),
              "");
    ASSERT_TRUE(waitFor("calls == 1"));
    settle();
    EXPECT_EQ(eval("return calls"), "1");
}

// Handlers that refer to their own socket keep it while it is open, and let it go once it has
// closed and scripts dropped it.
TEST_F(WebSocket, HandlersThatReferToTheirSocketKeepItOnlyUntilItCloses) {
    ASSERT_EQ(run("weak = setmetatable({}, {__mode = 'v'})\n"
                  "do local ws = cc.WebSocket:create('" +
                  server.url("/echo") +
                  "')\n"
                  "  ws:registerScriptHandler(function() ws:sendString('ping') end, 0)\n"
                  "  ws:registerScriptHandler(function(m) echoed = m ws:close() end, 1)\n"
                  "  ws:registerScriptHandler(function() closed = ws:getReadyState() end, 2)\n"
                  "  weak.ws = ws end\n"
                  "collectgarbage() collectgarbage()"),
              "");
    ASSERT_TRUE(waitFor("closed"));
    EXPECT_EQ(eval("return echoed .. ' ' .. closed"), "ping 3");
    settle();
    EXPECT_EQ(eval("collectgarbage() collectgarbage() return weak.ws == nil"), "true");
}

// An unregistered handler hears nothing more, also when it unregisters itself inside its own call,
// and is let go at once although its socket stays open; the other kinds are heard as before.
TEST_F(WebSocket, AnUnregisteredHandlerHearsNothingMoreAndIsLetGo) {
    ASSERT_EQ(run("s = open('" + server.url("/echo") +
                  "')\n"
                  "weak, heard = setmetatable({}, {__mode = 'k'}), {}\n"
                  "local once = function(m)\n"
                  "  heard[#heard + 1] = m s.ws:unregisterScriptHandler(1) end\n"
                  "weak[once] = true\n"
                  "s.ws:registerScriptHandler(once, 1)"),
              "");
    ASSERT_TRUE(waitFor("s.log[1] == 'open'"));
    ASSERT_EQ(run("s.ws:sendString('a') s.ws:sendString('b')"), "");
    ASSERT_TRUE(waitFor("#heard > 0"));
    ASSERT_TRUE(waitUntil([&] { return server.received().size() == 2; }));
    settle();
    EXPECT_EQ(
        eval("collectgarbage() collectgarbage() return #heard .. heard[1] .. tostring(next(weak))"),
        "1anil");
    ASSERT_EQ(run("s.ws:registerScriptHandler(function(m) heard[#heard + 1] = m end, 1)\n"
                  "s.ws:sendString('c')"),
              "");
    ASSERT_TRUE(waitFor("#heard == 2"));
    ASSERT_EQ(run("s.ws:unregisterScriptHandler(2) s.ws:unregisterScriptHandler(1)\n"
                  "s.ws:sendString('d') s.ws:close()"),
              "");
    ASSERT_TRUE(waitFor("s.ws:getReadyState() == 3"));
    settle();
    EXPECT_EQ(eval("return logged(s) .. ' ' .. table.concat(heard, ',')"), "open a,c");
    EXPECT_EQ(server.received().size(), 4u);
}

// Sockets dropped before they were given any handler leave nothing behind in the handler
// registry: later sockets (made where the dropped ones were) still let their handlers go once they
// have closed.
TEST_F(WebSocket, SocketsDroppedWithoutHandlersLeaveLaterSocketsFreeToGo) {
    const std::string url = server.url("/echo");
    ASSERT_EQ(run("for i = 1, 8 do cc.WebSocket:create('" + url +
                  "') end collectgarbage() collectgarbage()\n"
                  "weak, closed = setmetatable({}, {__mode = 'v'}), 0\n"
                  "for i = 1, 8 do local ws = cc.WebSocket:create('" +
                  url +
                  "')\n"
                  "  ws:registerScriptHandler(function() ws:close() end, 0)\n"
                  "  ws:registerScriptHandler(function() closed = closed + 1 end, 2)\n"
                  "  weak[i] = ws end"),
              "");
    ASSERT_TRUE(waitFor("closed == 8")) << eval("return closed");
    settle();
    EXPECT_EQ(run("collectgarbage() collectgarbage()\n"
                  "for k in pairs(weak) do error('still alive: ' .. k) end"),
              "");
}

// A seeded random run of sockets compared with a model of what their script sees: the ready state
// after each call and once the notifications came, and each socket's notifications in order (open,
// text and binary echoes, close, error) through text and zero-holding sends, a close from the
// script, from inside a message handler and from the server, a refused connection, sends after
// the close, and a message handler that unregisters itself and is registered again.
const char* const kSocketModel = R"(
local function heard(s, m)
  s.log[#s.log + 1] = type(m) == 'table' and 'bin:' .. table.concat(m, ',') or 'msg:' .. m
  if s.closeNext then s.closeNext = false s.ws:close() end
  if s.dropNext then s.dropNext = false s.ws:unregisterScriptHandler(1) end
end

local function fresh(url, want)
  w = open(url)
  w.ws:registerScriptHandler(function(m) heard(w, m) end, 1)
  w.want, w.state, w.listening = want, want[1] == 'open' and 1 or 3, true
  local state = w.ws:getReadyState()  -- connecting, unless the service thread was quicker
  assert(state == 0 or state == w.state, 'a new socket: ' .. state)
end

local function expect(...)
  for _, entry in ipairs({...}) do w.want[#w.want + 1] = entry end
end

-- Runs one call on the current socket and on the model; answers 'wait' when notifications are
-- due, 'settle' when none is.
function socket_step()
  if not w or w.state == 3 and math.random() < 0.7 then
    if math.random() < 0.15 then
      fresh(refused_url, {'error:connection failure', 'close'})
    else
      fresh(echo_url, {'open'})
    end
    return 'wait'
  end
  local roll = math.random()
  if w.state == 3 then  -- a closed socket sends nothing and stays closed
    w.ws:sendString('late')
    return 'settle'
  elseif roll < 0.45 then
    local bytes, zero = {}, math.random() < 0.4
    for i = 1, math.random(zero and 1 or 0, 6) do
      bytes[i] = zero and math.random(0, 255) or math.random(97, 122)
    end
    if zero then bytes[math.random(#bytes)] = 0 end
    w.ws:sendString(string.char(unpack(bytes)))
    if not w.listening then return 'settle' end
    expect((zero and 'bin:' .. table.concat(bytes, ',')) or 'msg:' .. string.char(unpack(bytes)))
  elseif roll < 0.55 then
    w.closeNext = w.listening
    w.ws:sendString('x')
    if not w.listening then return 'settle' end
    expect('msg:x', 'close')
    w.state = 3
  elseif roll < 0.65 then
    w.ws:close()
    assert(w.ws:getReadyState() >= 2, 'closing once close is called')
    expect('close')
    w.state = 3
  elseif roll < 0.72 then
    w.ws:sendString('close')  -- the server closes
    expect('close')
    w.state = 3
  elseif roll < 0.85 then
    if w.listening then
      w.dropNext, w.listening = true, false
      w.ws:sendString('last')
      expect('msg:last')
    else
      w.ws:registerScriptHandler(function(m) heard(w, m) end, 1)
      w.listening = true
      return 'settle'
    end
  else
    return 'settle'  -- nothing sent: nothing heard
  end
  return 'wait'
end

function socket_check()
  local got, want = table.concat(w.log, ' '), table.concat(w.want, ' ')
  assert(got == want, 'heard: ' .. got .. ', model: ' .. want)
  assert(w.ws:getReadyState() == w.state, 'state ' .. w.ws:getReadyState() .. ', model ' .. w.state)
end
)";

TEST_F(WebSocket, ASeededRunOfSocketsFollowsItsModel) {
    ASSERT_EQ(run(kSocketModel), "");
    ASSERT_EQ(run("echo_url = '" + server.url("/echo") + "' refused_url = 'ws://127.0.0.1:" +
                  std::to_string(http_test::LoopbackServer::closedPort()) + "/'"),
              "");
    for (int seed = 1; seed <= 2; ++seed) {
        ASSERT_EQ(run("math.randomseed(" + std::to_string(seed) + ") w = nil"), "");
        for (int step = 0; step < 30; ++step) {
            const std::string next = eval("return socket_step()");
            ASSERT_TRUE(next == "wait" || next == "settle") << next;
            if (next == "wait") {
                ASSERT_TRUE(waitFor("#w.log >= #w.want")) << eval("return logged(w)");
            } else {
                settle();  // time for anything that should not come
            }
            ASSERT_EQ(run("socket_check()"), "") << "seed " << seed << " step " << step;
        }
    }
}

// Name lookups answering after random short waits (on their own threads), sends, closes and
// deletes at random points of a socket's life, frames between them and the service ended whenever
// no socket is left: the main, service and lookup threads meet in every order. Each socket hears
// at most one open, before anything else, and one close, last; a closed one hears nothing more.
std::atomic<unsigned> jittery_lookup_seed{0};

std::vector<std::string> jittery_lookup(const std::string& name) {
    thread_local std::minstd_rand random(jittery_lookup_seed.fetch_add(1) + 1);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 1500));
    if (name == "none.test") return {};
    return {"127.0.0.1"};
}

TEST_F(WebSocket, SocketsMadeAndDroppedAtRandomAcrossTheThreadsKeepTheirOrder) {
    using Socket = cocos2d::network::WebSocket;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    jittery_lookup_seed.store(seed);
    Socket::setNameLookupForTests(jittery_lookup);
    struct Restore {
        ~Restore() { Socket::setNameLookupForTests(nullptr); }
    } restore;
    const std::string port = std::to_string(server.port());
    const std::string urls[] = {server.url("/echo"), "ws://named.test:" + port + "/echo",
                                "ws://none.test:" + port + "/", "ws://named.test:" + port + "/"};
    struct Live {
        std::unique_ptr<SocketLog> log = std::make_unique<SocketLog>();
        std::unique_ptr<Socket> socket = std::make_unique<Socket>();
    };
    std::vector<Live> live;
    int opened = 0, echoed = 0;
    auto checkOrder = [&](const SocketLog& log) {
        opened += std::count(log.entries.begin(), log.entries.end(), "open");
        echoed += std::count(log.entries.begin(), log.entries.end(), "msg:x");
        for (std::size_t i = 0; i < log.entries.size(); ++i) {
            const std::string& entry = log.entries[i];
            if (entry == "open") {
                EXPECT_EQ(i, 0u) << "an open after another notice";
            }
            if (entry == "close") {
                EXPECT_EQ(i + 1, log.entries.size()) << "a notice after close";
            }
        }
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    int made = 0;
    while (std::chrono::steady_clock::now() < end) {
        const unsigned roll = random() % 100;
        if (live.size() < 12 && (live.empty() || roll < 30)) {
            live.emplace_back();
            ASSERT_TRUE(live.back().socket->init(*live.back().log, urls[random() % 4]));
            ++made;
        } else if (roll < 50) {
            live[random() % live.size()].socket->send("x");
        } else if (roll < 62) {
            live[random() % live.size()].socket->close();
        } else if (roll < 80) {
            const std::size_t at = random() % live.size();
            checkOrder(*live[at].log);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
            if (live.empty()) {
                EXPECT_TRUE(Socket::endServiceWhenUnused());
            }
        } else {
            frames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 800));
        }
    }
    // Every socket left closes once asked to.
    for (Live& each : live) each.socket->close();
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(live.begin(), live.end(),
                           [](const Live& each) { return each.log->closed(); });
    })) << made
        << " sockets made";
    for (const Live& each : live) checkOrder(*each.log);
    live.clear();
    EXPECT_TRUE(Socket::endServiceWhenUnused());
    // The run reached open connections and their echoes, not only sockets dropped early.
    EXPECT_GT(opened, 0) << made << " sockets made";
    EXPECT_GT(echoed, 0) << opened << " opened";
}

TEST_F(WebSocket, RefusalsAndMissingSockets) {
    const struct {
        const char* code;
        const char* expected;
    } cases[] = {
        {"return cc.WebSocket:create(nil)", "nil"},
        {"return cc.WebSocket.getReadyState(nil)", "-1"},
        {"cc.WebSocket.close(nil) cc.WebSocket.sendString(nil, 'x') return 'ok'", "ok"},
    };
    for (const auto& c : cases) EXPECT_EQ(eval(c.code), c.expected) << c.code;

    ASSERT_EQ(run("s = cc.WebSocket:create('" + server.url() + "')"), "");
    const struct {
        const char* code;
        const char* error;
    } errors[] = {
        {"s:sendString({})", "error in function 'sendString'."},
        {"s:sendString('a', 'b')", "error in function 'sendString'."},
        {"s.create(s, 'ws://127.0.0.1/')", "error in function 'create'."},
        {"s:registerScriptHandler('f', 0)", "error in function 'registerScriptHandler'."},
        {"s:unregisterScriptHandler('x')", "error in function 'unregisterScriptHandler'."},
    };
    for (const auto& e : errors) {
        const std::string error = run(e.code);
        EXPECT_NE(error.find(e.error), std::string::npos) << e.code << " gave: " << error;
    }
}

// A socket that outlives the director it was made under goes without making another one (as at
// the end of a program, where the script state closes after the director).
TEST_F(WebSocket, ASocketOutlivingItsDirectorMakesNoNewOne) {
    SocketLog log;
    auto socket = std::make_unique<cocos2d::network::WebSocket>();
    ASSERT_TRUE(socket->init(log, server.url("/echo")));
    ASSERT_TRUE(waitUntil([&] { return !log.entries.empty(); }));
    EXPECT_EQ(log.entries[0], "open");
    cocos2d::Director::destroyInstance();
    const std::size_t live = cocos2d::Ref::getLiveObjectCount();
    socket.reset();
    EXPECT_LE(cocos2d::Ref::getLiveObjectCount(), live) << "a director was made";
}

// A script that ends the program (os.exit) while secure sockets set up their TLS ends it with its
// own status: the TLS library's clean-up at exit no longer frees what the sockets' service uses.
// Each try is a program of its own; without the mend most of them crashed.
TEST_F(WebSocket, EndingTheProgramWhileSecureSocketsConnectKeepsTheScriptsStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string url = "wss://127.0.0.1:" + std::to_string(server.port()) + "/";
    for (int attempt = 0; attempt < 5; ++attempt) {
        EXPECT_EXIT(
            {
                for (int round = 0; round < 3; ++round) {
                    run("for i = 1, 4 do open('" + url + "') end");
                    frames(1);
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                run("os.exit(7)");
            },
            ::testing::ExitedWithCode(7), "")
            << attempt;
    }
}

// The engine's socket over TLS (wss), trusting a CA file of the test's own.
class SecureWebSocket : public FrameWaitingFixture {
protected:
    using Socket = cocos2d::network::WebSocket;
    using Log = SocketLog;

    TestCertificate certificate;
    LoopbackWebSocketServer server{&certificate};
};

TEST_F(SecureWebSocket, VerifiesThePeerOverOneSharedContext) {
    for (int round = 0; round < 2; ++round) {  // the second socket reuses the first's context
        Log log;
        Socket socket;
        ASSERT_TRUE(socket.init(log, server.url("/echo"), nullptr, certificate.certificateFile));
        ASSERT_TRUE(waitUntil([&] { return !log.entries.empty(); })) << round;
        ASSERT_EQ(log.entries[0], "open") << round;
        socket.send("over tls");
        ASSERT_TRUE(waitUntil([&] { return log.entries.size() >= 2; }));
        socket.close();
        ASSERT_TRUE(waitUntil([&] { return log.closed(); }));
        EXPECT_EQ(log.entries, (std::vector<std::string>{"open", "msg:over tls", "close"}));
    }

    // A certificate the CA file does not vouch for, and a CA file that is not there.
    TestCertificate stranger;
    const std::string untrusted[] = {stranger.certificateFile, stranger.folder + "/none.pem"};
    for (const std::string& ca : untrusted) {
        Log log;
        Socket socket;
        ASSERT_TRUE(socket.init(log, server.url(), nullptr, ca));
        ASSERT_TRUE(waitUntil([&] { return log.closed(); })) << ca;
        EXPECT_EQ(log.entries, (std::vector<std::string>{"error", "close"})) << ca;
    }

    // A certificate the CA file vouches for, issued to another name than the host's.
    TestCertificate otherName("DNS:other.invalid");
    LoopbackWebSocketServer otherServer{&otherName};
    Log log;
    Socket socket;
    ASSERT_TRUE(socket.init(log, otherServer.url(), nullptr, otherName.certificateFile));
    ASSERT_TRUE(waitUntil([&] { return log.closed(); }));
    EXPECT_EQ(log.entries, (std::vector<std::string>{"error", "close"}));
}

// An IPv6 literal's certificate is checked against the literal (the check was made against "[",
// so no certificate passed): one that names it opens, one that does not fails.
TEST_F(SecureWebSocket, ChecksAnIpv6LiteralAgainstTheCertificate) {
    struct Case {
        const char* names;
        std::vector<std::string> heard;
    } cases[] = {{"IP:::1", {"open"}},
                 {"DNS:localhost,IP:127.0.0.1", {"error", "close"}},
                 {"DNS:::1", {"error", "close"}}};
    for (const Case& c : cases) {
        TestCertificate named(c.names);
        LoopbackWebSocketServer v6(&named, true);
        Log log;
        Socket socket;
        ASSERT_TRUE(socket.init(log, v6.url("/echo"), nullptr, named.certificateFile)) << c.names;
        ASSERT_TRUE(waitUntil([&] { return log.entries.size() >= c.heard.size(); })) << c.names;
        EXPECT_EQ(log.entries, c.heard) << c.names;
        socket.close();
        ASSERT_TRUE(waitUntil([&] { return log.closed(); })) << c.names;
    }
}

// Sockets dropped at every point of their connection, the TLS handshake included, leave no TLS
// state behind (the sanitizer build's leak check runs at the end of the program).
TEST_F(SecureWebSocket, SocketsDroppedWhileConnectingLeaveNothing) {
    Log log;
    for (int round = 0; round < 3; ++round) {  // eight at once, dropped one by one
        std::vector<std::unique_ptr<Socket>> sockets;
        for (int i = 0; i < 8; ++i) {
            sockets.push_back(std::make_unique<Socket>());
            ASSERT_TRUE(
                sockets.back()->init(log, server.url(), nullptr, certificate.certificateFile));
        }
        for (auto& socket : sockets) {
            EXPECT_NE(socket->getReadyState(), Socket::State::CLOSED);
            socket.reset();
            std::this_thread::sleep_for(std::chrono::microseconds(700 * round));
        }
    }
    settle();
    EXPECT_TRUE(log.entries.empty());  // nothing is delivered for a socket that went
}

}  // namespace
