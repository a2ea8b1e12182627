#pragma once
// A pointer from a part to the object it belongs to. Set by the owner when it takes the part
// (point: no reference, since the owner holds the part), or by anyone else (hold: one reference
// while the link lasts, so the target cannot go away under the part).

namespace cocostudio {

template <class T>
class BackLink {
public:
    BackLink() = default;
    BackLink(const BackLink&) = delete;
    BackLink& operator=(const BackLink&) = delete;
    ~BackLink() { reset(); }

    void hold(T* target) {
        if (target) target->retain();
        reset();
        _target = target;
        _held = target != nullptr;
    }
    void point(T* target) {
        reset();
        _target = target;
    }
    void reset() {
        T* old = _target;
        const bool held = _held;
        _target = nullptr;
        _held = false;
        if (held && old) old->release();
    }
    T* get() const { return _target; }

private:
    T* _target = nullptr;
    bool _held = false;
};

}  // namespace cocostudio
