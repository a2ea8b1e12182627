#pragma once
// Sets a flag for the length of a scope, and clears it when the scope ends, also when it unwinds.

namespace cocos2d {

class FlagScope {
public:
    explicit FlagScope(bool& flag) : _flag(flag) { _flag = true; }
    ~FlagScope() { _flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& _flag;
};

}  // namespace cocos2d
