#pragma once

#include <string>

#include "2d/Node.h"

namespace cocos2d {

// A node that shows an image; here it only remembers the image's file name.
class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& filename);

    bool initWithFile(const std::string& filename);
    const std::string& getFileName() const { return _fileName; }

protected:
    Sprite() = default;
    std::string _fileName;
};

}  // namespace cocos2d
