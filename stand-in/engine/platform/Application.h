#pragma once

#include <string>

namespace cocos2d {

enum class LanguageType {
    ENGLISH = 0,
    CHINESE,
    FRENCH,
    ITALIAN,
    GERMAN,
    SPANISH,
    DUTCH,
    RUSSIAN,
    KOREAN,
    JAPANESE
};

// The application object: the one the engine calls during its run. Constructing it makes it the
// instance getInstance answers.
class Application {
public:
    enum class Platform { OS_WINDOWS, OS_LINUX, OS_MAC, OS_ANDROID, OS_IPHONE, OS_IPAD };

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();

    // Called once before the view is used.
    virtual void requestGLContextAttrs() {}
    // Called once when the view exists; false ends the run with exit code 1.
    virtual bool startGame() = 0;
    virtual void suspendGame() {}
    virtual void resumeGame() {}
    virtual void setAnimationInterval(float interval);

    LanguageType getCurrentLanguage() const { return LanguageType::ENGLISH; }
    std::string getCurrentLanguageCode() const { return "en"; }
    Platform getTargetPlatform() const { return Platform::OS_WINDOWS; }
    // Headless: nothing can show the page; the last URL asked for is kept.
    bool openURL(const std::string& url) {
        _lastURL = url;
        return false;
    }
    const std::string& getLastURL() const { return _lastURL; }

    // Headless main loop: runs the director's frames at its animation interval until the director
    // ends, or until the process gets SIGINT or SIGTERM (the window is closed). Answers the exit
    // code.
    int run();

    // Ends the frame loop as a closed window does (what the signals do).
    static void requestClose();

private:
    std::string _lastURL;
};

}  // namespace cocos2d
