/*
 * Builds layout parameters and copies them. Construction uses nothrow new and autorelease, and
 * null is passed on if allocation fails. clone asks the virtual createCloneInstance for an empty
 * object of the model's own class and then fills it through copyProperties. Each subclass's
 * copyProperties copies the base margin first and then its own fields, but only when the model is
 * of its own kind.
 */
#include "ui/UILayoutParameter.h"

#include <new>

namespace cocos2d::ui {

namespace {

template <class T>
T* make_parameter() {
    // Nothrow new gives null on failure, and that null is returned; a parameter that was made is
    // handed to autorelease.
    T* made = new (std::nothrow) T();
    if (made) made->autorelease();
    return made;
}

}  // namespace

LayoutParameter* LayoutParameter::create() { return make_parameter<LayoutParameter>(); }

LayoutParameter* LayoutParameter::clone() {
    LayoutParameter* copy = createCloneInstance();
    if (copy) copy->copyProperties(this);
    return copy;
}

LayoutParameter* LayoutParameter::createCloneInstance() { return LayoutParameter::create(); }

void LayoutParameter::copyProperties(LayoutParameter* model) {
    // A null model copies nothing.
    if (model) _margin = model->_margin;
}

LinearLayoutParameter* LinearLayoutParameter::create() {
    return make_parameter<LinearLayoutParameter>();
}

LayoutParameter* LinearLayoutParameter::createCloneInstance() {
    return LinearLayoutParameter::create();
}

void LinearLayoutParameter::copyProperties(LayoutParameter* model) {
    LayoutParameter::copyProperties(model);
    // Gravity is copied only from a linear model; from a plain parameter only the margin comes
    // over.
    if (auto* linear = dynamic_cast<LinearLayoutParameter*>(model))
        _linearGravity = linear->_linearGravity;
}

RelativeLayoutParameter* RelativeLayoutParameter::create() {
    return make_parameter<RelativeLayoutParameter>();
}

LayoutParameter* RelativeLayoutParameter::createCloneInstance() {
    return RelativeLayoutParameter::create();
}

void RelativeLayoutParameter::copyProperties(LayoutParameter* model) {
    LayoutParameter::copyProperties(model);
    if (auto* relative = dynamic_cast<RelativeLayoutParameter*>(model)) {
        // The alignment and both names are copied only from a relative model; from another kind
        // only the margin comes over.
        _relativeAlign = relative->_relativeAlign;
        _relativeWidgetName = relative->_relativeWidgetName;
        _relativeLayoutName = relative->_relativeLayoutName;
    }
}

}  // namespace cocos2d::ui
