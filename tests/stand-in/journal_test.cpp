// The stand-in journal stays bounded however many calls it records, and keeps the latest ones.

#include <gtest/gtest.h>

#include <string>

#include "standin/Journal.h"

namespace {

using cocos2d::standin::journal;
using cocos2d::standin::kJournalLimit;
using cocos2d::standin::record;

TEST(Journal, KeepsTheLatestCallsWithinItsLimit) {
    for (std::size_t count : {std::size_t{10}, kJournalLimit, kJournalLimit * 10 + 3}) {
        cocos2d::standin::clear_journal();
        for (std::size_t i = 0; i < count; ++i) record("Label", "setString", {std::to_string(i)});
        ASSERT_LE(journal().size(), kJournalLimit) << count;
        EXPECT_EQ(journal().back().args.at(0), std::to_string(count - 1)) << count;
        if (count <= kJournalLimit) {
            EXPECT_EQ(journal().size(), count);
        }
    }
    cocos2d::standin::clear_journal();
}

}  // namespace
