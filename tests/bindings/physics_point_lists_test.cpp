// The physics functions of point lists (and the world's queries) given arguments that do not
// read: they log the native-object lines when no points came of the list, answer no result and
// raise no error.

#include <string>

#include <gtest/gtest.h>

#include "tests/bindings/binding_fixture.h"

namespace {

using PhysicsPointLists = bindings_test::HostFixture;

TEST_F(PhysicsPointLists, ArgumentsThatDoNotReadLogAndAnswerNothing) {
    const std::string square = "{{x=0,y=0},{x=4,y=0},{x=4,y=4},{x=0,y=4}}";
    struct Case {
        std::string call;
        const char* logged;  // the function the log names, or null for no log
        int results;
    } cases[] = {
        {"cc.PhysicsBody:createEdgeChain(5)", "PhysicsBody_createEdgeChain", 0},
        {"cc.PhysicsBody:createPolygon({1, 2})", "PhysicsBody_createPolygon", 0},
        {"cc.PhysicsBody:createEdgePolygon('x', {}, 1)", "PhysicsBody_createEdgePolygon", 0},
        {"cc.PhysicsShapePolygon:create(true)", "PhysicsShapePolygon_create", 0},
        {"cc.PhysicsShapeEdgePolygon:create(5)", "PhysicsShapeEdgePolygon_create", 0},
        {"cc.PhysicsShapeEdgeChain:create(5)", "PhysicsShapeEdgeChain_create", 0},
        {"cc.PhysicsShape:recenterPoints(5)", "PhysicsShape_recenterPoints", 0},
        {"cc.PhysicsShape:getPolyonCenter(5)", "PhysicsShape_getPolyonCenter", 0},
        {"cc.PhysicsShapePolygon:calculateArea(5)", "PhysicsShapePolygon_calculateArea", 0},
        {"cc.PhysicsShapePolygon:calculateMoment(1, 5)", "PhysicsShapePolygon_calculateMoment", 0},
        // The list reads; another argument does not.
        {"cc.PhysicsBody:createPolygon(" + square + ", 5)", nullptr, 0},
        {"cc.PhysicsShapeEdgeChain:create(" + square + ", {}, 'wide')", nullptr, 0},
        {"cc.PhysicsShape:recenterPoints(" + square + ", 5)", nullptr, 0},
        {"cc.PhysicsShapePolygon:calculateMoment('heavy', " + square + ")", nullptr, 0},
        // An empty list reads: the engine makes nothing of no points.
        {"cc.PhysicsBody:createPolygon({})", "PhysicsBody_createPolygon", 1},
        {"cc.PhysicsShapePolygon:calculateArea({})", "PhysicsShapePolygon_calculateArea", 1},
        // Queries let their handler go.
        {"cc.Scene:createWithPhysics():getPhysicsWorld():queryPoint(function() end, 5)", nullptr,
         0},
        {"cc.Scene:createWithPhysics():getPhysicsWorld():rayCast(function() end, {}, 5)", nullptr,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        testing::internal::CaptureStdout();
        const std::string results = eval("return select('#', " + c.call + ")");
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(results, std::to_string(c.results));
        if (c.logged) {
            EXPECT_NE(log.find(std::string("Function: lua_cocos2dx_physics_") + c.logged + "\n"),
                      std::string::npos)
                << log;
            EXPECT_NE(log.find("Invalid Native Object"), std::string::npos) << log;
        } else {
            EXPECT_EQ(log.find("Invalid Native Object"), std::string::npos) << log;
        }
    }
    EXPECT_EQ(eval("return cc.PhysicsBody:createPolygon({}) == nil"), "true");
}

}  // namespace
