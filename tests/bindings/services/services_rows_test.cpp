// The rows of the service classes that depart from the plain binding shape: one table per
// family of classes. A row runs a chunk; a chunk with a return statement is compared by the
// value it returns, any other by its error text ("" for none).

#include <string>
#include <vector>

#include "tests/bindings/binding_fixture.h"
#include "tests/bindings/services/services_rows.h"

#include "2d/DrawNode.h"
#include "2d/SpriteBatchNode.h"
#include "host/conversions/LuaBasicConversions.h"
#include "host/tolua/tolua_runtime.h"
#include "platform/Application.h"
#include "standin/Journal.h"

namespace bindings_test {
namespace {

// ServiceRows adds nothing to ServicesFixture; it only gives each TEST_F below its own suite name
// while reusing check_rows, eval and run from the fixture chain.
class ServiceRows : public ServicesFixture {};

// The application object the engine runs; scripts reach the one that exists.
struct ProbeApplication : cocos2d::Application {
    // startGame returns true without doing any work; the rows below need this object to exist, not
    // to run anything.
    bool startGame() override { return true; }
};

// All rows of this table run one after another in the same scripting state, so a change one row
// makes, such as the director's animation interval, is still there for the rows after it. The
// application rows rely on app staying alive for the whole check_rows call.
TEST_F(ServiceRows, DirectorApplicationConsoleDevice) {
    // This check runs before ProbeApplication is built. With no application object yet,
    // getInstance gives nil, which eval renders as the text "nil", so the binding reports the
    // current instance rather than making one.
    EXPECT_EQ(eval("return cc.Application:getInstance()"), "nil");
    // app stays on the stack until the test ends, so it outlives every row below. "application
    // interval reaches the director" and "application is one box" depend on getInstance now
    // returning it.
    ProbeApplication app;
    // check_rows wraps each row in a SCOPED_TRACE of its rule text, so a failure names the row. A
    // plain substring search for "return " picks the path: such a chunk goes through eval and is
    // compared by its value text, and any other chunk goes through run and is compared by its
    // error text. In the matrix row, the loaded matrix holds 1..16, so element 7 reads 7. After
    // popMatrix the element reads 0, giving "7/0". In "conversions flip y", y = 40 in a 640-high
    // window becomes 640 - 40 = 600.
    check_rows({
        {"director is one box", "return cc.Director:getInstance() == cc.Director:getInstance()",
         "true"},
        {"endToLua keeps the engine name", "cc.Director:getInstance():endToLua(1)",
         "cc.Director:end has wrong number of arguments: 1, was expecting 0 \n"},
        {"no key end", "return rawget(getmetatable(cc.Director), 'end')", "nil"},
        {"no running scene yet", "return cc.Director:getInstance():getRunningScene()", "nil"},
        {"matrix kind must be a number", "cc.Director:getInstance():getMatrix({})",
         "invalid arguments in function 'lua_cocos2dx_Director_getMatrix'"},
        {"matrix needs 16 numbers", "cc.Director:getInstance():loadMatrix(0, {1, 2, 3})",
         "invalid arguments in function 'lua_cocos2dx_Director_loadMatrix'"},
        {"matrix stack push, load, pop",
         "local d = cc.Director:getInstance(); d:pushMatrix(0); local m = {} for i = 1, 16 do m[i] "
         "= i end"
         " d:loadMatrix(0, m); local top = d:getMatrix(0)[7]; d:popMatrix(0); return top .. '/' .. "
         "d:getMatrix(0)[7]",
         "7/0"},
        {"interval at double precision",
         "local d = cc.Director:getInstance(); d:setAnimationInterval(0.1); return "
         "d:getAnimationInterval() == 0.1",
         "true"},
        {"application interval reaches the director",
         "cc.Application:getInstance():setAnimationInterval(0.25); return "
         "cc.Director:getInstance():getAnimationInterval() == 0.25",
         "true"},
        {"application is one box",
         "return cc.Application:getInstance() == cc.Application:getInstance()", "true"},
        {"window sizes",
         "local s = cc.Director:getInstance():getWinSize(); return s.width .. 'x' .. s.height",
         "960x640"},
        {"conversions flip y",
         "local p = cc.Director:getInstance():convertToGL({x = 5, y = 40}); return p.x .. ',' .. "
         "p.y",
         "5,600"},
        {"static without result returns the class",
         "return cc.Device:setKeepScreenOn(true) == cc.Device", "true"},
        {"static count text", "cc.Device:getDPI(1)",
         "cc.Device:getDPI has wrong number of arguments: 1, was expecting 0\n "},
        {"task pool keeps its spelling",
         "return cc.AsyncTaskPool.destroyInstance == nil and cc.AsyncTaskPool.destoryInstance ~= "
         "nil",
         "true"},
        {"console is a Ref class", "return cc.Console.getReferenceCount ~= nil", "true"},
    });
}

// end is a Lua keyword, so r['end'](r) is the only way a script can reach that method, and the row
// expects it to return r itself. The saveToFile row writes services_rt.png into the writable path
// and removes it in the same chunk. os.remove gives true only if the file was there, so "true"
// needs both a written file and a truthy ok, even though the callback would raise an error if it
// were run.
TEST_F(ServiceRows, SceneSchedulerRenderTexture) {
    // In the spot light row, the direction set to (0, 1, 0) is read back as y and formatted to
    // five decimals, giving "1.00000". The row's expected text is the fixed five-decimal string,
    // not the bare value.
    check_rows({
        {"scheduler constructor text", "cc.Scheduler:new(1)",
         "cc.Scheduler:Scheduler has wrong number of arguments: 1, was expecting 0 \n"},
        {"time scale", "return cc.Scheduler:new():setTimeScale(2):getTimeScale()", "2"},
        {"render texture create names 2", "cc.RenderTexture:create(256)",
         "cc.RenderTexture:create has wrong number of arguments: 1, was expecting 2"},
        {"render texture create", "return tolua.type(cc.RenderTexture:create(256, 256))",
         "cc.RenderTexture"},
        {"init tries four then three", "cc.RenderTexture:new():initWithWidthAndHeight(1, 2)",
         "cc.RenderTexture:initWithWidthAndHeight has wrong number of arguments: 2, was expecting "
         "3 \n"},
        {"beginWithClear names 6", "cc.RenderTexture:new():beginWithClear(1, 2, 3)",
         "cc.RenderTexture:beginWithClear has wrong number of arguments: 3, was expecting 6 \n"},
        {"saveToFile without arguments", "cc.RenderTexture:create(4, 4):saveToFile()",
         "cc.RenderTexture:saveToFile has wrong number of arguments: 0, was expecting 1 \n"},
        {"saveToFile with an unread callback",
         "local ok = cc.RenderTexture:create(4, 4):saveToFile('services_rt.png', true, function() "
         "error('x') end);"
         " return os.remove(cc.FileUtils:getInstance():getWritablePath() .. 'services_rt.png') and "
         "ok",
         "true"},
        {"newImage count", "cc.RenderTexture:create(4, 4):newImage(1, 2)",
         "cc.RenderTexture:newImage has wrong number of arguments: 2, was expecting 0 \n"},
        {"newImage reader", "cc.RenderTexture:create(4, 4):newImage({})",
         "invalid arguments in function 'lua_cocos2dx_RenderTexture_newImage'"},
        {"newImage size",
         "local i = cc.RenderTexture:create(6, 3):newImage(); return i:getWidth() .. 'x' .. "
         "i:getHeight()",
         "6x3"},
        {"end reached by indexing",
         "local r = cc.RenderTexture:create(2, 2); return r['end'](r) == r", "true"},
        {"parallax addChild names 4", "cc.ParallaxNode:create():addChild(cc.Node:create())",
         "cc.ParallaxNode:addChild has wrong number of arguments: 1, was expecting 4 \n"},
        {"protected child names 3", "cc.ProtectedNode:create():addProtectedChild()",
         "cc.ProtectedNode:addProtectedChild has wrong number of arguments: 0, was expecting 3 \n"},
        {"scene default camera",
         "local s = cc.Scene:create(); local c = s:getDefaultCamera();"
         " return tolua.type(c) .. ' ' .. tostring(c:getParent() == s)",
         "cc.Camera true"},
        {"spot light direction",
         "local l = cc.SpotLight:create({x=1,y=0,z=0}, {x=0,y=0,z=0}, {r=1,g=2,b=3}, 1, 2, 3);"
         " l:setDirection({x = 0, y = 1, z = 0});"
         " return string.format('%.5f', l:getDirection().y)",
         "1.00000"},
    });
}

// The rows load fixtures/hero.png, which the second row shows is 48x32. The rectangle row sums x,
// y, width and height of the texture rect: 1 + 2 + 3 + 4 = 10. A field dropped or swapped into a
// different value would change the sum.
TEST_F(ServiceRows, SpritesAndFrames) {
    // Several rows use Lua's and, which yields its second operand when the first is true. In
    // setSpriteFrame, a is true only if lookup by the name 'f8' gave back the same box as f, so
    // the chunk returns the width 8. In the clone row, c ~= f must hold before the width 2 is
    // returned.
    check_rows({
        {"create names 2", "cc.Sprite:create('a', {}, 3)",
         "cc.Sprite:create has wrong number of arguments: 3, was expecting 2"},
        {"create from a PNG has its size",
         "local s = cc.Sprite:create('fixtures/hero.png'):getContentSize(); return s.width .. 'x' "
         ".. s.height",
         "48x32"},
        {"create with a rectangle",
         "local r = cc.Sprite:create('fixtures/hero.png', {x = 1, y = 2, width = 3, height = 4})"
         ":getTextureRect(); return r.x + r.y + r.width + r.height",
         "10"},
        {"createWithTexture names 1",
         "cc.Sprite:createWithTexture(cc.Director:getInstance():getTextureCache():addImage('"
         "fixtures/hero.png'), 5)",
         "cc.Sprite:createWithTexture has wrong number of arguments: 2, was expecting 1"},
        {"setSpriteFrame by name or box",
         "local f = cc.SpriteFrame:create('fixtures/hero.png', {x = 0, y = 0, width = 8, height = "
         "8});"
         " cc.SpriteFrameCache:getInstance():addSpriteFrame(f, 'f8'); local s = cc.Sprite:create();"
         " s:setSpriteFrame('f8'); local a = s:getSpriteFrame() == f; s:setSpriteFrame(f); return "
         "a and s:getTextureRect().width",
         "8"},
        {"setTextureRect two arguments",
         "cc.Sprite:create():setTextureRect({x=0,y=0,width=1,height=1}, true)",
         "cc.Sprite:setTextureRect has wrong number of arguments: 2, was expecting 1 \n"},
        {"setTextureAtlas refuses boxes", "cc.Sprite:create():setTextureAtlas(cc.Node:create())",
         "invalid arguments in function 'lua_cocos2dx_Sprite_setTextureAtlas'"},
        {"getTextureAtlas is nil",
         "return cc.Sprite:create():setTextureAtlas(nil):getTextureAtlas()", "nil"},
        {"setFlippedX chains",
         "local s = cc.Sprite:create(); return s:setFlippedX(true) == s and s:isFlippedX()",
         "true"},
        {"frame create names 2", "cc.SpriteFrame:create('a')",
         "cc.SpriteFrame:create has wrong number of arguments: 1, was expecting 2"},
        {"frame clone is a new box",
         "local f = cc.SpriteFrame:create('x', {x=0,y=0,width=2,height=2}); local c = f:clone(); "
         "return c ~= f and c:getRect().width",
         "2"},
    });
}

// Some script names differ from the names the errors report: getSpriteFrame fails as
// getSpriteFrameByName, and addSpriteFrames fails as addSpriteFramesWithFile. The sheet row reads
// frame walk_01.png from fixtures/sheet.plist: rect height 40, original size 34x44, not rotated,
// so "40/34x44/false".
TEST_F(ServiceRows, FrameCacheAndBatchNode) {
    // A missing image makes SpriteBatchNode:create return nil rather than raise. A second argument
    // the binding refuses ('x') raises the reader error instead. The sheet-from-text row checks
    // that the texture passed in, not one loaded by name, is the one the frame uses.
    check_rows({
        {"cache is one box",
         "return cc.SpriteFrameCache:getInstance() == cc.SpriteFrameCache:getInstance()", "true"},
        {"getSpriteFrame keeps the engine name",
         "cc.SpriteFrameCache:getInstance():getSpriteFrame()",
         "cc.SpriteFrameCache:getSpriteFrameByName has wrong number of arguments: 0, was expecting "
         "1 \n"},
        {"getSpriteFrame of a missing frame",
         "return cc.SpriteFrameCache:getInstance():getSpriteFrame('none')", "nil"},
        {"addSpriteFrames names 2", "cc.SpriteFrameCache:getInstance():addSpriteFrames({})",
         "cc.SpriteFrameCache:addSpriteFramesWithFile has wrong number of arguments: 1, was "
         "expecting 2 \n"},
        {"addSpriteFrames three arguments",
         "cc.SpriteFrameCache:getInstance():addSpriteFrames('a', 'b', 'c')",
         "cc.SpriteFrameCache:addSpriteFramesWithFile has wrong number of arguments: 3, was "
         "expecting 2 \n"},
        {"sheet frames",
         "local c = cc.SpriteFrameCache:getInstance(); c:addSpriteFrames('fixtures/sheet.plist');"
         " local f = c:getSpriteFrame('walk_01.png'); local o = f:getOriginalSize();"
         " return f:getRect().height .. '/' .. o.width .. 'x' .. o.height .. '/' .. "
         "tostring(f:isRotated())",
         "40/34x44/false"},
        {"sheet from text with a texture",
         "local c = cc.SpriteFrameCache:getInstance(); local t = "
         "cc.Director:getInstance():getTextureCache():addImage('fixtures/sheet.png');"
         " c:addSpriteFramesWithFileContent(cc.FileUtils:getInstance():getStringFromFile('fixtures/"
         "sheet.plist'), t);"
         " return c:getSpriteFrame('walk_02.png'):getTexture() == t",
         "true"},
        {"batch create reader", "cc.SpriteBatchNode:create('a.png', 'x')",
         "invalid arguments in function 'lua_cocos2dx_SpriteBatchNode_create'"},
        {"removeChildAtIndex names 2",
         "cc.SpriteBatchNode:create('fixtures/hero.png'):removeChildAtIndex(1)",
         "cc.SpriteBatchNode:removeChildAtIndex has wrong number of arguments: 1, was expecting 2 "
         "\n"},
        {"reorderBatch chains",
         "local b = cc.SpriteBatchNode:create('fixtures/hero.png'); return b:reorderBatch(true) == "
         "b",
         "true"},
        {"batch of a missing image", "return cc.SpriteBatchNode:create('a.png') == nil", "true"},
    });
}

// Calling cc.Texture2D.new() with a dot passes no self, and the count text then reads -1. The
// initWithString defaults row needs two things: the three-argument call must succeed, and the
// texture must have the same pixel size as a system-font label with the same text, font and size.
// That gives "truetrue". The last row loads sheet.png through an Image and expects
// "true64RGBA8888", meaning success, 64 pixels wide and the RGBA8888 format name.
TEST_F(ServiceRows, TexturesAndTextureCache) {
    // The default alpha format is reached through the class itself, and its type is "number". The
    // same call with one argument fails with the count message.
    check_rows({
        {"texture constructor text", "cc.Texture2D.new()",
         "cc.Texture2D:Texture2D has wrong number of arguments: -1, was expecting 0 \n"},
        {"default format is static", "return type(cc.Texture2D:getDefaultAlphaPixelFormat())",
         "number"},
        {"default format count", "cc.Texture2D:getDefaultAlphaPixelFormat(1)",
         "cc.Texture2D:getDefaultAlphaPixelFormat has wrong number of arguments: 1, was expecting "
         "0\n "},
        {"bits per pixel names 0", "cc.Texture2D:new():getBitsPerPixelForFormat(1, 2)",
         "cc.Texture2D:getBitsPerPixelForFormat has wrong number of arguments: 2, was expecting 0 "
         "\n"},
        {"initWithImage names 1", "cc.Texture2D:new():initWithImage(cc.Image:new(), 'x')",
         "cc.Texture2D:initWithImage has wrong number of arguments: 2, was expecting 1 \n"},
        {"initWithString names 3", "cc.Texture2D:new():initWithString('a', 'b', 1, {}, 1, 0, 7)",
         "cc.Texture2D:initWithString has wrong number of arguments: 7, was expecting 3 \n"},
        {"initWithString defaults: the size of the same system-font label",
         "local t = cc.Texture2D:new(); local l = cc.Label:createWithSystemFont('ab', 'Arial', 10);"
         " return tostring(t:initWithString('ab', 'Arial', 10)) .. "
         "tostring(t:getPixelsHigh() == l:getContentSize().height and t:getPixelsWide() =="
         " l:getContentSize().width)",
         "truetrue"},
        {"setMaxS chains",
         "local t = cc.Texture2D:new(); return t:setMaxS(0.5) == t and t:getMaxS()", "0.5"},
        {"addImage table names 1", "cc.Director:getInstance():getTextureCache():addImage({})",
         "cc.TextureCache:addImage has wrong number of arguments: 1, was expecting 1 \n"},
        {"addImage of a missing file",
         "return cc.Director:getInstance():getTextureCache():addImage('missing.png')", "nil"},
        {"texture of an image",
         "local i = cc.Image:new(); i:initWithImageFile('fixtures/sheet.png'); local t = "
         "cc.Texture2D:new();"
         " return tostring(t:initWithImage(i)) .. t:getPixelsWide() .. t:getStringForFormat()",
         "true64RGBA8888"},
    });
}

// hero.png reads as 48x32 at 32 bits per pixel with alpha. An Image that was never initialised
// reports width 0 and no alpha, so the chunk gives "0false".
TEST_F(ServiceRows, Images) {
    // The PVR flag row calls the static setter with no value, so it fails with a count message
    // naming 1.
    check_rows({
        {"image constructor text", "cc.Image.new()",
         "cc.Image:Image has wrong number of arguments: -1, was expecting 0 \n"},
        {"image sizes",
         "local i = cc.Image:new(); local ok = i:initWithImageFile('fixtures/hero.png');"
         " return tostring(ok) .. i:getWidth() .. 'x' .. i:getHeight() .. '/' .. "
         "i:getBitPerPixel() .. tostring(i:hasAlpha())",
         "true48x32/32true"},
        {"uninitialised image",
         "local i = cc.Image:new(); return i:getWidth() .. tostring(i:hasAlpha())", "0false"},
        {"saveToFile names 1", "cc.Image:new():saveToFile('a', true, 3)",
         "cc.Image:saveToFile has wrong number of arguments: 3, was expecting 1 \n"},
        {"PVR flag is static", "cc.Image:setPVRImagesHavePremultipliedAlpha()",
         "cc.Image:setPVRImagesHavePremultipliedAlpha has wrong number of arguments: 0, was "
         "expecting 1\n "},
    });
}

// "search paths are a copy" writes 'b/' into the returned table, then reads the paths again and
// still gets 'a/'. So getSearchPaths hands scripts a fresh table each time. The property list row
// writes {a = 1, b = {'x', true}} under the writable path, reads it back, removes it, and
// concatenates "true1xtrue". The file size row fixes sheet.png at 168 bytes.
TEST_F(ServiceRows, FileUtils) {
    // The lookup dictionary row maps the bare name 'hero' to fixtures/hero.png.
    // isFileExist('hero') is then true only because the lookup is applied.
    check_rows({
        {"plain box, one box",
         "return cc.FileUtils:getInstance() == cc.FileUtils:getInstance() and "
         "tolua.type(cc.FileUtils:getInstance())",
         "cc.FileUtils"},
        {"addSearchPath count", "cc.FileUtils:getInstance():addSearchPath()",
         "cc.FileUtils:addSearchPath has wrong number of arguments: 0, was expecting 1 \n"},
        {"setSearchPaths reader", "cc.FileUtils:getInstance():setSearchPaths(1)",
         "invalid arguments in function 'lua_cocos2dx_FileUtils_setSearchPaths'"},
        {"loadFilenameLookup keeps the engine name",
         "cc.FileUtils:getInstance():loadFilenameLookup()",
         "cc.FileUtils:loadFilenameLookupDictionaryFromFile has wrong number of arguments: 0, was "
         "expecting 1 \n"},
        {"loadFilenameLookup reader", "cc.FileUtils:getInstance():loadFilenameLookup({})",
         "invalid arguments in function "
         "'lua_cocos2dx_FileUtils_loadFilenameLookupDictionaryFromFile'"},
        {"search paths are a copy",
         "local f = cc.FileUtils:getInstance(); f:setSearchPaths({'a/'}); local p = "
         "f:getSearchPaths(); p[1] = 'b/'; return f:getSearchPaths()[1]",
         "a/"},
        {"lookup dictionary",
         "local f = cc.FileUtils:getInstance(); f:setFilenameLookupDictionary({hero = "
         "'fixtures/hero.png'});"
         " return f:isFileExist('hero')",
         "true"},
        {"property list read",
         "return "
         "cc.FileUtils:getInstance():getValueMapFromFile('fixtures/sheet.plist').metadata.format",
         "2"},
        {"property list written and read back",
         "local f = cc.FileUtils:getInstance(); local p = f:getWritablePath() .. "
         "'services_rows.plist';"
         " local ok = f:writeToFile({a = 1, b = {'x', true}}, p); local m = "
         "f:getValueMapFromFile(p); os.remove(p);"
         " return tostring(ok) .. m.a .. m.b[1] .. tostring(m.b[2])",
         "true1xtrue"},
        {"writeToFile reader", "cc.FileUtils:getInstance():writeToFile(5, 'x')",
         "invalid arguments in function 'lua_cocos2dx_FileUtils_writeToFile'"},
        {"getStringFromFile is the replacing entry",
         "cc.FileUtils:getInstance():getStringFromFile({})",
         "cc.FileUtils:getStringFromFile has wrong number of arguments: 1, was expecting 1\n"},
        {"missing file gives nil",
         "return cc.FileUtils:getInstance():getStringFromFile('no-such-file')", "nil"},
        {"file size", "return cc.FileUtils:getInstance():getFileSize('fixtures/sheet.png')", "168"},
        {"instance count text", "cc.FileUtils:getInstance(1)",
         "cc.FileUtils:getInstance has wrong number of arguments: 1, was expecting 0\n "},
    });
}

// In the typed values row, the string key is set to nil and read with the default 'd'. The result
// shows "[]", not "[d]", so after that set the key reads back as empty text and not as the
// default. The touch info row expects "3:10,600": id 3, x 10, and y 40 flipped against the
// 640-high window as in the director rows.
TEST_F(ServiceRows, UserDefaultTouchTimer) {
    // getInstance of UserDefault has no reference count method, which "no base class" shows by
    // reading it as nil. Timer has trigger but neither new nor create.
    check_rows({
        {"getIntegerForKey names 1", "cc.UserDefault:getInstance():getIntegerForKey('a', 1, 2)",
         "cc.UserDefault:getIntegerForKey has wrong number of arguments: 3, was expecting 1 \n"},
        {"getBoolForKey with a string default",
         "cc.UserDefault:getInstance():getBoolForKey('a', 'x')",
         "cc.UserDefault:getBoolForKey has wrong number of arguments: 2, was expecting 1 \n"},
        {"setter reader", "cc.UserDefault:getInstance():setIntegerForKey('a', {})",
         "invalid arguments in function 'lua_cocos2dx_UserDefault_setIntegerForKey'"},
        {"getInstance count", "cc.UserDefault:getInstance(1)",
         "cc.UserDefault:getInstance has wrong number of arguments: 1, was expecting 0\n"},
        {"no base class", "return cc.UserDefault.getReferenceCount", "nil"},
        {"typed values",
         "local u = cc.UserDefault:getInstance(); u:setFloatForKey('svc_f', 1.5); "
         "u:setBoolForKey('svc_b', true);"
         " u:setStringForKey('svc_s', nil); return u:getFloatForKey('svc_f') .. "
         "tostring(u:getBoolForKey('svc_b'))"
         " .. '[' .. u:getStringForKey('svc_s', 'd') .. ']'",
         "1.5true[]"},
        {"touch id keeps the engine name", "cc.Touch:new():getId(1)",
         "cc.Touch:getID has wrong number of arguments: 1, was expecting 0 \n"},
        {"touch info",
         "local t = cc.Touch:new(); t:setTouchInfo(3, 10, 40); local l = t:getLocation(); return "
         "t:getId() .. ':' .. l.x .. ',' .. l.y",
         "3:10,600"},
        {"timer has no constructor",
         "return cc.Timer.new == nil and cc.Timer.create == nil and cc.Timer.trigger ~= nil",
         "true"},
    });
}

// getUserData of a custom event gives back the event box itself, and setUserData fails the reader
// with any value. The mouse row concatenates cursor x 3, location y 600 (40 flipped) and scroll y
// 2 into "36002". A custom event's getType is 6.
TEST_F(ServiceRows, EventsAndDispatcher) {
    // addCustomEventListener returns a cc.EventListenerCustom even when its callback is nil, yet
    // it still needs the callback slot to be filled. EventFocus takes nil for both widgets but
    // refuses a plain node.
    check_rows({
        {"custom event constructor", "return cc.EventCustom:new('go'):getEventName()", "go"},
        {"getUserData returns the event",
         "local e = cc.EventCustom:new('go'); return e:getUserData() == e", "true"},
        {"setUserData never succeeds", "cc.EventCustom:new('go'):setUserData(1)",
         "invalid arguments in function 'lua_cocos2dx_EventCustom_setUserData'"},
        {"setUserData count", "cc.EventCustom:new('go'):setUserData()",
         "cc.EventCustom:setUserData has wrong number of arguments: 0, was expecting 1 \n"},
        {"addCustomEventListener ignores its callback",
         "return tolua.type(cc.EventDispatcher:new():addCustomEventListener('a', nil))",
         "cc.EventListenerCustom"},
        {"addCustomEventListener names 2", "cc.EventDispatcher:new():addCustomEventListener('a')",
         "cc.EventDispatcher:addCustomEventListener has wrong number of arguments: 1, was "
         "expecting 2 \n"},
        {"dispatchCustomEvent with data", "cc.EventDispatcher:new():dispatchCustomEvent('a', 1)",
         "invalid arguments in function 'lua_cocos2dx_EventDispatcher_dispatchCustomEvent'"},
        {"dispatchCustomEvent count", "cc.EventDispatcher:new():dispatchCustomEvent()",
         "cc.EventDispatcher:dispatchCustomEvent has wrong number of arguments: 0, was expecting 1 "
         "\n"},
        {"keyboard event", "return tolua.type(cc.EventKeyboard:new(7, true))", "cc.EventKeyboard"},
        {"keyboard event reader", "cc.EventKeyboard:new({}, true)",
         "invalid arguments in function 'lua_cocos2dx_EventKeyboard_constructor'"},
        {"mouse event",
         "local e = cc.EventMouse:new(1); e:setCursorPosition(3, 40); e:setScrollData(1, 2);"
         " return e:getCursorX() .. e:getLocation().y .. e:getScrollY()",
         "36002"},
        {"focus event with nils", "return tolua.type(cc.EventFocus:new(nil, nil))",
         "cc.EventFocus"},
        {"focus event refuses other boxes", "cc.EventFocus:new(cc.Node:create(), nil)",
         "invalid arguments in function 'lua_cocos2dx_EventFocus_constructor'"},
        {"touch event code", "return cc.EventTouch:new():setEventCode(2):getEventCode()", "2"},
        {"event type", "return cc.EventCustom:new('a'):getType()", "6"},
        {"recursive flag count", "cc.EventDispatcher:new():removeEventListenersForTarget()",
         "cc.EventDispatcher:removeEventListenersForTarget has wrong number of arguments: 0, was "
         "expecting 1 \n"},
        {"listener clone keeps its class",
         "local l = cc.EventListenerCustom:create('a', function() end); return "
         "tolua.type(cc.EventListener.clone(l))",
         "cc.EventListenerCustom"},
        {"swallow flag",
         "local l = cc.EventListenerTouchOneByOne:create(); l:setSwallowTouches(true); return "
         "l:isSwallowTouches()",
         "true"},
    });
}

// The camera types row concatenates 1 for the default camera and 2 for an orthographic one into
// "12". The orthographic 960x640 projection has 16 entries, with m[1] within 1e-6 of 2/960 and
// m[13] equal to -1. The default camera projects (480, 160, 0) to 480,480 after rounding, because
// y flips as 640 - 160 = 480.
TEST_F(ServiceRows, CamerasLightsClippingAtlasComponent) {
    // In the NO_BORDER row, a 960x640 frame with a 480x240 design fits a scale of max(960/480,
    // 640/240) = 8/3. The visible size is then 960/(8/3) = 360 by 640/(8/3) = 240, and the origin
    // x is (480 - 360)/2 = 60, so "480x240 360x240 60,0". This row installs a new view on the
    // director, which stays for the rows after it.
    check_rows({
        {"lookAt names 1", "cc.Camera:create():lookAt(1, 2, 3)",
         "cc.Camera:lookAt has wrong number of arguments: 3, was expecting 1 \n"},
        {"lookAt default up", "return cc.Camera:create():lookAt({x = 1, y = 2, z = 3}) ~= nil",
         "true"},
        {"depth in view needs 16 numbers",
         "local t = {} for i = 1, 15 do t[i] = 0 end cc.Camera:create():getDepthInView(t)",
         "invalid arguments in function 'lua_cocos2dx_Camera_getDepthInView'"},
        {"clipping create names 0", "cc.ClippingNode:create(1, 2)",
         "cc.ClippingNode:create has wrong number of arguments: 2, was expecting 0"},
        {"clipping with a stencil", "return tolua.type(cc.ClippingNode:create(cc.Node:create()))",
         "cc.ClippingNode"},
        {"clipping rectangle names 1", "cc.ClippingRectangleNode:create(1, 2)",
         "cc.ClippingRectangleNode:create has wrong number of arguments: 2, was expecting 1"},
        {"frustum box type", "return cc.Camera:create():isVisibleInFrustum(nil)", "false"},
        {"camera types",
         "return cc.Camera:create():getType() .. cc.Camera:createOrthographic(960, 640, 1, "
         "1000):getType()",
         "12"},
        {"orthographic projection",
         "local m = cc.Camera:createOrthographic(960, 640, 1, 1000):getProjectionMatrix();"
         " return #m == 16 and math.abs(m[1] - 2 / 960) < 1e-6 and m[13] == -1",
         "true"},
        {"default camera sees the window centre",
         "local p = cc.Camera:create():project({x = 480, y = 160, z = 0});"
         " return math.floor(p.x + 0.5) .. ',' .. math.floor(p.y + 0.5)",
         "480,480"},
        {"depth of the origin plane",
         "local m = {1,0,0,0, 0,1,0,0, 0,0,1,0, 480,320,0,1};"
         " return math.abs(cc.Camera:create():getDepthInView(m) - "
         "cc.Director:getInstance():getZEye()) < 1e-2",
         "true"},
        {"no default camera without a scene", "return cc.Camera:getDefaultCamera()", "nil"},
        {"orbit clone and reverse",
         "local o = cc.OrbitCamera:create(2, 1, 0, 0, 90, 0, 0); local c, r = o:clone(), "
         "o:reverse();"
         " return tolua.type(c) .. ' ' .. c:getDuration() .. ' ' .. r:getDuration()",
         "cc.OrbitCamera 2 2"},
        {"visible area under NO_BORDER",
         "local v = cc.GLViewImpl:createWithRect('v', {x = 0, y = 0, width = 960, height = 640});"
         " local d = cc.Director:getInstance(); d:setOpenGLView(v);"
         " v:setDesignResolutionSize(480, 240, 1);"
         " local w, s, o = d:getWinSize(), d:getVisibleSize(), d:getVisibleOrigin();"
         " return w.width .. 'x' .. w.height .. ' ' .. s.width .. 'x' .. s.height .. ' ' .. o.x .. "
         "','"
         " .. o.y",
         "480x240 360x240 60,0"},
        {"component owner", "local c = cc.Component:create(); return c:getOwner()", "nil"},
        {"component name", "local c = cc.Component:create(); c:setName('ai'); return c:getName()",
         "ai"},
        {"light intensity",
         "return cc.AmbientLight:create({r = 1, g = 2, b = 3}):setIntensity(0.5):getIntensity()",
         "0.5"},
    });
}

// drawCircle accepts six or eight values. With seven, it reports a count error that names 8.
// drawRect with five values reports a count naming 3, and it does so even though the fourth
// argument is a valid point.
TEST_F(ServiceRows, DrawNode) {
    // The last row checks that drawDot returns the node, so draw calls can be chained in one
    // expression.
    check_rows({
        {"circle six values",
         "return cc.DrawNode:create():drawCircle({x=0,y=0}, 1, 0, 8, false, {r=1,g=0,b=0,a=1}) ~= "
         "nil",
         "true"},
        {"circle eight values",
         "return cc.DrawNode:create():drawCircle({x=0,y=0}, 1, 0, 8, true, 1, 2, "
         "{r=1,g=0,b=0,a=1}) ~= nil",
         "true"},
        {"circle seven values", "cc.DrawNode:create():drawCircle({x=0,y=0}, 1, 0, 8, true, 1, {})",
         "cc.DrawNode:drawCircle has wrong number of arguments: 7, was expecting 8 \n"},
        {"solid circle names 7", "cc.DrawNode:create():drawSolidCircle()",
         "cc.DrawNode:drawSolidCircle has wrong number of arguments: 0, was expecting 7 \n"},
        {"rect with a bad corner reports a count",
         "cc.DrawNode:create():drawRect({x=0,y=0}, {x=1,y=1}, 5, {x=0,y=0}, {})",
         "cc.DrawNode:drawRect has wrong number of arguments: 5, was expecting 3 \n"},
        {"line reader", "cc.DrawNode:create():drawLine(1, {x=0,y=0}, {})",
         "invalid arguments in function 'lua_cocos2dx_DrawNode_drawLine'"},
        {"draw calls chain",
         "local d = cc.DrawNode:create(); return d:drawDot({x=1,y=1}, 2, {r=1,g=1,b=1}) == d",
         "true"},
    });
}

// Defaults the bindings hand to the engine: a batch made without a capacity holds 29 quads.
TEST_F(ServiceRows, DefaultsReachTheEngine) {
    // The chunk must run with no error text. It stores both batches in globals so that the C++
    // side can fetch them by name below. The ASSERT stops the test if creation failed, because the
    // capacity reads would then be meaningless.
    ASSERT_EQ(run("b1 = cc.SpriteBatchNode:create('fixtures/hero.png'); "
                  "b2 = cc.SpriteBatchNode:create('fixtures/hero.png', 7)"),
              "");
    // Capacities are collected in the order b1, b2, so one vector comparison at the end checks
    // both.
    std::vector<long> capacities;
    for (const char* name : {"b1", "b2"}) {
        // Pushes the named global onto the stack top, which is index -1 in the read below.
        lua_getglobal(L, name);
        cocos2d::SpriteBatchNode* batch = nullptr;
        // batch starts as nullptr, so a read that leaves it untouched trips the ASSERT_NE below.
        luaval_to_object(L, -1, "cc.SpriteBatchNode", &batch);
        // Popping the global keeps the Lua stack balanced across both loop passes.
        lua_pop(L, 1);
        // Streaming name into the failure message shows which global could not be read.
        ASSERT_NE(batch, nullptr) << name;
        // getCapacity's result is cast to long so it can be compared with the vector<long>
        // literal.
        capacities.push_back(static_cast<long>(batch->getCapacity()));
    }
    // b1 was made without a capacity and must hold the default 29. b2 must hold the 7 it was
    // given.
    EXPECT_EQ(capacities, (std::vector<long>{29, 7}));
}

// The node records what scripts draw, with the colours as read (missing fields are 0).
TEST_F(ServiceRows, DrawNodeRecordsPrimitives) {
    // dn:retain keeps the node alive between this chunk and the C++ reads, and the release at the
    // end balances it. The dot's colour table has no a, the rect's corners are (0, 0) and (2, 4),
    // and the solid circle passes five numbers between its centre and its colour.
    ASSERT_EQ(
        run("dn = cc.DrawNode:create(); dn:retain()\n"
            "dn:drawDot({x = 1, y = 2}, 3, {r = 1, g = 0.5, b = 0})\n"
            "dn:drawRect({x = 0, y = 0}, {x = 2, y = 4}, {r = 0, g = 0, b = 1, a = 1})\n"
            "dn:drawSolidCircle({x = 5, y = 5}, 2, 0, 12, 1, 3, {r = 1, g = 1, b = 1, a = 1})"),
        "");
    lua_getglobal(L, "dn");
    // The box's pointer is first read as a Ref* and then cast down to DrawNode*, so the
    // static_cast can adjust from the Ref base to the derived object.
    auto* node = static_cast<cocos2d::DrawNode*>(
        static_cast<cocos2d::Ref*>(tolua_arg_object(L, -1, nullptr)));
    // Pops the global so the stack is back to where it started.
    lua_pop(L, 1);
    ASSERT_NE(node, nullptr);
    // p refers into the node's own record. It stays valid only while the retained node lives,
    // which is until the release at the end.
    const auto& p = node->getPrimitives();
    // Three draw calls give three primitives, recorded in call order.
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].kind, "dot");
    // The dot's colour table had no a, and the missing field is recorded as 0.
    EXPECT_EQ(p[0].color.a, 0.0f);
    // The dot keeps only its radius 3 as a value; its centre and colour are recorded elsewhere.
    EXPECT_EQ(p[0].values, std::vector<float>{3});
    // The rect is recorded as four corner points built from its two given corners.
    EXPECT_EQ(p[1].points.size(), 4u);
    // The third point is the corner opposite the origin, (2, 4).
    EXPECT_EQ(p[1].points[2], cocos2d::Vec2(2, 4));
    // These are the solid circle's five numeric arguments after its centre, in call order, with
    // the colour left out.
    EXPECT_EQ(p[2].values, (std::vector<float>{2, 0, 12, 1, 3}));
    // clear empties the record before release balances the earlier retain. Both must run without
    // error text.
    ASSERT_EQ(run("dn:clear(); dn:release()"), "");
}

}  // namespace
}  // namespace bindings_test
