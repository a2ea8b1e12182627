#include "desktop.h"

#include <GL/glew.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "desktop_boxes.h"
#include "menu_shortcut.h"
#include "win32_control.h"

namespace win32_standin {

namespace {

// The menu strip is as high as Windows' menu bar (GetSystemMetrics(SM_CYMENU)).
constexpr float kStripHeight = 20.0f;
// The size of Dear ImGui's built-in font.
constexpr float kFontSize = 13.0f;

struct Desktop {
    HWND window = nullptr;
    GLFWwindow* glfw = nullptr;
    ImGuiContext* context = nullptr;
    bool modal = false;
    // What the last drawn frame showed: whether the pointer was over Dear ImGui's windows, whether
    // a menu was open, and where the edit fields were (window coordinates).
    bool stripHovered = false;
    bool menuOpen = false;
    std::vector<ImVec4> editRects;
    GLuint backdrop = 0;
    int backdropWidth = 0;
    int backdropHeight = 0;
    // While a box is up, a key released in the turn it went down is released a turn later, so
    // that the box sees the press (Dear ImGui reads the keys' state once a turn).
    GLFWkeyfun keysBelow = nullptr;
    std::vector<int> pressedThisTurn;
    struct Release {
        int key, scancode, mods;
    };
    std::vector<Release> laterReleases;
    std::vector<Release> dueReleases;
    // Keys whose press went to a menu shortcut: their repeats and release stay away from the game.
    std::vector<int> shortcutKeys;
    // The shown edit windows' texts as the user edits them (line breaks as "\n"), and what the
    // user did to them in the last frames, sent to them with the posted messages.
    struct EditText {
        HWND edit;
        std::vector<char> buffer;
        bool active;  // the user was editing it in the last frame
    };
    std::vector<EditText> editTexts;
    struct EditInput {
        HWND edit;
        enum Kind { Text, Return, Leave } kind;
        std::u16string text;
    };
    std::vector<EditInput> editInput;
};

volatile std::sig_atomic_t g_boxesEnded = 0;

Desktop& desktop() {
    static Desktop d;
    return d;
}

bool shown(HWND window) { return window && desktop().window == window && desktop().context; }

// Whether one of the window's shown edit windows has the keyboard focus.
bool editHasKeys(HWND window) {
    for (const EditView& e : shownEdits(window))
        if (e.focused) return true;
    return false;
}

// "&File\tCtrl+O" -> the label "File" and the shortcut "Ctrl+O"; "&&" stands for "&".
void splitMenuText(const std::u16string& text, std::string& label, std::string& shortcut) {
    const std::string utf8 = utf16ToUtf8(text);
    const size_t tab = utf8.find('\t');
    const std::string shown = utf8.substr(0, tab);
    shortcut = tab == std::string::npos ? std::string() : utf8.substr(tab + 1);
    label.clear();
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == '&' && i + 1 < shown.size()) ++i;
        label += shown[i];
    }
}

void drawMenu(HWND window, HMENU menu, bool enabled, bool topLevel) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
        if (info.fType & MFT_SEPARATOR) {
            if (!topLevel) ImGui::Separator();
            continue;
        }
        std::string label, shortcut;
        splitMenuText(menuItemText(menu, i), label, shortcut);
        const bool itemEnabled = enabled && (info.fState & MFS_GRAYED) == 0;
        ImGui::PushID(i);
        if (info.hSubMenu) {
            if (ImGui::BeginMenu(label.c_str(), itemEnabled)) {
                drawMenu(window, info.hSubMenu, true, false);
                ImGui::EndMenu();
            }
        } else if (ImGui::MenuItem(label.c_str(), shortcut.empty() ? nullptr : shortcut.c_str(),
                                   (info.fState & MFS_CHECKED) != 0, itemEnabled)) {
            PostMessageW(window, WM_COMMAND, info.wID, 0);
        }
        ImGui::PopID();
    }
}

void drawMenuBar(bool enabled) {
    Desktop& d = desktop();
    HMENU menu = GetMenu(d.window);
    if (!menu) return;
    if (ImGui::BeginMainMenuBar()) {
        drawMenu(d.window, menu, enabled, true);
        ImGui::EndMainMenuBar();
    }
}

// The Windows virtual key of a GLFW key, for the keys a menu shortcut can name; 0 for others.
UINT virtualKeyOf(int key) {
    if ((key >= GLFW_KEY_A && key <= GLFW_KEY_Z) || (key >= GLFW_KEY_0 && key <= GLFW_KEY_9))
        return static_cast<UINT>(key);
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12)
        return static_cast<UINT>(0x70 + key - GLFW_KEY_F1);
    switch (key) {
        case GLFW_KEY_ENTER:
            return 0x0D;
        case GLFW_KEY_ESCAPE:
            return 0x1B;
        case GLFW_KEY_SPACE:
            return 0x20;
        case GLFW_KEY_TAB:
            return 0x09;
        case GLFW_KEY_BACKSPACE:
            return 0x08;
        case GLFW_KEY_INSERT:
            return 0x2D;
        case GLFW_KEY_DELETE:
            return 0x2E;
        case GLFW_KEY_HOME:
            return 0x24;
        case GLFW_KEY_END:
            return 0x23;
        case GLFW_KEY_PAGE_UP:
            return 0x21;
        case GLFW_KEY_PAGE_DOWN:
            return 0x22;
        case GLFW_KEY_LEFT:
            return 0x25;
        case GLFW_KEY_UP:
            return 0x26;
        case GLFW_KEY_RIGHT:
            return 0x27;
        case GLFW_KEY_DOWN:
            return 0x28;
        default:
            return 0;
    }
}

// A key press that is the shortcut of an enabled menu item posts that item's command, as a
// click on it does; true when the key went to the menu (press, repeats and release).
bool takenByMenuShortcut(int key, int action, int mods) {
    Desktop& d = desktop();
    auto held = std::find(d.shortcutKeys.begin(), d.shortcutKeys.end(), key);
    if (held != d.shortcutKeys.end()) {
        // A new press means the release went elsewhere (the window lost the keys meanwhile).
        if (action == GLFW_REPEAT) return true;
        d.shortcutKeys.erase(held);
        if (action == GLFW_RELEASE) return true;
    }
    HMENU menu = GetMenu(d.window);
    const UINT virtualKey = virtualKeyOf(key);
    if (action != GLFW_PRESS || d.modal || !menu || !virtualKey) return false;
    MenuShortcut pressed;
    pressed.virtualKey = virtualKey;
    if (mods & GLFW_MOD_SHIFT) pressed.modifiers |= kShortcutShift;
    if (mods & GLFW_MOD_CONTROL) pressed.modifiers |= kShortcutControl;
    if (mods & GLFW_MOD_ALT) pressed.modifiers |= kShortcutAlt;
    const UINT command = menuShortcutCommand(menu, pressed);
    if (!command) return false;
    PostMessageW(d.window, WM_COMMAND, command, 0);
    d.shortcutKeys.push_back(key);
    return true;
}

void onKey(GLFWwindow* window, int key, int scancode, int action, int mods) {
    Desktop& d = desktop();
    if (takenByMenuShortcut(key, action, mods)) return;
    const bool boxKeys = d.modal || editHasKeys(d.window);
    if (boxKeys && action == GLFW_RELEASE &&
        std::find(d.pressedThisTurn.begin(), d.pressedThisTurn.end(), key) !=
            d.pressedThisTurn.end()) {
        d.laterReleases.push_back({key, scancode, mods});
        return;
    }
    if (boxKeys && action == GLFW_PRESS) d.pressedThisTurn.push_back(key);
    if (d.keysBelow) d.keysBelow(window, key, scancode, action, mods);
}

void beginFrame() {
    Desktop& d = desktop();
    // The releases held back in the turn before go now (the last frame saw their presses); those
    // of this turn wait for the next one. Keys change only between frames.
    for (const Desktop::Release& r : d.dueReleases)
        if (d.keysBelow) d.keysBelow(d.glfw, r.key, r.scancode, GLFW_RELEASE, r.mods);
    d.dueReleases.swap(d.laterReleases);
    d.laterReleases.clear();
    d.pressedThisTurn.clear();
    ImGui::SetCurrentContext(d.context);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
}

void endFrame() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// The frame shown when the box opens, kept as a texture and drawn behind the box.
void captureBackdrop() {
    Desktop& d = desktop();
    glfwGetFramebufferSize(d.glfw, &d.backdropWidth, &d.backdropHeight);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    if (!d.backdrop) glGenTextures(1, &d.backdrop);
    glBindTexture(GL_TEXTURE_2D, d.backdrop);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, d.backdropWidth, d.backdropHeight, 0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

void drawBackdrop() {
    const Desktop& d = desktop();
    if (!d.backdrop) return;
    ImGui::GetBackgroundDrawList()->AddImage(
        reinterpret_cast<ImTextureID>(static_cast<intptr_t>(d.backdrop)), ImVec2(0, 0),
        ImVec2(static_cast<float>(d.backdropWidth), static_cast<float>(d.backdropHeight)),
        ImVec2(0, 1), ImVec2(1, 0));
}

std::string withoutCarriageReturns(const std::u16string& text) {
    std::string out;
    for (char c : utf16ToUtf8(text))
        if (c != '\r') out += c;
    return out;
}

std::u16string withCarriageReturns(const char* text) {
    std::string out;
    for (; *text; ++text) {
        if (*text == '\n') out += '\r';
        out += *text;
    }
    return utf8ToUtf16(out);
}

int replaceFieldText(ImGuiInputTextCallbackData* data) {
    if (const auto* with = static_cast<const std::string*>(data->UserData)) {
        data->DeleteChars(0, data->BufTextLen);
        data->InsertChars(0, with->c_str());
    }
    return 0;
}

// The shown edit windows drawn as text fields at their places under the menu strip. What the user
// types waits in editInput for the window's event loop; a click beside the focused field takes
// the focus from it.
void drawEdits(const std::vector<EditView>& edits, float strip) {
    Desktop& d = desktop();
    std::vector<Desktop::EditText> texts;
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 clicked = io.MouseClickedPos[0];
    bool clickedInside = clicked.y < strip;
    d.editRects.clear();
    for (const EditView& e : edits) {
        Desktop::EditText text{e.edit, {}, false};
        bool drawnBefore = false;
        for (Desktop::EditText& kept : d.editTexts) {
            if (kept.edit != e.edit) continue;
            std::swap(text, kept);
            drawnBefore = true;
        }
        const std::string id = "##edit" + std::to_string(reinterpret_cast<uintptr_t>(e.edit));
        const ImVec2 size(static_cast<float>(e.rect.right - e.rect.left),
                          static_cast<float>(e.rect.bottom - e.rect.top));
        ImGui::SetNextWindowPos(ImVec2(static_cast<float>(e.rect.left), e.rect.top + strip));
        ImGui::SetNextWindowSize(size);
        d.editRects.push_back(ImVec4(static_cast<float>(e.rect.left), e.rect.top + strip,
                                     static_cast<float>(e.rect.right), e.rect.bottom + strip));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
        ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(255, 255, 255, 255));
        ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(255, 255, 255, 255));
        ImGui::Begin(id.c_str(), nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav);
        if (e.fontHeight > 0)
            ImGui::SetWindowFontScale(static_cast<float>(e.fontHeight) / kFontSize);
        // The field shows the window's text. What the user typed reached the window before this
        // frame, so a window text that differs from the field's while the user edits it is one
        // the program gave it (a box that keeps fewer characters, a handler that changed it):
        // it replaces the field's.
        const std::string now = withoutCarriageReturns(e.text);
        const bool replace = text.active && !text.buffer.empty() && now != text.buffer.data();
        if (!text.active || text.buffer.empty())
            text.buffer.assign(now.c_str(), now.c_str() + now.size() + 1);
        text.buffer.resize(std::max<size_t>(std::strlen(text.buffer.data()) + 1, 4096), '\0');
        if (e.focused && !text.active) ImGui::SetKeyboardFocusHere();
        const ImGuiInputTextFlags flags = (replace ? ImGuiInputTextFlags_CallbackAlways : 0) |
                                          (e.password ? ImGuiInputTextFlags_Password : 0);
        void* replacement = replace ? const_cast<std::string*>(&now) : nullptr;
        bool changed = false;
        if (e.multiLine) {
            changed = ImGui::InputTextMultiline("##text", text.buffer.data(), text.buffer.size(),
                                                size, flags, &replaceFieldText, replacement);
        } else {
            // One line, in the middle of the edit's height.
            ImGui::SetCursorPosY(std::max(0.0f, (size.y - ImGui::GetFrameHeight()) / 2));
            ImGui::SetNextItemWidth(size.x);
            changed = ImGui::InputText("##text", text.buffer.data(), text.buffer.size(), flags,
                                       &replaceFieldText, replacement);
        }
        const bool entered = !e.multiLine && e.focused &&
                             ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) &&
                             (ImGui::IsItemActive() || ImGui::IsItemDeactivated());
        if (changed)
            d.editInput.push_back(
                {e.edit, Desktop::EditInput::Text, withCarriageReturns(text.buffer.data())});
        if (entered) d.editInput.push_back({e.edit, Desktop::EditInput::Return, {}});
        text.active = ImGui::IsItemActive();
        // A click that showed the field (on the game's edit box) is no click beside it.
        clickedInside = clickedInside || !drawnBefore ||
                        (clicked.x >= e.rect.left && clicked.x < e.rect.right &&
                         clicked.y >= e.rect.top + strip && clicked.y < e.rect.bottom + strip);
        ImGui::End();
        ImGui::PopStyleColor(2);
        ImGui::PopStyleVar(3);
        texts.push_back(std::move(text));
    }
    d.editTexts.swap(texts);
    if (!ImGui::IsMouseClicked(0) || clickedInside) return;
    for (const EditView& e : edits)
        if (e.focused) d.editInput.push_back({e.edit, Desktop::EditInput::Leave, {}});
}

void leaveDesktop() {
    Desktop& d = desktop();
    if (!d.context) return;
    ImGui::SetCurrentContext(d.context);
    if (d.backdrop) glDeleteTextures(1, &d.backdrop);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext(d.context);
    d = Desktop{};
}

}  // namespace

void showOnDesktop(HWND window, GLFWwindow* desktopWindow) {
    leaveDesktop();
    if (!window || !desktopWindow) return;
    Desktop& d = desktop();
    d.context = ImGui::CreateContext();
    ImGui::SetCurrentContext(d.context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.FramePadding.y = (kStripHeight - kFontSize) / 2;
    style.WindowRounding = 2;
    // The desktop's callbacks are chained in front of the ones the window already has.
    if (!ImGui_ImplGlfw_InitForOpenGL(desktopWindow, true) || !ImGui_ImplOpenGL3_Init(nullptr)) {
        std::fprintf(stderr, "desktop: the menus and boxes cannot be drawn on this OpenGL\n");
        ImGui::DestroyContext(d.context);
        d = Desktop{};
        return;
    }
    d.window = window;
    d.glfw = desktopWindow;
    d.keysBelow = glfwSetKeyCallback(desktopWindow, &onKey);
}

void endDesktopShowing(HWND window) {
    if (desktop().window == window) leaveDesktop();
}

bool isShownOnDesktop(HWND window) { return shown(window); }

int menuStripHeight(HWND window) {
    return shown(window) && GetMenu(window) ? static_cast<int>(kStripHeight) : 0;
}

void drawMenuStrip(HWND window) {
    Desktop& d = desktop();
    if (!shown(window) || d.modal) return;
    const std::vector<EditView> edits = shownEdits(window);
    if (!GetMenu(window) && edits.empty()) {
        d.stripHovered = d.menuOpen = false;
        d.editRects.clear();
        return;
    }
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    beginFrame();
    drawEdits(edits, static_cast<float>(menuStripHeight(window)));
    drawMenuBar(true);
    d.stripHovered = ImGui::GetIO().WantCaptureMouse;
    d.menuOpen = ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopup);
    endFrame();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
}

bool desktopTakesPointer(HWND window) {
    if (!shown(window)) return false;
    const Desktop& d = desktop();
    if (d.modal || d.menuOpen) return true;
    // The pointer's place now decides, not the last frame's hovering: a pointer that has just
    // left the strip is the game's at once (its move and a wheel turn there included). Only a
    // button held since a press on the strip or a field keeps the pointer where it was pressed.
    double x = 0, y = 0;
    glfwGetCursorPos(d.glfw, &x, &y);
    if (y < menuStripHeight(window)) return true;
    for (const ImVec4& r : d.editRects)
        if (x >= r.x && x < r.z && y >= r.y && y < r.w) return true;
    if (!d.stripHovered) return false;
    for (int button = GLFW_MOUSE_BUTTON_1; button <= GLFW_MOUSE_BUTTON_LAST; ++button)
        if (glfwGetMouseButton(d.glfw, button) == GLFW_PRESS) return true;
    return false;
}

bool desktopTakesKeys(HWND window) {
    return shown(window) && (desktop().modal || editHasKeys(window));
}

void sendDesktopEditInput() {
    std::vector<Desktop::EditInput> input;
    input.swap(desktop().editInput);
    HWND window = desktop().window;
    for (const Desktop::EditInput& in : input) {
        switch (in.kind) {
            case Desktop::EditInput::Text:
                SetWindowTextW(in.edit, in.text.c_str());
                break;
            case Desktop::EditInput::Return:
                SendMessageW(in.edit, WM_KEYDOWN, VK_RETURN, 0);
                SendMessageW(in.edit, WM_CHAR, VK_RETURN, 0);
                break;
            case Desktop::EditInput::Leave:
                if (GetFocus() == in.edit) SetFocus(window);
                break;
        }
    }
}

int desktopScreenDpi() {
    const char* display = std::getenv("DISPLAY");
    const char* headless = std::getenv("HOST_HEADLESS");
    if (!display || !*display || (headless && *headless && std::string(headless) != "0") ||
        !glfwInit())
        return 96;
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (!monitor) return 96;
    float scaleX = 1, scaleY = 1;
    glfwGetMonitorContentScale(monitor, &scaleX, &scaleY);
    if (scaleX > 0 && std::fabs(scaleX - 1.0f) > 0.01f)
        return static_cast<int>(std::lround(scaleX * 96));
    // No scale set for the screen: its size in pixels over its physical width.
    int widthMm = 0, heightMm = 0;
    glfwGetMonitorPhysicalSize(monitor, &widthMm, &heightMm);
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    if (widthMm > 0 && mode && mode->width > 0) {
        const long dpi = std::lround(mode->width * 25.4 / widthMm);
        if (dpi >= 48 && dpi <= 480) return static_cast<int>(dpi);
    }
    return 96;
}

// ---- modal boxes

void endModalBoxes() { g_boxesEnded = 1; }

bool runModalBox(const std::function<bool()>& drawBox) {
    Desktop& d = desktop();
    if (!d.context || d.modal) return false;
    d.modal = true;
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    captureBackdrop();
    bool answered = false;
    while (!answered && !g_boxesEnded && !glfwWindowShouldClose(d.glfw)) {
        glfwPollEvents();
        beginFrame();
        drawBackdrop();
        drawMenuBar(false);
        answered = drawBox();
        endFrame();
        glfwSwapBuffers(d.glfw);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    d.modal = false;
    return answered;
}

bool beginModalWindow(const std::string& title, bool& opened) {
    const std::string id = title + "###modal";
    if (!opened) {
        ImGui::OpenPopup(id.c_str());
        opened = true;
    }
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    return ImGui::BeginPopupModal(id.c_str(), nullptr,
                                  ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                                      ImGuiWindowFlags_NoSavedSettings);
}

int desktopMessageBox(const std::string& caption, const std::string& text, UINT type,
                      int safeAnswer) {
    if (!desktop().context) return 0;
    struct Button {
        const char* label;
        int answer;
    };
    std::vector<Button> buttons;
    switch (type & 0xF) {
        case MB_OKCANCEL:
            buttons = {{"OK", IDOK}, {"Cancel", IDCANCEL}};
            break;
        case MB_YESNOCANCEL:
            buttons = {{"Yes", IDYES}, {"No", IDNO}, {"Cancel", IDCANCEL}};
            break;
        case MB_YESNO:
            buttons = {{"Yes", IDYES}, {"No", IDNO}};
            break;
        default:
            buttons = {{"OK", IDOK}};
            break;
    }
    int answer = 0;
    bool opened = false;
    const bool answered = runModalBox([&] {
        if (!beginModalWindow(caption, opened)) return false;
        ImGui::PushTextWrapPos(ImGui::GetFontSize() * 35);
        ImGui::TextUnformatted(text.c_str());
        ImGui::PopTextWrapPos();
        ImGui::Spacing();
        for (size_t k = 0; k < buttons.size(); ++k) {
            if (k) ImGui::SameLine();
            if (ImGui::Button(buttons[k].label, ImVec2(80, 0))) answer = buttons[k].answer;
        }
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) answer = safeAnswer;
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter))) answer = buttons[0].answer;
        if (answer) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return answer != 0;
    });
    return answered ? answer : safeAnswer;
}

}  // namespace win32_standin

namespace win32_standin {

bool desktopTextInput(const std::string& title, const std::string& message, std::string& value) {
    std::vector<char> text(value.begin(), value.end());
    text.resize(std::max<size_t>(text.size() + 1, 1024), '\0');
    bool opened = false;
    bool confirmed = false;
    const bool answered = runModalBox([&] {
        if (!beginModalWindow(title, opened)) return false;
        bool done = false;
        ImGui::TextUnformatted(message.c_str());
        // The text field has the keys whenever nothing else is held.
        if (!ImGui::IsAnyItemActive()) ImGui::SetKeyboardFocusHere();
        ImGui::SetNextItemWidth(ImGui::GetFontSize() * 25);
        if (ImGui::InputText("##text", text.data(), text.size(),
                             ImGuiInputTextFlags_EnterReturnsTrue))
            confirmed = done = true;
        if (ImGui::Button("OK", ImVec2(80, 0))) confirmed = done = true;
        ImGui::SameLine();
        if (ImGui::Button("Cancel", ImVec2(80, 0)) ||
            ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)))
            done = true;
        if (done) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return done;
    });
    if (!answered || !confirmed) return false;
    value = text.data();
    return true;
}

}  // namespace win32_standin
