#pragma once
// A reader of the widgets of one custom class that exists only in scripts: the object factory
// makes its widgets through the script's create handler, and the widget reader hands their custom
// options to the script's property handler as compact JSON text (numbers that are not integers in
// the shortest text that reads back as the same number). The widget reader holds the reader while
// it is registered: a reader lives until another takes its class name or the widget reader ends.
// It then gives back both handler ids and removes what is left of its registrations, so that
// nothing calls a reader that is gone.

#include <functional>
#include <string>

#include <rapidjson/document.h>

#include "base/Ref.h"

namespace cocostudio {

class CustomGUIReader : public cocos2d::Ref {
public:
    // How the readers reach the script engine, installed by the script host: the create handler
    // answers an object or null; the property handler is called with (class name, widget, JSON
    // text). Without them readers make nothing and apply nothing.
    struct ScriptCalls {
        std::function<cocos2d::Ref*(int handler)> create;
        std::function<void(int handler, const std::string& className, cocos2d::Ref* widget,
                           const std::string& json)>
            properties;
    };
    static void setScriptCalls(ScriptCalls calls);

    // A registered reader, held by the widget reader (null when it cannot be registered).
    static CustomGUIReader* create(const std::string& className, int createFunc, int setPropsFunc);
    ~CustomGUIReader() override;

    // Registers with the object factory and the widget reader under the class name (replacing
    // what was there); a reader registered before under another name leaves it first.
    void registerReader(const std::string& className, int createFunc, int setPropsFunc);
    cocos2d::Ref* callCreateHandler();
    void callPropertiesHandler(const std::string& className, cocos2d::Ref* widget,
                               const rapidjson::Value& customOptions);

    const std::string& getClassName() const { return _className; }
    int getCreateHandler() const { return _createFunc; }
    int getPropertiesHandler() const { return _setPropsFunc; }

    // The value as compact JSON text (see above).
    static std::string jsonText(const rapidjson::Value& value);

private:
    CustomGUIReader() = default;
    void unregisterReader();
    void releaseHandlers();

    std::string _className;
    bool _registered = false;  // under _className, which may be empty
    int _createFunc = 0;
    int _setPropsFunc = 0;
};

}  // namespace cocostudio
