#include "base/LetGoAfterDestructors.h"

#include <algorithm>
#include <vector>

namespace cocos2d {

namespace {
std::vector<Ref*>& pending() {
    static auto* list = new std::vector<Ref*>();  // objects may go at exit
    return *list;
}
bool g_releasing = false;
}  // namespace

void let_go_after_destructors(Ref* object) {
    if (!object) return;
    std::vector<Ref*>& list = pending();
    list.push_back(object);
    if (g_releasing) return;  // the outermost release takes it
    g_releasing = true;
    while (!list.empty()) {
        Ref* next = list.back();
        list.pop_back();
        const auto mark = static_cast<std::ptrdiff_t>(list.size());
        next->release();
        // What that release gave up goes next, first given up first.
        std::reverse(list.begin() + mark, list.end());
    }
    g_releasing = false;
}

}  // namespace cocos2d
