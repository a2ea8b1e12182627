// The application's language from the locale variables, URLs handed to the desktop opener, and
// the end of its frame loop.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "base/Director.h"
#include "base/Scheduler.h"
#include "base/WorkerThread.h"
#include "platform/Application.h"

namespace {

using cocos2d::LanguageType;

class App : public cocos2d::Application {
public:
    bool startGame() override { return true; }
};

// Sets (or, for null, unsets) an environment variable for the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old, _had = true;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { _had ? setenv(_name, _old.c_str(), 1) : unsetenv(_name); }

private:
    const char* _name;
    std::string _old;
    bool _had = false;
};

TEST(ApplicationLanguage, FollowsTheLocaleVariables) {
    struct Case {
        const char *all, *messages, *lang;
        const char* code;
        LanguageType language;
    } cases[] = {
        {nullptr, nullptr, nullptr, "en", LanguageType::ENGLISH},
        {nullptr, nullptr, "zh_CN.UTF-8", "zh", LanguageType::CHINESE},
        {nullptr, nullptr, "de_DE", "de", LanguageType::GERMAN},
        {nullptr, nullptr, "ja_JP.eucJP@x", "ja", LanguageType::JAPANESE},
        {nullptr, nullptr, "pt_BR.UTF-8", "pt", LanguageType::PORTUGUESE},
        {nullptr, nullptr, "bg", "bg", LanguageType::BULGARIAN},
        {nullptr, nullptr, "nb_NO.UTF-8", "nb", LanguageType::NORWEGIAN},
        // A tag with a hyphen ends its language there too, and the code is read in lower case.
        {nullptr, nullptr, "ZH-tw", "zh", LanguageType::CHINESE},
        {nullptr, nullptr, "No", "no", LanguageType::NORWEGIAN},
        {nullptr, nullptr, "C.UTF-8", "en", LanguageType::ENGLISH},
        {nullptr, nullptr, "POSIX", "en", LanguageType::ENGLISH},
        {nullptr, nullptr, "", "en", LanguageType::ENGLISH},
        // A language without an enumerator keeps its code and counts as English.
        {nullptr, nullptr, "sv_SE.UTF-8", "sv", LanguageType::ENGLISH},
        // LC_ALL wins over LC_MESSAGES, which wins over LANG; empty ones count as unset.
        {"fr_FR.UTF-8", "ru_RU", "ko_KR", "fr", LanguageType::FRENCH},
        {"", "ru_RU", "ko_KR", "ru", LanguageType::RUSSIAN},
        {"", "", "ko_KR", "ko", LanguageType::KOREAN},
        {"C", nullptr, "it_IT", "en", LanguageType::ENGLISH},
    };
    App app;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " + (c.messages ? c.messages : "-") +
                     " " + (c.lang ? c.lang : "-"));
        ScopedEnv all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages), lang("LANG", c.lang);
        EXPECT_EQ(app.getCurrentLanguageCode(), c.code);
        EXPECT_EQ(app.getCurrentLanguage(), c.language);
    }
}

TEST(ApplicationOpenURL, HandsTheURLToXdgOpenAsOneArgumentAndReapsIt) {
    char pattern[] = "/tmp/standin_opener_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string seen = dir + "/seen";
    // A descriptor the game holds open (a socket, a file) is not handed to the opener, nor to the
    // browser it starts, which may outlive the game.
    // (numbered high, clear of the descriptors the shell running the opener takes for itself)
    int held[2];
    ASSERT_EQ(pipe(held), 0);
    const int low = held[0];
    held[0] = dup2(low, 200);
    close(low);
    {
        std::ofstream opener(dir + "/xdg-open");
        opener << "#!/bin/sh\nheld=$(test -e /proc/$$/fd/" << held[0]
               << " && echo inherited || echo closed)\nprintf '%s|%s|%s|%s' \"$$\" \"$#\" \"$1\" "
                  "\"$held\" > "
               << seen << ".part && mv " << seen << ".part " << seen << "\n";
    }
    ASSERT_EQ(chmod((dir + "/xdg-open").c_str(), 0755), 0);
    App app;
    const std::string url = "http://example.invalid/?a=1&b='2' $(touch " + dir + "/pwned); x";
    // Without a thread to reap the opener (the system refuses it), the URL is handed on all the
    // same, and the frames reap the opener once it has ended.
    for (const int refusedThreadStarts : {0, 1}) {
        SCOPED_TRACE(refusedThreadStarts);
        std::remove(seen.c_str());
        cocos2d::refuse_worker_thread_starts(refusedThreadStarts);
        {
            ScopedEnv path("PATH", (dir + ":/usr/bin:/bin").c_str());
            EXPECT_TRUE(app.openURL(url));
        }
        EXPECT_FALSE(cocos2d::worker_thread_start_refused()) << "the reaper's start was refused";
        std::string got;
        for (int i = 0; i < 500 && got.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::ifstream in(seen);
            std::stringstream text;
            text << in.rdbuf();
            got = text.str();
        }
        const std::size_t bar = got.find('|');
        ASSERT_NE(bar, std::string::npos) << got;
        EXPECT_EQ(got.substr(bar + 1), "1|" + url + "|closed");
        EXPECT_NE(access((dir + "/pwned").c_str(), F_OK), 0) << "no shell read the URL";
        const pid_t opener = std::stoi(got.substr(0, bar));
        // It has ended (or is about to): a few frames later it is gone, not left a zombie.
        bool gone = false;
        for (int i = 0; i < 500 && !gone; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            cocos2d::Director::getInstance()->getScheduler()->update(1.0f / 60);
            gone = kill(opener, 0) != 0 && errno == ESRCH;
        }
        EXPECT_TRUE(gone) << "the opener " << opener << " was left a zombie";
    }
    {
        ScopedEnv path("PATH", "/nonexistent");
        EXPECT_FALSE(app.openURL("http://example.invalid/"));
    }
    close(held[0]);
    close(held[1]);
    std::system(("rm -rf " + dir).c_str());
}

// A game that ends the director from a frame, with frames a quarter second apart: the loop ends
// with that frame, without waiting out an interval for a frame it will not draw.
TEST(ApplicationRun, EndsWithTheFrameThatEndedTheDirector) {
    using Clock = std::chrono::steady_clock;
    class EndsAtOnce : public cocos2d::Application {
    public:
        bool startGame() override {
            cocos2d::Director* director = cocos2d::Director::getInstance();
            director->setAnimationInterval(0.25);
            director->getScheduler()->schedule(
                [this, director](float) {
                    ++frames;
                    ended = Clock::now();
                    director->end();
                },
                this, 0, false, "end");
            return true;
        }
        int frames = 0;
        Clock::time_point ended;
    } app;
    EXPECT_EQ(app.run(), 0);
    const std::chrono::duration<double> after_end = Clock::now() - app.ended;
    EXPECT_EQ(app.frames, 1);
    EXPECT_TRUE(cocos2d::Director::getInstance()->isEnded());
    EXPECT_LT(after_end.count(), 0.125) << "the loop waited for the next frame's time";
    cocos2d::Director::destroyInstance();
}

// A frame that stalls (a long load, a modal box) is not made up for afterwards by frames without
// pause: the frames go on at their interval, so the game does not race through the lost time.
TEST(ApplicationRun, AStalledFrameIsNotMadeUpByABurstOfFrames) {
    using Clock = std::chrono::steady_clock;
    class Stalls : public cocos2d::Application {
    public:
        bool startGame() override {
            cocos2d::Director* director = cocos2d::Director::getInstance();
            director->setAnimationInterval(0.02);
            director->getScheduler()->schedule(
                [this, director](float) {
                    if (stallEnded == Clock::time_point()) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(500));
                        stallEnded = Clock::now();
                        return;
                    }
                    ++framesAfter;
                    if (Clock::now() - stallEnded > std::chrono::milliseconds(200)) director->end();
                },
                this, 0, false, "stall");
            return true;
        }
        Clock::time_point stallEnded;
        int framesAfter = 0;
    } app;
    EXPECT_EQ(app.run(), 0);
    // 0.2 s hold about 10 frames of 0.02 s; making up the stall would add 25 more.
    EXPECT_LE(app.framesAfter, 16);
    cocos2d::Director::destroyInstance();
}

}  // namespace
