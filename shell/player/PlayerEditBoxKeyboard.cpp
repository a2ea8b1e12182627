/*
 * Connects the engine's edit boxes to the two native edit windows of PlayerEditBoxServiceWin. The
 * constructor replaces both windows' procedures with editProc, which forwards every message to the
 * saved procedure and ends the editing on a return or a lost focus. EN_CHANGE notifications reach
 * handleCommand through the game window and feed the typed text to the box. _box and _edit name
 * the box and the window in use. _settingText marks text this code writes itself, so its echo as a
 * change is ignored.
 */
#include "shell/player/PlayerEditBoxKeyboard.h"

#include "platform/GLView.h"
#include "shell/player/WideText.h"

namespace player {

namespace {

// The keyboard whose edit windows' procedure is installed (one player, one keyboard).
PlayerEditBoxKeyboard* g_serviceKeyboard = nullptr;

std::string withLineBreaks(std::string text, const char* from, const char* to) {
    const std::string old(from), replacement(to);
    // The search resumes past the inserted text, so a replacement that holds the old text, as
    // "\r\n" holds "\n", is not matched again; "a\nb" becomes "a\r\nb".
    for (size_t at = text.find(old); at != std::string::npos;
         at = text.find(old, at + replacement.size()))
        text.replace(at, old.size(), replacement);
    return text;
}

}  // namespace

PlayerEditBoxKeyboard::PlayerEditBoxKeyboard(PlayerEditBoxServiceWin* service,
                                             cocos2d::GLView* view)
    : _service(service), _view(view) {
    g_serviceKeyboard = this;
    // The previous procedures are kept so editProc can forward to them and the destructor can put
    // them back.
    _singleLineProc = reinterpret_cast<WNDPROC>(SetWindowLongW(
        service->singleLineWindow(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&editProc)));
    _multiLineProc = reinterpret_cast<WNDPROC>(SetWindowLongW(
        service->multiLineWindow(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&editProc)));
}

PlayerEditBoxKeyboard::~PlayerEditBoxKeyboard() {
    // The engine must not go on calling a keyboard that is being destroyed.
    if (cocos2d::ui::EditBox::getKeyboard() == this) cocos2d::ui::EditBox::setKeyboard(nullptr);
    SetWindowLongW(_service->singleLineWindow(), GWL_WNDPROC,
                   reinterpret_cast<LONG_PTR>(_singleLineProc));
    SetWindowLongW(_service->multiLineWindow(), GWL_WNDPROC,
                   reinterpret_cast<LONG_PTR>(_multiLineProc));
    if (g_serviceKeyboard == this) g_serviceKeyboard = nullptr;
}

// The edit windows' own procedure sees a return and the loss of the focus first.
LRESULT PlayerEditBoxKeyboard::editProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    PlayerEditBoxKeyboard* self = g_serviceKeyboard;
    // With no keyboard the message is not forwarded, and 0 is returned.
    if (!self) return 0;
    const bool single = edit == self->_service->singleLineWindow();
    // The native handling runs first, so the window's own text and focus are up to date before the
    // editing ends.
    const LRESULT result = CallWindowProcW(single ? self->_singleLineProc : self->_multiLineProc,
                                           edit, message, wParam, lParam);
    // Only the window now in use ends an editing; a return in the multi-line window stays a line
    // break.
    if (edit == self->_edit &&
        ((single && message == WM_KEYDOWN && wParam == VK_RETURN) || message == WM_KILLFOCUS))
        self->finish();
    return result;
}

cocos2d::Rect PlayerEditBoxKeyboard::windowRect(const cocos2d::Rect& rect) const {
    if (!_view) return rect;
    // A zero or negative factor counts as 1, as does a zero scale below.
    const float zoom = _view->getFrameZoomFactor() > 0 ? _view->getFrameZoomFactor() : 1.0f;
    const float sx = _view->getScaleX() != 0 ? _view->getScaleX() : 1.0f;
    const float sy = _view->getScaleY() != 0 ? _view->getScaleY() : 1.0f;
    const cocos2d::Rect& port = _view->getViewPortRect();
    // The window's y goes down from its top; the design's up from its bottom.
    const float left = port.origin.x + rect.origin.x * sx;
    // E.g. a viewport at (0,0) with height 600, scale 1 and zoom 1 maps a box at (100,50) of 200
    // by 40 to left 100, top 600-(50+40)=510.
    const float top = port.origin.y + port.size.height - (rect.origin.y + rect.size.height) * sy;
    return {left * zoom, top * zoom, rect.size.width * sx * zoom, rect.size.height * sy * zoom};
}

void PlayerEditBoxKeyboard::setWindowText(const std::string& text) {
    _settingText = true;
    SetWindowTextW(_edit, toWide(withLineBreaks(text, "\n", "\r\n")).c_str());
    // The flag spans the EN_CHANGE that SetWindowTextW sends at once, so handleCommand does not
    // pass the box its own text back.
    _settingText = false;
}

void PlayerEditBoxKeyboard::show(cocos2d::ui::EditBox* box, const cocos2d::Rect& rect,
                                 bool multiLine) {
    if (_box && _box != box) {
        // Another box was editing: it ends as when its window loses the keys (its handlers may
        // end this box's editing too).
        finish();
        // The other box's end handlers may have stopped this one as well; then nothing is shown.
        if (!box->isEditing()) return;
    }
    _box = box;
    _edit = multiLine ? _service->multiLineWindow() : _service->singleLineWindow();
    // A font is set only for a positive size, with Arial when the box names none; otherwise the
    // last font stays.
    if (box->getFontSize() > 0)
        _service->setFont(box->getFontName().empty() ? "Arial" : box->getFontName(),
                          box->getFontSize());
    // A password box's text shows as stars here too.
    constexpr int kPasswordFlag = 0;
    SendMessageW(_edit, EM_SETPASSWORDCHAR, box->getInputFlag() == kPasswordFlag ? u'*' : 0, 0);
    // The text goes in before the window is shown and focused.
    setWindowText(box->getText());
    const cocos2d::Rect shown = windowRect(rect);
    if (multiLine) {
        _service->showMultiLine(shown);
    } else {
        _service->showSingleLine(shown);
    }
}

void PlayerEditBoxKeyboard::hide(cocos2d::ui::EditBox* box) {
    if (!_box || box != _box) return;
    // _box and _edit are cleared first. Moving the focus sends WM_KILLFOCUS to editProc, which
    // then no longer matches the window and so does not finish again.
    HWND edit = _edit;
    _box = nullptr;
    _edit = nullptr;
    ShowWindow(edit, SW_HIDE);
    // The keys go back to the game.
    if (GetFocus() == edit) SetFocus(_service->windowHandle());
}

void PlayerEditBoxKeyboard::textChanged(cocos2d::ui::EditBox* box) {
    if (box == _box && !_settingText) setWindowText(box->getText());
}

bool PlayerEditBoxKeyboard::handleCommand(WPARAM wParam, LPARAM lParam) {
    const auto edit = reinterpret_cast<HWND>(lParam);
    // A control's WM_COMMAND carries the control's window in lParam; messages from other controls
    // are left to the caller.
    if (!edit || (edit != _service->singleLineWindow() && edit != _service->multiLineWindow()))
        return false;
    // Notifications from either edit window count as handled even when ignored: other codes, a
    // window not in use, or text this code wrote.
    if (HIWORD(wParam) != EN_CHANGE || edit != _edit || !_box || _settingText) return true;
    // One extra character leaves room for the ending zero; the text is then cut to what was
    // copied.
    std::u16string text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, u'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    const std::string typed = withLineBreaks(toUtf8(text), "\r\n", "\n");
    cocos2d::ui::EditBox* box = _box;
    // The box is held while its handlers run, since they may release it.
    box->retain();
    _settingText = true;
    box->keyboardTextChanged(typed);
    _settingText = false;
    // A box that keeps less (its maximal length), or whose handler changed the text, shows what
    // it has.
    if (_box == box && typed != box->getText()) setWindowText(box->getText());
    box->release();
    return true;
}

void PlayerEditBoxKeyboard::finish() {
    cocos2d::ui::EditBox* box = _box;
    if (!box) return;
    box->retain();
    // Hiding first leaves _box empty, so a keyboardDone handler that starts another editing finds
    // no box to end.
    hide(box);
    box->keyboardDone();
    box->release();
}

}  // namespace player
