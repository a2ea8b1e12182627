-- The extension module: controls, scroll and table views with their cells, the assets managers
-- with their events and manifest, and the 3D particle systems, as classes of table "cc", in
-- registration order. The engine classes live in cocos2d::extension (particle systems in
-- cocos2d); manual/extension_names.h names them in cocos2d for the generated code. Handlers,
-- delegates and data sources are hand-written (manual/).
return {
  name = "extension",            -- lua_cocos2dx_extension_register_all
  table = "cc",
  word = "extension",            -- binding names lua_cocos2dx_extension_<Class>_<method>
  namespaces = { cc = "cocos2d" },

  rows = { "controls.lua", "views.lua", "assets.lua", "particles.lua" },

  extra_includes = { "bindings/extension/manual/extension_names.h" },

  -- Classes named by bindings and declared by no registration (only nil passes them).
  undeclared = {
    PUBehaviour = "", PUEmitter = "", PUListener = "", PUObserver = "",
    Particle3DAffector = "", Particle3DEmitter = "", Particle3DRender = "",
  },

  headers = {
    { "extensions/Control.h", "Control" },
    { "extensions/ControlButton.h", "ControlButton" },
    { "extensions/ControlColourPicker.h", "ControlColourPicker", "ControlHuePicker",
      "ControlSaturationBrightnessPicker" },
    { "extensions/ControlPotentiometer.h", "ControlPotentiometer" },
    { "extensions/ControlSlider.h", "ControlSlider" },
    { "extensions/ControlStepper.h", "ControlStepper" },
    { "extensions/ControlSwitch.h", "ControlSwitch" },
    { "extensions/ScrollView.h", "ScrollView" },
    { "extensions/TableView.h", "TableView", "TableViewCell" },
    { "extensions/AssetsManager.h", "AssetsManager" },
    { "extensions/assets/AssetsManagerEx.h", "AssetsManagerEx" },
    { "extensions/assets/EventAssetsManagerEx.h", "EventAssetsManagerEx" },
    { "extensions/assets/EventListenerAssetsManagerEx.h", "EventListenerAssetsManagerEx" },
    { "extensions/assets/Manifest.h", "Manifest" },
    { "3d/ParticleSystem3D.h", "ParticleSystem3D", "Particle3DAffector", "Particle3DEmitter",
      "Particle3DRender" },
    { "3d/PUParticleSystem3D.h", "PUParticleSystem3D", "PUBehaviour", "PUEmitter", "PUListener",
      "PUObserver" },
  },

  classes = {
    "AssetsManagerEx : cc.Ref",
    "ParticleSystem3D : cc.Node",
    "Control : cc.Layer",
    "ControlHuePicker : Control",
    "TableViewCell : cc.Node",
    "ControlStepper : Control",
    "AssetsManager : cc.Node",
    "ControlColourPicker : Control",
    "PUParticleSystem3D : ParticleSystem3D",
    "ControlButton : Control",
    "ControlSlider : Control",
    "ControlSaturationBrightnessPicker : Control",
    "ScrollView : cc.Layer",
    "Manifest : cc.Ref",
    "ControlPotentiometer : Control",
    "EventAssetsManagerEx : cc.EventCustom",
    "TableView : ScrollView",
    "EventListenerAssetsManagerEx : cc.EventListenerCustom",
    "ControlSwitch : Control",
  },
}
