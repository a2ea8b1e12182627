#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"

namespace cocos2d {

using ccSchedulerFunc = std::function<void(float)>;

// A repeating timer: after an optional delay it triggers every interval seconds (every update
// when the interval is 0), repeat + 1 times in all or forever, then cancels itself. Kinds of
// timer say what triggering and cancelling do.
class Timer : public Ref {
public:
    static constexpr unsigned int kRepeatForever = UINT_MAX - 1;

    void setupTimerWithInterval(float seconds, unsigned int repeat, float delay);
    float getInterval() const { return _interval; }
    void setInterval(float interval) { _interval = interval; }
    unsigned int getTimesExecuted() const { return _timesExecuted; }

    virtual void trigger() {}
    virtual void cancel() {}
    void update(float dt);

protected:
    float _elapsed = -1;  // -1: the first update only starts the count
    bool _runForever = false;
    bool _useDelay = false;
    unsigned int _timesExecuted = 0;
    unsigned int _repeat = 0;
    float _delay = 0;
    float _interval = 0;
};

// Calls scheduled callbacks from the director's frame. A callback is identified by (target, key);
// scheduling the same pair again updates its interval. Callbacks may schedule and unschedule
// (themselves included) while the scheduler runs. Entries are found by target and key, so the
// cost of a call does not grow with the number of entries. Each update runs the per-frame
// callbacks by priority, then the timed ones in the order scheduled, then the script functions
// (scheduleScriptFunc) newest first. A timed entry or script function does nothing on its first
// unpaused update but start its clock; it gathers the times of the updates after it.
class Scheduler : public Ref {
public:
    static constexpr unsigned int kRepeatForever = UINT_MAX - 1;

    Scheduler() = default;
    // Releases the script handlers of the entries it still has.
    ~Scheduler() override;

    void schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused,
                  const std::string& key);
    // Runs after delay seconds, then every interval seconds, repeat + 1 times in all.
    void schedule(const ccSchedulerFunc& callback, void* target, float interval,
                  unsigned int repeat, float delay, bool paused, const std::string& key);
    void unschedule(const std::string& key, void* target);
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, void* target) const;

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    float getTimeScale() const { return _timeScale; }
    // A scale that is no finite number is refused (logged): the scale stays as it was.
    void setTimeScale(float scale);

    // Queues a function to run on the main thread at the start of the next update.
    void performFunctionInCocosThread(std::function<void()> function);

    // Work on another thread that queues functions here, or that a frame is to finish, registers
    // how to stop it: `cancel` asks it to end soon (it may still queue its last functions),
    // `finish` waits on the main thread until it has ended and gives up what the work held for a
    // frame to give up. Answers the id to unregister it with once it has ended (main thread).
    unsigned int registerWorker(std::function<void()> cancel, std::function<void()> finish);
    void unregisterWorker(unsigned int id);
    // Stops the registered workers (asks them all, then finishes each), then drops the queued
    // functions unrun: what they hold is released here, on the main thread. The director does
    // this when it ends, when no frame will run them any more.
    void stopWorkers();

    // A callback run once every frame, before the timed ones, in ascending priority (ties in
    // the order scheduled). Identified by (target, key) like the timed ones. A script handler
    // given with it belongs to the entry and is released with it. Scheduled again at the same
    // priority, the entry keeps its place and takes the new callback, handler and paused state;
    // at another priority it moves there.
    void scheduleUpdate(const ccSchedulerFunc& callback, void* target, int priority, bool paused,
                        const std::string& key, int scriptHandler = 0);

    // A script function (handler id) called with the elapsed time every interval seconds; the
    // scheduler owns the handler and releases it when the entry is unscheduled. Answers the
    // entry id (never 0).
    unsigned int scheduleScriptFunc(unsigned int handler, float interval, bool paused);
    void unscheduleScriptEntry(unsigned int entryId);

    void update(float dt);

private:
    struct Entry {
        ccSchedulerFunc callback;
        void* target;
        std::string key;
        float interval;
        float delay;
        unsigned int repeat;  // calls left after the next one, kRepeatForever for no end
        float elapsed = -1;   // -1 until its first update, which only starts its clock
        bool paused;
        bool removed = false;
        bool perFrame = false;
        bool scriptFunc = false;  // made by scheduleScriptFunc
        int priority = 0;
        int scriptHandler = 0;         // released with the entry
        unsigned long long order = 0;  // when it was scheduled
    };
    using Keyed = std::unordered_map<std::string, Entry*>;
    // The order of an update's run.
    static bool runsBefore(const std::unique_ptr<Entry>& a, const std::unique_ptr<Entry>& b);
    void add(Entry entry);
    void releaseEntry(Entry& entry);
    static void releaseHandler(int handler);
    Entry* find(const std::string& key, void* target) const;
    // Drops released entries once they outnumber the live ones (never while update runs).
    void compact();

    std::vector<std::unique_ptr<Entry>> _entries;  // in the order scheduled
    std::vector<std::unique_ptr<Entry>> _added;    // scheduled while update runs
    std::unordered_map<void*, Keyed> _byTarget;    // the live entries
    std::size_t _released = 0;                     // released entries still in _entries
    unsigned long long _nextOrder = 0;
    bool _sorted = true;  // _entries is in the order update runs them
    bool _updating = false;
    unsigned int _nextScriptEntry = 0;
    float _timeScale = 1.0f;
    std::mutex _performMutex;
    std::vector<std::function<void()>> _functionsToPerform;
    struct Worker {
        unsigned int id;
        std::function<void()> cancel, finish;
    };
    std::vector<Worker> _workers;  // main thread only
    unsigned int _nextWorker = 0;
};

}  // namespace cocos2d
