// The matrix globals and "cc.utils": results checked against known matrices and vectors.

#include "tests/bindings/services/services_rows.h"

namespace bindings_test {
namespace {

// The matrix values and Lua helpers made here stay global in the script state, so every row of the
// tests below can use M, same, identity and v.
class MatrixUtils : public ServicesFixture {
protected:
    void SetUp() override {
        // M is column-major: entries 1-4 are the image of x, (0, 2, 0), entries 5-8 that of y,
        // (-3, 0, 0), and 13-15 the translation; x going to +y and y to -x is the 90 degree turn,
        // with lengths 2, 3 and 4 as the scale.
        ServicesFixture::SetUp();
        // A rotation about z by 90 degrees, scaled (2, 3, 4), translated (5, 6, 7); its helpers.
        ASSERT_EQ(run(R"(
            M = {0, 2, 0, 0,  -3, 0, 0, 0,  0, 0, 4, 0,  5, 6, 7, 1}
            function near(a, b) return math.abs(a - b) < 1e-4 end
            function same(a, b)
                if #a ~= 16 or #b ~= 16 then return false end
                for i = 1, 16 do if not near(a[i], b[i]) then return false end end
                return true
            end
            function identity() return {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1} end
            function v(t) return string.format('%g,%g,%g', t.x, t.y, t.z) end
        )"),
                  "");
    }
};

TEST_F(MatrixUtils, Globals) {
    // Transforming the point (1, 1, 1, 1) adds the columns: (0,2,0) + (-3,0,0) + (0,0,4) + (5,6,7)
    // = (2, 8, 11); the direction (1, 0, 0, 0) takes only the first column, (0, 2, 0, 0). In the
    // compose row r = t * s, so r[1] = 2 from the scale and r[13] = 1, the translation left
    // untouched. A 90 degree turn about z has the quaternion z = w = sin 45 = 0.7071. Rows
    // counting select('#') check that failed reads return no values at all.
    check_rows({
        {"inverse times matrix is identity",
         "return same(mat4_multiply(mat4_getInversed(M), M), identity()) and "
         "same(mat4_multiply(M, mat4_getInversed(M)), identity())",
         "true"},
        {"multiply by identity keeps m", "return same(mat4_multiply(M, identity()), M)", "true"},
        {"multiply composes: translate then scale",
         "local t = identity(); t[13] = 1; local s = identity(); s[1] = 2;"
         " local r = mat4_multiply(t, s); return r[1] .. ',' .. r[13]",
         "2,1"},
        {"15 numbers are no matrix",
         "local m = identity(); m[16] = nil; return select('#', mat4_getInversed(m))", "0"},
        {"multiply with a non-matrix", "return select('#', mat4_multiply(M, {}))", "0"},
        {"decompose all three",
         "local r = mat4_decompose(M, {}, {}, {}); local q = r.rotation;"
         " return v(r.scale) .. '|' .. v(r.translation) .. '|' .. "
         "string.format('%.4f,%.4f', q.z, q.w)",
         "2,3,4|5,6,7|0.7071,0.7071"},
        {"decompose translation only",
         "local r = mat4_decompose(M, nil, nil, {}); return v(r.translation) .. "
         "tostring(r.scale) .. tostring(r.rotation)",
         "5,6,7nilnil"},
        {"decompose with absent parts counts them asked for",
         "return select('#', mat4_decompose(M, {}))", "0"},
        {"decompose nothing asked", "return select('#', mat4_decompose(M, nil, nil, nil))", "0"},
        {"transform a point (x, y, z, w, dst)", "return v(mat4_transformVector(M, 1, 1, 1, 1, {}))",
         "2,8,11"},
        {"transform a direction vec4",
         "local r = mat4_transformVector(M, {x = 1, y = 0, z = 0, w = 0}, {});"
         " return v(r) .. ',' .. r.w",
         "0,2,0,0"},
        {"transform with 4 values", "return select('#', mat4_transformVector(M, 1, 2, 3))", "0"},
        {"cross of x and y", "return v(vec3_cross({x = 1}, {y = 1}))", "0,0,1"},
        {"cross into destination",
         "return v(vec3_cross({x = 1, y = 2, z = 3}, {x = 4, y = 5, z = 6}, {}))", "-3,6,-3"},
        {"cross of one vector", "return select('#', vec3_cross({x = 1}))", "0"},
        {"cross of a number", "return select('#', vec3_cross(1, {y = 1}))", "0"},
    });
}

TEST_F(MatrixUtils, FindChildren) {
    // The pattern 'panel/btn_[13]' matches btn_1 and btn_3 but not btn_2, so the result holds tags
    // 1 and 3 in child order. The 100,000-node chain only gives one result if '//' walks the
    // subtree without using native stack depth for each level.
    check_rows({
        {"direct children of that name, in order",
         "local p = cc.Node:create(); for i = 1, 3 do local c = cc.Node:create(); c:setTag(i);"
         " c:setName(i == 2 and 'b' or 'a'); p:addChild(c) end"
         " local found = cc.utils:findChildren(p, 'a'); local tags = {}"
         " for i, c in ipairs(found) do tags[i] = tolua.type(c) .. c:getTag() end"
         " return table.concat(tags, ',')",
         "cc.Node1,cc.Node3"},
        {"no match is an empty table",
         "local p = cc.Node:create(); p:addChild(cc.Node:create());"
         " local r = cc.utils:findChildren(p, 'x'); return type(r) .. #r",
         "table0"},
        {"'//' searches the subtree",
         "local p = cc.Node:create(); local c = cc.Node:create(); local g = cc.Sprite:create();"
         " g:setName('k'); c:addChild(g); p:addChild(c);"
         " local r = cc.utils:findChildren(p, '//k'); return #r .. tolua.type(r[1])",
         "1cc.Sprite"},
        {"no node finds nothing", "return #cc.utils:findChildren(nil, 'a')", "0"},
        // Regression: only exact names and a leading '//' were understood, and '//' searched
        // recursively, so a deep chain ran the native stack out.
        {"a path of patterns",
         "local p = cc.Node:create(); local panel = cc.Node:create(); panel:setName('panel');"
         " p:addChild(panel); for i = 1, 3 do local b = cc.Node:create(); b:setName('btn_' .. i);"
         " b:setTag(i); panel:addChild(b) end"
         " local r = cc.utils:findChildren(p, 'panel/btn_[13]');"
         " return #r .. ':' .. r[1]:getTag() .. r[2]:getTag()",
         "2:13"},
        {"'//' down a chain of 100,000 nodes",
         "local p = cc.Node:create(); local at = p; for i = 1, 100000 do"
         " local c = cc.Node:create(); c:setName(i == 100000 and 'end' or 'link'); at:addChild(c);"
         " at = c end local r = cc.utils:findChildren(p, '//end'); p:removeAllChildren();"
         " return #r .. r[1]:getName()",
         "1end"},
    });
}

TEST_F(MatrixUtils, CaptureScreenCallsItsHandlerOnce) {
    ASSERT_EQ(run("calls = {}; cc.utils:captureScreen(function(ok, path)"
                  " calls[#calls + 1] = tostring(ok) .. ' ' .. path end, 'shot.png')"),
              "");
    // Three frames give the capture time to report through its handler; counting the entries in
    // calls shows the handler ran once, not once per frame.
    frames(3);
    // Headless without a view: the capture reports a failure, with the writable path.
    EXPECT_EQ(eval("return #calls .. ' ' .. calls[1]:sub(1, 6) .. ' ' .. "
                   "(calls[1]:find('shot.png', 1, true) and 'named' or '')"),
              "1 false  named");
}

}  // namespace
}  // namespace bindings_test
