// The open dialogs against a plain model: seeded extension texts give the filter list the dialog
// is shown with, and seeded answers of the several-files dialog give the list of chosen paths.

#include <gtest/gtest.h>

#include <random>

#include "shell/player/PlayerFileDialogServiceWin.h"
#include "win32_control.h"

namespace {

using player::PlayerFileDialogServiceWin;

// Pieces between separators; an empty piece at either end or between two separators counts.
std::vector<std::u16string> pieces(const std::u16string& text, char16_t separator) {
    std::vector<std::u16string> out(1);
    for (char16_t c : text) {
        if (c == separator) {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

std::u16string modelFilter(const std::u16string& extensions) {
    const std::u16string z(1, u'\0');
    if (extensions.empty()) return u"All Files (*.*)" + z + u"*.*" + z + z;
    std::u16string out;
    for (const std::u16string& group : pieces(extensions, u';')) {
        std::u16string description = group;
        std::u16string patterns = group;
        if (group.find(u'|') != std::u16string::npos) {
            const std::vector<std::u16string> parts = pieces(group, u'|');
            description = parts[0];
            patterns = parts[1];
        }
        for (char16_t& c : patterns) {
            if (c == u',') c = u';';
        }
        out += description + u" (" + patterns + u")" + z + patterns + z;
    }
    return out + z;
}

// The list as the dialog reads it: texts up to the first empty one.
std::u16string asRead(const std::u16string& list) {
    std::u16string out;
    for (size_t at = 0; at < list.size() && list[at] != u'\0';) {
        const size_t end = list.find(u'\0', at);
        out += list.substr(at, end - at + 1);
        at = end + 1;
    }
    return out;
}

class FileDialogModelTest : public testing::Test {
protected:
    void SetUp() override { window = win32_standin::createTopLevelWindow(RECT{0, 0, 10, 10}); }
    void TearDown() override { win32_standin::reset(); }
    HWND window = nullptr;
};

TEST_F(FileDialogModelTest, SeededFiltersAndChosenFilesMatchTheModel) {
    const char16_t alphabet[] = u"ab*.;|,é";
    const std::u16string names[] = {u"a.png", u"b c.jpg", u"Grüße.txt", u"x"};
    PlayerFileDialogServiceWin dialogs(window);
    for (unsigned seed = 1; seed <= 400; ++seed) {
        std::mt19937 random(seed);
        std::u16string extensions;
        for (unsigned n = random() % 10; n > 0; --n) extensions += alphabet[random() % 8];
        const std::string text = win32_standin::utf16ToUtf8(extensions);
        win32_standin::setDialogAnswer({});
        EXPECT_EQ(dialogs.selectFile("Pick", "", text), "") << "seed " << seed;
        ASSERT_EQ(win32_standin::lastDialog().filter, asRead(modelFilter(extensions)))
            << "seed " << seed << " extensions '" << text << "'";
        ASSERT_EQ(PlayerFileDialogServiceWin::buildFilter(text), modelFilter(extensions))
            << "seed " << seed;

        // Several files: the folder, then each name, each ended by a zero, and a closing zero.
        const std::u16string folder = random() % 2 ? u"C:\\img" : u"C:\\img\\";
        const std::u16string z(1, u'\0');
        std::u16string answer = folder + z;
        std::vector<std::string> expected;
        for (unsigned n = 2 + random() % 3; n > 0; --n) {
            const std::u16string& name = names[random() % 4];
            answer += name + z;
            expected.push_back("C:\\img\\" + win32_standin::utf16ToUtf8(name));
        }
        win32_standin::setDialogAnswer({answer, false});
        ASSERT_EQ(dialogs.selectFiles("Pick", "", text), expected) << "seed " << seed;
    }
}

}  // namespace
