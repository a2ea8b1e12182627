#include "base/ccUtils.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "2d/Node.h"
#include "base/Director.h"
#include "base/NumberTruncation.h"
#include "math/AffineTransform.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "platform/HeadlessGLContext.h"
#include "platform/Image.h"
#include "renderer/CCCustomCommand.h"
#include "renderer/PixelStoreScope.h"

namespace cocos2d {
namespace utils {

namespace {

bool is_empty(const Rect& r) { return !(r.size.width > 0) || !(r.size.height > 0); }

// Reads the current frame buffer (bottom row first) into an image, top row first: the frame, or
// as much of it as the view's surface holds (a frame set larger after the surface was made, up to
// sizes no memory takes, is read no further than the surface).
bool capture_to_file(const std::string& path) {
    if (!HeadlessGLContext::isAnyCurrent()) return false;
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return false;
    const Size frame = view->getFrameSize();
    const HeadlessGLContext* surface = view->getGLContext();
    const int width = heldToInt(frame.width, 0, surface ? surface->width() : Image::kMaxSide);
    const int height = heldToInt(frame.height, 0, surface ? surface->height() : Image::kMaxSide);
    if (width <= 0 || height <= 0) return false;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> pixels(row * static_cast<std::size_t>(height));
    // Errors left by earlier GL calls (a script's among them) are not the read's.
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {}
    const PixelStoreScope plain(PixelStoreScope::Direction::Pack);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (glGetError() != GL_NO_ERROR) return false;
    std::vector<unsigned char> flipped(pixels.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(&flipped[static_cast<std::size_t>(y) * row],
                    &pixels[static_cast<std::size_t>(height - 1 - y) * row], row);
    Image* image = new Image();
    const bool saved =
        image->initWithRawData(flipped.data(), width, height, 4) && image->saveToFile(path);
    image->release();
    return saved;
}

}  // namespace

Rect getCascadeBoundingBox(Node* node) {
    if (!node) return Rect::ZERO;
    // The node and its visible descendants, each before its own descendants, walked with a stack
    // of its own (a chain of any depth). Taken back to front, every node has its children's boxes
    // merged (in child order) before it adds its own and goes into its parent's.
    struct Part {
        Node* node;
        std::size_t parent;
        Rect box;
        bool merged;
    };
    std::vector<Part> parts;
    std::vector<std::pair<Node*, std::size_t>> pending{{node, 0}};
    while (!pending.empty()) {
        const auto [current, parent] = pending.back();
        pending.pop_back();
        const std::size_t index = parts.size();
        parts.push_back({current, parent, Rect(), false});
        for (Node* child : current->getChildren()) {
            if (child->isVisible()) pending.push_back({child, index});
        }
    }
    auto merge = [](Part& part, const Rect& r) {
        part.box = part.merged ? part.box.unionWithRect(r) : r;
        part.merged = true;
    };
    for (std::size_t i = parts.size(); i-- > 0;) {
        Part& part = parts[i];
        const Size& size = part.node->getContentSize();
        if (size.width > 0 && size.height > 0) {
            merge(part, RectApplyAffineTransform(Rect(0, 0, size.width, size.height),
                                                 part.node->getNodeToWorldAffineTransform()));
        }
        if (i > 0 && !is_empty(part.box)) merge(parts[part.parent], part.box);
    }
    return parts[0].box;
}

void captureScreen(const std::function<void(bool, const std::string&)>& afterCaptured,
                   const std::string& filename) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path =
        files->isAbsolutePath(filename) ? filename : files->getWritablePath() + filename;
    // A view whose surface is not made yet (headless, it is made on first use) makes it now, so
    // that the frame that captures is drawn into it.
    GLView* view = Director::getInstance()->getOpenGLView();
    if (view && !HeadlessGLContext::isAnyCurrent()) view->createGLContext();
    CustomCommand command;
    command.init(std::numeric_limits<float>::max());
    command.func = [afterCaptured, path] {
        const bool saved = capture_to_file(path);
        if (afterCaptured) afterCaptured(saved, path);
    };
    Director::getInstance()->getRenderer()->addCommand(&command);
}

// The nodes a search of `name` finds (see Node::enumerateChildren), in the order it finds them.
std::vector<Node*> findChildren(const Node& node, const std::string& name) {
    std::vector<Node*> found;
    node.enumerateChildren(name, [&found](Node* child) {
        found.push_back(child);
        return false;
    });
    return found;
}

}  // namespace utils
}  // namespace cocos2d
