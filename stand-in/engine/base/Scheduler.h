#pragma once

#include <climits>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/Ref.h"

namespace cocos2d {

using ccSchedulerFunc = std::function<void(float)>;

// Calls scheduled callbacks from the director's frame. A callback is identified by (target, key);
// scheduling the same pair again updates its interval. Callbacks may schedule and unschedule
// (themselves included) while the scheduler runs.
class Scheduler : public Ref {
public:
    static constexpr unsigned int kRepeatForever = UINT_MAX - 1;

    Scheduler() = default;
    ~Scheduler() override = default;

    void schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused, const std::string& key);
    // Runs after delay seconds, then every interval seconds, repeat + 1 times in all.
    void schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void unschedule(const std::string& key, void* target);
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, void* target) const;

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float scale) { _timeScale = scale; }

    // Queues a function to run on the main thread at the start of the next update.
    void performFunctionInCocosThread(std::function<void()> function);

    void update(float dt);

private:
    struct Entry {
        ccSchedulerFunc callback;
        void* target;
        std::string key;
        float interval;
        float delay;
        unsigned int repeat;  // calls left after the next one, kRepeatForever for no end
        float elapsed = 0;
        bool paused;
        bool removed = false;
    };
    Entry* find(const std::string& key, void* target);
    const Entry* find(const std::string& key, void* target) const;

    std::vector<Entry> _entries;
    std::vector<Entry> _added;  // scheduled while update runs
    bool _updating = false;
    float _timeScale = 1.0f;
    std::mutex _performMutex;
    std::vector<std::function<void()>> _functionsToPerform;
};

}  // namespace cocos2d
