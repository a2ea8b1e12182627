#pragma once
// The started host, driven frame by frame until what a test waits for has come: for tests of
// transfers whose results reach the scripts on the main thread.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "base/Ref.h"
#include "tests/bindings/binding_fixture.h"

class FrameWaitingFixture : public bindings_test::HostFixture {
protected:
    // Drives frames (about 5 ms apart) until the Lua condition holds; false after the time given.
    bool waitFor(const std::string& condition, double seconds = 8) {
        return waitUntil(
            [&] { return eval("return (" + condition + ") and true or false") == "true"; },
            seconds);
    }
    // The same with a condition of the test's own.
    bool waitUntil(const std::function<bool()>& done, double seconds = 8) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            frames(1);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Runs the script in a fresh host and drives frames until `ready` holds, then ends that host
    // as the program's end does and answers the engine objects still alive. The test goes on in
    // another fresh host.
    std::size_t liveObjectsAfterEnding(const std::string& script,
                                       const std::function<bool()>& ready) {
        TearDown();
        SetUp();
        EXPECT_EQ(run(script), "");
        EXPECT_TRUE(waitUntil(ready));
        TearDown();
        const std::size_t live = cocos2d::Ref::getLiveObjectCount();
        SetUp();
        return live;
    }
    // Ending the host while the work `start` begins is stalled (`stalled` holds) leaves no more
    // engine objects than `make` alone leaves, and does not wait out the stall.
    void expectEndingStopsStalledWork(const std::string& make, const std::string& start,
                                      const std::function<bool()>& stalled) {
        const std::size_t idle = liveObjectsAfterEnding(make, [] { return true; });
        const auto began = std::chrono::steady_clock::now();
        EXPECT_EQ(liveObjectsAfterEnding(make + start, stalled), idle)
            << "the stalled work kept objects";
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5))
            << "the end waited for the stalled work to give up";
    }
    // A few frames more, so that finished workers are waited for and their requests freed.
    void settle() {
        for (int i = 0; i < 20; ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};
