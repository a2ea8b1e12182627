-- 3D sprites, their meshes and skeletons, attach nodes, bill-boards and the sprite cache. Bones
-- have no Lua type: the bone results answer nil and the bone arguments take nil only
-- (manual/sprites_rows.h).
return {
  Sprite3D = [[
    isForceDepthWrite() -> boolean
    setCullFaceEnabled(enable: boolean)
    setTexture(texture: "cc.Texture2D") | (file: string)
    getLightMask() -> unsigned
    removeAllAttachNode()
    setBlendFunc(blend: BlendFunc)
    getMesh() -> "cc.Mesh"
    setCullFace(face: unsigned)
    setLightMask(mask: unsigned)
    getBlendFunc() -> BlendFunc
    getMeshCount() -> integer
    removeAttachNode(bone: string)
    getSkeleton() -> "cc.Skeleton3D"
    getMeshByIndex(index: integer) -> "cc.Mesh"
    setForceDepthWrite(value: boolean)
    getMeshByName(name: string) -> "cc.Mesh"
    getAttachNode(bone: string) -> "cc.AttachNode"
    static create() -> "cc.Sprite3D" | (model: string) -> "cc.Sprite3D" | (model: string, texture: string) -> "cc.Sprite3D"
  ]],

  AttachNode = [[
    static create(bone: any) => return rows::three_d::create_attach_node(L, $CNAME)
  ]],

  Sprite3DCache = [[
    removeSprite3DData(key: string)
    removeAllSprite3DData()
    static destroyInstance()
    static getInstance() -> "cc.Sprite3DCache"
  ]],

  BillBoard = [[
    getMode() -> integer
    setMode(mode: integer as cocos2d::BillBoard::Mode)
    static create() -> "cc.BillBoard" | (file: string) -> "cc.BillBoard" | (file: string, rect: Rect, mode: integer as cocos2d::BillBoard::Mode) -> "cc.BillBoard" | (file: string, mode: integer as cocos2d::BillBoard::Mode) -> "cc.BillBoard" | (file: string, rect: Rect) -> "cc.BillBoard"
    static createWithTexture(texture: "cc.Texture2D"[, mode: integer as cocos2d::BillBoard::Mode = cocos2d::BillBoard::Mode::VIEW_POINT_ORIENTED]) -> "cc.BillBoard"
  ]],

  Skeleton3D = [[
    getBoneByName(name: string) => return rows::three_d::push_bone(L, self->getBoneByName(a0))
    getRootBone(index: integer) => return rows::three_d::push_bone(L, self->getRootBone(a0))
    updateBoneMatrix()
    getBoneByIndex(index: unsigned) => return rows::three_d::push_bone(L, self->getBoneByIndex(a0))
    getRootCount() -> integer
    getBoneIndex(bone: any) => return rows::three_d::bone_index(L, self, $CNAME)
    getBoneCount() -> integer
  ]],

  Mesh = [[
    getMeshVertexAttribCount() -> integer
    setTexture(texture: "cc.Texture2D") | (file: string)
    getTexture() -> "cc.Texture2D"
    getName() -> string
    setBlendFunc(blend: BlendFunc)
    getVertexSizeInBytes() -> integer
    getBlendFunc() -> BlendFunc
    getMeshVertexAttribute(index: integer) => meshvertexattrib_to_luaval(L, self->getMeshVertexAttribute(a0)); return 1
    isVisible() -> boolean
    setVisible(visible: boolean)
  ]],
}
