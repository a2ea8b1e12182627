#pragma once

#include <string>
#include <vector>

#include "base/Ref.h"

namespace cocos2d {

// A scene-graph node: children (retained, in insertion order), parent, tag, name, local z order
// and a position.
class Node : public Ref {
public:
    static const int INVALID_TAG = -1;

    static Node* create();

    virtual bool init() { return true; }

    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeFromParent();
    virtual void removeAllChildren();

    Node* getParent() const { return _parent; }
    const std::vector<Node*>& getChildren() const { return _children; }
    std::size_t getChildrenCount() const { return _children.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }

    virtual void setPosition(float x, float y);
    float getPositionX() const { return _positionX; }
    float getPositionY() const { return _positionY; }
    void setPositionX(float x) { setPosition(x, _positionY); }
    void setPositionY(float y) { setPosition(_positionX, y); }

    virtual void setLocalZOrder(int localZOrder) { _localZOrder = localZOrder; }
    int getLocalZOrder() const { return _localZOrder; }

    ~Node() override;

protected:
    Node() = default;

    Node* _parent = nullptr;
    std::vector<Node*> _children;
    int _tag = INVALID_TAG;
    std::string _name;
    float _positionX = 0;
    float _positionY = 0;
    int _localZOrder = 0;
};

}  // namespace cocos2d
