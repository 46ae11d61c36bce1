// The pointer's rules as tables: the sizing zones of the borderless window,
// the band that calls the control bar, the distance that brings a hidden
// cursor back, and the drag flags after each event.
#include "view/pointer_rules.h"
#include "view/view_state.h"

#include <gtest/gtest.h>

using namespace snipel;

namespace {

TEST(PointerRules, EachPointOfTheRimHasItsZone) {
    const QSize window(400, 300);
    struct Case {
        QPoint p;
        SizingZone zone;
    };
    for (const Case c : {
             // The corners: 15 x 15 pixels that no edge reaches into.
             Case{{0, 0}, SizingZone::TopLeft},
             Case{{14, 14}, SizingZone::TopLeft},
             Case{{399, 0}, SizingZone::TopRight},
             Case{{385, 14}, SizingZone::TopRight},
             Case{{399, 299}, SizingZone::BottomRight},
             Case{{0, 299}, SizingZone::BottomLeft},
             // The edges, 35 pixels deep; where two meet the first named wins.
             Case{{15, 0}, SizingZone::Top},
             Case{{200, 34}, SizingZone::Top},
             Case{{20, 20}, SizingZone::Top},
             Case{{399, 150}, SizingZone::Right},
             Case{{380, 20}, SizingZone::Top},
             Case{{380, 280}, SizingZone::Right},
             Case{{380, 290}, SizingZone::Bottom},
             Case{{200, 299}, SizingZone::Bottom},
             Case{{20, 290}, SizingZone::Bottom},
             Case{{0, 15}, SizingZone::Left},
             Case{{34, 150}, SizingZone::Left},
             // Inside.
             Case{{35, 35}, SizingZone::None},
             Case{{200, 150}, SizingZone::None},
         })
        EXPECT_EQ(SizingZoneAt(c.p, window), c.zone) << c.p.x() << ',' << c.p.y();

    EXPECT_EQ(EdgesOf(SizingZone::TopLeft), Qt::TopEdge | Qt::LeftEdge);
    EXPECT_EQ(EdgesOf(SizingZone::Right), Qt::RightEdge);
    EXPECT_EQ(EdgesOf(SizingZone::None), Qt::Edges{});
    EXPECT_EQ(CursorOf(SizingZone::TopLeft), Qt::SizeFDiagCursor);
    EXPECT_EQ(CursorOf(SizingZone::BottomLeft), Qt::SizeBDiagCursor);
    EXPECT_EQ(CursorOf(SizingZone::Top), Qt::SizeVerCursor);
    EXPECT_EQ(CursorOf(SizingZone::Left), Qt::SizeHorCursor);
    EXPECT_EQ(CursorOf(SizingZone::None), Qt::ArrowCursor);
}

TEST(PointerRules, TheBandIsTheBarsHeightAtTheBottomOfItsScreen) {
    const QRect band = BottomBand(QRect(1920, 0, 1280, 1024), 53);
    EXPECT_EQ(band, QRect(1920, 971, 1280, 53));
    EXPECT_TRUE(band.contains(QPoint(1920, 1023)));
    EXPECT_FALSE(band.contains(QPoint(1920, 970)));
    EXPECT_FALSE(band.contains(QPoint(100, 1000))); // on the other screen
}

TEST(PointerRules, AHiddenCursorComesBackBeyondTheScreensShape) {
    const QSize hd(1920, 1080); // 178 pixels each side, 100 up and down
    const QPoint at(500, 500);
    struct Case {
        QPoint p;
        bool far;
    };
    for (const Case c : {Case{{678, 500}, false}, Case{{679, 500}, true}, Case{{322, 500}, false},
                         Case{{321, 500}, true}, Case{{500, 600}, false}, Case{{500, 601}, true},
                         Case{{678, 400}, false}, Case{{500, 399}, true}})
        EXPECT_EQ(CursorMovedFarEnough(c.p, at, hd), c.far) << c.p.x() << ',' << c.p.y();
    // A square screen: 100 pixels each way.
    EXPECT_TRUE(CursorMovedFarEnough({601, 500}, at, {1000, 1000}));
}

TEST(ViewState, DragFlagsAfterEachEvent) {
    ViewState v;
    v.dragStarted({30, 40});
    EXPECT_TRUE(v.DraggingWindow());
    EXPECT_EQ(v.dragOffset(), QPoint(30, 40));
    EXPECT_FALSE(v.WindowDragged());
    v.windowMoved();
    v.dragSettled(); // still held: it counts
    EXPECT_TRUE(v.WindowDragged());
    v.dragEnded();
    EXPECT_FALSE(v.DraggingWindow());
    EXPECT_TRUE(v.WindowDragged()); // its release is no click
    v.dragSettled();
    EXPECT_FALSE(v.WindowDragged());

    v.rememberPointer({7, 8});
    v.controlBarShownChanged(true);
    EXPECT_EQ(v.rememberedPointer(), QPoint(7, 8));
    EXPECT_TRUE(v.controlBarShown());
    v.dragStarted({});
    v.windowMoved();
    v.popupMenuOpened();
    v.clearPointerFlags();
    EXPECT_FALSE(v.DraggingWindow());
    EXPECT_FALSE(v.WindowDragged());
    EXPECT_FALSE(v.PopupMenuOpened());
    EXPECT_FALSE(v.FullscreenSwitched());
}

} // namespace
