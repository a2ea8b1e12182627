#pragma once
// Where the counters of arrival order stand: the order the next child added or reordered takes,
// for plain and for protected children. Tests start them near their end.

#include <cstdint>

namespace cocos2d::order_of_arrival {

void setNextForChildren(std::int64_t next);
void setNextForProtectedChildren(std::int64_t next);

}  // namespace cocos2d::order_of_arrival
