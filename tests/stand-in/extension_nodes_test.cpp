// What the extension's views and controls show (read back from a render texture) and how they
// take touches.

#include <string>
#include <vector>

#include "2d/Layer.h"
#include "extensions/ScrollView.h"
#include "render_fixture.h"

namespace cocos2d {
namespace {

using render_fixture::Pixel;
using namespace cocos2d::extension;

const Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kBlack{0, 0, 0, 255};

class ExtensionNodesTest : public render_fixture::SceneTest {
protected:
    // A probe: (x, y from the bottom of the 32 x 32 target) and the colour expected there.
    struct Probe {
        int x, y;
        Pixel expected;
    };
    void expectDrawn(Node* node, const std::vector<Probe>& probes, const std::string& what) {
        Image* image = render({node}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        for (const Probe& p : probes)
            expectNear(at(image, p.x, 31 - p.y), p.expected,
                       what + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
        image->release();
    }
};

// A view 16 wide over a container of a red strip (x 0..8) and a blue one (8..32): only what lies
// in the view's rectangle shows, wherever the view and its content are.
TEST_F(ExtensionNodesTest, ScrollViewShowsOnlyItsViewRect) {
    const struct {
        const char* what;
        bool clipping;
        Vec2 position, offset;
        std::vector<Probe> probes;
    } cases[] = {
        {"clipped", true, {0, 0}, {0, 0}, {{4, 16, kRed}, {12, 16, kBlue}, {24, 16, kBlack}}},
        {"not clipped", false, {0, 0}, {0, 0}, {{4, 16, kRed}, {24, 16, kBlue}}},
        {"scrolled", true, {0, 0}, {-8, 0}, {{4, 16, kBlue}, {12, 16, kBlue}, {20, 16, kBlack}}},
        {"moved",
         true,
         {8, 0},
         {0, 0},
         {{4, 16, kBlack}, {12, 16, kRed}, {20, 16, kBlue}, {28, 16, kBlack}}},
    };
    for (const auto& c : cases) {
        ScrollView* view = ScrollView::create(Size(16, 32));
        ASSERT_NE(view, nullptr);
        LayerColor* red = LayerColor::create(Color4B(255, 0, 0, 255), 8, 32);
        LayerColor* blue = LayerColor::create(Color4B(0, 0, 255, 255), 24, 32);
        blue->setPosition(8, 0);
        view->addChild(red);
        view->addChild(blue);
        view->setContentSize(Size(32, 32));
        view->setClippingToBounds(c.clipping);
        view->setContentOffset(c.offset);
        view->setPosition(c.position);
        expectDrawn(view, c.probes, c.what);
        // Nothing stays clipped after the view.
        LayerColor* after = LayerColor::create(Color4B(0, 255, 0, 255), 32, 32);
        Image* image = render({view, after}, {0, 0, 0, 1});
        ASSERT_NE(image, nullptr);
        expectNear(at(image, 28, 16), kGreen, std::string(c.what) + ", after");
        image->release();
    }
}

}  // namespace
}  // namespace cocos2d
