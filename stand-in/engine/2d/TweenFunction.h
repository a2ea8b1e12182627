#pragma once
// The easing curves: each maps the progress t in [0, 1] of an action to its eased progress.

namespace cocos2d::tweenfunc {

float easeIn(float t, float rate);
float easeOut(float t, float rate);
float easeInOut(float t, float rate);

float expoEaseIn(float t);
float expoEaseOut(float t);
float expoEaseInOut(float t);

float sineEaseIn(float t);
float sineEaseOut(float t);
float sineEaseInOut(float t);

float elasticEaseIn(float t, float period);
float elasticEaseOut(float t, float period);
float elasticEaseInOut(float t, float period);

float bounceEaseIn(float t);
float bounceEaseOut(float t);
float bounceEaseInOut(float t);

float backEaseIn(float t);
float backEaseOut(float t);
float backEaseInOut(float t);

float quadraticIn(float t);
float quadraticOut(float t);
float quadraticInOut(float t);
float cubicEaseIn(float t);
float cubicEaseOut(float t);
float cubicEaseInOut(float t);
float quartEaseIn(float t);
float quartEaseOut(float t);
float quartEaseInOut(float t);
float quintEaseIn(float t);
float quintEaseOut(float t);
float quintEaseInOut(float t);
float circEaseIn(float t);
float circEaseOut(float t);
float circEaseInOut(float t);

// The cubic Bezier polynomial through a, b, c, d.
float bezieratFunction(float a, float b, float c, float d, float t);

}  // namespace cocos2d::tweenfunc
