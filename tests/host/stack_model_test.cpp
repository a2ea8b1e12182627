// Seeded sequences over the script stack against a plain model: pushes of every kind, script
// text, pushed-function and handler calls with their answers, the message handler's reports,
// nested calls, asserts and handler copies. After every step the whole Lua stack, the answer and
// the reports must match the model.

#include <cmath>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "host/stack/LuaStack.h"
#include "host/tolua/toluafix.h"

namespace host_test {
namespace {

using cocos2d::LuaStack;

// Checks a script stack binding against a plain model by running 300 seeded sequences of 24 random
// steps each. Each step pushes values, runs script text, calls pushed, global or stored handler
// functions, copies or releases handlers, or swaps the message handler. Each step updates a Model
// with the values it expects left on the Lua stack, the messages the message handler should have
// recorded and the argument lists the recording Lua function should have seen, and it sets the
// answer it expects. After the step the fixture reads the real stack, the reports and seen tables
// and the call depth back as text through number_text, describe and joined, and compares them all
// with the model. SetUp registers the native helpers and Lua recorders the scripts rely on, and
// handler_sources maps each stored handler id to its source so a later call can look up its
// expected outcome.
std::string number_text(double value) {
    char buffer[40];
    // %.17g gives enough significant digits that distinct doubles print differently, and whole
    // numbers print without a point, so 7 becomes n:7 and 2.75 becomes n:2.75, matching the shown
    // texts in kOutcomes.
    std::snprintf(buffer, sizeof buffer, "n:%.17g", value);
    return buffer;
}

// One Lua value as text, comparable with the model's.
std::string describe(lua_State* L, int index) {
    // Strings get an s: prefix and numbers n:, so the string 7 and the number 7 compare unequal;
    // types without a case, such as tables, fall through to their type name.
    switch (lua_type(L, index)) {
        case LUA_TNIL:
            return "nil";
        case LUA_TBOOLEAN:
            return lua_toboolean(L, index) ? "true" : "false";
        case LUA_TNUMBER:
            return number_text(lua_tonumber(L, index));
        case LUA_TSTRING: {
            size_t length = 0;
            // The length is read along with the pointer so that strings holding zero bytes, which
            // the bytes push produces, are copied whole.
            const char* text = lua_tolstring(L, index, &length);
            return "s:" + std::string(text, length);
        }
        case LUA_TFUNCTION:
            return "function";
        default:
            return lua_typename(L, lua_type(L, index));
    }
}

std::string joined(const std::vector<std::string>& values) {
    std::string text;
    // Each value is bracketed so boundaries stay visible: an empty list gives an empty string,
    // while a list holding one empty string gives [].
    for (const std::string& value : values) text += "[" + value + "]";
    return text;
}

struct Outcome {
    std::string source;  // the value a chunk or function returns, as Lua source ("" for none)
    std::string shown;   // its description when it is left on the stack
    int answer;          // what a call that gets it as its one result answers
};

// Return values and their answers: numbers are cut toward zero, numeric strings are read as
// numbers, booleans give 1 or 0, everything else 0.
const Outcome kOutcomes[] = {
    {"7", "n:7", 7},         {"-3", "n:-3", -3},
    {"2.75", "n:2.75", 2},   {"-3.5", "n:-3.5", -3},
    {"'12'", "s:12", 12},    {"' 0x1A '", "s: 0x1A ", 26},
    {"'1e2'", "s:1e2", 100}, {"'abc'", "s:abc", 0},
    {"true", "true", 1},     {"false", "false", 0},
    {"nil", "nil", 0},       {"{}", "table", 0},
    {"", "nil", 0},          {"function() end", "function", 0},
};

// What a chunk or a handler does when it fails: the message handler sees the message.
struct Failure {
    std::string source;
    std::string message;
};

// Level 0 keeps error from prefixing a position, so the message is exactly the given text;
// non-string error objects are expected as report records them, tostring for 42 and table for a
// table.
const Failure kFailures[] = {
    {"error('boom', 0)", "boom"},
    {"error(42, 0)", "42"},
    {"error({}, 0)", "table"},
    {"native_assert('size')", "ASSERT FAILED ON LUA EXECUTE: size"},
    {"native_assert(nil)", "ASSERT FAILED ON LUA EXECUTE: unknown"},
};

// The four values a step can give __G__TRACKBACK__, in the order of the value table in the
// message-handler step: report, nil, an empty table and raising_report.
enum class Tracer { Recorder, Absent, NotAFunction, Raising };

class StackModel : public ::testing::Test {
protected:
    void SetUp() override {
        stack = LuaStack::create();
        ASSERT_NE(stack, nullptr);
        // The new stack is retained before the current autorelease pool is cleared, so the pool's
        // release leaves it alive; TearDown's release balances this retain.
        stack->retain();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        L = stack->state();
        // Each native helper carries the stack as a light userdata upvalue, because the lambdas
        // cannot capture and must still reach it.
        lua_pushlightuserdata(L, stack);
        lua_pushcclosure(
            L,
            [](lua_State* S) {
                static_cast<LuaStack*>(lua_touserdata(S, lua_upvalueindex(1)))
                    ->reportAssert(lua_tostring(S, 1));
                return 0;
            },
            1);
        lua_setglobal(L, "native_assert");
        lua_pushlightuserdata(L, stack);
        lua_pushcclosure(
            L,
            [](lua_State* S) {
                lua_pushinteger(
                    S, static_cast<LuaStack*>(lua_touserdata(S, lua_upvalueindex(1)))->callDepth());
                return 1;
            },
            1);
        lua_setglobal(L, "depth");
        // nested(code): runs code through the stack from inside a script call.
        lua_pushlightuserdata(L, stack);
        lua_pushcclosure(
            L,
            [](lua_State* S) {
                auto* self = static_cast<LuaStack*>(lua_touserdata(S, lua_upvalueindex(1)));
                // balanced below is true only when runString left the stack as it found it, so
                // that the pushed answer is the single new value.
                const int top = lua_gettop(S);
                const int answer = self->runString(lua_tostring(S, 1));
                lua_pushinteger(S, answer);
                lua_pushboolean(S, lua_gettop(S) == top + 1);
                return 2;
            },
            1);
        lua_setglobal(L, "nested");
        // call_handler(id, collect, ...): calls the handler with the further arguments from
        // inside a script call; answers the call's answer and whether the binding's own frame
        // came through whole.
        lua_pushlightuserdata(L, stack);
        lua_pushcclosure(
            L,
            [](lua_State* S) {
                auto* self = static_cast<LuaStack*>(lua_touserdata(S, lua_upvalueindex(1)));
                const int top = lua_gettop(S);
                const int handler = static_cast<int>(lua_tointeger(S, 1));
                const bool collect = lua_toboolean(S, 2);
                // The extra arguments are copied above the binding's own frame, so the handler
                // call consumes the copies and the originals can be checked afterwards.
                for (int i = 3; i <= top; ++i) lua_pushvalue(S, i);
                const int answer =
                    collect ? self->callHandlerCollect(handler, top - 2, 1,
                                                       [](lua_State* T, int n) { lua_pop(T, n); })
                            : self->callHandler(handler, top - 2);
                // intact holds when the call left the stack exactly at its old top and slot 1
                // still holds the id, meaning the call removed only what it took.
                bool intact = lua_gettop(S) == top && lua_tointeger(S, 1) == handler;
                lua_pushinteger(S, answer);
                lua_pushboolean(S, intact);
                return 2;
            },
            1);
        lua_setglobal(L, "call_handler");
        // record keeps n from select so nil and trailing nil arguments are counted; report turns
        // every message into a string; raising_report records before it errors, so a raising
        // handler still leaves a report.
        ASSERT_EQ(luaL_dostring(L, R"(
            reports, seen = {}, {}
            function report(m)
              reports[#reports + 1] = type(m) == 'table' and 'table' or tostring(m)
              return m
            end
            function raising_report(m) report(m); error('report failed', 0) end
            function record(...) seen[#seen + 1] = {n = select('#', ...), ...} end
        )"),
                  0);
        // Drops anything the setup chunk left behind so sequences start from an empty stack.
        lua_settop(L, 0);
    }
    void TearDown() override { stack->release(); }

    // The Lua stack as text, bottom first.
    std::vector<std::string> lua_stack() const {
        std::vector<std::string> values;
        for (int i = 1; i <= lua_gettop(L); ++i) values.push_back(describe(L, i));
        return values;
    }
    // The argument lists the recording functions saw, each as the values' texts.
    std::vector<std::string> seen_lists() const {
        std::vector<std::string> lists;
        lua_getglobal(L, "seen");
        // Walks seen until the first nil entry; each entry's n field, not its length, bounds the
        // argument loop, so nil arguments survive.
        for (int i = 1;; ++i) {
            lua_rawgeti(L, -1, i);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            lua_getfield(L, -1, "n");
            const int n = static_cast<int>(lua_tointeger(L, -1));
            lua_pop(L, 1);
            std::vector<std::string> args;
            for (int k = 1; k <= n; ++k) {
                lua_rawgeti(L, -1, k);
                args.push_back(describe(L, -1));
                lua_pop(L, 1);
            }
            lists.push_back(joined(args));
            lua_pop(L, 1);
        }
        // Pops the seen table so the stack is back to its state on entry, which matters because
        // the caller compares the stack next.
        lua_pop(L, 1);
        return lists;
    }
    std::vector<std::string> global_list(const char* name) const {
        std::vector<std::string> values;
        lua_getglobal(L, name);
        for (int i = 1;; ++i) {
            lua_rawgeti(L, -1, i);
            // The break leaves both the nil and the table on the stack, and the final pop of two
            // removes them.
            if (lua_isnil(L, -1)) break;
            size_t length = 0;
            const char* text = lua_tolstring(L, -1, &length);
            values.emplace_back(text, length);
            lua_pop(L, 1);
        }
        lua_pop(L, 2);
        return values;
    }
    int store(const std::string& source) {
        // Evaluates the source as an expression so the function lies on top for
        // toluafix_store_function; the pop afterwards keeps the Lua stack level with the model.
        EXPECT_EQ(luaL_dostring(L, ("return " + source).c_str()), 0) << source;
        const int handler = toluafix_store_function(L, -1);
        lua_pop(L, 1);
        return handler;
    }

    LuaStack* stack = nullptr;
    lua_State* L = nullptr;
};

// One run of the model: the expected Lua stack, the message handler's reports and the argument
// lists the recording functions saw.
struct Model {
    std::vector<std::string> values;
    std::vector<std::string> reports;
    std::vector<std::string> seen;
    // Starts Absent because each seed resets __G__TRACKBACK__ to nil.
    Tracer tracer = Tracer::Absent;

    void failed(const std::string& message) {
        // Only a callable message handler records: raising_report calls report before it errors,
        // while a nil or table handler leaves reports untouched.
        if (tracer == Tracer::Recorder || tracer == Tracer::Raising) reports.push_back(message);
    }
};

TEST_F(StackModel, SeededSequencesMatchTheModel) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        // Each seed builds its own generator, so the seed printed on a mismatch reproduces the
        // exact op sequence.
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        Model model;
        lua_settop(L, 0);
        // Resets the Lua-side records and clears the message handler, so reports, seen and the
        // tracer start matching the fresh Model.
        ASSERT_EQ(luaL_dostring(L, "reports, seen, __G__TRACKBACK__ = {}, {}, nil"), 0);
        std::vector<std::pair<int, bool>> handlers;  // id, still holds its function

        // Pushes one random value through the stack's typed pushes; answers its text as it is
        // seen by a recording function.
        auto push_value = [&]() -> std::string {
            std::string shown;
            switch (pick(7)) {
                case 0: {
                    // Integers from -1000 to 1000.
                    const int value = pick(2001) - 1000;
                    stack->pushInteger(value);
                    shown = number_text(value);
                    break;
                }
                case 1: {
                    const float value = static_cast<float>(pick(2001) - 1000) / 7.0f;
                    stack->pushNumber(value);
                    // The expected text uses the float widened to double, not the exact quotient,
                    // so the model matches a push that keeps the float's value.
                    shown = number_text(static_cast<double>(value));
                    break;
                }
                case 2: {
                    // The generator's 32-bit output is taken as int32_t, so outputs of 2^31 and
                    // above become negative values.
                    const int32_t value = static_cast<int32_t>(random());
                    stack->pushLongNumber(value);
                    shown = number_text(static_cast<double>(value));
                    break;
                }
                case 3: {
                    const bool value = pick(2) == 1;
                    stack->pushBool(value);
                    shown = value ? "true" : "false";
                    break;
                }
                case 4: {
                    std::string bytes;
                    // Zero to five bytes drawn from a, b and a zero byte, so the push must honour
                    // the given length rather than stop at the first zero.
                    for (int i = pick(6); i > 0; --i) bytes.push_back("ab\0"[pick(3)]);
                    stack->pushBytes(bytes.data(), static_cast<int>(bytes.size()));
                    shown = "s:" + bytes;
                    break;
                }
                case 5: {
                    const std::string text = "t" + std::to_string(pick(100));
                    stack->pushCString(text.c_str());
                    shown = "s:" + text;
                    break;
                }
                default:
                    stack->pushNilValue();
                    shown = "nil";
                    break;
            }
            model.values.push_back(shown);
            return shown;
        };
        auto seen_text = [](const std::vector<std::string>& args) { return joined(args); };
        // A function body: records its arguments, then returns an outcome or fails.
        auto body = [&](int& answer, std::string& failure) {
            // One body in four fails; a failing body leaves answer untouched, so each caller sets
            // its expected value to 0 itself.
            if (pick(4) == 0) {
                const Failure& f = kFailures[pick(static_cast<int>(std::size(kFailures)))];
                failure = f.message;
                return "record(...) " + f.source;
            }
            const Outcome& o = kOutcomes[pick(static_cast<int>(std::size(kOutcomes)))];
            answer = o.answer;
            failure.clear();
            // record(...) runs first in either branch, so the argument list is logged even when
            // the body then fails.
            return "record(...) return " + o.source;
        };

        std::string trail;
        for (int step = 0; step < 24; ++step) {
            int answer = -999;
            int expected = 0;
            // Pushes take two of the ten ops and handler calls two, while the default branch calls
            // a global function.
            const int op = pick(10);
            trail += std::to_string(op) + " ";
            switch (op) {
                case 0:
                case 1:
                    push_value();
                    answer = expected = 0;
                    break;
                case 2: {  // script text
                    const int form = pick(5);
                    std::string code;
                    std::string failure;
                    if (form == 0) {
                        code = "return (";  // a syntax error: no call, no report
                    } else if (form == 1) {
                        // depth() is 1 inside the outer runString and 2 inside the nested one, so
                        // a balanced nested call returns 1 * 10 + 2 = 12; an unbalanced one
                        // returns false, whose answer is 0.
                        code =
                            "local inner, balanced = nested('return depth()') "
                            "return balanced and depth() * 10 + inner";
                        expected = 12;
                    } else {
                        code = body(expected, failure);
                    }
                    // runString leaves the values pushed before it in place, which is why
                    // model.values is not changed here.
                    answer = stack->runString(code.c_str());
                    if (form >= 2) {
                        // A chunk gets no arguments, so its record call logs an empty list.
                        model.seen.push_back("");
                        if (!failure.empty()) {
                            model.failed(failure);
                            expected = 0;
                        }
                    }
                    if (form == 0) expected = 0;
                    break;
                }
                case 3: {  // a pushed function, or a value that is not one, below its arguments
                    // One time in four the callee is the integer 5, which the call must drop
                    // together with its arguments without running anything.
                    const bool function = pick(4) != 0;
                    std::string failure;
                    if (function) {
                        luaL_dostring(
                            L,
                            ("return function(...) " + body(expected, failure) + " end").c_str());
                        model.values.push_back("function");
                    } else {
                        lua_pushinteger(L, 5);
                        model.values.push_back(number_text(5));
                    }
                    // base is the callee's slot, so resizing to it removes the callee and every
                    // argument above it.
                    const size_t base = model.values.size() - 1;
                    std::vector<std::string> args;
                    for (int n = pick(4); n > 0; --n) args.push_back(push_value());
                    answer = stack->callPushedFunction(static_cast<int>(args.size()));
                    model.values.resize(base);
                    if (function) {
                        model.seen.push_back(seen_text(args));
                        if (!failure.empty()) {
                            model.failed(failure);
                            expected = 0;
                        }
                    } else {
                        // A callee that is not a function answers 0 and produces neither a record
                        // nor a report.
                        expected = 0;
                    }
                    break;
                }
                case 4: {  // a new handler
                    std::string failure;
                    int unused = 0;
                    // The answer body() picks is not needed yet; it is recovered later from the
                    // source text filed in handler_sources.
                    const std::string source = "function(...) " + body(unused, failure) + " end";
                    handlers.push_back({store(source), true});
                    // handler_sources is created on first use and maps each handler id to its
                    // source text.
                    lua_getglobal(L, "handler_sources");
                    if (lua_isnil(L, -1)) {
                        lua_pop(L, 1);
                        lua_newtable(L);
                        lua_pushvalue(L, -1);
                        lua_setglobal(L, "handler_sources");
                    }
                    lua_pushstring(L, source.c_str());
                    lua_rawseti(L, -2, handlers.back().first);
                    lua_pop(L, 1);
                    answer = expected = 0;
                    break;
                }
                case 5:
                case 6: {  // a handler call, plain or collecting
                    // Without handlers nothing is pushed or called, so the step only checks that
                    // nothing changed.
                    if (handlers.empty()) {
                        answer = expected = 0;
                        break;
                    }
                    const auto [id, live] = handlers[pick(static_cast<int>(handlers.size()))];
                    std::vector<std::string> args;
                    const size_t base = model.values.size();
                    for (int n = pick(3); n > 0; --n) args.push_back(push_value());
                    // The handler's outcome is read from its source, kept when it was stored.
                    int outcome = 0;
                    std::string failure;
                    if (live) {
                        lua_getglobal(L, "handler_sources");
                        lua_rawgeti(L, -1, id);
                        const std::string source = lua_tostring(L, -1);
                        lua_pop(L, 2);
                        // A live handler's expected answer and failure message are found by
                        // searching the same text it was stored with; a released handler keeps
                        // answer 0 and no failure.
                        for (const Outcome& o : kOutcomes)
                            if (source.find("return " + o.source + " end") != std::string::npos)
                                outcome = o.answer;
                        for (const Failure& f : kFailures)
                            if (source.find(f.source) != std::string::npos) failure = f.message;
                    }
                    // One call in three goes through call_handler from inside a script.
                    if (pick(3) == 0) {
                        // From inside a script: a binding calls the handler at once with its
                        // own arguments; only what the call took leaves the binding's frame.
                        model.values.resize(base);
                        // The freshly pushed arguments are dropped from both stacks; the binding
                        // passes 'x' and 7 instead, which is also what the handler records.
                        lua_settop(L, static_cast<int>(base));
                        args = {"s:x", number_text(7)};
                        const std::string code = "local answer, intact = call_handler(" +
                                                 std::to_string(id) + ", " +
                                                 (op == 5 ? "false" : "true") +
                                                 ", 'x', 7) return intact and answer or -1000";
                        answer = stack->runString(code.c_str());
                        // A collecting call answers 1 on success instead of the handler's value;
                        // released or failing handlers answer 0, and a damaged binding frame turns
                        // the answer into -1000.
                        expected = live && failure.empty() ? (op == 5 ? outcome : 1) : 0;
                    } else if (op == 5) {
                        answer = stack->callHandler(id, static_cast<int>(args.size()));
                        expected = live && failure.empty() ? outcome : 0;
                        model.values.clear();  // outside a script call the whole stack goes
                    } else {
                        int collected = -1;
                        // One result is requested; the callback pops what it is handed, so only
                        // the arguments are expected to be gone afterwards.
                        answer = stack->callHandlerCollect(id, static_cast<int>(args.size()), 1,
                                                           [&](lua_State* S, int n) {
                                                               collected = n;
                                                               lua_pop(S, n);
                                                           });
                        expected = live && failure.empty() ? 1 : 0;
                        // The callback is expected to run only on success, with the one result;
                        // otherwise collected keeps its -1.
                        EXPECT_EQ(collected, expected == 1 ? 1 : -1) << "seed " << seed;
                        model.values.resize(base);
                    }
                    // A released handler runs no body, so it adds neither a record nor a report.
                    if (live) {
                        model.seen.push_back(seen_text(args));
                        if (!failure.empty()) model.failed(failure);
                    }
                    break;
                }
                case 7: {  // copy or release a handler
                    if (handlers.empty()) {
                        answer = expected = 0;
                        break;
                    }
                    const size_t which =
                        static_cast<size_t>(pick(static_cast<int>(handlers.size())));
                    if (pick(2) == 0) {
                        stack->releaseHandler(handlers[which].first);
                        // A released handler stays in the list marked dead, so later calls and
                        // copies exercise the released id.
                        handlers[which].second = false;
                        answer = expected = 0;
                    } else {
                        const auto [id, live] = handlers[which];
                        answer = stack->copyHandler(id);
                        if (!live) {
                            // Copying a released id is expected to answer -1.
                            expected = -1;
                        } else {
                            // A copy must get an id above the newest one held so far; any other
                            // answer is replaced by -2 so the comparison fails.
                            expected = answer > handlers.back().first ? answer : -2;
                            lua_getglobal(L, "handler_sources");
                            lua_rawgeti(L, -1, id);
                            // The copied source is filed under the new id, so calls through the
                            // copy expect the same outcome.
                            lua_rawseti(L, -2, answer);
                            lua_pop(L, 1);
                            handlers.push_back({answer, true});
                        }
                    }
                    break;
                }
                case 8: {  // the message handler
                    model.tracer = static_cast<Tracer>(pick(4));
                    const char* value[] = {"report", "nil", "{}", "raising_report"};
                    // The tracer's enum value indexes the value table, so the Lua global always
                    // matches what Model::failed assumes.
                    luaL_dostring(L, ("__G__TRACKBACK__ = " +
                                      std::string(value[static_cast<int>(model.tracer)]))
                                         .c_str());
                    answer = expected = 0;
                    break;
                }
                default: {  // a global function
                    std::string failure;
                    // One time in three target is the number 17, which runGlobalFunction answers
                    // with 0 and no report.
                    const bool function = pick(3) != 0;
                    const std::string source =
                        function ? "function(...) " + body(expected, failure) + " end" : "17";
                    luaL_dostring(L, ("target = " + source).c_str());
                    answer = stack->runGlobalFunction("target");
                    if (function) {
                        // runGlobalFunction passes no arguments, so the record is an empty list.
                        model.seen.push_back("");
                        if (!failure.empty()) {
                            model.failed(failure);
                            expected = 0;
                        }
                    } else {
                        expected = 0;
                    }
                    break;
                }
            }
            const std::vector<std::string> reports = global_list("reports");
            const std::vector<std::string> seen = seen_lists();
            // The call depth must be back to 0 after every step, including failing and nested
            // ones.
            const bool same = answer == expected && lua_stack() == model.values &&
                              reports == model.reports && seen == model.seen &&
                              stack->callDepth() == 0;
            if (!same) {
                ADD_FAILURE() << "seed " << seed << " step " << step << " ops " << trail
                              << ": answer " << answer << " expected " << expected << ", top "
                              << lua_gettop(L) << " expected " << model.values.size()
                              << ", reports " << reports.size() << " expected "
                              << model.reports.size() << ", seen " << seen.size() << " expected "
                              << model.seen.size() << ", depth " << stack->callDepth() << "\nstack "
                              << joined(lua_stack()) << "\nmodel " << joined(model.values)
                              << "\nreports " << joined(reports) << "\nmodel "
                              << joined(model.reports) << "\nseen " << joined(seen) << "\nmodel "
                              << joined(model.seen);
                // Returning ends the whole test, so later seeds do not run on a state already
                // known to differ.
                return;
            }
        }
        // Only live handlers are released here; the release step already let go of the others.
        for (const auto& [id, live] : handlers)
            if (live) stack->releaseHandler(id);
    }
}

}  // namespace
}  // namespace host_test
