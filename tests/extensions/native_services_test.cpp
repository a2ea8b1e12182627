// The native services ("Native") through the Windows stand-in, and the file-data reader
// ("HelperFunc").
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "base/Director.h"
#include "extensions/helper/HelperFunc.h"
#include "extensions/native/NativeWindowsHelper.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "tests/bindings/binding_fixture.h"
#include "win32_control.h"
#include "windows.h"

namespace {

using NativeServices = bindings_test::HostFixture;
using FileData = bindings_test::HostFixture;

TEST_F(NativeServices, AlertReportsTheChosenButton) {
    const struct {
        int answer;
        int buttonIndex;
    } cases[] = {{IDOK, 1}, {IDCANCEL, 2}, {0, 2}};  // 0: no one answers, Cancel is safe
    for (const auto& c : cases) {
        win32_standin::setMessageBoxAnswer(c.answer);
        EXPECT_EQ(run(R"(
            cc.Native:createAlert('Title', 'Message', 'Cancel')
            assert(cc.Native:addAlertButton('More') == 0)
            calls = {}
            cc.Native:showAlert(function(e) calls[#calls + 1] = e end)
            assert(#calls == 1 and calls[1].action == 'clicked' and calls[1].buttonIndex == )" +
                      std::to_string(c.buttonIndex) + R"(, calls[1] and calls[1].buttonIndex)
        )"),
                  "");
        EXPECT_EQ(win32_standin::lastMessageBoxStyle(), static_cast<UINT>(MB_OKCANCEL));
    }
    win32_standin::setMessageBoxAnswer(IDOK);
    EXPECT_EQ(run("cc.Native:showAlert(42) cc.Native:showAlert()"), "")
        << "no listener: the box alone";
}

// A seeded model of the alert: createAlert stores a title and a message (a text argument reads as
// its C text: a string up to its first zero byte, a number as its text, anything else as empty),
// every showAlert shows the stored pair as UTF-16 with OK and Cancel, and the listener hears the
// button chosen. Other Native calls leave the pair alone.
namespace alert_model {

struct Generator {
    unsigned state;
    unsigned next(unsigned n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    }
};

std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::u16string utf16(const std::u32string& text) {
    std::u16string out;
    for (char32_t c : text) {
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

// A Lua string literal of the bytes.
std::string literal(const std::string& bytes) {
    std::string out = "\"";
    for (unsigned char b : bytes) out += "\\" + std::to_string(b);
    return out + "\"";
}

// One argument: its Lua source and the text it reads as (as code points).
struct Argument {
    std::string source;
    std::u32string text;
};

Argument argument(Generator& g) {
    switch (g.next(8)) {
        case 0:
            return {"nil", U""};
        case 1:
            return {"{}", U""};
        case 2:
            return {"true", U""};
        case 3: {
            static const struct {
                const char* source;
                const char32_t* text;
            } numbers[] = {
                {"12", U"12"}, {"2.5", U"2.5"}, {"-0.125", U"-0.125"}, {"1e20", U"1e+20"}};
            const auto& n = numbers[g.next(4)];
            return {n.source, n.text};
        }
        default: {
            // Code points of one, two, three and four UTF-8 bytes; at times a zero byte, which
            // ends the text the box sees.
            std::u32string text;
            std::string bytes;
            const unsigned length = g.next(12);
            bool cut = false;
            for (unsigned i = 0; i < length; ++i) {
                char32_t c = 0;
                switch (g.next(5)) {
                    case 0:
                        c = 0xA0 + g.next(0x800 - 0xA0);
                        break;
                    case 1:
                        c = 0x800 + g.next(0xD800 - 0x800);
                        break;
                    case 2:
                        c = 0x10000 + g.next(0x100000);
                        break;
                    default:
                        c = g.next(40) == 0 ? 0 : 0x20 + g.next(0x5F);
                }
                bytes += utf8(c);
                if (c == 0) cut = true;
                if (!cut) text += c;
            }
            return {literal(bytes), text};
        }
    }
}

}  // namespace alert_model

TEST_F(NativeServices, AlertModel) {
    using namespace alert_model;
    const std::u16string sentinel = u"not shown";
    for (unsigned seed = 1; seed <= 30; ++seed) {
        Generator g{seed};
        // The pair is unknown at the start of a seed (an earlier test may have set it): each seed
        // begins with a createAlert.
        std::u32string title, message;
        bool known = false;
        for (int step = 0; step < 20; ++step) {
            const std::string trace =
                "seed " + std::to_string(seed) + ", step " + std::to_string(step);
            SCOPED_TRACE(trace);
            const unsigned op = known ? g.next(5) : 0;
            if (op <= 1) {
                const unsigned count = g.next(4);
                std::vector<Argument> args;
                for (unsigned i = 0; i < count; ++i) args.push_back(argument(g));
                std::string call = "cc.Native:createAlert(";
                for (unsigned i = 0; i < count; ++i) call += (i ? ", " : "") + args[i].source;
                ASSERT_EQ(run(call + ")"), "") << call;
                title = count > 0 ? args[0].text : U"";
                message = count > 1 ? args[1].text : U"";
                known = true;
            } else if (op <= 3) {
                // Mark the record, so a box not shown is seen.
                win32_standin::setMessageBoxAnswer(IDOK);
                MessageBoxW(nullptr, sentinel.c_str(), sentinel.c_str(), 0);
                static const int answers[] = {IDOK, IDCANCEL, 0};  // 0: no one answers
                const int answer = answers[g.next(3)];
                win32_standin::setMessageBoxAnswer(answer);
                const int buttonIndex = answer == IDOK ? 1 : 2;
                if (g.next(3) == 0) {
                    ASSERT_EQ(run("cc.Native:showAlert(" + argument(g).source + ")"), "");
                } else {
                    ASSERT_EQ(run("events = {} cc.Native:showAlert(function(e) events[#events + 1] "
                                  "= e end) assert(#events == 1 and events[1].action == "
                                  "'clicked' and events[1].buttonIndex == " +
                                  std::to_string(buttonIndex) +
                                  ", tostring(events[1] and events[1].buttonIndex))"),
                              "");
                }
                const win32_standin::MessageBoxShown shown = win32_standin::lastMessageBox();
                EXPECT_TRUE(shown.caption == utf16(title)) << "the title";
                EXPECT_TRUE(shown.text == utf16(message)) << "the message";
                EXPECT_EQ(shown.style, static_cast<UINT>(MB_OKCANCEL));
            } else {
                static const char* const others[] = {"cc.Native:addAlertButton(%s)",
                                                     "cc.Native:getInputText(%s, %s)",
                                                     "cc.Native:cancelAlert(%s)"};
                std::string call = others[g.next(3)];
                for (std::size_t at; (at = call.find("%s")) != std::string::npos;)
                    call.replace(at, 2, argument(g).source);
                ASSERT_EQ(run(call), "") << call;
            }
        }
    }
    win32_standin::setMessageBoxAnswer(0);
}

// Before any createAlert, the box shows an empty title and message. The back end lives for the
// whole process, so a fresh one is asked in a child process.
TEST_F(NativeServices, AlertBeforeAnyCreateIsEmpty) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            win32_standin::setMessageBoxAnswer(IDOK);
            MessageBoxW(nullptr, u"not shown", u"not shown", 0);
            const bool ran = run("cc.Native:showAlert()").empty();
            const win32_standin::MessageBoxShown shown = win32_standin::lastMessageBox();
            std::_Exit(ran && shown.caption.empty() && shown.text.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(NativeServices, FixedAnswersAndDoNothingServices) {
    EXPECT_EQ(run(R"(
        assert(cc.Native:getDeviceName() == 'Win32')
        for _, name in ipairs{'showActivityIndicator', 'hideActivityIndicator', 'cancelAlert', 'vibrate'} do
            assert(select('#', cc.Native[name](cc.Native)) == 0, name)
        end
        assert(select('#', cc.Native:openURL('http://127.0.0.1/')) == 0)
    )"),
              "");
}

// The identifier is the first Ethernet adapter's address (the random stored one, for a machine
// without an adapter, is checked with the shell's device information), worked out once.
TEST_F(NativeServices, DeviceIdentifierIsTheEthernetAddress) {
    win32_standin::setAdapters({{IF_TYPE_IEEE80211, {1, 2, 3, 4, 5, 6}},
                                {MIB_IF_TYPE_ETHERNET, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}}});
    EXPECT_EQ(eval("return cc.Native:getOpenUDID()"), "00-1A-2B-3C-4D-5E");
    win32_standin::setAdapters({});
    EXPECT_EQ(eval("return cc.Native:getOpenUDID()"), "00-1A-2B-3C-4D-5E") << "made once";
    win32_standin::reset();
}

// The GL view's window as the receiver of the text-input message: it records what it was shown
// and writes the entered text, which holds a zero byte.
cocos2d::extra::InputTextRequest g_shown;

LRESULT inputTextWindow(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != cocos2d::extra::NativeWindowsHelper::kInputTextMessage ||
        wParam != cocos2d::extra::NativeWindowsHelper::kInputTextParam)
        return 0;
    auto* request = reinterpret_cast<cocos2d::extra::InputTextRequest*>(lParam);
    g_shown = *request;
    request->value = std::string("typed\0!", 7);  // read whole, its zero byte too
    return 1;
}

TEST_F(NativeServices, InputTextAsksTheViewsWindow) {
    EXPECT_EQ(eval("return cc.Native:getInputText('T', 'M', 'default')"), "default")
        << "no view: the default";

    cocos2d::GLViewImpl* view =
        cocos2d::GLViewImpl::createWithRect("input", cocos2d::Rect(0, 0, 100, 100));
    cocos2d::Director::getInstance()->setOpenGLView(view);
    SetWindowLongW(view->getWin32Window(), GWL_WNDPROC,
                   reinterpret_cast<LONG_PTR>(&inputTextWindow));
    EXPECT_EQ(eval("return cc.Native:getInputText()"), "typed");
    EXPECT_EQ(eval("return cc.Native:getInputText() == 'typed\\0!' and 'whole' or 'cut'"), "whole");
    EXPECT_EQ(g_shown.title, "INPUT TEXT");
    EXPECT_EQ(g_shown.message, "INPUT TEXT, PRESS ENTER");
    EXPECT_EQ(g_shown.value, "");
    EXPECT_EQ(eval("return cc.Native:getInputText('Name', 'Your name', 'Ann')"), "typed");
    EXPECT_EQ(g_shown.title + "|" + g_shown.message + "|" + g_shown.value, "Name|Your name|Ann");
}

TEST_F(FileData, ReadsWholeFilesAlongTheSearchPaths) {
    const std::string folder = ::testing::TempDir() + "file_data/";
    cocos2d::FileUtils::getInstance()->createDirectory(folder);
    std::ofstream(folder + "zero.bin", std::ios::binary) << std::string("ab\0cd", 5);
    std::ofstream(folder + "empty.txt").close();
    cocos2d::FileUtils::getInstance()->addSearchPath(folder);
    const struct {
        std::string args;
        std::string result;
    } cases[] = {
        {"'" + folder + "zero.bin'", "'ab\\0cd'"},
        {"'zero.bin'", "'ab\\0cd'"},  // found along the search paths
        {"'empty.txt'", "nil"},
        {"'absent.bin'", "nil"},
        {"", "nil"},
        {"{}", "nil"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run("local got = cc.HelperFunc:getFileData(" + c.args +
                      ") assert(got == " + c.result + ", tostring(got))"),
                  "")
            << c.args;
    }
    // A file larger than one Lua string holds is refused by its size, before anything is read
    // (it was read whole, and copied, to end in "string length overflow"). The file is sparse.
    const std::string huge = folder + "huge.bin";
    std::ofstream(huge).close();
    std::filesystem::resize_file(huge, std::uintmax_t{0x7fffff00} + 1);
    EXPECT_EQ(run("cc.HelperFunc:getFileData('huge.bin')"),
              "HelperFunc:getFileData: " + huge +
                  " holds 2147483393 bytes, more than a Lua string holds");
    std::filesystem::remove(huge);
}

// The native read forms answer the bytes written, by full path and along the search paths: a
// buffer with its count, the same without a count asked for, and the data; an empty or missing
// file gives no buffer (the count left as it was) and null data.
TEST_F(FileData, NativeFormsAnswerTheBytesWritten) {
    const std::string folder = ::testing::TempDir() + "file_data_forms/";
    cocos2d::FileUtils::getInstance()->createDirectory(folder);
    cocos2d::FileUtils::getInstance()->addSearchPath(folder);
    unsigned state = 7;
    for (int seed = 0; seed < 40; ++seed) {
        std::string bytes(seed % 5 == 0 ? 0 : (state = state * 1103515245 + 12345) % 3000, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>((state = state * 1103515245 + 12345) >> 16);
        const std::string name = "forms" + std::to_string(seed) + ".bin";
        std::ofstream(folder + name, std::ios::binary) << bytes;
        for (const std::string& path : {folder + name, name}) {
            SCOPED_TRACE(path);
            std::size_t size = 12345;
            unsigned char* buffer = HelperFunc::getFileData(path.c_str(), &size);
            unsigned char* uncounted = HelperFunc::getFileData(path.c_str(), nullptr);
            const cocos2d::Data data = HelperFunc::getFileDataAsData(path.c_str());
            if (bytes.empty()) {
                EXPECT_EQ(buffer, nullptr);
                EXPECT_EQ(uncounted, nullptr);
                EXPECT_EQ(size, 12345u);
                EXPECT_TRUE(data.isNull());
            } else {
                ASSERT_NE(buffer, nullptr);
                ASSERT_NE(uncounted, nullptr);
                EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), bytes);
                EXPECT_EQ(std::memcmp(uncounted, bytes.data(), bytes.size()), 0);
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.getBytes()),
                                      static_cast<std::size_t>(data.getSize())),
                          bytes);
            }
            std::free(buffer);
            std::free(uncounted);
        }
    }
    std::size_t size = 5;
    EXPECT_EQ(HelperFunc::getFileData("absent.bin", &size), nullptr);
    EXPECT_EQ(size, 5u);
    EXPECT_TRUE(HelperFunc::getFileDataAsData("absent.bin").isNull());
    EXPECT_TRUE(HelperFunc::getFileDataAsData(folder.c_str()).isNull());
}

}  // namespace
