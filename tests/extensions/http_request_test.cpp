// The scriptable HTTP request and the network service, against a loopback server of the test's own.
#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

#include <sys/mman.h>
#include <sys/stat.h>

#include "base/WorkerThread.h"
#include "extensions/http/HTTPRequest.h"
#include "extensions/http/Network.h"
#include "frame_waiting_fixture.h"
#include "loopback_http_server.h"
#include "../support/address_space_cap.h"

namespace {

using http_test::LoopbackServer;

// fetch(url, method, setup): a request made with a listener that records every event, set up by
// setup(request) and started. r.final is the final event's name once it came.
const char* const kFetch = R"(
function fetch(url, method, setup)
  local r = {events = {}, finals = 0}
  r.req = cc.HTTPRequest:createWithUrl(function(e)
    r.events[#r.events + 1] = e.name
    if e.name == 'progress' then
      r.total, r.dltotal = e.total, e.dltotal
    else
      r.final, r.finals, r.sameBox = e.name, r.finals + 1, rawequal(e.request, r.req)
    end
  end, url, method or 0)
  if setup then setup(r.req) end
  r.started = r.req:start()
  return r
end
-- No event follows the final one.
function finalIsLast(r) return r.events[#r.events] == r.final and r.finals == 1 end
)";

class HttpRequest : public FrameWaitingFixture {
protected:
    void SetUp() override {
        FrameWaitingFixture::SetUp();
        ASSERT_EQ(run(kFetch), "");
    }
    void TearDown() override {
        settle();
        FrameWaitingFixture::TearDown();
    }

    // Runs fetch and waits for its final event.
    void fetchAndWait(const std::string& url, int method = 0, const std::string& setup = "nil") {
        ASSERT_EQ(run("r = fetch('" + url + "', " + std::to_string(method) + ", " + setup + ")"),
                  "");
        ASSERT_TRUE(waitFor("r.final")) << url;
    }

    LoopbackServer server;
};

TEST_F(HttpRequest, CompletesWithTheServersStatusWhateverItIs) {
    const struct {
        const char* path;
        int status;
        const char* body;
    } cases[] = {{"/ok", 200, "hello"}, {"/missing", 404, "no"}, {"/redirect", 200, "hello"}};
    for (const auto& c : cases) {
        fetchAndWait(server.url(c.path));
        EXPECT_EQ(run(std::string(R"(
            assert(r.started == true and r.final == 'completed' and finalIsLast(r) and r.sameBox)
            assert(r.req:getState() == cc.kCCHTTPRequestStateCompleted)
            assert(r.req:getResponseStatusCode() == )") +
                      std::to_string(c.status) + R"()
            assert(r.req:getResponseString() == ')" +
                      c.body + R"(')
            assert(r.req:getErrorCode() == 0 and r.req:getErrorMessage() == '')
            assert(r.req:getRequestUrl() == '', 'the URL given at creation is not kept')
        )"),
                  "")
            << c.path;
    }
    // The redirect: every response's header lines, the first status line first.
    EXPECT_EQ(run(R"(
        local h = r.req:getResponseHeadersString()
        assert(h:find('^HTTP/1.1 302 Found\r\n'), h)
        assert(h:find('Location: /ok\r\n', 1, true) and h:find('\r\nHTTP/1.1 200 OK\r\n', 1, true), h)
    )"),
              "");
}

TEST_F(HttpRequest, SendsWhatTheScriptSetUp) {
    const std::string upload = ::testing::TempDir() + "http_upload.txt";
    std::ofstream(upload) << "file text";
    // Each setup runs on a request to /echo; the check sees the echoed method, head and body as b.
    const struct {
        int method;
        std::string setup;
        std::string check;
    } cases[] = {
        {1, "q:addPOSTValue('b', '1') q:addPOSTValue('a', 'x y')",
         "b:sub(-16) == '\\r\\n\\r\\na=x%20y&b=1&'"},
        {1, "",
         "b:find('^POST\\n') and b:find('Content-Length: 0\\r\\n', 1, true) and b:sub(-4) == "
         "'\\r\\n\\r\\n'"},
        // Values and form contents keep every byte, zero bytes included.
        {1, "q:addPOSTValue('sig', 'a\\0b') q:addPOSTValue('k\\0', '')",
         "b:sub(-20) == '\\r\\n\\r\\nk%00=&sig=a%00b&'"},
        {0, "q:addFormContents('bin', 'x\\0y')",
         "b:find('name=\"bin\"\\r\\n\\r\\nx\\0y\\r\\n', 1, true)"},
        {0, "q:setPOSTData('k\\0v')", "b:find('^POST\\n') and b:sub(-3) == 'k\\0v'"},
        {0, "", "b:find('^GET\\n') and b:find('User-Agent: libcurl\\r\\n', 1, true)"},
        {0,
         "q:addRequestHeader('X-One: 1') q:addRequestHeader('X-Two: 2\\r\\nX-Three: 3') "
         "q:addRequestHeader('X-Four: 4\\n') q:addRequestHeader('X-Five: 5\\rX-Six: 6')",
         "b:find('X-One: 1\\r\\n', 1, true) and not b:find('X-T', 1, true) and not "
         "b:find('X-Four', 1, true) and not b:find('X-Five', 1, true)"},
        {0, "q:setCookieString('a=1; b=2')", "b:find('Cookie: a=1; b=2\\r\\n', 1, true)"},
        // A cookie holding a line break is refused whole; the one set before stays.
        {0, "q:setCookieString('a=1') q:setCookieString('b=2\\r\\nX-Evil: 1')",
         "b:find('Cookie: a=1\\r\\n', 1, true) and not b:find('X-Evil', 1, true)"},
        {0, "q:setAcceptEncoding(7)", "b:find('Accept-Encoding: identity\\r\\n', 1, true)"},
        {0, "q:setAcceptEncoding(cc.kCCHTTPRequestAcceptEncodingDeflate)",
         "b:find('Accept-Encoding: deflate\\r\\n', 1, true)"},
        {0,
         "q:addFormContents('name', 'value') q:addFormFile('upload', '" + upload +
             "', 'text/plain')",
         "b:find('^POST\\n') and b:find('multipart/form-data', 1, true) and "
         "b:find('name=\"name\"\\r\\n\\r\\nvalue\\r\\n', 1, true)"
         " and b:find('name=\"upload\"; filename=\"http_upload.txt\"\\r\\nContent-Type: "
         "text/plain\\r\\n\\r\\nfile text', 1, true)"},
    };
    for (const auto& c : cases) {
        fetchAndWait(server.url("/echo"), c.method, "function(q) " + c.setup + " end");
        EXPECT_EQ(run("local b = r.req:getResponseData() assert(r.final == 'completed') assert(" +
                      c.check + ", b)"),
                  "")
            << c.setup;
    }
    std::remove(upload.c_str());
}

// Seeded runs of requests at once, each a random case, compared with a model of what a script
// should see: the events (progress only, then one final event), the state, the status, the body
// and, for /echo, the method and body that went out (POST values in the keys' byte order, each
// escaped, every pair followed by "&"; POST data replacing the values; an empty POST data
// leaving what was set before).
const char* const kRequestModel = R"(
local seed
local function rnd(n) seed = (seed * 1103515245 + 12345) % 2147483648 return seed % n + 1 end
local function pick(t) return t[rnd(#t)] end
local bytes = {'a', 'Z', '0', '-', '.', '_', '~', ' ', '&', '=', '%', '+', '/', '\0', '\255', '\n'}
local function text(most) local t = {} for i = 1, rnd(most + 1) - 1 do t[i] = pick(bytes) end return table.concat(t) end
local function escape(s)
  return (s:gsub('[^%w%-%._~]', function(c) return ('%%%02X'):format(c:byte()) end))
end
local function before(a, b)  -- byte order, zero bytes included
  for i = 1, math.min(#a, #b) do if a:byte(i) ~= b:byte(i) then return a:byte(i) < b:byte(i) end end
  return #a < #b
end
-- A request set up by random calls, and the method and body the model expects on the wire.
local function echoCase()
  local method, values, data = rnd(2) - 1, {}, nil
  local calls = {}
  for i = 1, rnd(5) - 1 do
    if rnd(3) == 1 then
      local d = text(6) calls[#calls + 1] = {'setPOSTData', d}
      values = {}
      if #d > 0 then data = d end
    else
      local k, v = text(3), text(4) calls[#calls + 1] = {'addPOSTValue', k, v}
      values[k] = v
    end
  end
  local keys = {} for k in pairs(values) do keys[#keys + 1] = k end
  table.sort(keys, before)
  local body
  if #keys > 0 then
    local t = {} for _, k in ipairs(keys) do t[#t + 1] = escape(k) .. '=' .. escape(values[k]) .. '&' end
    body = table.concat(t)
  else
    body = data or ''
  end
  local post = method == 1 or #keys > 0 or data ~= nil
  return method, calls, {status = 200, method = post and 'POST' or 'GET', sent = body}
end
function modelRun(s, base, closed)
  seed = s
  local runs = {}
  for i = 1, 10 do
    local kind, c = rnd(7), {}
    local url, method, calls, cancelAt = base .. '/ok', 0, {}, nil
    if kind == 1 then c = {final = 'completed', status = 200, body = 'hello'}
    elseif kind == 2 then url, c = base .. '/missing', {final = 'completed', status = 404, body = 'no'}
    elseif kind == 3 then url, c = base .. '/redirect', {final = 'completed', status = 200, body = 'hello'}
    elseif kind == 4 then url, c = base .. '/zero', {final = 'completed', status = 200, body = 'ab\0cd'}
    elseif kind == 5 then url, c = closed, {final = 'failed', status = 0, body = '', error = 7}
    elseif kind == 6 then url, c, cancelAt = base .. '/stall', {final = 'cancelled', status = 0, body = ''}, rnd(3)
    else url = base .. '/echo' method, calls, c = echoCase() c.final = 'completed' end
    local r = fetch(url, method, function(q) for _, call in ipairs(calls) do q[call[1]](q, call[2], call[3]) end end)
    r.expect, r.cancelAt, r.url = c, cancelAt, url
    runs[i] = r
  end
  return runs
end
-- Cancels the requests whose frame has come; true once every request had its final event.
function modelStep(runs)
  local done = true
  for _, r in ipairs(runs) do
    if r.cancelAt then r.cancelAt = r.cancelAt - 1 if r.cancelAt == 0 then r.req:cancel() r.cancelAt = nil end end
    done = done and r.final ~= nil
  end
  return done
end
local states = {completed = 3, cancelled = 4, failed = 5}
function modelCheck(runs)
  for i, r in ipairs(runs) do
    local c, q = r.expect, r.req
    local where = ('request %d (%s)'):format(i, r.url)
    assert(r.final == c.final and finalIsLast(r) and r.sameBox, where .. ': final ' .. tostring(r.final))
    for j = 1, #r.events - 1 do assert(r.events[j] == 'progress', where) end
    assert(q:getState() == states[c.final], where .. ': state ' .. q:getState())
    assert(q:getResponseStatusCode() == c.status, where .. ': status ' .. q:getResponseStatusCode())
    if c.error then assert(q:getErrorCode() == c.error and #q:getErrorMessage() > 0, where) end
    if c.final == 'completed' then assert(q:getErrorCode() == 0 and q:getErrorMessage() == '', where) end
    local b = q:getResponseData()
    assert(#b == q:getResponseDataLength(), where)
    if c.sent then
      assert(b:sub(1, #c.method + 1) == c.method .. '\n', where .. ': method ' .. b:sub(1, 5))
      assert(b:sub(-(#c.sent + 4)) == '\r\n\r\n' .. c.sent, where .. ': sent ' .. ('%q'):format(b))
    elseif c.final ~= 'cancelled' then
      assert(b == c.body and q:getResponseString() == c.body:match('^[^%z]*'), where)
    end
  end
end
)";

TEST_F(HttpRequest, SeededRunsMatchTheModel) {
    ASSERT_EQ(run(kRequestModel), "");
    const std::string closed =
        "http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/ok";
    for (int seed = 1; seed <= 6; ++seed) {
        ASSERT_EQ(run("runs = modelRun(" + std::to_string(seed) + ", '" + server.url("") + "', '" +
                      closed + "')"),
                  "");
        ASSERT_TRUE(waitFor("modelStep(runs)")) << seed;
        settle();
        EXPECT_EQ(run("modelCheck(runs)"), "") << "seed " << seed;
    }
}

// Seeded bodies of every size (none, below, at and past the body's growth step, large), with a
// length or chunked, several at once, against a model of what a script sees: progress on
// consecutive frames with the bytes so far, then one final event on the next frame; every byte
// of the body; the text up to the first zero byte; the header lines as they came, the blank line
// included; a cancel after the end changes nothing; a cancel while running (at once or on a later
// frame) gives "cancelled" and keeps the bytes that had come.
const char* const kBodyModel = R"(
local seed
local function rnd(n) seed = (seed * 1103515245 + 12345) % 2147483648 return math.floor(seed / 65536) % n + 1 end
local function numbered(n)
  local t = {} for i = 0, n - 1 do t[#t + 1] = string.char((i * 7 + math.floor(i / 256) + 1) % 256) end
  return table.concat(t)
end
local director = cc.Director:getInstance()
function bodyRun(s, base)
  seed = s
  local runs = {}
  for i = 1, 6 do
    local size = ({0, 1, 72, 73, 32767, 32768, 32769, 65537})[rnd(9)] or rnd(150000)
    local chunked = rnd(2) == 1
    local r = {events = {}, frames = {}, finals = 0, size = size, chunked = chunked,
               cancelAt = rnd(3) == 1 and rnd(4) - 1 or nil}
    r.req = cc.HTTPRequest:createWithUrl(function(e)
      r.events[#r.events + 1] = e
      r.frames[#r.frames + 1] = director:getTotalFrames()
      if e.name ~= 'progress' then r.final, r.finals = e.name, r.finals + 1 end
    end, base .. (chunked and '/chunked/' or '/sized/') .. size)
    r.req:start()
    runs[i] = r
    bodyCancel(r)
  end
  return runs
end
-- A cancel on its frame (0: at once after start); the state it leaves decides the final event.
function bodyCancel(r)
  if r.cancelAt == 0 then
    assert(select('#', r.req:cancel()) == 0, 'cancel gives no result')
    r.afterCancel = r.req:getState()
    assert(r.afterCancel == 4 or r.afterCancel == 3, 'a cancel while running holds')
  end
  if r.cancelAt then r.cancelAt = r.cancelAt - 1 end
end
function bodyDone(runs)
  local done = true
  for _, r in ipairs(runs) do bodyCancel(r) done = done and r.final ~= nil end
  return done
end
function bodyCheck(runs)
  for i, r in ipairs(runs) do
    local q, where = r.req, ('request %d (%s %d bytes)'):format(i, r.chunked and 'chunked' or 'sized', r.size)
    local final = r.afterCancel == 4 and 'cancelled' or 'completed'
    assert(r.final == final and r.finals == 1 and r.events[#r.events].name == final, where .. ': ' .. r.final)
    local last = 0
    for j, e in ipairs(r.events) do
      assert(rawequal(e.request, q), where .. ': the event carries the request')
      if j > 1 then assert(r.frames[j] == r.frames[j - 1] + 1, where .. ': an event on each frame, ' .. j) end
      if e.name == 'progress' then
        assert(j < #r.events, where)
        assert(e.dltotal >= last and e.dltotal <= r.size, where .. ': dltotal ' .. e.dltotal)
        assert(e.total == 0 or (not r.chunked and e.total == r.size), where .. ': total ' .. e.total)
        last = e.dltotal
      end
    end
    r.seen = #r.events
    if final == 'cancelled' then
      assert(q:getState() == cc.kCCHTTPRequestStateCancelled, where)
      goto next
    end
    assert(q:getState() == cc.kCCHTTPRequestStateCompleted and q:getResponseStatusCode() == 200, where)
    assert(q:getErrorCode() == 0 and q:getErrorMessage() == '', where)
    do
    local want = numbered(r.size)
    assert(q:getResponseDataLength() == r.size, where .. ': length ' .. q:getResponseDataLength())
    assert(q:getResponseData() == want, where .. ': the bytes')
    assert(q:getResponseString() == want:match('^[^%z]*'), where .. ': the text')
    local h = q:getResponseHeadersString()
    assert(h:find('^HTTP/1.1 200 OK\r\n') and h:sub(-4) == '\r\n\r\n', where .. ': ' .. h)
    assert((h:find('\r\nTransfer%-Encoding: chunked\r\n') ~= nil) == r.chunked, where .. ': ' .. h)
    assert((h:find('\r\nContent%-Length: ' .. r.size .. '\r\n') ~= nil) == not r.chunked, where .. ': ' .. h)
    q:cancel()
    assert(q:getState() == cc.kCCHTTPRequestStateCompleted, where .. ': a cancel after the end')
    end
    ::next::
  end
end
-- Once the workers are done: nothing more was heard, the states hold, and a cancelled body is a
-- start of the whole one, its error the abort (or none when the transfer had just ended).
function bodyQuiet(runs)
  for i, r in ipairs(runs) do
    local q, where = r.req, 'request ' .. i
    assert(#r.events == r.seen, where .. ': an event after the final one')
    if r.afterCancel == 4 then
      assert(q:getState() == cc.kCCHTTPRequestStateCancelled, where)
      local got = q:getResponseData()
      assert(#got == q:getResponseDataLength() and got == numbered(r.size):sub(1, #got), where .. ': the bytes so far')
      assert(q:getErrorCode() == 42 or (q:getErrorCode() == 0 and #got == r.size), where .. ': error ' .. q:getErrorCode())
    else
      assert(q:getState() == cc.kCCHTTPRequestStateCompleted, where)
    end
  end
end
)";

TEST_F(HttpRequest, SeededBodiesMatchTheModel) {
    ASSERT_EQ(run(kBodyModel), "");
    for (int seed = 1; seed <= 8; ++seed) {
        ASSERT_EQ(run("runs = bodyRun(" + std::to_string(seed) + ", '" + server.url("") + "')"),
                  "");
        ASSERT_TRUE(waitFor("bodyDone(runs)")) << seed;
        EXPECT_EQ(run("bodyCheck(runs)"), "") << "seed " << seed;
        settle();
        EXPECT_EQ(run("bodyQuiet(runs)"), "") << "seed " << seed;
    }
}

// What a native delegate hears: one onCompleted or onFailed, on the main thread, with the results
// in place.
struct RecordingDelegate : cocos2d::extra::HTTPRequestDelegateProtocol {
    void onCompleted(cocos2d::extra::HTTPRequest* request) override { note("completed", request); }
    void onFailed(cocos2d::extra::HTTPRequest* request) override { note("failed", request); }
    void note(const std::string& name, cocos2d::extra::HTTPRequest* request) {
        heard.push_back(name + " " + std::to_string(request->getState()) + " " +
                        std::to_string(request->getResponseStatusCode()));
        onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
    }
    std::vector<std::string> heard;
    std::thread::id mainThread = std::this_thread::get_id();
    bool onMainThread = true;
};

TEST_F(HttpRequest, ANativeDelegateHearsTheEndOnceAndNothingOnceCancelled) {
    using cocos2d::extra::HTTPRequest;
    const std::string closed =
        "http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/ok";
    RecordingDelegate ok, missing, failed, cancelled;
    HTTPRequest* requests[] = {
        cocos2d::extra::Network::createHTTPRequest(&ok, server.url("/redirect").c_str(), 0),
        cocos2d::extra::Network::createHTTPRequest(&missing, server.url("/missing").c_str(), 0),
        cocos2d::extra::Network::createHTTPRequest(&failed, closed.c_str(), 0),
        cocos2d::extra::Network::createHTTPRequest(&cancelled, server.url("/stall").c_str(), 0),
    };
    for (HTTPRequest* request : requests) request->retain();
    EXPECT_EQ(requests[0]->getDelegate(), &ok);
    ASSERT_TRUE(waitUntil([&] { return server.hits("/stall") == 1; }));
    EXPECT_EQ(requests[3]->cancel(), cocos2d::extra::kCCHTTPRequestStateInProgress);
    EXPECT_EQ(requests[3]->getDelegate(), nullptr) << "a cancel drops the delegate";
    ASSERT_TRUE(waitUntil([&] {
        return !ok.heard.empty() && !missing.heard.empty() && !failed.heard.empty() &&
               requests[3]->getErrorCode() != 0;
    }));
    settle();
    EXPECT_EQ(ok.heard, std::vector<std::string>{"completed 3 200"});
    EXPECT_EQ(missing.heard, std::vector<std::string>{"completed 3 404"});
    EXPECT_EQ(failed.heard, std::vector<std::string>{"failed 5 0"});
    EXPECT_TRUE(cancelled.heard.empty());
    EXPECT_EQ(requests[3]->getState(), cocos2d::extra::kCCHTTPRequestStateCancelled);
    EXPECT_TRUE(ok.onMainThread && missing.onMainThread && failed.onMainThread);

    // The redirect's header lines one by one, each with its line end, and the body copied.
    const std::vector<std::string>& lines = requests[0]->getResponseHeaderList();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front(), "HTTP/1.1 302 Found\r\n");
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.substr(line.size() - 2), "\r\n") << line;
        joined += line;
    }
    EXPECT_EQ(joined, requests[0]->getResponseHeadersString());
    void* body = requests[0]->getResponseData();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(body), requests[0]->getResponseDataLength()),
              "hello");
    std::free(body);
    for (HTTPRequest* request : requests) request->release();
}

// Requests read while their workers write, and cancelled at random points of their transfer,
// from the main thread between frames: a result reads as nothing (0, empty) or as the whole
// answer, never a part of it. A cancel drops the delegate, whatever the state: the delegate hears
// nothing after it; a request never cancelled is heard once, with the whole body.
TEST_F(HttpRequest, ResultsReadWhileWorkersRunAreNothingOrWhole) {
    using cocos2d::extra::HTTPRequest;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    struct Flight {
        std::unique_ptr<RecordingDelegate> delegate = std::make_unique<RecordingDelegate>();
        HTTPRequest* request = nullptr;
        std::size_t bytes = 0;
        bool cancelled = false;
        std::size_t heardBeforeCancel = 0;
    };
    std::vector<Flight> flights(24);
    for (Flight& flight : flights) {
        flight.bytes = 1 + random() % 200000;
        flight.request = cocos2d::extra::Network::createHTTPRequest(
            flight.delegate.get(), server.url("/sized/" + std::to_string(flight.bytes)).c_str(), 0);
        ASSERT_NE(flight.request, nullptr);
        flight.request->retain();
    }
    auto readsNothingOrWhole = [](const Flight& flight) {
        const int status = flight.request->getResponseStatusCode();
        const std::size_t length = flight.request->getResponseDataLength();
        EXPECT_TRUE(status == 0 || status == 200) << status;
        EXPECT_TRUE(length == 0 || length == flight.bytes) << length << " of " << flight.bytes;
        if (length == flight.bytes) {
            void* data = flight.request->getResponseData();
            ASSERT_NE(data, nullptr);
            const bool whole = std::string(static_cast<const char*>(data), length) ==
                               http_test::numberedBytes(flight.bytes);
            std::free(data);
            EXPECT_TRUE(whole) << "the body of " << flight.bytes << " bytes differs";
        }
    };
    auto allEnded = [&] {
        return std::all_of(flights.begin(), flights.end(), [](const Flight& flight) {
            return flight.request->getState() != cocos2d::extra::kCCHTTPRequestStateInProgress;
        });
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (!allEnded() && std::chrono::steady_clock::now() < deadline) {
        for (Flight& flight : flights) {
            readsNothingOrWhole(flight);
            if (!flight.cancelled && random() % 40 == 0) {
                flight.cancelled = true;
                flight.heardBeforeCancel = flight.delegate->heard.size();
                const int before = flight.request->cancel();
                EXPECT_NE(before, cocos2d::extra::kCCHTTPRequestStateCancelled);
            }
        }
        if (random() % 4 == 0) frames(1);
    }
    ASSERT_TRUE(allEnded());
    settle();
    for (Flight& flight : flights) {
        if (flight.cancelled) {
            EXPECT_EQ(flight.delegate->heard.size(), flight.heardBeforeCancel);
        } else {
            EXPECT_EQ(flight.delegate->heard, std::vector<std::string>{"completed 3 200"});
            EXPECT_EQ(flight.request->getResponseDataLength(), flight.bytes);
        }
        readsNothingOrWhole(flight);
        flight.request->release();
    }
}

// POST data that finds no memory leaves the request without POST data: the earlier data goes
// and the transport, which reads it in place, sends an empty body instead of freed memory.
TEST_F(HttpRequest, PostDataWithoutMemorySendsAnEmptyBody) {
#if UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizer's allocator reserves address space of its own";
#else
    using cocos2d::extra::HTTPRequest;
    HTTPRequest* request = HTTPRequest::createWithUrl(nullptr, server.url("/echo").c_str());
    request->retain();
    const std::string first = "the first data, long enough to be worth reading";
    request->setPOSTData(first.data(), first.size());
    // More data than any heap of the allocator holds, mapped but never touched: no copy is made.
    const std::size_t size = std::size_t{80} << 20;
    void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(data, MAP_FAILED);
    {
        AddressSpaceCap cap(std::size_t{8} << 20);
        void* room = std::malloc(size);
        std::free(room);
        if (room) GTEST_SKIP() << "the cap leaves room for the data";
        request->setPOSTData(static_cast<const char*>(data), size);
    }
    munmap(data, size);
    request->start();
    ASSERT_TRUE(waitUntil(
        [&] { return request->getState() != cocos2d::extra::kCCHTTPRequestStateInProgress; }));
    EXPECT_EQ(request->getState(), cocos2d::extra::kCCHTTPRequestStateCompleted);
    const std::string echoed = request->getResponseString();
    EXPECT_EQ(echoed.rfind("POST\n", 0), 0u) << echoed;
    EXPECT_NE(echoed.find("Content-Length: 0\r\n"), std::string::npos) << echoed;
    request->release();
#endif
}

TEST_F(HttpRequest, ReadsCookiesEncodedAndBinaryBodies) {
    fetchAndWait(server.url("/cookie"));
    EXPECT_EQ(run("assert(r.req:getCookieString():find('\\tsession\\tabc\\n$'), "
                  "r.req:getCookieString())"),
              "");

    fetchAndWait(server.url("/gzip"), 0,
                 "function(q) q:setAcceptEncoding(cc.kCCHTTPRequestAcceptEncodingGzip) end");
    EXPECT_EQ(run("assert(r.req:getResponseString() == ('gzip body '):rep(100))"), "");

    const std::string saved = ::testing::TempDir() + "http_saved.bin";
    fetchAndWait(server.url("/zero"));
    EXPECT_EQ(run(R"(
        assert(r.req:getResponseString() == 'ab', 'the text stops at the zero byte')
        assert(r.req:getResponseDataLength() == 5 and r.req:getResponseData() == 'ab\0cd')
        assert(r.req:saveResponseData(')" +
                  saved + R"(') == 5)
        local f = io.open(')" +
                  saved + R"(', 'rb') local bytes = f:read('*a') f:close()
        assert(bytes == 'ab\0cd')
        assert(r.req:saveResponseData('/nonexistent-folder/x.bin') == -1, 'a file that cannot be opened is a failure')
        assert(r.req:saveResponseData() == -1)
    )"),
              "");
    std::remove(saved.c_str());
    // A pipe that nothing reads cannot be written: it answers -1 at once instead of holding the
    // frames at its open until a reader comes.
    const std::string pipe = ::testing::TempDir() + "http_saved.pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(eval("return r.req:saveResponseData('" + pipe + "')"), "-1");
    std::remove(pipe.c_str());

    fetchAndWait(server.url("/big"));  // grows the body in several steps
    EXPECT_EQ(run("assert(r.req:getResponseDataLength() == 100000 and r.req:getResponseData() == "
                  "('x'):rep(100000))"),
              "");
}

TEST_F(HttpRequest, TransportFailuresEndFailedWithLibcurlsCode) {
    LoopbackServer tls(true);
    const struct {
        std::string url;
        std::string setup;
        int code;  // CURLE_COULDNT_CONNECT, CURLE_OPERATION_TIMEDOUT,
                   // CURLE_PEER_FAILED_VERIFICATION, CURLE_FAILED_INIT
        int refusedThreadStarts = 0;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/ok", "nil", 7},
        {server.url("/stall"), "function(q) q:setTimeout(1) end", 28},
        {tls.url("/ok"), "nil", 60},
        {server.url("/ok"), "nil", 2, 1},  // no worker thread for the transfer
    };
    for (const auto& c : cases) {
        cocos2d::refuse_worker_thread_starts(c.refusedThreadStarts);
        fetchAndWait(c.url, 0, c.setup);
        EXPECT_EQ(run(R"(
            assert(r.final == 'failed' and finalIsLast(r), r.final)
            assert(r.req:getState() == cc.kCCHTTPRequestStateFailed)
            assert(r.req:getErrorCode() == )" +
                      std::to_string(c.code) + R"(, r.req:getErrorCode())
            assert(#r.req:getErrorMessage() > 0 and r.req:getResponseStatusCode() == 0)
        )"),
                  "")
            << c.url;
    }
    // The time-out bounds the whole transfer, even one whose bytes keep coming: it fails after
    // the answer's status and some of its bytes came, and keeps them.
    fetchAndWait(server.url("/trickle"), 0, "function(q) q:setTimeout(1) end");
    EXPECT_EQ(run(R"(
        assert(r.final == 'failed' and finalIsLast(r), r.final)
        assert(r.req:getErrorCode() == 28 and r.req:getResponseStatusCode() == 200)
        local n = r.req:getResponseDataLength()
        assert(n > 0 and n < 1000000 and #r.req:getResponseData() == n, n)
    )"),
              "");
    // An answer announcing more than a request keeps fails at once, and says why.
    fetchAndWait(server.url("/huge"));
    EXPECT_EQ(run(R"(
        assert(r.final == 'failed' and r.req:getErrorCode() == 63, r.req:getErrorCode())
        assert(r.req:getErrorMessage() == 'response larger than 268435456 bytes', r.req:getErrorMessage())
    )"),
              "");
}

// Both HTTP clients speak HTTP/1.1 over TLS too, as the engine's transport does: scripts read
// status lines with their reason ("200 OK") and header names as the server wrote them, where an
// HTTP/2 answer would give "HTTP/2 200" and lower-case names.
TEST_F(HttpRequest, BothClientsOfferOnlyHttp11OverTls) {
    LoopbackServer tls(true);
    fetchAndWait(tls.url("/ok"));
    ASSERT_EQ(run("x = cc.XMLHttpRequest:new() x:registerScriptHandler(function() heard = true end)"
                  "x:open('GET', '" +
                  tls.url("/ok") + "') x:send()"),
              "");
    ASSERT_TRUE(waitFor("heard"));
    EXPECT_EQ(tls.protocolsOffered(), (std::vector<std::string>{"http/1.1", "http/1.1"}));
}

TEST_F(HttpRequest, OnlyHttpAndHttpsAndAtMostTenRedirects) {
    const std::string port = std::to_string(server.port());
    const struct {
        std::string url;
        int code;  // CURLE_UNSUPPORTED_PROTOCOL, CURLE_TOO_MANY_REDIRECTS
    } cases[] = {
        {"file:///etc/hostname", 1},
        {server.url("/to-file"), 1},
        {"gopher://127.0.0.1:" + port + "/ok", 1},
        {"dict://127.0.0.1:" + port + "/ok", 1},
        {server.url("/loop"), 47},
    };
    for (const auto& c : cases) {
        fetchAndWait(c.url);
        EXPECT_EQ(run("assert(r.final == 'failed', r.final); assert(r.req:getErrorCode() == " +
                      std::to_string(c.code) + ", r.req:getErrorCode())"),
                  "")
            << c.url;
    }
    EXPECT_EQ(server.hits("/loop"), 11);  // the request and its ten redirects
}

TEST_F(HttpRequest, CancelDuringATransferGivesOneCancelledAndNothingAfter) {
    ASSERT_EQ(run("r = fetch('" + server.url("/trickle") + "')"), "");
    ASSERT_TRUE(waitFor("r.dltotal and r.dltotal > 0"));
    EXPECT_EQ(eval("return r.total"), "1000000");
    ASSERT_EQ(run("r.req:cancel() assert(r.req:getState() == cc.kCCHTTPRequestStateCancelled)"),
              "");
    ASSERT_TRUE(waitFor("r.req:getErrorCode() ~= 0")) << "the worker ends with the abort";
    settle();
    EXPECT_EQ(run(R"(
        assert(r.final == 'cancelled' and finalIsLast(r))
        assert(r.req:getState() == cc.kCCHTTPRequestStateCancelled)
        assert(r.req:getErrorCode() == 42, r.req:getErrorCode())  -- aborted by the progress callback
    )"),
              "");
}

// A cancel ends a transfer stalled on a server that never answers at once (a frame or so), not at
// the transport's next progress call (about 200 ms later here, up to a second elsewhere).
TEST_F(HttpRequest, ACancelEndsAStalledTransferAtOnce) {
    ASSERT_EQ(run("r = fetch('" + server.url("/stall") + "')"), "");
    ASSERT_TRUE(waitUntil([&] { return server.hits("/stall") == 1; }));
    // A started request keeps its URL.
    EXPECT_EQ(
        run("local before = r.req:getRequestUrl() r.req:setRequestUrl('http://127.0.0.1:1/x') "
            "assert(r.req:getRequestUrl() == before, r.req:getRequestUrl())"),
        "");
    const auto began = std::chrono::steady_clock::now();
    ASSERT_EQ(run("r.req:cancel()"), "");
    ASSERT_TRUE(waitFor("r.req:getErrorCode() == 42", 3)) << "the worker ends with the abort";
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(100));
    EXPECT_EQ(run("assert(r.final == 'cancelled' and finalIsLast(r))"), "");
}

// A cancel before start sets Cancelled but holds nothing back: a start afterwards runs the
// transfer as usual; a request cancelled and never started reports nothing.
TEST_F(HttpRequest, CancelledBeforeStartStillRunsWhenStarted) {
    ASSERT_EQ(run("idle = cc.HTTPRequest:createWithUrl(function() heard = true end, '" +
                  server.url("/ok") + "') idle:retain() idle:cancel()"),
              "");
    EXPECT_EQ(eval("return idle:getState()"), "4");
    ASSERT_EQ(run("r = fetch('" + server.url("/echo") + "', 0, function(q) q:cancel() end)"), "");
    ASSERT_TRUE(waitFor("r.final"));
    settle();
    EXPECT_EQ(run("assert(r.final == 'completed' and finalIsLast(r) and r.req:getState() == 3, "
                  "r.final) assert(r.req:getResponseString():find('^GET\\n'))"),
              "");
    EXPECT_EQ(server.hits("/echo"), 1);
    EXPECT_EQ(server.hits("/ok"), 0);
    EXPECT_EQ(run("assert(not heard and idle:getState() == 4) idle:release() idle = nil"), "");
    EXPECT_EQ(eval("return r.req:start()"), "false") << "a request runs once";
}

TEST_F(HttpRequest, TheScriptsBoxOwnsARequestItDidNotStart) {
    ASSERT_EQ(run(R"(
        weak = setmetatable({}, {__mode = 'v'})
        local listener = function() end
        weak.listener = listener
        kept = cc.HTTPRequest:createWithUrl(listener, 'http://127.0.0.1:1/')
    )"),
              "");
    frames(3);  // the autorelease pool has let go of it
    EXPECT_EQ(eval("kept:setRequestUrl('" + server.url("/ok") + "') return kept:getRequestUrl()"),
              server.url("/ok"));
    EXPECT_EQ(eval("return kept:getState()"), "0");
    // Started later, it still runs.
    ASSERT_EQ(run("kept:start()"), "");
    ASSERT_TRUE(waitFor("kept:getState() == cc.kCCHTTPRequestStateCompleted"));
    settle();
    EXPECT_EQ(eval("return kept:getResponseString()"), "hello");
    // Dropped by the script, the request is freed and with it its listener.
    ASSERT_EQ(run("kept = nil collectgarbage() collectgarbage()"), "");
    EXPECT_EQ(eval("return weak.listener == nil"), "true");
}

// A listener that refers to its own request keeps it only from start to the last event: one
// never started and one finished are both collected once the script drops them.
TEST_F(HttpRequest, AListenerThatRefersToItsRequestLetsItGoOnceScriptsDo) {
    ASSERT_EQ(
        run("weak = setmetatable({}, {__mode = 'v'})\n"
            "do local idle idle = cc.HTTPRequest:createWithUrl(function() return idle end, '" +
            server.url("/ok") +
            "') weak.idle = idle end\n"
            "do local done done = cc.HTTPRequest:createWithUrl(function(e)\n"
            "  if e.name == 'completed' then body = done:getResponseString() end end, '" +
            server.url("/ok") +
            "') done:start() weak.done = done end\n"
            "collectgarbage() collectgarbage()"),
        "");
    ASSERT_TRUE(waitFor("body == 'hello'"));
    settle();
    EXPECT_EQ(run("collectgarbage() collectgarbage()\n"
                  "for k in pairs(weak) do error('still alive: ' .. tostring(k)) end"),
              "");
}

TEST_F(HttpRequest, ANonRequestAsObjectIsAClearError) {
    for (const char* call : {"cc.HTTPRequest.getState(nil)", "cc.HTTPRequest.start({})",
                             "cc.HTTPRequest.cancel(cc.Network)"}) {
        EXPECT_NE(run(call).find("invalid 'cobj' in function 'lua_cocos2dx_extra_HTTPRequest_"),
                  std::string::npos)
            << call;
    }
}

TEST_F(HttpRequest, NetworkServiceStartsRequestsAndAnswersItsFixedValues) {
    server.holdAnswers(true);  // the request is seen in progress
    EXPECT_EQ(run(R"(
        assert(cc.Network:isLocalWiFiAvailable() == true and cc.Network:isInternetConnectionAvailable() == true)
        assert(cc.Network:isHostNameReachable('example.invalid') == true)
        assert(cc.Network:getInternetConnectionStatus() == cc.kCCNetworkStatusNotReachable,
               'the status is fixed on its own, whatever isInternetConnectionAvailable answers')
        done = nil
        n = cc.Network:createHTTPRequest(function(e) if e.name ~= 'progress' then done = e.name end end, ')" +
                  server.url("/echo") + R"(', 1)
        assert(n:getState() == cc.kCCHTTPRequestStateInProgress)
    )"),
              "");
    server.holdAnswers(false);
    ASSERT_TRUE(waitFor("done"));
    EXPECT_EQ(run("assert(done == 'completed' and n:getResponseString():find('^POST\\n'))"), "");
}

// The network service's one-call request, seeded: whatever its listener argument and method
// number, the script gets one request, already in progress; a function hears its events (the
// request's own box on the final one), any other value gives no listener and the request runs
// all the same; the method truncated toward zero is POST when it is 1 (an empty body) and GET
// for any other value, or for a value that is no number.
const char* const kServiceModel = R"(
local methods = {
  {1, 'POST'}, {1.5, 'POST'}, {1.999, 'POST'}, {'1', 'POST'}, {'1.75', 'POST'},
  {0, 'GET'}, {2, 'GET'}, {-1, 'GET'}, {0.999, 'GET'}, {-0.5, 'GET'}, {-1.5, 'GET'},
  {2 ^ 32 + 1, 'GET'}, {1e300, 'GET'}, {'x', 'GET'}, {true, 'GET'}, {{}, 'GET'}, {nil, 'GET'},
}
local others = {false, 5, 'listener', {}}
function serviceRun(seed, url)
  local function rnd(n) seed = (seed * 1103515245 + 12345) % 2147483648 return math.floor(seed / 65536) % n + 1 end
  local runs = {}
  for i = 1, 8 do
    local m = methods[rnd(#methods)]
    local r = {method = m[2], events = {}, what = ('request %d, method %s'):format(i, tostring(m[1]))}
    local listener = others[rnd(#others)]
    if rnd(3) > 1 then listener = function(e) r.events[#r.events + 1] = e.name r.last = e end end
    r.listens = type(listener) == 'function'
    local function pack(...) return {n = select('#', ...), ...} end
    local results
    if m[1] == nil and rnd(2) == 1 then
      results = pack(cc.Network:createHTTPRequest(listener, url))
      r.what = r.what .. ' (absent)'
    else
      results = pack(cc.Network:createHTTPRequest(listener, url, m[1]))
    end
    assert(results.n == 1, r.what .. ': results ' .. results.n)
    r.req = results[1]
    assert(tolua.type(r.req) == 'HTTPRequest', r.what .. ': ' .. tolua.type(r.req))
    assert(r.req:getState() == cc.kCCHTTPRequestStateInProgress, r.what .. ': state ' .. r.req:getState())
    runs[i] = r
  end
  return runs
end
function serviceDone(runs)
  for _, r in ipairs(runs) do
    if r.req:getState() == cc.kCCHTTPRequestStateInProgress then return false end
    if r.listens and r.events[#r.events] ~= 'completed' then return false end
  end
  return true
end
function serviceCheck(runs)
  for _, r in ipairs(runs) do
    assert(r.req:getState() == cc.kCCHTTPRequestStateCompleted, r.what .. ': state ' .. r.req:getState())
    local b = r.req:getResponseData()
    assert(b:sub(1, #r.method + 1) == r.method .. '\n', r.what .. ': sent ' .. b:sub(1, 5))
    if r.method == 'POST' then
      assert(b:find('Content-Length: 0\r\n', 1, true) and b:sub(-4) == '\r\n\r\n', r.what .. ': body')
    end
    if r.listens then
      for j = 1, #r.events - 1 do assert(r.events[j] == 'progress', r.what .. ': ' .. r.events[j]) end
      assert(rawequal(r.last.request, r.req), r.what .. ': the final event names its request')
    else
      assert(#r.events == 0, r.what)
    end
  end
end
)";

TEST_F(HttpRequest, NetworkServiceModel) {
    ASSERT_EQ(run(kServiceModel), "");
    for (int seed = 1; seed <= 4; ++seed) {
        // Held answers keep every request in progress while the script looks at it: a worker
        // may otherwise finish a transfer this short before the next line runs.
        server.holdAnswers(true);
        const std::string made =
            run("svc = serviceRun(" + std::to_string(seed) + ", '" + server.url("/echo") + "')");
        server.holdAnswers(false);
        ASSERT_EQ(made, "") << "seed " << seed;
        ASSERT_TRUE(waitFor("serviceDone(svc)")) << "seed " << seed;
        settle();
        EXPECT_EQ(run("serviceCheck(svc)"), "") << "seed " << seed;
    }
}

// A request still running when the director ends (the program's end) is cancelled, waited for
// and freed with its listener, unheard: nothing of it is left once the host is down, and the end
// does not wait out a server that never answers.
TEST_F(HttpRequest, ARequestRunningWhenTheDirectorEndsIsStoppedAndFreed) {
    const std::string make = "local q = cc.HTTPRequest:createWithUrl(function() end, '" +
                             server.url("/stall") + "', 0)\n";
    expectEndingStopsStalledWork(make, "q:start()", [&] { return server.hits("/stall") == 1; });
}

// A script that ends the program (os.exit) while transfers are in their TLS set-up and handshake
// ends it with its own status: the TLS library's clean-up at exit no longer frees what the
// transfers' workers are using. Each try is a program of its own; without the mend most of them
// crashed.
TEST_F(HttpRequest, EndingTheProgramWhileTransfersRunKeepsTheScriptsStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string url = "https://127.0.0.1:" + std::to_string(server.port()) + "/stall";
    const std::string start = "for i = 1, 4 do fetch('" + url +
                              "') local x = cc.XMLHttpRequest:new() x:open('GET', '" + url +
                              "') x:send() end";
    for (int attempt = 0; attempt < 5; ++attempt) {
        EXPECT_EXIT(
            {
                for (int round = 0; round < 3; ++round) {
                    run(start);
                    frames(1);
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                run("os.exit(7)");
            },
            ::testing::ExitedWithCode(7), "")
            << attempt;
    }
}

}  // namespace
