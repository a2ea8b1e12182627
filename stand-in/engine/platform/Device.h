#pragma once
// The device the game runs on: its screen density and the accelerometer's state. This host has
// no accelerometer; its switch and interval are kept so scripts read back what they set.

namespace cocos2d {

class Device {
public:
    // The screen's DPI, as the desktop reports it to the window code (96 without a display).
    static int getDPI();
    static void setAccelerometerEnabled(bool enabled) { state().accelerometerEnabled = enabled; }
    static bool isAccelerometerEnabled() { return state().accelerometerEnabled; }
    static void setAccelerometerInterval(float interval) {
        state().accelerometerInterval = interval;
    }
    static float getAccelerometerInterval() { return state().accelerometerInterval; }
    static void setKeepScreenOn(bool on) { state().keepScreenOn = on; }
    static bool isKeepScreenOn() { return state().keepScreenOn; }

private:
    struct State {
        bool accelerometerEnabled = false;
        float accelerometerInterval = 1.0f / 60;
        bool keepScreenOn = false;
    };
    static State& state() {
        static State s;
        return s;
    }
};

}  // namespace cocos2d
