// The deprecated layer as scripts reach it: the CCArray operation table (bounded indexes), the
// strict checks' texts, CCString (bounded lengths), the value constructors, the older labels'
// default alignments, the matrix-stack globals (at most 16 entries read) and the class-name cast.

#include "base/Director.h"
#include "tests/bindings/services/services_rows.h"

namespace bindings_test {
namespace {

// The helpers made in SetUp stay global in the script state, so every row below can use err, tags
// and nodes.
class Deprecated : public ServicesFixture {
protected:
    void SetUp() override {
        // err strips the "chunk:line: " prefix and keeps the first line, so "[string]:1: error in
        // function 'count'.\n..." becomes "error in function 'count'.". tags reads zero-based
        // indexes 0 to count - 1; nodes(n) fills an array with nodes tagged 1 to n.
        ServicesFixture::SetUp();
        // err(f, ...): the first line of the error a call raises.
        ASSERT_EQ(
            run("function err(f, ...) local ok, e = pcall(f, ...)"
                " return ok and 'no error' or (tostring(e):gsub('^.-:%d+: ', ''):match('[^\\n]*'))"
                " end"
                " function tags(a) local t = {} for i = 0, a:count() - 1 do"
                " t[#t + 1] = a:objectAtIndex(i):getTag() end return table.concat(t, ',') end"
                " function nodes(n) local a = CCArray:create() for i = 1, n do"
                " local x = cc.Node:create(); x:setTag(i); a:addObject(x) end"
                " return a end"),
            "");
    }
};

TEST_F(Deprecated, ArrayOperations) {
    // Indexes are zero-based: fastRemoveObjectAtIndex(0) on tags 1-4 moves the last element into
    // the gap, giving 4,2,3, and objectAtIndex('1') reads the numeric string as 1, the node tagged
    // 2. Out-of-range indexes change nothing and return nil. A missing object's index is printed
    // with %.0f so 4294967295 appears as a whole number. The function count skips keys starting
    // with '_' or '.', and retain reading nil shows no cc.Ref functions are reachable.
    check_rows({
        {"create and count", "local a = nodes(3); return tolua.type(a) .. a:count()", "CCArray3"},
        {"objectAtIndex in order, as the element's type",
         "local a = nodes(2); return tolua.type(a:objectAtIndex(1)) .. a:objectAtIndex(1):getTag()",
         "cc.Node2"},
        {"objectAtIndex past the end is nil", "return tostring(nodes(2):objectAtIndex(2))", "nil"},
        {"objectAtIndex negative is nil", "return tostring(nodes(2):objectAtIndex(-1))", "nil"},
        {"insertObject at 0",
         "local a = nodes(2); local x = cc.Node:create(); x:setTag(9);"
         " a:insertObject(x, 0); return tags(a)",
         "9,1,2"},
        {"insertObject past the end changes nothing",
         "local a = nodes(2); a:insertObject(cc.Node:create(), 7); return a:count()", "2"},
        {"removeObjectAtIndex", "local a = nodes(3); a:removeObjectAtIndex(1); return tags(a)",
         "1,3"},
        {"removeObjectAtIndex out of range",
         "local a = nodes(3); a:removeObjectAtIndex(5);"
         " a:removeObjectAtIndex(-1); return tags(a)",
         "1,2,3"},
        {"removeLastObject without a flag",
         "local a = nodes(3); a:removeLastObject(); return tags(a)", "1,2"},
        {"removeLastObject of an empty array",
         "local a = CCArray:create(); a:removeLastObject();"
         " return a:count()",
         "0"},
        {"fastRemoveObjectAtIndex moves the last in",
         "local a = nodes(4); a:fastRemoveObjectAtIndex(0); return tags(a)", "4,2,3"},
        {"exchangeObjectAtIndex",
         "local a = nodes(3); a:exchangeObjectAtIndex(0, 2); return tags(a)", "3,2,1"},
        {"exchangeObjectAtIndex out of range",
         "local a = nodes(3); a:exchangeObjectAtIndex(0, 9); return tags(a)", "1,2,3"},
        {"replaceObjectAtIndex",
         "local a = nodes(2); local x = cc.Node:create(); x:setTag(7);"
         " a:replaceObjectAtIndex(1, x); return tags(a)",
         "1,7"},
        {"reverseObjects", "local a = nodes(3); a:reverseObjects(); return tags(a)", "3,2,1"},
        {"indexOfObject", "local a = nodes(3); return a:indexOfObject(a:objectAtIndex(2))", "2"},
        {"indexOfObject of a stranger is unsigned -1",
         "return string.format('%.0f', nodes(1):indexOfObject(cc.Node:create()))", "4294967295"},
        {"containsObject",
         "local a = nodes(1); return tostring(a:containsObject(a:lastObject())) .."
         " tostring(a:containsObject(cc.Node:create()))",
         "truefalse"},
        {"lastObject of an empty array", "return tostring(CCArray:create():lastObject())", "nil"},
        {"randomObject is an element",
         "local a = nodes(3); return a:containsObject(a:randomObject())", "true"},
        {"createWithArray copies",
         "local a = nodes(2); local b = CCArray:createWithArray(a);"
         " a:removeAllObjects(); return b:count() .. a:count()",
         "20"},
        {"isEqualToArray",
         "local a = nodes(2); return a:isEqualToArray(CCArray:createWithArray(a))", "true"},
        {"addObjectsFromArray of itself",
         "local a = nodes(2); a:addObjectsFromArray(a); return tags(a)", "1,2,1,2"},
        {"removeObjectsInArray",
         "local a = nodes(3); local b = CCArray:createWithObject("
         "a:objectAtIndex(1)); a:removeObjectsInArray(b); return tags(a)",
         "1,3"},
        {"createWithCapacity",
         "return CCArray:createWithCapacity(10):capacity() >= 10 and"
         " CCArray:createWithCapacity(65536):capacity() >= 65536",
         "true"},
        {"a huge capacity reserves nothing", "return CCArray:createWithCapacity(1e12):count()",
         "0"},
        {"a missing file gives nil",
         "return tostring(CCArray:createWithContentsOfFile('no-such.plist'))", "nil"},
        {"numeric strings pass number checks",
         "local a = nodes(3); return a:objectAtIndex('1'):getTag()", "2"},
        {"28 functions and no cc.Ref ones",
         "local n = 0 for k, v in pairs(getmetatable(CCArray:create())) do"
         " if type(v) == 'function' and not k:match('^[_.]') then n = n + 1 end end"
         " return n .. tostring(CCArray:create().retain)",
         "28nil"},
    });
}

TEST_F(Deprecated, StrictChecks) {
    check_rows({
        {"wrong element type", "return err(CCArray.addObject, CCArray:create(), 5)",
         "error in function 'addObject'."},
        {"a string box is no array", "return err(CCArray.count, CCString:create('x'))",
         "error in function 'count'."},
        {"extra argument", "return err(CCArray.count, CCArray:create(), 1)",
         "error in function 'count'."},
        {"nil self", "return err(CCArray.count, nil)", "invalid 'self' in function 'count'"},
        {"static on an object", "return err(CCArray.create, CCArray:create())",
         "error in function 'create'."},
        {"insertObject index type",
         "return err(CCArray.insertObject, CCArray:create(), cc.Node:create(), {})",
         "error in function 'insertObject'."},
    });
    // run returns the whole message, so the second line naming the argument's type is checked
    // here, the part err cuts off.
    EXPECT_EQ(run("CCArray:create():addObject(5)"),
              "error in function 'addObject'.\n     argument #2 is 'number'; 'cc.Ref' expected.\n");
}

TEST_F(Deprecated, Strings) {
    // '42.5x' reads as intValue 42 and doubleValue 42.5, with length 5 for all five characters.
    // createWithData caps the length at the string's own, so asking for 1000 of 'abc' gives 3, and
    // a negative length gives 0.
    check_rows({
        {"values",
         "local s = CCString:create('42.5x'); return s:intValue() .. ' ' .. s:doubleValue()"
         " .. ' ' .. s:length() .. ' ' .. s:getCString() .. ' ' .. tostring(s:boolValue())",
         "42 42.5 5 42.5x true"},
        {"boolValue of '0' and 'false'",
         "return tostring(CCString:create('0'):boolValue()) .. "
         "tostring(CCString:create('false'):boolValue())",
         "falsefalse"},
        {"compare", "return CCString:create('b'):compare('a') > 0", "true"},
        {"isEqual",
         "local a = CCString:create('x'); return tostring(a:isEqual(CCString:create('x')))"
         " .. tostring(a:isEqual(CCString:create('y'))) .. tostring(a:isEqual(nil))"
         " .. tostring(a:isEqual(cc.Node:create()))",
         "truefalsefalsefalse"},
        {"createWithData takes the given length",
         "return CCString:createWithData('abcdef', 3):getCString()", "abc"},
        {"createWithData reads no further than the string",
         "local s = CCString:createWithData('abc', 1000); return s:length() .. s:getCString()",
         "3abc"},
        {"createWithData negative length", "return CCString:createWithData('abc', -4):length()",
         "0"},
        {"a string box reaches cc.Ref functions",
         "return CCString:create('x'):getReferenceCount() >= 1", "true"},
        {"an array is no string", "return err(CCString.length, CCArray:create())",
         "error in function 'length'."},
    });
}

TEST_F(Deprecated, ValueConstructors) {
    // Calling CCPoint and calling new give the same fields, and no arguments give 0, 0; a single
    // number, or a first argument that is not the class, raises instead.
    check_rows({
        {"CCPoint call and new agree",
         "local a, b = CCPoint(1, 2), CCPoint:new(1, 2); return a.x .. a.y .. b.x .. b.y", "1212"},
        {"CCPoint zero", "local p = CCPoint(); return p.x .. p.y", "00"},
        {"CCPoint with one number", "return err(CCPoint.new, CCPoint, 1)",
         "error in function 'new'."},
        {"CCPoint on no class", "return err(CCPoint.new, 5, 1, 2)", "error in function 'new'."},
        {"CCRect is a table",
         "local r = CCRect(1, 2, 3, 4); return type(r) .. r.x .. r.y .. r.width .."
         " r.height",
         "table1234"},
        {"CCSize", "local s = CCSize:new_local(5, 6); return s.width .. s.height", "56"},
    });
}

TEST_F(Deprecated, LabelsDefaultAlignments) {
    // create centres (1) where initWithString leaves 0, hence "10". In the argument row the
    // expected text is t, Arial, 12, width 30, then alignments 2 and 1. The wrong-type shadow
    // flags leave the shadow that enableShadow turned on.
    check_rows({
        {"create centres, initWithString does not",
         "local a = cc.LabelTTF:create('t', 'Arial', 12); local b = cc.LabelTTF:new();"
         " b:initWithString('t', 'Arial', 12);"
         " return a:getHorizontalAlignment() .. b:getHorizontalAlignment()",
         "10"},
        {"create keeps its arguments",
         "local a = cc.LabelTTF:create('t', 'Arial', 12, {width = 30, height = 10}, 2, 1);"
         " return a:getString() .. a:getFontName() .. a:getFontSize() .. a:getDimensions().width .."
         " a:getHorizontalAlignment() .. a:getVerticalAlignment()",
         "tArial1230"
         "21"},
        {"setString returns nothing", "return select('#', cc.LabelTTF:create():setString('x'))",
         "0"},
        {"setFontSize with a table changes nothing",
         "local a = cc.LabelTTF:create('t', 'Arial', 12); local n = select('#', a:setFontSize({}));"
         " return n .. a:getFontSize()",
         "012"},
        {"setBlendFunc with a number",
         "return err(cc.LabelTTF.setBlendFunc, cc.LabelTTF:create(), 1)",
         "invalid arguments in function 'lua_cocos2dx_LabelTTF_setBlendFunc'"},
        {"blend function round trip",
         "local a = cc.LabelBMFont:create(); a:setBlendFunc({src = 770, dst = 771});"
         " local b = a:getBlendFunc(); return b.src .. ',' .. b.dst",
         "770,771"},
        {"bitmap label of a missing font file",
         "return cc.LabelBMFont:create('abc', 'f.fnt', 100, 1) == nil", "true"},
        {"bitmap label create count", "cc.LabelBMFont:create('x')",
         "cc.LabelBMFont:create has wrong number of arguments: 1, was expecting 2"},
        {"a flag of the wrong type changes nothing",
         "local a = cc.LabelTTF:create('t', 'Arial', 12);"
         " a:enableShadow({width = 1, height = 1}, 1, 0); a:disableShadow({});"
         " return tostring(a:getTextDefinition().shadowEnabled)",
         "true"},
        {"getter with an extra argument", "cc.LabelTTF:create():getString(1)",
         "cc.LabelTTF:getString has wrong number of arguments: 1, was expecting 0 \n"},
        {"text definition round trip",
         "local a = cc.LabelTTF:createWithFontDefinition('x', {fontName = 'A', fontSize = 9});"
         " return a:getFontName() .. a:getFontSize() .. a:getTextDefinition().fontSize",
         "A99"},
        {"a label is a node",
         "local a = cc.LabelTTF:create(); a:setPosition(3, 4); return a:getPositionX()", "3"},
    });
}

TEST_F(Deprecated, MatrixStackGlobals) {
    using cocos2d::MATRIX_STACK_TYPE;
    // The director's stack depth is read before any change, so the push and pop below can be
    // checked against it whatever earlier tests left on the stack.
    cocos2d::Director* director = cocos2d::Director::getInstance();
    const auto modelView = MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW;
    const std::size_t depth = director->getMatrixStackDepth(modelView);
    ASSERT_EQ(run("kmGLPushMatrix(); kmGLTranslatef(1, 2, 3)"), "");
    EXPECT_EQ(director->getMatrixStackDepth(modelView), depth + 1);
    // Indices 12-14 hold the translation in column-major order, so m[13] carries the 2 given for
    // y.
    EXPECT_EQ(director->getMatrix(modelView).m[13], 2.0f);
    // Twenty numbers: the first sixteen fill the matrix, the rest are not stored anywhere.
    ASSERT_EQ(run("local t = {} for i = 1, 20 do t[i] = i end kmGLLoadMatrix(t)"), "");
    // The table held 1 to 20, so m[0] = 1 and m[15] = 16 show only the first sixteen were taken,
    // in order.
    EXPECT_EQ(director->getMatrix(modelView).m[0], 1.0f);
    EXPECT_EQ(director->getMatrix(modelView).m[15], 16.0f);
    ASSERT_EQ(run("kmGLLoadMatrix({})"), "");
    // An empty table loads the identity, which the next step relies on to see that a failed load
    // changes nothing.
    EXPECT_TRUE(director->getMatrix(modelView).isIdentity());
    // The first 34 characters are exactly "error in function 'kmGLLoadMatrix'"; the identity read
    // afterwards shows the bad entry left the matrix as it was.
    EXPECT_EQ(run("kmGLLoadMatrix({1, 'x'})").substr(0, 34), "error in function 'kmGLLoadMatrix'");
    EXPECT_TRUE(director->getMatrix(modelView).isIdentity());
    // Two numbers where three are read raises in the same way.
    EXPECT_EQ(run("kmGLTranslatef(1, 2)").substr(0, 34), "error in function 'kmGLTranslatef'");
    ASSERT_EQ(run("kmGLPopMatrix()"), "");
    // The pop removes the entry the push added, so the stack is back at its starting depth for
    // later tests.
    EXPECT_EQ(director->getMatrixStackDepth(modelView), depth);
}

TEST_F(Deprecated, ClassNameCast) {
    // rawequal shows 'CCNode' and 'Node' give back the very same box. 'CCSprite' on a plain node
    // gives nil because the cast checks the object's registered type, not only that the name
    // exists.
    check_rows({
        {"CC prefix and plain name give the same box",
         "local n = cc.Node:create(); local a = tolua.cast(n, 'CCNode');"
         " local b = tolua.cast(n, 'Node'); return tolua.type(a) .. tostring(rawequal(a, b))",
         "cc.Nodetrue"},
        {"a Lua type name passes", "return tolua.type(tolua.cast(cc.Sprite:create(), 'cc.Sprite'))",
         "cc.Sprite"},
        {"CCString is its own class",
         "return tolua.type(tolua.cast(CCString:create('x'), 'CCString'))", "CCString"},
        {"CC alone gives nil", "return tostring(tolua.cast(cc.Node:create(), 'CC'))", "nil"},
        {"no name gives nil", "return tostring(tolua.cast(cc.Node:create(), {}))", "nil"},
        {"the registered dynamic type is checked",
         "return tostring(tolua.cast(cc.Node:create(), 'CCSprite'))", "nil"},
        {"an unknown class name", "return tostring(tolua.cast(cc.Node:create(), 'CCNoSuchThing'))",
         "nil"},
    });
}

// Regression: an object whose class had no Lua type row (a property list's strings, nested
// arrays, dictionaries and numbers) cast to CCString or CCArray, whose functions then read it as
// the other class (a string object cast to CCArray crashed at addObject).
TEST_F(Deprecated, CastsTellStringsArraysAndOtherObjects) {
    // Writes a property list to a temporary file: item 0 is the string "one", item 1 a nested
    // array holding one string, item 2 a dictionary. item reloads the file on each call, so every
    // row gets fresh objects.
    ASSERT_EQ(
        run("plist = os.tmpname(); local f = io.open(plist, 'w')"
            " f:write('<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">"
            "<array><string>one</string><array><string>in</string></array>"
            "<dict><key>k</key><string>v</string></dict></array></plist>') f:close()"
            " function item(i) return CCArray:createWithContentsOfFile(plist):objectAtIndex(i)"
            " end"
            " function cast(i, name) return tostring(tolua.cast(item(i), name)) end"),
        "");
    // A dictionary has no type of its own here, so casting it to cc.Ref reads as cc.Ref while a
    // string keeps CCString.
    check_rows({
        {"a string read from a file is a string",
         "local s = item(0); return tolua.type(s) .. s:getCString()", "CCStringone"},
        {"a nested array is an array", "local a = item(1); return tolua.type(a) .. a:count()",
         "CCArray1"},
        {"a string is no array", "return cast(0, 'CCArray')", "nil"},
        {"an array is no string", "return cast(1, 'CCString')", "nil"},
        {"a dictionary is neither", "return cast(2, 'CCString') .. cast(2, 'CCArray')", "nilnil"},
        {"a string and a dictionary are engine objects",
         "return tolua.type(tolua.cast(item(0), 'cc.Ref')) .. ' ' .."
         " tolua.type(tolua.cast(item(2), 'cc.Ref'))",
         "CCString cc.Ref"},
    });
    // Removes the temporary file; the global name stays but points at nothing.
    ASSERT_EQ(run("os.remove(plist)"), "");
}

}  // namespace
}  // namespace bindings_test
