// Regions: the boxes and rectangles of every shape the engine makes, their
// edges, combinations and hit tests, and a window's region.
#include "observe.h"

namespace {

// Logs a region as two observations under the given name: the kind GetRgnBox returns together with
// the bounding box, and the row-by-row pixels from obs::regionRows, so systems that split the same
// region into different rectangles still print the same lines.
void shape(const char* name, HRGN rgn)
{
    RECT box{};
    // GetRgnBox gives the region's kind (null, simple or complex) as its result and fills box; box
    // starts zeroed so the printed rectangle is defined even if the call leaves it unset.
    int kind = GetRgnBox(rgn, &box);
    obs::line(obs::format("%s.box", name), obs::format("%d %s", kind, obs::rect(box).c_str()));
    obs::line(obs::format("%s.rows", name), obs::regionRows(rgn));
}

} // namespace

int main()
{
    // The rectangle's right and bottom edges are outside it.
    HRGN rect = CreateRectRgn(2, 3, 12, 9);
    shape("CreateRectRgn", rect);
    // For the 2,3,12,9 rectangle, (2,3) is its top-left pixel, while x 12 and y 9 are the right
    // and bottom edges that lie outside it.
    obs::flag("PtInRegion.inside", PtInRegion(rect, 2, 3) != FALSE);
    obs::flag("PtInRegion.right_edge", PtInRegion(rect, 12, 5) != FALSE);
    obs::flag("PtInRegion.bottom_edge", PtInRegion(rect, 5, 9) != FALSE);
    RECT probe{11, 8, 20, 20};
    // The probe starts at 11,8, the last column and row inside the rectangle, so the answer rests
    // on a one-pixel overlap.
    obs::flag("RectInRegion.corner", RectInRegion(rect, &probe) != FALSE);
    // The same corners given right-to-left and bottom-to-top; EqualRgn shows whether creation puts
    // them in order.
    HRGN swapped = CreateRectRgn(12, 9, 2, 3);
    obs::flag("CreateRectRgn.swapped_equal", EqualRgn(rect, swapped) != FALSE);
    // Zero width (left equals right) with a nonzero height.
    HRGN empty = CreateRectRgn(5, 5, 5, 9);
    shape("CreateRectRgn.empty", empty);
    RECT r{1, 1, 4, 4};
    HRGN indirect = CreateRectRgnIndirect(&r);
    shape("CreateRectRgnIndirect", indirect);

    // Rounded rectangles as the engine shapes its windows and controls.
    struct { int l, t, r, b, w, h; } rounds[] = {
        {0, 0, 254, 128, 5, 5}, {0, 0, 20, 10, 5, 5}, {0, 0, 16, 16, 4, 4}, {3, 2, 40, 30, 10, 8},
        {0, 0, 10, 10, 1, 1},   {0, 0, 8, 8, 30, 30},
    };
    for (auto& s : rounds) {
        // Each shape is logged and then deleted inside the loop, since nothing later uses it; the
        // key carries all six arguments so every row gets its own lines.
        HRGN h = CreateRoundRectRgn(s.l, s.t, s.r, s.b, s.w, s.h);
        shape(obs::format("CreateRoundRectRgn(%d,%d,%d,%d,%d,%d)", s.l, s.t, s.r, s.b, s.w, s.h).c_str(), h);
        DeleteObject(h);
    }
    struct { int l, t, r, b; } ellipses[] = {{0, 0, 10, 10}, {0, 0, 7, 5}, {2, 2, 21, 13}};
    for (auto& e : ellipses) {
        HRGN h = CreateEllipticRgn(e.l, e.t, e.r, e.b);
        shape(obs::format("CreateEllipticRgn(%d,%d,%d,%d)", e.l, e.t, e.r, e.b).c_str(), h);
        DeleteObject(h);
    }
    POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
    HRGN poly = CreatePolygonRgn(tri, 3, ALTERNATE);
    shape("CreatePolygonRgn.triangle", poly);

    // Combinations and their kinds.
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), dst = CreateRectRgn(0, 0, 0, 0);
    // Every mode overwrites the same dst. a and b overlap in the square 5,5,10,10, and RGN_COPY
    // takes only a.
    const struct { int mode; const char* name; } modes[] = {
        {RGN_AND, "and"}, {RGN_OR, "or"}, {RGN_XOR, "xor"}, {RGN_DIFF, "diff"}, {RGN_COPY, "copy"}};
    for (auto& m : modes) {
        int kind = CombineRgn(dst, a, b, m.mode);
        obs::value(obs::format("CombineRgn.%s", m.name), kind);
        shape(obs::format("CombineRgn.%s", m.name).c_str(), dst);
    }
    HRGN apart = CreateRectRgn(20, 20, 30, 30);
    // 20,20,30,30 shares no pixel with a, so the AND is empty and the kind returned for that is
    // what gets logged.
    obs::value("CombineRgn.and_disjoint", CombineRgn(dst, a, apart, RGN_AND));
    // 99 is not one of the RGN_ modes; this logs what CombineRgn returns for it.
    obs::value("CombineRgn.bad_mode", CombineRgn(dst, a, b, 99));
    // a is moved in place to 3,-2,13,8, and SetRectRgn below reuses the same handle.
    obs::value("OffsetRgn", OffsetRgn(a, 3, -2));
    shape("OffsetRgn", a);
    // Swapped corners again, this time given to an existing region rather than at creation.
    obs::flag("SetRectRgn", SetRectRgn(a, 8, 8, 1, 1) != FALSE);
    shape("SetRectRgn.swapped", a);

    // A window's region: the system owns it once set, and gives a copy back.
    WNDCLASSA wc{};
    // The class uses DefWindowProcA directly, so none of this window's messages are recorded.
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "ObsRegion";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, "ObsRegion", "region", WS_POPUP, 10, 10, 100, 60, nullptr, nullptr, nullptr, nullptr);
    HRGN none = CreateRectRgn(0, 0, 0, 0);
    // none is a fresh empty region for GetWindowRgn to fill; at this point the window has no
    // region set.
    obs::value("GetWindowRgn.unset", GetWindowRgn(w, none));
    // The region made inline has no handle kept here, so nothing below deletes it; copy then
    // receives the window's region.
    obs::value("SetWindowRgn", SetWindowRgn(w, CreateRoundRectRgn(0, 0, 101, 61, 5, 5), FALSE));
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    obs::value("GetWindowRgn.kind", GetWindowRgn(w, copy));
    shape("GetWindowRgn", copy);
    RECT wbox{};
    obs::value("GetWindowRgnBox.kind", GetWindowRgnBox(w, &wbox));
    obs::line("GetWindowRgnBox", obs::rect(wbox));
    // A null region removes the window's region; the next GetWindowRgn logs the kind reported
    // after that.
    obs::value("SetWindowRgn.clear", SetWindowRgn(w, nullptr, FALSE));
    obs::value("GetWindowRgn.cleared", GetWindowRgn(w, copy));
    DestroyWindow(w);

    // Every region the program still holds; the loop regions are already deleted and the window's
    // own region is not among these.
    for (HRGN h : {rect, swapped, empty, indirect, poly, a, b, dst, apart, none, copy})
        DeleteObject(h);
    obs::end();
    return 0;
}
