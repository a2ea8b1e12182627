#pragma once
// The application object: language, platform, URL opening and the frame interval.

#include <string>

namespace cocos2d {

enum class LanguageType { ENGLISH = 0, CHINESE, FRENCH, ITALIAN, GERMAN, SPANISH, DUTCH, RUSSIAN, KOREAN, JAPANESE };

class Application {
public:
    enum class Platform { OS_WINDOWS, OS_LINUX, OS_MAC, OS_ANDROID, OS_IPHONE, OS_IPAD };

    static Application* getInstance();
    LanguageType getCurrentLanguage() const { return LanguageType::ENGLISH; }
    std::string getCurrentLanguageCode() const { return "en"; }
    Platform getTargetPlatform() const { return Platform::OS_LINUX; }
    // Headless: nothing can show the page; the last URL asked for is kept.
    bool openURL(const std::string& url) { _lastURL = url; return false; }
    const std::string& getLastURL() const { return _lastURL; }
    // Sets the director's frame interval.
    void setAnimationInterval(double interval);

private:
    Application() = default;
    std::string _lastURL;
};

// The engine's pool of background task queues; it runs nothing here.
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
