#pragma once
// The editor runtime's components: key-value attributes (ComAttribute), a controller
// (ComController) and a holder of a render node (ComRender).

#include <string>

#include "2d/Component.h"
#include "2d/Node.h"
#include "base/Value.h"

namespace cocostudio {

// Attributes by key; a getter answers its default for a key that is not set. parse() adds the
// members of a JSON object file (booleans, integers, other numbers and texts).
class ComAttribute : public cocos2d::Component {
public:
    ComAttribute();
    static ComAttribute* create();
    static cocos2d::Ref* createInstance() { return create(); }

    void setInt(const std::string& key, int value) { _dict[key] = cocos2d::Value(value); }
    void setFloat(const std::string& key, float value) { _dict[key] = cocos2d::Value(value); }
    void setBool(const std::string& key, bool value) { _dict[key] = cocos2d::Value(value); }
    void setString(const std::string& key, const std::string& value) {
        _dict[key] = cocos2d::Value(value);
    }
    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0) const;
    bool getBool(const std::string& key, bool def = false) const;
    std::string getString(const std::string& key, const std::string& def = "") const;
    bool parse(const std::string& jsonFile);

private:
    const cocos2d::Value* find(const std::string& key) const;
    cocos2d::ValueMap _dict;
};

// Taken by a node, it schedules the node's update, which runs its components' update.
class ComController : public cocos2d::Component {
public:
    ComController();
    static ComController* create();
    static cocos2d::Ref* createInstance() { return create(); }
    void onAdd() override;
};

// Holds its render node with a reference; the node that takes the component shows the render node
// as its child until it lets the component go or the component is given another node.
class ComRender : public cocos2d::Component {
public:
    ComRender();
    ~ComRender() override;
    static ComRender* create();
    static ComRender* create(cocos2d::Node* node, const char* comName);
    static cocos2d::Ref* createInstance() { return create(); }
    cocos2d::Node* getNode() const { return _render; }
    void setNode(cocos2d::Node* node);
    void onAdd() override;
    void onRemove() override;

private:
    cocos2d::Node* _render = nullptr;
};

}  // namespace cocostudio
