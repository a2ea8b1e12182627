#include "base/Scheduler.h"

#include <algorithm>

namespace cocos2d {

Scheduler::Entry* Scheduler::find(const std::string& key, void* target) {
    for (auto* list : {&_entries, &_added}) {
        for (Entry& e : *list) {
            if (!e.removed && e.target == target && e.key == key) {
                return &e;
            }
        }
    }
    return nullptr;
}

const Scheduler::Entry* Scheduler::find(const std::string& key, void* target) const {
    return const_cast<Scheduler*>(this)->find(key, target);
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(callback, target, interval, kRepeatForever, 0.0f, paused, key);
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
    if (!callback || key.empty()) {
        return;
    }
    if (Entry* existing = find(key, target)) {
        existing->interval = interval;
        return;
    }
    Entry entry{callback, target, key, interval, delay, repeat, 0.0f, paused};
    (_updating ? _added : _entries).push_back(std::move(entry));
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (Entry* e = find(key, target)) {
        e->removed = true;
    }
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto* list : {&_entries, &_added}) {
        for (Entry& e : *list) {
            if (e.target == target) {
                e.removed = true;
            }
        }
    }
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&_entries, &_added}) {
        for (Entry& e : *list) {
            e.removed = true;
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    return find(key, target) != nullptr;
}

void Scheduler::pauseTarget(void* target) {
    for (auto* list : {&_entries, &_added}) {
        for (Entry& e : *list) {
            if (e.target == target) {
                e.paused = true;
            }
        }
    }
}

void Scheduler::resumeTarget(void* target) {
    for (auto* list : {&_entries, &_added}) {
        for (Entry& e : *list) {
            if (e.target == target) {
                e.paused = false;
            }
        }
    }
}

bool Scheduler::isTargetPaused(void* target) const {
    for (const auto* list : {&_entries, &_added}) {
        for (const Entry& e : *list) {
            if (!e.removed && e.target == target) {
                return e.paused;
            }
        }
    }
    return false;
}

void Scheduler::performFunctionInCocosThread(std::function<void()> function) {
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.push_back(std::move(function));
}

void Scheduler::update(float dt) {
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(_performMutex);
        functions.swap(_functionsToPerform);
    }
    for (auto& f : functions) {
        f();
    }

    dt *= _timeScale;
    _updating = true;
    // Index loop: a callback may unschedule entries (they are only marked) but never reallocates _entries.
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        if (e.removed || e.paused) {
            continue;
        }
        e.elapsed += dt;
        if (e.delay > 0) {
            if (e.elapsed < e.delay) {
                continue;
            }
            e.elapsed -= e.delay;
            e.delay = 0;
        } else if (e.elapsed < e.interval) {
            continue;
        }
        const float elapsed = e.elapsed;
        e.elapsed = 0;
        if (e.repeat == 0) {
            e.removed = true;
        } else if (e.repeat != kRepeatForever) {
            --e.repeat;
        }
        ccSchedulerFunc callback = e.callback;  // the entry may be marked removed by the callback
        callback(elapsed);
    }
    _updating = false;

    _entries.erase(std::remove_if(_entries.begin(), _entries.end(), [](const Entry& e) { return e.removed; }),
                   _entries.end());
    for (Entry& e : _added) {
        if (!e.removed) {
            _entries.push_back(std::move(e));
        }
    }
    _added.clear();
}

}  // namespace cocos2d
