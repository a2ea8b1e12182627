/*
 * Draws a sprite turned towards the camera that is drawing it. Each create path builds the board
 * through one helper, which sets the mode only once initialisation has succeeded. At draw time,
 * facingTransform replaces the rotation of the node's transform with axes built from the camera:
 * it keeps the translation of the anchor point and the length of each axis. The sprite's quad
 * corners are moved through that matrix up front and handed to the renderer's 3D stage as one
 * quad, at the depth the camera gives.
 */
#include "3d/BillBoard.h"

#include <cmath>
#include <new>

#include "2d/Camera.h"
#include "base/SharedRetain.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/CCRenderer.h"
#include "renderer/GLProgramState.h"
#include "renderer/Quads3D.h"
#include "renderer/Texture2D.h"

namespace cocos2d {

namespace {

// Shared by every create overload: on a failed init, or a failed allocation (a null board), it
// deletes the board and returns null, so the caller owns nothing.
template <class Init>
BillBoard* made_billboard(BillBoard* board, BillBoard::Mode mode, Init init) {
    if (board && init(board)) {
        board->setMode(mode);
        board->autorelease();
        return board;
    }
    delete board;
    return nullptr;
}

}  // namespace

BillBoard* BillBoard::create(Mode mode) {
    return made_billboard(new (std::nothrow) BillBoard(), mode,
                          [](BillBoard* b) { return b->initWithTexture(nullptr, Rect(), false); });
}

BillBoard* BillBoard::create(const std::string& filename, Mode mode) {
    return made_billboard(new (std::nothrow) BillBoard(), mode,
                          [&](BillBoard* b) { return b->initWithFile(filename); });
}

BillBoard* BillBoard::create(const std::string& filename, const Rect& rect, Mode mode) {
    return made_billboard(new (std::nothrow) BillBoard(), mode, [&](BillBoard* b) {
        if (!b->initWithFile(filename)) return false;
        b->setTextureRect(rect);
        return true;
    });
}

BillBoard* BillBoard::createWithTexture(Texture2D* texture, Mode mode) {
    return made_billboard(new (std::nothrow) BillBoard(), mode, [&](BillBoard* b) {
        if (!texture) return false;
        return b->initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
    });
}

// Keeps the transform's position and per-axis scale, but turns the board's axes towards the
// camera.
Mat4 BillBoard::facingTransform(const Mat4& transform, const Camera* camera) const {
    if (!camera) return transform;
    const Mat4 eye = camera->getNodeToWorldTransform();
    const Vec2& anchor = getAnchorPointInPoints();
    Vec3 pivot(anchor.x, anchor.y, 0);
    // The anchor point's position under the transform is the pivot the board turns about.
    transform.transformPoint(&pivot);
    // The direction the camera looks at the board along.
    Vec3 look;
    // VIEW_POINT_ORIENTED looks from the camera's position, the translation column of its world
    // matrix, to the pivot. VIEW_PLANE_ORIENTED uses the camera's forward axis, so every board
    // gets the same facing.
    if (_mode == Mode::VIEW_POINT_ORIENTED)
        look = pivot - Vec3(eye.m[12], eye.m[13], eye.m[14]);
    else
        eye.transformVector(Vec3(0, 0, -1), &look);
    // A pivot at the camera's own position gives no direction, so the camera's forward axis stands
    // in for it.
    if (look.length() < 1e-6f) look.set(-eye.m[8], -eye.m[9], -eye.m[10]);
    look.normalize();
    Vec3 up;
    eye.transformVector(Vec3(0, 1, 0), &up);
    Vec3 x = look.cross(up);
    // When the look direction is parallel to the camera's up axis, their cross product vanishes,
    // so the camera's x axis is used instead.
    if (x.length() < 1e-6f) eye.transformVector(Vec3(1, 0, 0), &x);
    x.normalize();
    Vec3 y = x.cross(look);
    y.normalize();
    const auto length = [&](int c) {
        return std::sqrt(transform.m[c] * transform.m[c] + transform.m[c + 1] * transform.m[c + 1] +
                         transform.m[c + 2] * transform.m[c + 2]);
    };
    // The lengths of the transform's first three columns. For example, a node scaled by 2 along x
    // has column 0 of (2,0,0), so sx is 2.
    const float sx = length(0), sy = length(4), sz = length(8);
    // The arguments are given row by row, so the columns are the board's new x, y and z axes (z
    // pointing back at the camera), each scaled, and then the pivot.
    Mat4 facing(x.x * sx, y.x * sy, -look.x * sz, pivot.x,  //
                x.y * sx, y.y * sy, -look.y * sz, pivot.y,  //
                x.z * sx, y.z * sy, -look.z * sz, pivot.z,  //
                0, 0, 0, 1);
    Mat4 toAnchor;
    Mat4::createTranslation(-anchor.x, -anchor.y, 0, &toAnchor);
    // Shifting by minus the anchor first makes the anchor land on the pivot. With a 100x100 board
    // anchored at its middle, the point (50,50) maps onto the pivot.
    return facing * toAnchor;
}

void BillBoard::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    // Without a current GL context there is nothing to draw into. Boards in a batch node are not
    // drawn here.
    if (!renderer || !_texture || _batchNode || !HeadlessGLContext::isAnyCurrent()) return;
    const Camera* camera = Camera::getVisitingCamera();
    if (!camera) camera = Camera::getDefaultCamera();
    const Mat4 facing = facingTransform(transform, camera);
    Quads3D command;
    command.texture = _texture->getName();
    command.blend = _blendFunc;
    command.state = shared_retain(getGLProgramState());
    V3F_C4B_T2F_Quad quad = getQuad();
    for (V3F_C4B_T2F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br})
        facing.transformPoint(&v->vertices);
    command.quads.push_back(quad);
    // Sorts the board among the 3D commands by its distance in the camera's view, taken from the
    // facing matrix.
    const float depth = camera ? camera->getDepthInView(facing) : 0.0f;
    renderer->add3DCommand(
        _globalZOrder, true, depth,
        [renderer, command = std::move(command)] { command.execute(renderer); }, this);
}

}  // namespace cocos2d
