-- The document reader and its animation manager. Object arguments of the types that no
-- registration declares ("cc.CCBSequence", "cc.CCBSequenceProperty", "cc.NodeLoaderLibrary", ...)
-- read nil only; the reader's constructors refuse nil where the engine would use the object.
return {
  CCBAnimationManager = [[
    static new()
    moveAnimationsFromNode(from: "cc.Node", to: "cc.Node")
    setAutoPlaySequenceId(sequenceId: integer)
    getDocumentCallbackNames() => return rows::scene_builder::push_values(L, self->getDocumentCallbackNames())
    actionForSoundChannel(channel: "cc.CCBSequenceProperty") -> "cc.Sequence"
    setBaseValue(value: any, node: "cc.Node", name: string) => if (!rows::scene_builder::set_base_value(L, self, a1, a2)) return bindings::invalid_arguments(L, $CNAME)
    getDocumentOutletNodes() -> array of "cc.Node"
    getLastCompletedSequenceName() -> string
    setRootNode(node: "cc.Node")
    runAnimationsForSequenceNamedTweenDuration(name: string, tweenDuration: number)
    addDocumentOutletName(name: string)
    getSequences() -> array of "cc.CCBSequence"
    getRootContainerSize() -> Size
    setDocumentControllerName(name: string)
    setObject(object: "cc.Ref", node: "cc.Node", name: string)
    getContainerSize(node: "cc.Node") -> Size
    actionForCallbackChannel(channel: "cc.CCBSequenceProperty") -> "cc.Sequence"
    getDocumentOutletNames() => return rows::scene_builder::push_values(L, self->getDocumentOutletNames())
    addDocumentCallbackControlEvents(eventType: integer)
    init() -> boolean
    getKeyframeCallbacks() => return rows::scene_builder::push_values(L, self->getKeyframeCallbacks())
    getDocumentCallbackControlEvents() => return rows::scene_builder::push_values(L, self->getDocumentCallbackControlEvents())
    setRootContainerSize(size: Size)
    runAnimationsForSequenceIdTweenDuration(sequenceId: integer, tweenDuration: number)
    getRunningSequenceName() -> string
    getAutoPlaySequenceId() -> integer
    addDocumentCallbackName(name: string)
    getRootNode() -> "cc.Node"
    addDocumentOutletNode(node: "cc.Node")
    getSequenceDuration(name: string) -> number
    addDocumentCallbackNode(node: "cc.Node")
    runAnimationsForSequenceNamed(name: string)
    getSequenceId(name: string) -> integer
    getDocumentCallbackNodes() -> array of "cc.Node"
    setSequences(sequences: array of "cc.CCBSequence")
    debug()
    getDocumentControllerName() -> string
  ]],

  CCBReader = [[
    static new(reader: "cc.CCBReader"!) | (library: "cc.NodeLoaderLibrary"!) | (library: "cc.NodeLoaderLibrary"!, assigner: "cc.CCBMemberVariableAssigner") | (library: "cc.NodeLoaderLibrary"!, assigner: "cc.CCBMemberVariableAssigner", resolver: "cc.CCBSelectorResolver") | (library: "cc.NodeLoaderLibrary"!, assigner: "cc.CCBMemberVariableAssigner", resolver: "cc.CCBSelectorResolver", listener: "cc.NodeLoaderListener") | ()
    addOwnerOutletName(name: string)
    getOwnerCallbackNames() => return rows::scene_builder::push_values(L, self->getOwnerCallbackNames())
    addDocumentCallbackControlEvents(eventType: integer)
    setCCBRootPath(path: string)
    addOwnerOutletNode(node: "cc.Node")
    getOwnerCallbackNodes() -> array of "cc.Node"
    readSoundKeyframesForSeq(sequence: "cc.CCBSequence") -> boolean
    getCCBRootPath() -> string
    getOwnerCallbackControlEvents() => return rows::scene_builder::push_values(L, self->getOwnerCallbackControlEvents())
    getOwnerOutletNodes() -> array of "cc.Node"
    readUTF8() -> string
    addOwnerCallbackControlEvents(eventType: integer)
    getOwnerOutletNames() => return rows::scene_builder::push_values(L, self->getOwnerOutletNames())
    setActionManager<setAnimationManager>(manager: "cc.CCBAnimationManager")
    readCallbackKeyframesForSeq(sequence: "cc.CCBSequence") -> boolean
    getAnimationManagersForNodes() -> array of "cc.CCBAnimationManager"
    getNodesWithAnimationManagers() -> array of "cc.Node"
    getActionManager<getAnimationManager>() -> "cc.CCBAnimationManager"
    static setResolutionScale(scale: number)
  ]],
}
