// The file and folder dialogs of the desktop: a modal box over the real file system with the
// current folder, its sub-folders and the files the chosen filter lets through.

#include <fnmatch.h>
#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "desktop_boxes.h"

namespace win32_standin {

namespace {

namespace fs = std::filesystem;

// The names of one folder's sub-folders and of its files, without their paths, each kept sorted.
struct Listing {
    std::vector<std::string> folders;
    std::vector<std::string> files;
};

// "*.png;*.jpg" lets a name through when one of its patterns matches.
bool passes(const std::string& name, const std::string& patterns) {
    // Splits the list at each ';'. "*.*" and "*" let any name through, even one with no dot. For
    // "a.jpg" against "*.png;*.jpg", "*.png" fails, start moves past the ';' and "*.jpg" matches.
    // An empty list lets nothing through.
    size_t start = 0;
    for (;;) {
        const size_t end = patterns.find(';', start);
        const std::string pattern = patterns.substr(start, end - start);
        if (pattern == "*.*" || pattern == "*" || fnmatch(pattern.c_str(), name.c_str(), 0) == 0)
            return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

// Errors go to error_code rather than throwing, so a folder that can't be read gives an empty or
// partial listing. Names starting with '.' are left out. With withFiles false only folders are
// listed. An entry whose type can't be read counts as a file.
Listing listFolder(const fs::path& folder, const std::string& patterns, bool withFiles) {
    Listing listing;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        if (entry.is_directory(error)) {
            listing.folders.push_back(name);
        } else if (withFiles && passes(name, patterns)) {
            listing.files.push_back(name);
        }
    }
    std::sort(listing.folders.begin(), listing.folders.end());
    std::sort(listing.files.begin(), listing.files.end());
    return listing;
}

}  // namespace

std::vector<std::string> desktopFileDialog(const FileDialogRequest& request) {
    std::error_code error;
    // An empty or non-folder start falls back to the current directory. Making it absolute and
    // normal lets Up walk the real parents.
    fs::path folder = request.folder.empty() ? fs::current_path(error) : fs::path(request.folder);
    if (!fs::is_directory(folder, error)) folder = fs::current_path(error);
    folder = fs::absolute(folder, error).lexically_normal();
    const bool pickFolder = request.kind == FileDialogKind::Folder;
    const bool many = request.kind == FileDialogKind::OpenMany;
    const bool save = request.kind == FileDialogKind::Save;
    size_t filter = 0;
    std::string name = request.name;
    std::vector<std::string> selected;
    Listing listing;
    // The listing is read once and then only again on the next turn after the folder or filter
    // changes, not on every frame.
    bool listed = false;
    std::vector<std::string> chosen;
    // Handed to beginModalWindow so the popup is opened only on the first turn.
    bool opened = false;

    // Called on each turn of the nested loop; it answers true once the box has closed with an
    // answer or a cancel.
    const bool answered = runModalBox([&] {
        if (!listed) {
            const std::string patterns =
                request.filters.empty() ? "*" : request.filters[filter].second;
            listing = listFolder(folder, patterns, !pickFolder);
            listed = true;
        }
        if (!beginModalWindow(request.title.empty()
                                  ? std::string(pickFolder ? "Choose a folder" : "Choose a file")
                                  : request.title,
                              opened))
            return false;
        bool done = false;
        bool accept = false;
        // The root's parent is the root itself, so the comparison stops Up there.
        if (ImGui::Button("Up") && folder.has_parent_path() && folder != folder.root_path()) {
            folder = folder.parent_path();
            listed = false;
            selected.clear();
        }
        ImGui::SameLine();
        ImGui::TextUnformatted(folder.string().c_str());
        // As large as the window lets it be, up to 30 by 14 lines of text.
        const ImVec2 room = ImGui::GetMainViewport()->Size;
        // With a 16-pixel font the list is 480 by 224 unless the window is smaller, but never
        // below 120 by 60.
        const ImVec2 listSize(std::max(std::min(ImGui::GetFontSize() * 30, room.x - 40), 120.0f),
                              std::max(std::min(ImGui::GetFontSize() * 14, room.y - 150), 60.0f));
        ImGui::BeginChild("entries", listSize, true);
        for (const std::string& sub : listing.folders) {
            const bool isSelected = pickFolder && !selected.empty() && selected[0] == sub;
            if (ImGui::Selectable((sub + "/").c_str(), isSelected,
                                  ImGuiSelectableFlags_AllowDoubleClick)) {
                // In the file dialogs one click enters a folder. In the folder dialog one click
                // selects it and a double click enters it.
                if (!pickFolder || ImGui::IsMouseDoubleClicked(0)) {
                    folder /= sub;
                    listed = false;
                    selected.clear();
                } else {
                    selected = {sub};
                }
            }
        }
        for (const std::string& file : listing.files) {
            const bool isSelected =
                std::find(selected.begin(), selected.end(), file) != selected.end();
            if (ImGui::Selectable(file.c_str(), isSelected,
                                  ImGuiSelectableFlags_AllowDoubleClick)) {
                // Ctrl-click adds or removes a file only in OpenMany; any other click replaces the
                // selection. The name follows the last file selected, so a click fills a save's
                // name field. A double click accepts at once.
                if (many && ImGui::GetIO().KeyCtrl) {
                    if (isSelected)
                        selected.erase(std::find(selected.begin(), selected.end(), file));
                    else
                        selected.push_back(file);
                } else {
                    selected = {file};
                }
                name = selected.empty() ? std::string() : selected.back();
                if (ImGui::IsMouseDoubleClicked(0)) accept = true;
            }
        }
        ImGui::EndChild();
        if (save) {
            // The buffer is rebuilt from name on each turn, so a name is cut to 1023 characters.
            char buffer[1024] = {};
            std::strncpy(buffer, name.c_str(), sizeof(buffer) - 1);
            if (ImGui::InputText("Name", buffer, sizeof(buffer))) name = buffer;
        }
        if (!request.filters.empty() && !pickFolder) {
            ImGui::SetNextItemWidth(listSize.x * 0.6f);
            if (ImGui::BeginCombo("Type", request.filters[filter].first.c_str())) {
                for (size_t k = 0; k < request.filters.size(); ++k) {
                    if (ImGui::Selectable(request.filters[k].first.c_str(), k == filter)) {
                        // A new filter needs a new listing, and earlier picks may no longer pass
                        // it.
                        filter = k;
                        listed = false;
                        selected.clear();
                    }
                }
                ImGui::EndCombo();
            }
        }
        if (ImGui::Button(save ? "Save" : pickFolder ? "Choose" : "Open", ImVec2(80, 0)))
            accept = true;
        ImGui::SameLine();
        // Cancel and Escape end the box with nothing chosen. runModalBox then answers true, but
        // the result is still empty.
        if (ImGui::Button("Cancel", ImVec2(80, 0)) ||
            ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
            chosen.clear();
            done = true;
        }
        if (accept) {
            if (pickFolder) {
                // The folder chosen is the selected sub-folder, or the current folder when none is
                // selected.
                chosen = {(selected.empty() ? folder : folder / selected[0]).string()};
            } else if (save) {
                if (!name.empty()) chosen = {(folder / name).string()};
            } else {
                chosen.clear();
                for (const std::string& file : selected) chosen.push_back(file);
                // Several files of OpenMany give the folder followed by the bare names; a single
                // file gives its full path.
                if (many && chosen.size() > 1) {
                    chosen.insert(chosen.begin(), folder.string());
                } else if (!chosen.empty()) {
                    chosen = {(folder / chosen[0]).string()};
                }
            }
            // An accept with nothing to return keeps the box up. Examples are a save with an empty
            // name or an open with no file selected.
            done = !chosen.empty();
        }
        if (done) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return done;
    });
    // When the window was closed or none was shown, the result is empty.
    return answered ? chosen : std::vector<std::string>{};
}

}  // namespace win32_standin
