#include "standin/Journal.h"

namespace cocos2d::standin {

namespace {
// The vector is made on first use and is shared by record, journal and clear_journal.
std::vector<Call>& calls() {
    static std::vector<Call> c;
    return c;
}
// Output longer than 127 characters is cut off. Arguments the format does not name are ignored, so
// one helper serves one to four numbers.
std::string format(const char* fmt, double a, double b = 0, double c = 0, double d = 0) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
    return buf;
}
}  // namespace

void record(const char* cls, const char* method, std::vector<std::string> args) {
    std::vector<Call>& c = calls();
    // At 4096 entries the oldest 2048 go, so the journal holds 2049 calls after this push.
    if (c.size() >= kJournalLimit) c.erase(c.begin(), c.begin() + kJournalLimit / 2);
    c.push_back(Call{cls, method, std::move(args)});
}
const std::vector<Call>& journal() { return calls(); }
void clear_journal() { calls().clear(); }

std::string text(double v) { return format("%g", v); }
std::string text(bool v) { return v ? "true" : "false"; }
// The string is quoted but not escaped.
std::string text(const std::string& v) { return "\"" + v + "\""; }
std::string text(const Vec2& v) { return format("{%g, %g}", v.x, v.y); }
std::string text(const Vec3& v) { return format("{%g, %g, %g}", v.x, v.y, v.z); }
std::string text(const Size& v) { return format("{%g, %g}", v.width, v.height); }
std::string text(const Rect& v) {
    return format("{%g, %g, %g, %g}", v.origin.x, v.origin.y, v.size.width, v.size.height);
}
// Each byte channel is widened to a double, so {255, 0, 0} prints as numbers, not characters.
std::string text(const Color3B& v) { return format("{%g, %g, %g}", v.r, v.g, v.b); }
std::string text(const Mat4&) { return "matrix"; }

}  // namespace cocos2d::standin
