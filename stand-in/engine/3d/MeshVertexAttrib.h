#pragma once

namespace cocos2d {

// One attribute of a mesh's vertex layout.
struct MeshVertexAttrib {
    int size = 0;
    unsigned int type = 0;
    int vertexAttrib = 0;
    int attribSizeBytes = 0;
};

}  // namespace cocos2d
