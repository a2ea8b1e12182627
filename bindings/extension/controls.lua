-- The controls. Control states and event masks travel as plain integers. The functions that take
-- or give a "ccui.Scale9Sprite" (ControlButton's backgrounds and its create) are hand-written
-- (manual/controls.cpp), as are the control event handlers.
return {
  Control = [[
    setEnabled(enabled: boolean)
    getState() -> integer
    sendActionsForControlEvents(events: integer)
    setSelected(selected: boolean)
    isEnabled() -> boolean
    needsLayout()
    hasVisibleParents() -> boolean
    isSelected() -> boolean
    isTouchInside(touch: "cc.Touch") -> boolean
    setHighlighted(highlighted: boolean)
    getTouchLocation(touch: "cc.Touch") -> Vec2
    isHighlighted() -> boolean
    static create() -> "cc.Control"
  ]],

  ControlButton = [[
    isPushed() -> boolean
    setTitleLabelForState(label: "cc.Node", state: integer)
    setAdjustBackgroundImage(adjust: boolean)
    setTitleForState(title: string, state: integer)
    setLabelAnchorPoint(point: Vec2)
    getLabelAnchorPoint() -> Vec2
    getTitleTTFSizeForState(state: integer) -> number
    setTitleTTFForState(font: string, state: integer)
    setTitleTTFSizeForState(size: number, state: integer)
    setTitleLabel(label: "cc.Node")
    setPreferredSize(size: Size)
    getCurrentTitleColor() -> Color3B
    setZoomOnTouchDown(zoom: boolean)
    getHorizontalOrigin() -> integer
    setTitleBMFontForState(file: string, state: integer)
    getScaleRatio() -> number
    getTitleTTFForState(state: integer) -> string
    getTitleColorForState(state: integer) -> Color3B
    setTitleColorForState(color: Color3B, state: integer)
    doesAdjustBackgroundImage() -> boolean
    setBackgroundSpriteFrameForState(frame: "cc.SpriteFrame", state: integer)
    setScaleRatio(ratio: number)
    getTitleLabel() -> "cc.Node"
    getPreferredSize() -> Size
    getVerticalMargin() -> integer
    getTitleLabelForState(state: integer) -> "cc.Node"
    setMargins(marginH: integer, marginV: integer)
    getCurrentTitle() -> string
    getTitleBMFontForState(state: integer) -> string
    getZoomOnTouchDown() -> boolean
    getTitleForState(state: integer) -> string
  ]],

  ControlColourPicker = [[
    static new()
    hueSliderValueChanged(sender: "cc.Ref", event: integer)
    getHuePicker() -> "cc.ControlHuePicker"
    getcolourPicker() -> "cc.ControlSaturationBrightnessPicker"
    setBackground(sprite: "cc.Sprite")
    init() -> boolean
    setcolourPicker(picker: "cc.ControlSaturationBrightnessPicker")
    colourSliderValueChanged(sender: "cc.Ref", event: integer)
    setHuePicker(picker: "cc.ControlHuePicker")
    getBackground() -> "cc.Sprite"
    static create() -> "cc.ControlColourPicker"
  ]],

  ControlHuePicker = [[
    static new()
    initWithTargetAndPos(target: "cc.Node", pos: Vec2) -> boolean
    setHue(hue: number)
    getStartPos() -> Vec2
    getHue() -> number
    getSlider() -> "cc.Sprite"
    setBackground(sprite: "cc.Sprite")
    setHuePercentage(percent: number)
    getBackground() -> "cc.Sprite"
    getHuePercentage() -> number
    setSlider(sprite: "cc.Sprite")
    static create(target: "cc.Node", pos: Vec2) -> "cc.ControlHuePicker"
  ]],

  ControlPotentiometer = [[
    static new()
    setPreviousLocation(location: Vec2)
    setValue(value: number)
    getProgressTimer() -> "cc.ProgressTimer"
    getMaximumValue() -> number
    angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(beginA: Vec2, endA: Vec2, beginB: Vec2, endB: Vec2) -> number
    potentiometerBegan(location: Vec2)
    setMaximumValue(value: number)
    getMinimumValue() -> number
    setThumbSprite(sprite: "cc.Sprite")
    getValue() -> number
    distanceBetweenPointAndPoint(a: Vec2, b: Vec2) -> number
    potentiometerEnded(location: Vec2)
    getPreviousLocation() -> Vec2
    setProgressTimer(timer: "cc.ProgressTimer")
    setMinimumValue(value: number)
    getThumbSprite() -> "cc.Sprite"
    initWithTrackSprite_ProgressTimer_ThumbSprite(track: "cc.Sprite", progress: "cc.ProgressTimer", thumb: "cc.Sprite") -> boolean
    potentiometerMoved(location: Vec2)
    static create(track: string, progress: string, thumb: string) -> "cc.ControlPotentiometer"
  ]],

  ControlSaturationBrightnessPicker = [[
    static new()
    getShadow() -> "cc.Sprite"
    initWithTargetAndPos(target: "cc.Node", pos: Vec2) -> boolean
    getStartPos() -> Vec2
    getOverlay() -> "cc.Sprite"
    getSlider() -> "cc.Sprite"
    getBackground() -> "cc.Sprite"
    getSaturation() -> number
    getBrightness() -> number
    static create(target: "cc.Node", pos: Vec2) -> "cc.ControlSaturationBrightnessPicker"
  ]],

  ControlSlider = [[
    static new()
    getMaximumAllowedValue() -> number
    initWithSprites(bg: "cc.Sprite", progress: "cc.Sprite", thumb: "cc.Sprite", selected: "cc.Sprite") -> boolean | (bg: "cc.Sprite", progress: "cc.Sprite", thumb: "cc.Sprite") -> boolean
    getMinimumAllowedValue() -> number
    getMaximumValue() -> number
    getSelectedThumbSprite() -> "cc.Sprite"
    setProgressSprite(sprite: "cc.Sprite")
    setMaximumValue(value: number)
    getMinimumValue() -> number
    setThumbSprite(sprite: "cc.Sprite")
    getValue() -> number
    getBackgroundSprite() -> "cc.Sprite"
    getThumbSprite() -> "cc.Sprite"
    setValue(value: number)
    locationFromTouch(touch: "cc.Touch") -> Vec2
    setMinimumValue(value: number)
    setMinimumAllowedValue(value: number)
    getProgressSprite() -> "cc.Sprite"
    setSelectedThumbSprite(sprite: "cc.Sprite")
    setBackgroundSprite(sprite: "cc.Sprite")
    setMaximumAllowedValue(value: number)
    static create(bg: "cc.Sprite", progress: "cc.Sprite", thumb: "cc.Sprite") -> "cc.ControlSlider" | (bg: string, progress: string, thumb: string) -> "cc.ControlSlider" | (bg: string, progress: string, thumb: string, selected: string) -> "cc.ControlSlider" | (bg: "cc.Sprite", progress: "cc.Sprite", thumb: "cc.Sprite", selected: "cc.Sprite") -> "cc.ControlSlider"
  ]],

  ControlStepper = [[
    static new()
    getMinusSprite() -> "cc.Sprite"
    setValue(value: number)
    setStepValue(value: number)
    initWithMinusSpriteAndPlusSprite(minus: "cc.Sprite", plus: "cc.Sprite") -> boolean
    setValueWithSendingEvent(value: number, send: boolean)
    setMaximumValue(value: number)
    getMinusLabel() -> "cc.Label"
    getPlusLabel() -> "cc.Label"
    setWraps(wraps: boolean)
    setMinusLabel(label: "cc.Label")
    startAutorepeat()
    updateLayoutUsingTouchLocation(location: Vec2)
    isContinuous() -> boolean
    stopAutorepeat()
    setMinimumValue(value: number)
    setPlusLabel(label: "cc.Label")
    getValue() -> number
    getPlusSprite() -> "cc.Sprite"
    setPlusSprite(sprite: "cc.Sprite")
    setMinusSprite(sprite: "cc.Sprite")
    static create(minus: "cc.Sprite", plus: "cc.Sprite") -> "cc.ControlStepper"
  ]],

  ControlSwitch = [[
    static new()
    setOn(on: boolean) | (on: boolean, animated: boolean)
    locationFromTouch(touch: "cc.Touch") -> Vec2
    isOn() -> boolean
    initWithMaskSprite(mask: "cc.Sprite", on: "cc.Sprite", off: "cc.Sprite", thumb: "cc.Sprite", onLabel: "cc.Label", offLabel: "cc.Label") -> boolean | (mask: "cc.Sprite", on: "cc.Sprite", off: "cc.Sprite", thumb: "cc.Sprite") -> boolean
    hasMoved() -> boolean
    static create(mask: "cc.Sprite", on: "cc.Sprite", off: "cc.Sprite", thumb: "cc.Sprite") -> "cc.ControlSwitch" | (mask: "cc.Sprite", on: "cc.Sprite", off: "cc.Sprite", thumb: "cc.Sprite", onLabel: "cc.Label", offLabel: "cc.Label") -> "cc.ControlSwitch"
  ]],
}
