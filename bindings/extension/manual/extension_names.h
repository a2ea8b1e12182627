#pragma once
// The generated extension bindings name every class of table "cc" in namespace cocos2d; the
// engine keeps its extension classes in cocos2d::extension. These declarations give the
// generated code those classes under the names it uses.

#include "2d/Label.h"
#include "2d/ProgressTimer.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "base/EventCustom.h"
#include "base/EventListenerCustom.h"
#include "base/Touch.h"
#include "extensions/AssetsManager.h"
#include "extensions/assets/AssetsManagerEx.h"
#include "extensions/Control.h"
#include "extensions/ControlButton.h"
#include "extensions/ControlColourPicker.h"
#include "extensions/ControlPotentiometer.h"
#include "extensions/ControlSlider.h"
#include "extensions/ControlStepper.h"
#include "extensions/ControlSwitch.h"
#include "extensions/ScrollView.h"
#include "extensions/TableView.h"

namespace cocos2d {
using extension::AssetsManager;
using extension::AssetsManagerEx;
using extension::Control;
using extension::ControlButton;
using extension::ControlColourPicker;
using extension::ControlHuePicker;
using extension::ControlPotentiometer;
using extension::ControlSaturationBrightnessPicker;
using extension::ControlSlider;
using extension::ControlStepper;
using extension::ControlSwitch;
using extension::EventAssetsManagerEx;
using extension::EventListenerAssetsManagerEx;
using extension::Manifest;
using extension::ScrollView;
using extension::TableView;
using extension::TableViewCell;
}  // namespace cocos2d
