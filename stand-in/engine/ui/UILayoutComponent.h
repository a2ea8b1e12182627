#pragma once
// The component that places and sizes its owner inside the owner's parent: by edge (left, right
// or centre; bottom, top or centre) with margins, by position percentages, and by size
// percentages or stretching between the margins. Setters keep the other values consistent with
// the owner's present place and size (moving the owner updates the margins and percentages);
// refreshLayout applies the policies to the parent's present size, then refreshes the owner's
// own children that carry a layout component. A component is found on its node by the name
// "__ui_layout".

#include "2d/Component.h"
#include "math/Size.h"
#include "math/Vec2.h"

namespace cocos2d {
class Node;
}

namespace cocos2d::ui {

class LayoutComponent : public Component {
public:
    enum class HorizontalEdge { None, Left, Right, Center };
    enum class VerticalEdge { None, Bottom, Top, Center };

    static constexpr const char* kName = "__ui_layout";

    LayoutComponent();
    static LayoutComponent* create();
    // The node's layout component, made and added when it has none (null for a null node).
    static LayoutComponent* bindLayoutComponent(Node* node);
    bool init() override;

    // ---- place
    Vec2 getAnchorPosition() const;
    // Moves the anchor and keeps the owner's box where it was.
    void setAnchorPosition(const Vec2& point);
    Vec2 getPosition() const;
    void setPosition(const Vec2& position);
    bool isPositionPercentXEnabled() const { return _usingPositionPercentX; }
    void setPositionPercentXEnabled(bool enabled);
    float getPositionPercentX() const { return _positionPercentX; }
    void setPositionPercentX(float percent);
    bool isPositionPercentYEnabled() const { return _usingPositionPercentY; }
    void setPositionPercentYEnabled(bool enabled);
    float getPositionPercentY() const { return _positionPercentY; }
    void setPositionPercentY(float percent);
    HorizontalEdge getHorizontalEdge() const { return _horizontalEdge; }
    void setHorizontalEdge(HorizontalEdge edge);
    VerticalEdge getVerticalEdge() const { return _verticalEdge; }
    void setVerticalEdge(VerticalEdge edge);
    float getLeftMargin() const { return _leftMargin; }
    void setLeftMargin(float margin) { _leftMargin = margin; }
    float getRightMargin() const { return _rightMargin; }
    void setRightMargin(float margin) { _rightMargin = margin; }
    float getTopMargin() const { return _topMargin; }
    void setTopMargin(float margin) { _topMargin = margin; }
    float getBottomMargin() const { return _bottomMargin; }
    void setBottomMargin(float margin) { _bottomMargin = margin; }

    // ---- size
    Size getSize() const;
    void setSize(const Size& size);
    float getSizeWidth() const { return getSize().width; }
    void setSizeWidth(float width);
    float getSizeHeight() const { return getSize().height; }
    void setSizeHeight(float height);
    bool isPercentWidthEnabled() const { return _usingPercentWidth; }
    void setPercentWidthEnabled(bool enabled);
    float getPercentWidth() const { return _percentWidth; }
    void setPercentWidth(float percent);
    bool isPercentHeightEnabled() const { return _usingPercentHeight; }
    void setPercentHeightEnabled(bool enabled);
    float getPercentHeight() const { return _percentHeight; }
    void setPercentHeight(float percent);
    bool getUsingPercentContentSize() const { return _usingPercentWidth && _usingPercentHeight; }
    void setUsingPercentContentSize(bool enabled);
    Vec2 getPercentContentSize() const { return Vec2(_percentWidth, _percentHeight); }
    void setPercentContentSize(const Vec2& percent);
    bool isStretchWidthEnabled() const { return _usingStretchWidth; }
    void setStretchWidthEnabled(bool enabled);
    bool isStretchHeightEnabled() const { return _usingStretchHeight; }
    void setStretchHeightEnabled(bool enabled);

    // Percentages only: margins neither stretch nor place.
    void setPercentOnlyEnabled(bool enabled) { _isPercentOnly = enabled; }
    bool isPercentOnlyEnabled() const { return _isPercentOnly; }
    // An inactive component leaves its owner alone on refresh.
    void setActiveEnabled(bool enabled) { _actived = enabled; }
    bool isActiveEnabled() const { return _actived; }

    void refreshLayout();

private:
    Node* getOwnerParent() const;
    // The owner moved along one axis of its parent (there is one), the percentage and margins
    // following.
    void placeX(float x);
    void placeY(float y);
    // The margins worked out again from the owner's place and size in its parent.
    void refreshHorizontalMargin();
    void refreshVerticalMargin();

    HorizontalEdge _horizontalEdge = HorizontalEdge::None;
    VerticalEdge _verticalEdge = VerticalEdge::None;
    float _leftMargin = 0, _rightMargin = 0, _topMargin = 0, _bottomMargin = 0;
    bool _usingPositionPercentX = false, _usingPositionPercentY = false;
    float _positionPercentX = 0, _positionPercentY = 0;
    bool _usingStretchWidth = false, _usingStretchHeight = false;
    bool _usingPercentWidth = false, _usingPercentHeight = false;
    float _percentWidth = 0, _percentHeight = 0;
    bool _isPercentOnly = false;
    bool _actived = true;
};

}  // namespace cocos2d::ui
