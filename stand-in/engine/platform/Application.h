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
    JAPANESE,
    HUNGARIAN,
    PORTUGUESE,
    ARABIC,
    NORWEGIAN,
    POLISH,
    TURKISH,
    UKRAINIAN,
    ROMANIAN,
    BULGARIAN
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
    // The frames' interval: the director's, kept at double precision.
    virtual void setAnimationInterval(double interval);

    // The language of the user's locale: the first of LC_ALL, LC_MESSAGES and LANG that is set
    // and not empty ("zh_CN.UTF-8" gives "zh" and CHINESE); "en" and ENGLISH when none is, for
    // the "C" and "POSIX" locales, and (as the language) for a language without an enumerator.
    LanguageType getCurrentLanguage() const;
    std::string getCurrentLanguageCode() const;
    Platform getTargetPlatform() const { return Platform::OS_WINDOWS; }
    // Hands the URL to the desktop's opener, xdg-open found along PATH, as its one argument (no
    // shell sees it); true when the opener started.
    bool openURL(const std::string& url);

    // Headless main loop: runs the director's frames at its animation interval until the director
    // ends, or until the process gets SIGINT or SIGTERM (the window is closed). Answers the exit
    // code.
    int run();

    // Ends the frame loop as a closed window does (what the signals do).
    static void requestClose();
};

}  // namespace cocos2d
