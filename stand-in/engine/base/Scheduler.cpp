/*
 * Runs timed callbacks each frame. Timer counts one repeating trigger on its own. Scheduler owns
 * its entries in _entries, sorts them with runsBefore before a run, and indexes the live ones by
 * target and key in _byTarget. Unscheduling only marks an entry released and drops it from the
 * index; compact or the end of update frees it later. Entries made during update wait in _added
 * and join _entries when the run ends. Functions queued from other threads run at the start of
 * each update, before the timed callbacks.
 */
#include "base/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "base/RetainScope.h"
#include "base/ScriptEventPayloads.h"
#include "base/ScriptSupport.h"

namespace cocos2d {

// _elapsed starts at -1 so the next update only starts the clock; a repeat of 0 triggers once.
void Timer::setupTimerWithInterval(float seconds, unsigned int repeat, float delay) {
    _elapsed = -1;
    _interval = seconds;
    _delay = delay;
    _useDelay = delay > 0;
    _repeat = repeat;
    _runForever = repeat == kRepeatForever;
    _timesExecuted = 0;
}

void Timer::update(float dt) {
    // The first update after setup only starts the clock; its dt is not counted.
    if (_elapsed < 0) {
        _elapsed = 0;
        _timesExecuted = 0;
        return;
    }
    _elapsed += dt;
    auto fire = [this] {  // false once the timer is done
        trigger();
        ++_timesExecuted;
        // _timesExecuted counts calls, so with a repeat of 2 the third trigger cancels: repeat + 1
        // calls in all.
        if (!_runForever && _timesExecuted > _repeat) {
            cancel();
            return false;
        }
        return true;
    };
    // The delay elapses only once; the time beyond it carries over to the interval, and the end of
    // the delay triggers at once.
    if (_useDelay) {
        if (_elapsed < _delay) return;
        _elapsed -= _delay;
        _useDelay = false;
        if (!fire()) return;
    }
    // Without an interval the timer triggers once per update.
    const float interval = _interval > 0 ? _interval : _elapsed;
    // This catches up: with an interval of 0.1 and 0.35 gathered, it triggers three times and
    // keeps 0.05. With no interval, interval equals _elapsed, so one trigger leaves 0 and the loop
    // breaks.
    while (_elapsed >= interval) {
        _elapsed -= interval;
        if (!fire() || _elapsed <= 0) break;
    }
}

// Releases every entry so their script handlers are let go; the vectors free the entries
// themselves.
Scheduler::~Scheduler() { unscheduleAll(); }

bool Scheduler::runsBefore(const std::unique_ptr<Entry>& a, const std::unique_ptr<Entry>& b) {
    // Rank 0 is per-frame, 1 is timed, 2 is script functions; within rank 2 a larger order, the
    // newer entry, comes first.
    const auto rank = [](const Entry& e) { return e.perFrame ? 0 : e.scriptFunc ? 2 : 1; };
    const int ra = rank(*a), rb = rank(*b);
    if (ra != rb) return ra < rb;
    if (ra == 0 && a->priority != b->priority) return a->priority < b->priority;
    return ra == 2 ? a->order > b->order : a->order < b->order;
}

// Answers null when the target has no entries or none under key; only live entries are indexed.
Scheduler::Entry* Scheduler::find(const std::string& key, void* target) const {
    const auto t = _byTarget.find(target);
    if (t == _byTarget.end()) return nullptr;
    const auto e = t->second.find(key);
    return e == t->second.end() ? nullptr : e->second;
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(callback, target, interval, kRepeatForever, 0.0f, paused, key);
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval,
                         unsigned int repeat, float delay, bool paused, const std::string& key) {
    // An empty callback or key schedules nothing.
    if (!callback || key.empty()) {
        return;
    }
    // Scheduling a (target, key) pair again changes only the interval; callback, repeat, delay and
    // paused state stay as they were.
    if (Entry* existing = find(key, target)) {
        existing->interval = interval;
        return;
    }
    // An elapsed of -1 means the first unpaused update only starts the clock.
    add(Entry{callback, target, key, interval, delay, repeat, -1.0f, paused});
}

void Scheduler::add(Entry entry) {
    auto made = std::make_unique<Entry>(std::move(entry));
    // order grows with every add, so later entries sort after earlier ones of the same rank and
    // priority.
    made->order = ++_nextOrder;
    _byTarget[made->target][made->key] = made.get();
    (_updating ? _added : _entries).push_back(std::move(made));
    // During an update the entry went to _added, so the running loop neither calls it nor sees
    // _entries grow; either way the next update sorts before it runs.
    _sorted = false;
}

void Scheduler::releaseEntry(Entry& entry) {
    // A second release of the same entry does nothing, so _released counts each entry once.
    if (entry.removed) return;
    // The entry stays in its vector, marked, until compact or the end of update frees it.
    entry.removed = true;
    ++_released;
    if (const auto t = _byTarget.find(entry.target); t != _byTarget.end()) {
        // The index is erased only where it still points at this entry; a target left with no keys
        // is dropped, so isTargetPaused answers false for it.
        if (const auto e = t->second.find(entry.key); e != t->second.end() && e->second == &entry) {
            t->second.erase(e);
            if (t->second.empty()) _byTarget.erase(t);
        }
    }
    // The handler is cleared before it is released, so the entry never releases it twice.
    const int handler = entry.scriptHandler;
    entry.scriptHandler = 0;
    releaseHandler(handler);
}

void Scheduler::releaseHandler(int handler) {
    // 0 stands for no handler; with no script engine installed nothing is released.
    if (!handler) return;
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
        engine->releaseHandler(handler);
    }
}

void Scheduler::scheduleUpdate(const ccSchedulerFunc& callback, void* target, int priority,
                               bool paused, const std::string& key, int scriptHandler) {
    if (!callback || key.empty()) {
        return;
    }
    if (Entry* existing = find(key, target)) {
        if (existing->priority == priority) {
            // The entry keeps its place (and its call in a frame under way), with what it is
            // given now; a handler it had and is not given again is let go.
            existing->callback = callback;
            existing->paused = paused;
            // An unchanged handler is kept, not released.
            if (existing->scriptHandler != scriptHandler) {
                const int replaced = existing->scriptHandler;
                existing->scriptHandler = scriptHandler;
                releaseHandler(replaced);
            }
            return;
        }
        // A new priority: the entry moves to its new place, with its handler when given again.
        if (scriptHandler && existing->scriptHandler == scriptHandler) existing->scriptHandler = 0;
        // Releasing the old entry first drops its index, so add files the new one under the same
        // key.
        releaseEntry(*existing);
    }
    // Per-frame entries ignore interval, delay, repeat and elapsed; update calls them with the
    // frame's scaled dt.
    Entry entry{callback, target, key, 0.0f, 0.0f, kRepeatForever, 0.0f, paused};
    entry.perFrame = true;
    entry.priority = priority;
    entry.scriptHandler = scriptHandler;
    add(std::move(entry));
}

unsigned int Scheduler::scheduleScriptFunc(unsigned int handler, float interval, bool paused) {
    // Ids start at 1 and grow with each call; unscheduleScriptEntry looks up the key built from
    // the id, under the scheduler itself as target.
    const unsigned int id = ++_nextScriptEntry;
    const std::string key = "script:" + std::to_string(id);
    Entry entry{[handler](float elapsed) {
                    ScriptEngineProtocol* engine =
                        ScriptEngineManager::getInstance()->getScriptEngine();
                    // With no script engine installed, a tick does nothing.
                    if (!engine) return;
                    ScheduleTickPayload payload{static_cast<int>(handler), elapsed};
                    ScriptEventPacket packet{kScheduleEvent, &payload};
                    engine->dispatchEngineEvent(&packet);
                },
                this,
                key,
                interval,
                0.0f,
                kRepeatForever,
                -1.0f,
                paused};
    // scriptFunc ranks these entries after the timed ones, newest first.
    entry.scriptFunc = true;
    entry.scriptHandler = static_cast<int>(handler);
    add(std::move(entry));
    return id;
}

void Scheduler::unscheduleScriptEntry(unsigned int entryId) {
    unschedule("script:" + std::to_string(entryId), this);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    // An unknown key or target does nothing.
    if (Entry* e = find(key, target)) {
        releaseEntry(*e);
        compact();
    }
}

void Scheduler::unscheduleAllForTarget(void* target) {
    const auto t = _byTarget.find(target);
    if (t == _byTarget.end()) return;
    // The pointers are copied first because releaseEntry erases from the map being walked, and the
    // last release erases the target's map itself.
    std::vector<Entry*> entries;
    for (const auto& [key, entry] : t->second) entries.push_back(entry);
    for (Entry* e : entries) releaseEntry(*e);
    compact();
}

void Scheduler::unscheduleAll() {
    // _added is walked too, since entries made during an update are indexed as well.
    for (auto* list : {&_entries, &_added}) {
        for (auto& e : *list) releaseEntry(*e);
    }
    compact();
}

void Scheduler::compact() {
    // Compaction never runs during update, whose loop walks _entries by index. Otherwise it runs
    // only once 64 or more are released and they make up at least half of _entries: 64 of 100
    // compacts, 64 of 200 waits.
    if (_updating || _released < 64 || _released * 2 < _entries.size()) return;
    std::erase_if(_entries, [](const auto& e) { return e->removed; });
    _released = 0;
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    return find(key, target) != nullptr;
}

// Only the entries scheduled now are paused; ones scheduled later take the paused flag they are
// given.
void Scheduler::pauseTarget(void* target) {
    if (const auto t = _byTarget.find(target); t != _byTarget.end()) {
        for (const auto& [key, entry] : t->second) entry->paused = true;
    }
}

void Scheduler::resumeTarget(void* target) {
    if (const auto t = _byTarget.find(target); t != _byTarget.end()) {
        for (const auto& [key, entry] : t->second) entry->paused = false;
    }
}

bool Scheduler::isTargetPaused(void* target) const {
    const auto t = _byTarget.find(target);
    // An unknown target is not paused; a known one is paused only when every entry is.
    if (t == _byTarget.end()) return false;
    for (const auto& [key, entry] : t->second) {
        if (!entry->paused) return false;
    }
    return true;
}

void Scheduler::performFunctionInCocosThread(std::function<void()> function) {
    // Locked because other threads queue here while update takes the queue.
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.push_back(std::move(function));
}

unsigned int Scheduler::registerWorker(std::function<void()> cancel, std::function<void()> finish) {
    const unsigned int id = ++_nextWorker;
    _workers.push_back(Worker{id, std::move(cancel), std::move(finish)});
    return id;
}

void Scheduler::unregisterWorker(unsigned int id) {
    std::erase_if(_workers, [id](const Worker& w) { return w.id == id; });
}

void Scheduler::stopWorkers() {
    // Swapped out first, so a cancel or finish that unregisters its worker does not change the
    // vector being walked. Every worker is asked to cancel before any is waited on.
    std::vector<Worker> workers;
    workers.swap(_workers);
    for (Worker& w : workers) w.cancel();
    for (Worker& w : workers) w.finish();
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(_performMutex);
        functions.swap(_functionsToPerform);
    }
    // Dropped outside the lock: what they release may use the scheduler.
    functions.clear();
}

void Scheduler::setTimeScale(float scale) {
    // Infinite and NaN scales are refused; zero and negative ones are taken.
    if (!std::isfinite(scale)) {
        log("Scheduler::setTimeScale - %g is no finite number; ignored", scale);
        return;
    }
    _timeScale = scale;
}

void Scheduler::update(float dt) {
    RetainScope<Scheduler> hold(this);  // a callback may drop the scheduler's last holder
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(_performMutex);
        // The queue is taken under the lock and run outside it, so a function may queue more
        // without deadlock; those run in the next update.
        functions.swap(_functionsToPerform);
    }
    for (auto& f : functions) {
        f();
    }
    functions.clear();  // what they held goes now, before the timed callbacks

    // Only the timed callbacks see the scale; the queued functions ran without it. With a scale of
    // 0.5, a dt of 0.04 passes 0.02.
    dt *= _timeScale;
    _updating = true;
    // A callback may unschedule entries (they are only marked) but never reallocates _entries.
    if (!_sorted) {
        // Sorted only after an add; releases leave the order intact.
        std::sort(_entries.begin(), _entries.end(), runsBefore);
        _sorted = true;
    }
    // Walks by index, checking the size at each step; entries added meanwhile sit in _added, not
    // here.
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        Entry& e = *_entries[i];
        // A paused entry's clock does not advance.
        if (e.removed || e.paused) {
            continue;
        }
        if (e.perFrame) {
            // Copied so the callback survives if it reschedules its own key, which replaces
            // e.callback while it runs.
            ccSchedulerFunc callback = e.callback;
            callback(dt);
            continue;
        }
        // The first unpaused update only starts the clock; its dt is not counted.
        if (e.elapsed < 0) {
            e.elapsed = 0;
            continue;
        }
        e.elapsed += dt;
        // Once the delay is over, the time beyond it is passed on at once: a delay of 1 with 1.2
        // gathered calls with 0.2.
        if (e.delay > 0) {
            if (e.elapsed < e.delay) {
                continue;
            }
            e.elapsed -= e.delay;
            e.delay = 0;
        } else if (e.elapsed < e.interval) {
            continue;
        }
        // The clock restarts at 0, so there is at most one call per update and no catching up: an
        // interval of 0.5 and a dt of 0.7 call once with 0.7. An interval of 0 calls every update.
        const float elapsed = e.elapsed;
        e.elapsed = 0;
        ccSchedulerFunc callback = e.callback;  // the entry may be released by the callback
        // A repeat of 0 marks the last call, so the entry is released before it; other counts go
        // down, and kRepeatForever never changes.
        if (e.repeat == 0) {
            releaseEntry(e);
        } else if (e.repeat != kRepeatForever) {
            --e.repeat;
        }
        callback(elapsed);
    }
    _updating = false;

    // No loop runs now, so released entries are freed and the ones added during the run are
    // appended; add left _sorted false, so the next update puts them in place.
    std::erase_if(_entries, [](const auto& e) { return e->removed; });
    for (auto& e : _added) {
        if (!e->removed) _entries.push_back(std::move(e));
    }
    _added.clear();
    // No released entry remains in _entries.
    _released = 0;
}

}  // namespace cocos2d
