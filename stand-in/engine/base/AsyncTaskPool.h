#pragma once
// The engine's pool of background task queues; it runs nothing here.

namespace cocos2d {

class AsyncTaskPool {
public:
    enum class TaskType { TASK_IO, TASK_NETWORK, TASK_OTHER, TASK_MAX_TYPE };

    static AsyncTaskPool* getInstance();
    // The engine's spelling, kept.
    static void destoryInstance();
    void stopTasks(TaskType type) { _stopped = type; }
    TaskType getLastStopped() const { return _stopped; }

private:
    AsyncTaskPool() = default;
    TaskType _stopped = TaskType::TASK_MAX_TYPE;
};

}  // namespace cocos2d
