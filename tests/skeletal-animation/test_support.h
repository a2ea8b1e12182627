// Shared set-up for the skeleton runtime tests: fake page textures, fixture files, reading skeleton
// text.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "skeletal-animation/SkeletonRuntime.h"

namespace skeleton_test {

// Page textures the tests control: every page "loads" with the given size unless it is the missing
// one.
struct FakeTextures {
    static int width, height;
    static std::string missing;  // page path that has no image
    static int live;             // textures loaded and not yet released
};

// Installs the fake texture hooks (files are read with stdio from the test folder) and restores the
// defaults after.
class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The rig atlas of the fixtures folder; destroyed by TearDown.
    spAtlas* rigAtlas();
    // Reads skeleton text with an atlas loader over the rig atlas; the data is destroyed by
    // TearDown.
    spSkeletonData* read(const std::string& json, float scale = 1);
    // The error text of the last read ("" when none).
    std::string error() const;

    spAtlas* atlas_ = nullptr;
    spSkeletonJson* reader_ = nullptr;
    spSkeletonData* data_ = nullptr;
};

// Runs action once with every allocation succeeding to count them, then once per allocation with
// that one failing (the action must cope); restores the plain allocator after. Returns the count.
long forEachFailedAllocation(void (*action)(long failAt));
// Blocks taken and not yet given back since the current action of forEachFailedAllocation began.
long liveBlocks();

// A skeleton text with the given members after a root bone and a slot "s" on it.
std::string withRoot(const std::string& members);

}  // namespace skeleton_test
