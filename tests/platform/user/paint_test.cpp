// The paint cycle: which windows repaint, in which order, and which pixels a
// parent may paint over depending on WS_CLIPCHILDREN and WS_CLIPSIBLINGS.
#include "fixture.h"

using namespace vktest;
using velkaro::testing::windowPixel;

// Each test builds windows with fixed colours through painter, pumps until idle, and then reads
// pixels back with windowPixel or screenPixel, or counts paints, to check what the paint cycle
// drew. A parent without WS_CLIPCHILDREN paints over its children, so invalidating it repaints
// them as well. WS_CLIPCHILDREN and WS_CLIPSIBLINGS keep a parent or a sibling off pixels that
// belong to another window. Further tests cover DefWindowProc frame painting limited to a
// WM_NCPAINT region, several invalid rectangles merged into one WM_PAINT, BeginPaint outside
// WM_PAINT, live GDI object counts across repeated paints, and window regions.
TEST_F(UserTest, ChildPaintsOverAParentThatDoesNotClipChildren)
{
    int parentPaints = 0, childPaints = 0;
    HWND parent = make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr, painter(RGB(255, 0, 0), &parentPaints));
    HWND child = make(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, parent, painter(RGB(0, 0, 255), &childPaints));
    velkaro::testing::pumpUntilIdle();
    // Child point (5, 5) is inside the child; parent point (100, 5) lies right of the child, which
    // ends at x = 60, so it shows the parent's own red.
    EXPECT_EQ(windowPixel(child, 5, 5), RGB(0, 0, 255));
    EXPECT_EQ(windowPixel(parent, 100, 5), RGB(255, 0, 0));

    // Invalidating the parent also invalidates the child it paints over.
    InvalidateRect(parent, nullptr, TRUE);
    velkaro::testing::pumpUntilIdle();
    // Two paints each: one from the first show and one from the invalidation, since a parent that
    // does not clip its child drags the child into its repaint.
    EXPECT_EQ(parentPaints, 2);
    EXPECT_EQ(childPaints, 2);
    EXPECT_EQ(windowPixel(child, 5, 5), RGB(0, 0, 255));
}

TEST_F(UserTest, ParentWithClipChildrenLeavesItsChildrenAlone)
{
    int parentPaints = 0, childPaints = 0;
    HWND parent = make(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100, 200, 100, nullptr,
                       painter(RGB(255, 0, 0), &parentPaints));
    HWND child = make(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, parent, painter(RGB(0, 0, 255), &childPaints));
    velkaro::testing::pumpUntilIdle();
    InvalidateRect(parent, nullptr, TRUE);
    velkaro::testing::pumpUntilIdle();
    EXPECT_EQ(parentPaints, 2);
    // With WS_CLIPCHILDREN the child keeps its single initial paint, and its pixel stays blue
    // without being repainted.
    EXPECT_EQ(childPaints, 1);
    EXPECT_EQ(windowPixel(child, 5, 5), RGB(0, 0, 255));
}

TEST_F(UserTest, ParentPaintingWithoutItsChildrenPaintingOverwritesThem)
{
    // A GetDC drawing of a parent without WS_CLIPCHILDREN reaches the child's pixels.
    HWND parent = make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr, painter(RGB(255, 0, 0)));
    HWND child = make(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, parent, painter(RGB(0, 0, 255)));
    velkaro::testing::pumpUntilIdle();
    HDC dc = GetDC(parent);
    RECT all{0, 0, 200, 100};
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(dc, &all, green);
    DeleteObject(green);
    ReleaseDC(parent, dc);
    EXPECT_EQ(windowPixel(child, 5, 5), RGB(0, 255, 0));

    // Once WS_CLIPCHILDREN is set, a second fill through GetDC must leave the child's green alone
    // while the parent's own area turns black.
    SetWindowLongA(parent, GWL_STYLE, GetWindowLongA(parent, GWL_STYLE) | WS_CLIPCHILDREN);
    dc = GetDC(parent);
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(dc, &all, black);
    DeleteObject(black);
    ReleaseDC(parent, dc);
    EXPECT_EQ(windowPixel(child, 5, 5), RGB(0, 255, 0));
    EXPECT_EQ(windowPixel(parent, 100, 5), RGB(0, 0, 0));
}

TEST_F(UserTest, ClipSiblingsKeepsTheFrontSiblingVisible)
{
    HWND parent = make(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100, 200, 100, nullptr, painter(RGB(255, 0, 0)));
    HWND front = make(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 10, 10, 50, 50, parent, painter(RGB(0, 0, 255)));
    HWND back = make(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 30, 30, 50, 50, parent, painter(RGB(0, 255, 0)));
    velkaro::testing::pumpUntilIdle();
    // The first child created is in front; where the two overlap it wins.
    EXPECT_EQ(windowPixel(front, 40, 40), RGB(0, 0, 255));
    EXPECT_EQ(windowPixel(back, 45, 45), RGB(0, 255, 0));
    // Repainting the back window alone must not cover the overlap, because WS_CLIPSIBLINGS clips
    // it to the part that front does not hide.
    InvalidateRect(back, nullptr, TRUE);
    velkaro::testing::pumpUntilIdle();
    EXPECT_EQ(windowPixel(front, 40, 40), RGB(0, 0, 255));
}

// DefWindowProc's frame painting stays inside the region WM_NCPAINT names:
// 1 is the whole frame, a region limits it, and a value that is no region
// paints nothing.
TEST_F(UserTest, DefaultFramePaintingKeepsToTheRegionItIsGiven)
{
    HWND parent = make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 120, nullptr, painter(RGB(255, 0, 0)));
    HWND framed = make(WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 100, 80, parent, painter(RGB(0, 0, 255)));
    velkaro::testing::pumpUntilIdle();
    auto paintBorderGreen = [&] {
        HDC dc = GetWindowDC(framed);
        RECT all{0, 0, 100, 80};
        HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
        FrameRect(dc, &all, green);
        DeleteObject(green);
        ReleaseDC(framed, dc);
    };
    // The colour the default frame painting is expected to use; it must differ from green, or the
    // checks below could not tell a painted edge from an unpainted one.
    COLORREF border = GetSysColor(COLOR_WINDOWFRAME);
    ASSERT_NE(border, RGB(0, 255, 0));

    paintBorderGreen();
    // WPARAM(-1) is not a region, so nothing is painted and the green frame drawn just before
    // stays.
    DefWindowProcA(framed, WM_NCPAINT, WPARAM(-1), 0);
    EXPECT_EQ(windowPixel(framed, 0, 40), RGB(0, 255, 0));

    // A region in screen coordinates covering only the left edge.
    RECT wr;
    GetWindowRect(framed, &wr);
    HRGN left = CreateRectRgn(wr.left, wr.top, wr.left + 1, wr.bottom);
    DefWindowProcA(framed, WM_NCPAINT, reinterpret_cast<WPARAM>(left), 0);
    // Only the left column x = 0 lies in the region, so it takes the frame colour while the right
    // edge at x = 99 stays green.
    EXPECT_EQ(windowPixel(framed, 0, 40), border);
    EXPECT_EQ(windowPixel(framed, 99, 40), RGB(0, 255, 0));
    RECT box;
    // DefWindowProc must not delete the region it was given; GetRgnBox returns ERROR for a handle
    // that is no longer valid.
    EXPECT_NE(GetRgnBox(left, &box), ERROR);  // still the caller's
    DeleteObject(left);

    // A value of 1 means the whole frame, so the right edge now takes the frame colour too.
    DefWindowProcA(framed, WM_NCPAINT, 1, 0);
    EXPECT_EQ(windowPixel(framed, 99, 40), border);
}

TEST_F(UserTest, UpdateRegionsAccumulateIntoOnePaint)
{
    int paints = 0;
    RECT painted{};
    HWND h = make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr,
                  [&](HWND hwnd, UINT msg, WPARAM, LPARAM, bool& handled) -> LRESULT {
                      if (msg == WM_PAINT) {
                          PAINTSTRUCT ps;
                          BeginPaint(hwnd, &ps);
                          painted = ps.rcPaint;
                          EndPaint(hwnd, &ps);
                          ++paints;
                          handled = true;
                      }
                      return 0;
                  });
    velkaro::testing::pumpUntilIdle();
    paints = 0;
    RECT a{10, 10, 20, 20}, b{50, 40, 60, 60};
    InvalidateRect(h, &a, FALSE);
    InvalidateRect(h, &b, FALSE);
    velkaro::testing::pumpUntilIdle();
    // Two invalidations before the pump give one WM_PAINT whose rcPaint bounds both: left and top
    // come from a at (10, 10), right and bottom from b at (60, 60).
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(painted.left, 10);
    EXPECT_EQ(painted.top, 10);
    EXPECT_EQ(painted.right, 60);
    EXPECT_EQ(painted.bottom, 60);
    // Nothing is invalid any more, so validating sends no further WM_PAINT and the count stays at
    // 1.
    ValidateRect(h, nullptr);
    velkaro::testing::pumpUntilIdle();
    EXPECT_EQ(paints, 1);
}

TEST_F(UserTest, BeginPaintOutsideWmPaintValidates)
{
    HWND h = make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 100);
    velkaro::testing::pumpUntilIdle();
    InvalidateRect(h, nullptr, TRUE);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    EXPECT_NE(dc, nullptr);
    // A null rectangle invalidated the whole client area, so rcPaint reaches the full width of
    // 200.
    EXPECT_EQ(ps.rcPaint.right, 200);
    EndPaint(h, &ps);
    RECT r;
    // BeginPaint followed by EndPaint leaves no update region, even though no WM_PAINT was
    // dispatched.
    EXPECT_FALSE(GetUpdateRect(h, &r, FALSE));
}

TEST_F(UserTest, RepeatedPaintingLeaksNoGdiObjects)
{
    HWND h = make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr, painter(RGB(10, 20, 30)));
    velkaro::testing::pumpUntilIdle();
    // The baseline is taken after the first paint settles; 1000 invalidate-and-paint rounds must
    // end at the same live object count.
    size_t before = velkaro::testing::liveGdiObjects();
    for (int i = 0; i < 1000; ++i) {
        InvalidateRect(h, nullptr, TRUE);
        velkaro::testing::pumpUntilIdle();
    }
    EXPECT_EQ(velkaro::testing::liveGdiObjects(), before);
}

TEST_F(UserTest, WindowRegionShapesWhatTheScreenShows)
{
    HWND h = make(WS_POPUP | WS_VISIBLE, 300, 300, 100, 100, nullptr, painter(RGB(255, 255, 0)));
    velkaro::testing::pumpUntilIdle();
    // A round rectangle with 40-pixel corner ellipses: the centre at screen (350, 350) stays
    // inside, and the window's corner at (300, 300) is cut away.
    SetWindowRgn(h, CreateRoundRectRgn(0, 0, 101, 101, 40, 40), TRUE);
    velkaro::testing::pumpUntilIdle();
    EXPECT_EQ(velkaro::testing::screenPixel(350, 350), RGB(255, 255, 0));
    EXPECT_NE(velkaro::testing::screenPixel(300, 300), RGB(255, 255, 0));
    RECT box;
    // A rounded region is not a single rectangle, so its box query reports COMPLEXREGION.
    EXPECT_EQ(GetWindowRgnBox(h, &box), COMPLEXREGION);
}
