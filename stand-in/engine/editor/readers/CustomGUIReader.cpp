#include "editor/readers/CustomGUIReader.h"

#include <charconv>
#include <cmath>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "base/ObjectFactory.h"
#include "base/ScriptSupport.h"
#include "editor/readers/GUIReader.h"

namespace cocostudio {

namespace {

CustomGUIReader::ScriptCalls& scriptCalls() {
    static CustomGUIReader::ScriptCalls calls;
    return calls;
}

// rapidjson's writer with numbers that are not integers in the shortest round-trip text.
class ShortestWriter : public rapidjson::Writer<rapidjson::StringBuffer> {
public:
    using rapidjson::Writer<rapidjson::StringBuffer>::Writer;

    bool Double(double d) {
        char text[32];
        const auto written = std::to_chars(text, text + sizeof text, d);
        if (written.ec != std::errc() || !std::isfinite(d)) return false;
        Prefix(rapidjson::kNumberType);
        return EndValue(WriteRawValue(text, static_cast<size_t>(written.ptr - text)));
    }
};

// Gives the handler id back to the script engine, unless it is kept (the id it is replaced with).
void releaseReaderHandler(int* handler, int kept) {
    if (*handler == kept) return;
    cocos2d::ScriptEngineProtocol* engine =
        cocos2d::ScriptEngineManager::getInstance()->getScriptEngine();
    if (*handler && engine) engine->releaseHandler(*handler);
    *handler = 0;
}

}  // namespace

void CustomGUIReader::setScriptCalls(ScriptCalls calls) { scriptCalls() = std::move(calls); }

CustomGUIReader* CustomGUIReader::create(const std::string& className, int createFunc,
                                         int setPropsFunc) {
    auto* reader = new CustomGUIReader();
    reader->registerReader(className, createFunc, setPropsFunc);
    // The widget reader holds it from now on; one it could not take goes at once.
    const bool held = reader->getReferenceCount() > 1;
    reader->release();
    return held ? reader : nullptr;
}

CustomGUIReader::~CustomGUIReader() {
    unregisterReader();
    releaseHandlers();
}

void CustomGUIReader::releaseHandlers() {
    releaseReaderHandler(&_createFunc, 0);
    releaseReaderHandler(&_setPropsFunc, 0);
}

void CustomGUIReader::unregisterReader() {
    if (!_registered) return;
    _registered = false;
    if (cocos2d::ObjectFactory* factory = cocos2d::ObjectFactory::getInstance())
        factory->unregisterType(_className, this);
    if (GUIReader* reader = GUIReader::current()) reader->removeParseCallBack(_className, this);
}

void CustomGUIReader::registerReader(const std::string& className, int createFunc,
                                     int setPropsFunc) {
    // Leaving an earlier name gives back the widget reader's reference: keep this one meanwhile.
    retain();
    if (&className != &_className) {
        const std::string name = className;
        unregisterReader();
        _className = name;
    }
    // A handler given again is kept; only the one replaced is given back.
    releaseReaderHandler(&_createFunc, createFunc);
    releaseReaderHandler(&_setPropsFunc, setPropsFunc);
    _createFunc = createFunc;
    _setPropsFunc = setPropsFunc;
    if (GUIReader* reader = GUIReader::getInstance()) {
        reader->registerTypeAndCallBack(
            _className, [this] { return callCreateHandler(); }, this,
            static_cast<GUIReader::SEL_ParseEvent>(&CustomGUIReader::callPropertiesHandler));
        _registered = true;
    }
    release();
}

cocos2d::Ref* CustomGUIReader::callCreateHandler() {
    const auto& create = scriptCalls().create;
    return _createFunc && create ? create(_createFunc) : nullptr;
}

void CustomGUIReader::callPropertiesHandler(const std::string& className, cocos2d::Ref* widget,
                                            const rapidjson::Value& customOptions) {
    const auto& properties = scriptCalls().properties;
    if (!_setPropsFunc || !properties) return;
    properties(_setPropsFunc, className, widget, jsonText(customOptions));
}

std::string CustomGUIReader::jsonText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    ShortestWriter writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace cocostudio
