// cc.XMLHttpRequest against a loopback server of the test's own.
#include <string>
#include <vector>

#include "base/WorkerThread.h"
#include "bindings/support/binding_support.h"
#include "extensions/network/LuaMinXmlHttpRequest.h"
#include "frame_waiting_fixture.h"
#include "loopback_http_server.h"
#include "network/HttpClient.h"
#include "network/HttpResponse.h"

namespace {

using http_test::LoopbackServer;

// xhr(method, url, setup, body): an opened request whose handler counts its calls and keeps the
// argument, set up by setup(x) and sent with body.
const char* const kXhr = R"(
function xhr(method, url, setup, body)
  local r = {calls = 0}
  r.x = cc.XMLHttpRequest:new()
  r.x:registerScriptHandler(function(arg) r.calls, r.arg = r.calls + 1, arg end)
  r.x:open(method, url)
  if setup then setup(r.x) end
  if body then r.x:send(body) else r.x:send() end
  return r
end
)";

class XmlHttpRequest : public FrameWaitingFixture {
protected:
    void SetUp() override {
        FrameWaitingFixture::SetUp();
        ASSERT_EQ(run(kXhr), "");
    }
    void TearDown() override {
        settle();
        if (!keepClient) cocos2d::network::HttpClient::destroyInstance();
        FrameWaitingFixture::TearDown();
    }
    // Sends and waits for the handler's call.
    void exchange(const std::string& method, const std::string& path,
                  const std::string& setup = "nil", const std::string& body = "nil") {
        ASSERT_EQ(run("r = xhr('" + method + "', '" + server.url(path) + "', " + setup + ", " +
                      body + ")"),
                  "");
        ASSERT_TRUE(waitFor("r.calls > 0")) << path;
    }

    LoopbackServer server;
    bool keepClient = false;  // the client outlives the host, as in a program that restarts it
};

TEST_F(XmlHttpRequest, KeepsEveryResponsesRealStatusAndBody) {
    const struct {
        const char* path;
        int status;
        const char* statusText;
        const char* body;
    } cases[] = {
        {"/ok", 200, "200 OK", "hello"},
        {"/missing", 404, "404 Not Found", "no"},
        {"/redirect", 200, "200 OK", "hello"},  // the last status line counts
    };
    for (const auto& c : cases) {
        exchange("GET", c.path);
        EXPECT_EQ(run("assert(r.calls == 1 and r.arg == '')\n"
                      "assert(r.x.readyState == 4, r.x.readyState)\n"
                      "assert(r.x.status == " +
                      std::to_string(c.status) + ", r.x.status)\n" + "assert(r.x.statusText == '" +
                      c.statusText + "', r.x.statusText)\n" + "assert(r.x.responseText == '" +
                      c.body + "' and r.x.response == '" + c.body + "')"),
                  "")
            << c.path;
    }
}

TEST_F(XmlHttpRequest, ResponseHeadersByExactNameAndAllTogether) {
    exchange("GET", "/data.json");
    EXPECT_EQ(run(R"(
        local x = r.x
        assert(x:getResponseHeader('Content-Type') == ' application/json')
        assert(x:getResponseHeader('content-type') == nil, 'names are compared exactly')
        local all = x:getAllResponseHeaders()
        assert(all:find('Content-Type:  application/json\n', 1, true), all)
        assert(not all:find('\r', 1, true), 'line ends are not part of the values')
        -- A ".json" URL answers its body as text once complete.
        assert(x.responseType == 4 and x.response == '{"a":[1,2]}', tostring(x.response))
    )"),
              "");
}

TEST_F(XmlHttpRequest, SendsMethodHeadersAndBodyAsTheScriptSetThem) {
    // Each case goes to /echo, which answers the method, the request head and the body.
    const struct {
        const char* method;
        const char* setup;
        const char* body;
        const char* check;
    } cases[] = {
        {"POST",
         "function(x) x:setRequestHeader('Accept', 'a') x:setRequestHeader('Accept', 'b') end",
         "'k\\0v'",
         "b:find('^POST\\n') and b:find('Accept: a,b\\r\\n', 1, true) and b:sub(-3) == 'k\\0v'"},
        {"PUT", "nil", "'data'", "b:find('^PUT\\n') and b:sub(-4) == 'data'"},
        {"GET", "nil", "'dropped'", "b:find('^GET\\n') and not b:find('dropped', 1, true)"},
        {"DELETE", "nil", "'dropped'", "b:find('^DELETE\\n') and not b:find('dropped', 1, true)"},
        {"POST", "nil", "''", "b:find('^POST\\n') and b:find('Content-Length: 0\\r\\n', 1, true)"},
    };
    for (const auto& c : cases) {
        exchange(c.method, "/echo", c.setup, c.body);
        EXPECT_EQ(run(std::string("local b = r.x.responseText\nassert(") + c.check + ", b)"), "")
            << c.method << " " << c.setup;
    }
}

TEST_F(XmlHttpRequest, ResponseTypesAnswerAsTheyAreSet) {
    EXPECT_EQ(run(R"(
        local x = cc.XMLHttpRequest:new()
        assert(x.response == '' and x.readyState == 0 and x.status == 0)
        x.responseType = 1
        assert(x.response == nil, 'no byte table before a response')
        x:open('GET', 'http://127.0.0.1/a.json')
        assert(x.responseType == 4 and x.readyState == 1)
        local y = cc.XMLHttpRequest:new()
        y:open('GET', '.json')
        assert(y.responseType == 0, 'five characters are not enough for the rule')
        y.timeout = 2^32 + 7
        y.withCredentials = nil
        assert(y.timeout == 7 and y.withCredentials == false)
    )"),
              "");
    exchange("GET", "/ok", "function(x) x.responseType = 1 end");
    EXPECT_EQ(run(R"(
        local t = r.x.response
        assert(type(t) == 'table' and #t == 5 and t[1] == 104 and t[5] == 111)
    )"),
              "");
}

TEST_F(XmlHttpRequest, FailuresAbortsAndRefusals) {
    // Nothing listens: the transfer fails, the handler is told once and the error flag is set.
    ASSERT_EQ(run("r = xhr('GET', 'http://127.0.0.1:" +
                  std::to_string(LoopbackServer::closedPort()) + "/ok')"),
              "");
    ASSERT_TRUE(waitFor("r.calls > 0"));
    EXPECT_EQ(run("assert(r.calls == 1 and r.x.status == 0 and r.x.readyState == 1)\n"
                  "assert(r.x.response == '' and r.x.statusText == '')"),
              "");

    // No worker thread for the transfer: it fails the same way, and the next one goes.
    cocos2d::refuse_worker_thread_starts(1);
    ASSERT_EQ(run("r = xhr('GET', '" + server.url("/ok") + "')"), "");
    EXPECT_EQ(run("assert(r.calls == 0, 'told on a frame')"), "");
    ASSERT_TRUE(waitFor("r.calls > 0"));
    EXPECT_EQ(run("assert(r.calls == 1 and r.x.status == 0 and r.x.readyState == 1)"), "");
    EXPECT_EQ(server.hits("/ok"), 0);
    exchange("GET", "/ok");
    EXPECT_EQ(run("assert(r.calls == 1 and r.x.status == 200)"), "");

    // Aborted before the answer: no handler call, the state stays 0.
    ASSERT_EQ(run("a = xhr('GET', '" + server.url("/ok") + "') a.x:abort()"), "");
    settle();
    EXPECT_EQ(run("assert(a.calls == 0 and a.x.readyState == 0 and a.x.status == 0)"), "");

    const struct {
        const char* code;
        const char* error;
    } refusals[] = {
        {"cc.XMLHttpRequest.new()",
         "XMLHttpRequest has wrong number of arguments: -1, was expecting 0 \n"},
        {"cc.XMLHttpRequest:new():open('GET')",
         "'open' function of XMLHttpRequest wrong number of arguments: 1, was expecting 2\n"},
        {"cc.XMLHttpRequest:new():setRequestHeader('A')",
         "'setRequestHeader' function of XMLHttpRequest wrong number of arguments: 1, was "
         "expecting 2\n"},
        {"cc.XMLHttpRequest:new():setRequestHeader('A', 'b\\r\\nX-Evil: 1')",
         "'setRequestHeader' function of XMLHttpRequest refuses a header name or value holding CR "
         "or LF"},
        {"cc.XMLHttpRequest:new():setRequestHeader('A\\n', 'b')",
         "'setRequestHeader' function of XMLHttpRequest refuses a header name or value holding CR "
         "or LF"},
        {"cc.XMLHttpRequest:new():getResponseHeader()",
         "'getResponseHeader' function of XMLHttpRequest wrong number of arguments: 0, was "
         "expecting 1\n"},
        {"cc.XMLHttpRequest:new():registerScriptHandler()",
         "'registerScriptHandler' function of XMLHttpRequest wrong number of arguments: 0, was "
         "expecting 1\n"},
        {"cc.XMLHttpRequest.open(cc.Node:create(), 'GET', 'x')",
         "invalid 'cobj' in function 'lua_cocos2dx_XMLHttpRequest_open'"},
    };
    for (const auto& c : refusals) {
        const std::string error = run(c.code);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.code << " gave: " << error;
    }
}

// The answer to an aborted exchange is never heard, even when the object was opened and sent again
// before it came: the handler hears the new exchange alone, once.
TEST_F(XmlHttpRequest, AnAbortedExchangeStaysUnheardAfterTheObjectIsSentAgain) {
    server.holdAnswers(true);
    ASSERT_EQ(run("r = xhr('GET', '" + server.url("/ok") +
                  "') r.x:abort()\n"
                  "r.x:open('GET', '" +
                  server.url("/missing") + "') r.x:send()"),
              "");
    ASSERT_TRUE(waitUntil([&] { return server.hits("/ok") == 1 && server.hits("/missing") == 1; }));
    server.holdAnswers(false);
    ASSERT_TRUE(waitFor("r.calls > 0"));
    settle();
    EXPECT_EQ(run("assert(r.calls == 1, r.calls)\n"
                  "assert(r.x.status == 404 and r.x.responseText == 'no', r.x.responseText)"),
              "");
}

// An exchange in flight when the director ends (the program's end) is stopped there and dropped
// unanswered with its request, object and handler, without waiting out a server that never
// answers; the client, which outlives the director, carries exchanges under the next one.
TEST_F(XmlHttpRequest, AnExchangeInFlightWhenTheDirectorEndsIsDroppedAndTheClientGoesOn) {
    keepClient = true;
    expectEndingStopsStalledWork("", "xhr('GET', '" + server.url("/stall") + "')",
                                 [&] { return server.hits("/stall") == 1; });
    EXPECT_EQ(cocos2d::network::HttpClient::getInstance()->getPendingCount(), 0);
    keepClient = false;
    exchange("GET", "/ok");
    EXPECT_EQ(run("assert(r.calls == 1 and r.x.status == 200)"), "");
}

TEST_F(XmlHttpRequest, OneObjectCarriesOneExchangeAfterAnother) {
    exchange("GET", "/ok");
    ASSERT_EQ(run("r.calls = 0 r.x:open('GET', '" + server.url("/missing") + "') r.x:send()"), "");
    ASSERT_TRUE(waitFor("r.calls > 0"));
    EXPECT_EQ(run("assert(r.calls == 1 and r.x.status == 404 and r.x.responseText == 'no')"), "");
    EXPECT_EQ(server.hits("/ok"), 1);
    EXPECT_EQ(server.hits("/missing"), 1);

    // A script that drops its own reference after send still hears the end of the exchange.
    ASSERT_EQ(run("dropped = 0 do local x = cc.XMLHttpRequest:new()\n"
                  "x:registerScriptHandler(function() dropped = dropped + 1 end)\n"
                  "x:open('GET', '" +
                  server.url("/ok") + "') x:send() end collectgarbage() collectgarbage()"),
              "");
    ASSERT_TRUE(waitFor("dropped > 0"));
    EXPECT_EQ(server.hits("/ok"), 2);
}

// A body longer than a byte table holds answers "response" (arraybuffer) with a clear error, and
// the exchange is over as with any other body: the request carries the next one.
TEST_F(XmlHttpRequest, ABodyTooLongForAByteTableRaisesAClearErrorAndTheRequestGoesOn) {
    auto* request = new cocos2d::LuaMinXmlHttpRequest();
    request->autorelease();
    bindings::push_box_owned(L, request, cocos2d::LuaMinXmlHttpRequest::kLuaType);
    lua_setglobal(L, "x");
    ASSERT_EQ(run("calls = 0 x:registerScriptHandler(function() calls = calls + 1 end)\n"
                  "x.responseType = 1 x:open('GET', '" +
                  server.url("/ok") + "')"),
              "");
    cocos2d::network::HttpResponse response(nullptr);
    response.setSucceed(true);
    response.setResponseCode(200);
    response.setResponseData(std::vector<char>((std::size_t{1} << 27) + 1, 'x'));
    request->handleResponse(&response);
    EXPECT_EQ(run(R"(
        assert(calls == 1 and x.readyState == 4 and x.status == 200)
        local ok, err = pcall(function() return x.response end)
        assert(not ok and err:find('holds 134217729 bytes, more than a byte table holds', 1, true),
               tostring(err))
    )"),
              "");
    ASSERT_EQ(run("x:send()"), "");
    ASSERT_TRUE(waitFor("calls == 2"));
    EXPECT_EQ(run("local t = x.response assert(#t == 5 and t[1] == 104, tostring(t))"), "");
}

// A handler that refers to its own request (the common form) keeps it only while an exchange is
// in flight: three finished requests, and one never sent, are collected once scripts drop them,
// while a request kept in a variable keeps its handler through collections.
TEST_F(XmlHttpRequest, AHandlerThatRefersToItsRequestLetsItGoOnceScriptsDo) {
    ASSERT_EQ(run("weak = setmetatable({}, {__mode = 'v'}) heard = {}\n"
                  "for i = 1, 3 do local x = cc.XMLHttpRequest:new()\n"
                  "  x:registerScriptHandler(function() heard[i] = x.status end)\n"
                  "  x:open('GET', '" +
                  server.url("/ok") +
                  "') x:send() weak[i] = x end\n"
                  "do local idle = cc.XMLHttpRequest:new()\n"
                  "  idle:registerScriptHandler(function() return idle end) weak.idle = idle end\n"
                  "kept = cc.XMLHttpRequest:new()\n"
                  "kept:registerScriptHandler(function() keptStatus = kept.status end)\n"
                  "collectgarbage() collectgarbage()"),
              "");
    ASSERT_TRUE(waitFor("heard[1] and heard[2] and heard[3]"));
    EXPECT_EQ(run("assert(heard[1] == 200 and heard[3] == 200)"), "");
    settle();
    EXPECT_EQ(run("collectgarbage() collectgarbage()\n"
                  "for k in pairs(weak) do error('still alive: ' .. tostring(k)) end"),
              "");
    ASSERT_EQ(run("kept:open('GET', '" + server.url("/missing") + "') kept:send()"), "");
    ASSERT_TRUE(waitFor("keptStatus == 404"));

    // A handler replaced or unregistered on a request scripts keep is let go at once, also after
    // an exchange that held it.
    EXPECT_EQ(run("local gone = setmetatable({}, {__mode = 'k'})\n"
                  "local f, g = function() end, function() end gone[f], gone[g] = 1, 2\n"
                  "kept:registerScriptHandler(f) kept:registerScriptHandler(g) f = nil\n"
                  "collectgarbage() collectgarbage()\n"
                  "local n = 0 for _ in pairs(gone) do n = n + 1 end\n"
                  "assert(n == 1 and gone[g], 'a replaced handler is let go')\n"
                  "g = nil kept:unregisterScriptHandler() collectgarbage() collectgarbage()\n"
                  "assert(next(gone) == nil, 'an unregistered handler is let go')"),
              "");
}

// What a script observes of one XMLHttpRequest carrying a seeded random run of exchanges, compared
// step by step with a model of the object's rules: states, status and its text, the body by each
// response type, the response headers, the request as the server saw it, the handler's calls, and
// abort before and after send. Request headers pile up on the object from one exchange to the next.
const char* const kXhrModel = R"(
local answers = {  -- what the loopback server answers, by path
  ['/ok'] = {'200 OK', 'hello'},
  ['/missing'] = {'404 Not Found', 'no'},
  ['/zero'] = {'200 OK', 'ab\0cd'},
  ['/data.json'] = {'200 OK', '{"a":[1,2]}', {['Content-Type'] = ' application/json'}},
  ['/redirect'] = {'200 OK', 'hello', {Location = ' /ok'}},
  ['/echo'] = {'200 OK'},
}
local paths = {'/ok', '/missing', '/zero', '/data.json', '/redirect', '/echo', 'closed'}
local methods = {'GET', 'POST', 'PUT', 'DELETE', 'post', 'get', 'Post'}
local bodies = {false, '', 'abc', 'k\0v', 42}
local known = {GET = 'GET', get = 'GET', POST = 'POST', post = 'POST', PUT = 'PUT',
               DELETE = 'DELETE'}
local carries = {POST = true, post = true, PUT = true}
local names = {'Content-Length', 'Connection', 'Content-Type', 'Location', 'content-length'}

function model_start(seed)
  math.randomseed(seed)
  m = {x = cc.XMLHttpRequest:new(), heard = 0, calls = 0, rs = 0, status = 0, text = '',
       data = '', rtype = 0, err = false, headers = {}, sent = {}, timeout = 0, cred = true}
  m.listen = function(arg) m.heard, m.arg = m.heard + 1, arg end
  m.x:registerScriptHandler(m.listen)
  m.listening = true
end

local function pick(t) return t[math.random(#t)] end

-- Runs one exchange's calls on the host and on the model.
function model_step()
  local x = m.x
  m.step = (m.step or 0) + 1
  if math.random() < 0.3 then m.rtype = math.random(0, 4) x.responseType = m.rtype end
  if math.random() < 0.2 then m.cred = math.random() < 0.5 x.withCredentials = m.cred end
  if math.random() < 0.2 then m.timeout = math.random(0, 5000) x.timeout = m.timeout end
  if math.random() < 0.15 then
    if m.listening then x:unregisterScriptHandler() else x:registerScriptHandler(m.listen) end
    m.listening = not m.listening
  end
  for _ = 1, math.random(0, 2) do
    local name, value = pick({'X-A', 'X-B'}), pick({'1', 'b c'})
    x:setRequestHeader(name, value)
    m.sent[name] = m.sent[name] and m.sent[name] .. ',' .. value or value
  end
  m.path, m.method, m.body = pick(paths), pick(methods), pick(bodies)
  x:open(m.method, m.path == 'closed' and closed_url or base_url .. m.path)
  m.rs, m.status = 1, 0
  if m.path == '/data.json' then m.rtype = 4 end
  m.aborted = math.random() < 0.08
  if m.aborted then x:abort() m.rs = 0 end
  if m.body then x:send(m.body) else x:send() end
  m.headers, m.err = {}, false
  if math.random() < 0.12 then x:abort() m.rs, m.aborted = 0, true end
  if not m.aborted and m.listening then m.calls = m.calls + 1 end
end

-- The model's side of the answer, once the handler was called (or the exchange was aborted).
local function answer()
  if m.aborted then return end
  if m.path == 'closed' or not known[m.method] then
    m.err, m.status, m.text = true, 0, ''
    return
  end
  local a = answers[m.path]
  local body = a[2]
  if m.path == '/echo' then
    body = m.x.responseText  -- the server's echo: checked here, then taken as the body
    local sent = m.body and carries[m.method] and tostring(m.body) or ''
    assert(body:sub(1, #known[m.method] + 1) == known[m.method] .. '\n', body)
    assert(body:sub(-(#sent + 4)) == '\r\n\r\n' .. sent, 'body sent: ' .. body)
    for name, value in pairs(m.sent) do
      assert(body:find('\r\n' .. name .. ': ' .. value .. '\r\n', 1, true), name .. ' in ' .. body)
    end
  end
  m.headers = {['Content-Length'] = ' ' .. #body, Connection = ' close'}
  for k, v in pairs(a[3] or {}) do m.headers[k] = v end
  if m.path == '/redirect' then m.headers['Content-Length'] = ' 5' end
  m.rs, m.status, m.text, m.data = 4, tonumber(a[1]:sub(1, 3)), a[1], body
end

local function bytes(s)
  local t = {}
  for i = 1, #s do t[i] = s:byte(i) end
  return t
end

local function same(a, b)
  if type(a) ~= 'table' or type(b) ~= 'table' then return a == b end
  if #a ~= #b then return false end
  for i = 1, #a do if a[i] ~= b[i] then return false end end
  return true
end

-- Compares everything a script reads; raises with the first difference.
function model_check()
  answer()
  local x = m.x
  local where = 'step ' .. m.step .. ' ' .. m.method .. ' ' .. m.path .. ' '
  local function eq(what, got, want)
    if not same(got, want) then
      error(where .. what .. ': host ' .. tostring(got) .. ', model ' .. tostring(want), 2)
    end
  end
  eq('calls', m.heard, m.calls)
  if m.calls > 0 then eq('argument', m.arg, '') end
  eq('readyState', x.readyState, m.rs)
  eq('status', x.status, m.status)
  eq('statusText', x.statusText, m.text)
  eq('responseText', x.responseText, m.data)
  eq('responseType', x.responseType, m.rtype)
  eq('withCredentials', x.withCredentials, m.cred)
  eq('timeout', x.timeout, m.timeout)
  local complete = m.rs == 4 and not m.err
  local want = m.data
  if m.rtype == 1 then want = complete and bytes(m.data) or nil end
  if m.rtype == 4 then want = complete and m.data or nil end
  eq('response', x.response, want)
  local keys, all = {}, ''
  for k in pairs(m.headers) do keys[#keys + 1] = k end
  table.sort(keys)
  for _, k in ipairs(keys) do all = all .. k .. ': ' .. m.headers[k] .. '\n' end
  eq('all headers', x:getAllResponseHeaders(), all)
  for _, name in ipairs(names) do
    eq(name, x:getResponseHeader(name), m.headers[name])  -- nil for a name not answered
  end
end
)";

TEST_F(XmlHttpRequest, OneObjectOverASeededRunOfExchangesFollowsItsModel) {
    ASSERT_EQ(run(kXhrModel), "");
    ASSERT_EQ(run("base_url = '" + server.url("") + "' closed_url = 'http://127.0.0.1:" +
                  std::to_string(LoopbackServer::closedPort()) + "/ok'"),
              "");
    for (int seed = 1; seed <= 4; ++seed) {
        ASSERT_EQ(run("model_start(" + std::to_string(seed) + ")"), "");
        for (int step = 0; step < 25; ++step) {
            ASSERT_EQ(run("model_step()"), "") << "seed " << seed;
            // Every exchange over, the unheard ones too.
            ASSERT_TRUE(waitUntil([] {
                return cocos2d::network::HttpClient::getInstance()->getPendingCount() == 0;
            }));
            ASSERT_EQ(run("model_check()"), "") << "seed " << seed;
        }
    }
}

}  // namespace

namespace {

TEST_F(XmlHttpRequest, RefusesAServerWhoseCertificateIsNotTrusted) {
    LoopbackServer tls(true);
    exchange("GET", "/ok");  // the plain server answers, so the client works
    ASSERT_EQ(run("r = xhr('GET', '" + tls.url("/ok") + "')"), "");
    ASSERT_TRUE(waitFor("r.calls > 0"));
    EXPECT_EQ(run("assert(r.calls == 1 and r.x.status == 0 and r.x.readyState == 1)"), "");
    EXPECT_EQ(tls.hits("/ok"), 0);
}

}  // namespace
