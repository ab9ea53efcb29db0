// GDI on memory device contexts: DIB sections and their pixels, blits and
// raster operations, TransparentBlt and AlphaBlend, clipping, the pen, brush
// and colour state, stock and system objects, focus rectangles and icons.
#include "observe.h"

#include <string>

namespace {

// A 32-bit top-down DIB section selected into a new memory DC.
struct Surface {
    // The memory DC that owns the bitmap while it is selected.
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    // The bitmap the fresh DC held before, put back by the destructor so the DIB section is no
    // longer selected when it is deleted.
    HGDIOBJ old = nullptr;
    // Pixel memory of the DIB section, w * h values, row 0 first.
    DWORD* bits = nullptr;
    int w = 0, h = 0;

    Surface(int width, int height) : w(width), h(height)
    {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        // A negative height makes the bitmap top-down, so at(x, y) indexes bits[y * w + x] with y
        // = 0 as the top row.
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        void* p = nullptr;
        // A null DC makes the memory DC compatible with the screen. The section is then selected
        // into it so GDI calls on dc draw into bits.
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<DWORD*>(p);
        old = SelectObject(dc, bitmap);
    }
    ~Surface()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // No bounds check is made, so callers keep 0 <= x < w and 0 <= y < h.
    DWORD& at(int x, int y) { return bits[y * w + x]; }
    void fillAll(DWORD v)
    {
        // GdiFlush lets any batched GDI drawing reach the bits before they are overwritten;
        // otherwise a late drawing call could land on top of the fill.
        GdiFlush();
        for (int i = 0; i < w * h; ++i)
            bits[i] = v;
    }
    std::string row(int y, DWORD mask = 0xffffffff)
    {
        // Flushes first so GDI output is visible. Each pixel is masked and printed as eight hex
        // digits, space-separated, e.g. "00000000 00ff0000".
        GdiFlush();
        std::string out;
        for (int x = 0; x < w; ++x)
            out += obs::format("%s%08lx", x ? " " : "", (unsigned long)(at(x, y) & mask));
        return out;
    }
};

void dibSections()
{
    Surface s(5, 3);
    obs::flag("CreateDIBSection.bits", s.bits != nullptr);
    obs::line("CreateDIBSection.zeroed", s.row(0));
    DIBSECTION ds{};
    obs::flag("GetObject.dibsection.size", GetObjectA(s.bitmap, sizeof ds, &ds) == int(sizeof ds));
    obs::line("GetObject.dibsection.bitmap", obs::format("%ld %ld %ld %d %d", long(ds.dsBm.bmWidth), long(ds.dsBm.bmHeight),
                                                          long(ds.dsBm.bmWidthBytes), int(ds.dsBm.bmPlanes),
                                                          int(ds.dsBm.bmBitsPixel)));
    obs::line("GetObject.dibsection.header", obs::format("%ld %ld %d %lu", long(ds.dsBmih.biWidth), long(ds.dsBmih.biHeight),
                                                          int(ds.dsBmih.biBitCount), (unsigned long)ds.dsBmih.biCompression));
    BITMAP bm{};
    obs::flag("GetObject.bitmap.size", GetObjectA(s.bitmap, sizeof bm, &bm) == int(sizeof bm));
    // With a null buffer and size 0, the call reports a size, which is compared with
    // sizeof(BITMAP).
    obs::flag("GetObject.null_buffer", GetObjectA(s.bitmap, 0, nullptr) == int(sizeof(BITMAP)));

    // Pixels written through GDI land in the bits as 0x00RRGGBB.
    obs::hex("SetPixel", SetPixel(s.dc, 1, 1, RGB(10, 20, 30)));
    GdiFlush();
    // SetPixel takes a COLORREF, here 0x001e140a, while the bits hold blue in the low byte, so the
    // pixel is expected to read 0x000a141e.
    obs::hex("SetPixel.bits", s.at(1, 1));
    s.at(2, 1) = 0x00405060;
    // The reverse case: 0x00405060 written into the bits is expected to read back through GetPixel
    // as COLORREF 0x00605040.
    obs::hex("GetPixel", GetPixel(s.dc, 2, 1));
    // Column 5 lies just past the 5-pixel width.
    obs::hex("GetPixel.outside", GetPixel(s.dc, 5, 0));
    // Right and bottom are exclusive, so columns 1 and 2 of rows 0 and 1 are filled, and row 2
    // shows the edge that is left untouched.
    RECT r{1, 0, 3, 2};
    HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
    obs::value("FillRect", FillRect(s.dc, &r, b));
    obs::line("FillRect.row0", s.row(0));
    obs::line("FillRect.row2", s.row(2));
    DeleteObject(b);
    // A system colour index plus one passed as the brush handle.
    obs::value("FillRect.syscolor", FillRect(s.dc, &r, (HBRUSH)(COLOR_WINDOW + 1)));
    obs::line("FillRect.syscolor.row0", s.row(0));
}

// Each raster operation over a 2 x 2 table of source and destination bits.
void rasterOps()
{
    const struct { DWORD rop; const char* name; } rops[] = {
        {SRCCOPY, "SRCCOPY"},     {SRCPAINT, "SRCPAINT"},   {SRCAND, "SRCAND"},       {SRCINVERT, "SRCINVERT"},
        {SRCERASE, "SRCERASE"},   {NOTSRCCOPY, "NOTSRCCOPY"}, {NOTSRCERASE, "NOTSRCERASE"}, {MERGECOPY, "MERGECOPY"},
        {MERGEPAINT, "MERGEPAINT"}, {PATCOPY, "PATCOPY"},   {PATPAINT, "PATPAINT"},   {PATINVERT, "PATINVERT"},
        {DSTINVERT, "DSTINVERT"}, {BLACKNESS, "BLACKNESS"}, {WHITENESS, "WHITENESS"},
    };
    // The four columns hold the source/destination pairs 0/0, white/0, 0/white and white over
    // 0x123456, so each operation shows its result for every bit pair.
    Surface src(4, 1), dst(4, 1);
    // The pattern brush mixes set and clear bits in each channel, so the PAT* operations differ
    // from the source-only ones.
    HBRUSH pattern = CreateSolidBrush(RGB(0x0f, 0xf0, 0x55));
    for (auto& op : rops) {
        // A BitBlt from the previous pass may still be batched, so GDI is flushed before the bits
        // are rewritten directly.
        GdiFlush();
        src.at(0, 0) = 0x000000;
        src.at(1, 0) = 0xffffff;
        src.at(2, 0) = 0x000000;
        src.at(3, 0) = 0xffffff;
        dst.at(0, 0) = 0x000000;
        dst.at(1, 0) = 0x000000;
        dst.at(2, 0) = 0xffffff;
        dst.at(3, 0) = 0x123456;
        // The pattern operations use the brush selected into the destination DC. It is deselected
        // again after each blit, so the brush is not left selected when it is deleted after the
        // loop.
        HGDIOBJ old = SelectObject(dst.dc, pattern);
        BOOL ok = BitBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, op.rop);
        SelectObject(dst.dc, old);
        // The top byte of a 32-bit BI_RGB pixel is unused.
        obs::line(obs::format("BitBlt.%s", op.name), obs::format("%d %s", ok, dst.row(0, 0xffffff).c_str()));
    }
    DeleteObject(pattern);
    // Off the source's edge and negative extents.
    Surface a(3, 3), c(3, 3);
    a.fillAll(0x00abcdef);
    c.fillAll(0x00111111);
    // The 3x3 copy from (1,1) into (1,1) has only a 2x2 part inside both surfaces. Row 2 shows
    // what lands in column 0 and columns 1 and 2.
    obs::value("BitBlt.partly_outside", BitBlt(c.dc, 1, 1, 3, 3, a.dc, 1, 1, SRCCOPY));
    obs::line("BitBlt.partly_outside.row2", c.row(2));
    OBS_CALL("BitBlt.null_dc", BitBlt(nullptr, 0, 0, 1, 1, a.dc, 0, 0, SRCCOPY));
}

void transparentAndAlpha()
{
    Surface src(4, 1), dst(4, 1);
    GdiFlush();
    // Pixels 0 and 3 match the key RGB(255, 0, 255) exactly, and pixel 2 differs from it only by
    // one in blue, so the pixels show that only an exact match is treated as transparent.
    src.at(0, 0) = 0x00ff00ff;
    src.at(1, 0) = 0x00102030;
    src.at(2, 0) = 0x00ff00fe;
    src.at(3, 0) = 0x00ff00ff;
    dst.fillAll(0x00777777);
    obs::value("TransparentBlt", TransparentBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, 4, 1, RGB(255, 0, 255)));
    obs::line("TransparentBlt.row", dst.row(0));
    dst.fillAll(0x00777777);
    // Stretches source pixels 1 and 2 across all four destination pixels.
    obs::value("TransparentBlt.stretch", TransparentBlt(dst.dc, 0, 0, 4, 1, src.dc, 1, 0, 2, 1, RGB(255, 0, 255)));
    obs::line("TransparentBlt.stretch.row", dst.row(0));

    // Constant alpha, then per-pixel (premultiplied) alpha.
    GdiFlush();
    // These pixels carry alpha bytes 0x00, 0x00, 0x80 and 0xff. Without AC_SRC_ALPHA, only the
    // constant alpha should count.
    src.at(0, 0) = 0x00ff0000;
    src.at(1, 0) = 0x00000000;
    src.at(2, 0) = 0x80800000;
    src.at(3, 0) = 0xff00ff00;
    for (int constant : {255, 128, 0}) {
        dst.fillAll(0x00204060);
        // The fields are, in order, operation, flags, constant alpha and alpha format; the
        // constant takes 255, 128 and 0 in turn.
        BLENDFUNCTION bf{AC_SRC_OVER, 0, BYTE(constant), 0};
        BOOL ok = AlphaBlend(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, 4, 1, bf);
        obs::line(obs::format("AlphaBlend.constant%d", constant), obs::format("%d %s", ok, dst.row(0).c_str()));
    }
    // Per-pixel alpha needs premultiplied colours.
    GdiFlush();
    // Premultiplied colours: pixel 0 is fully transparent black, and pixel 1 has alpha 0x40 with
    // red 0x40, which is red at full strength before premultiplying. Pixels 2 and 3 keep their
    // values from above.
    src.at(0, 0) = 0x00000000;
    src.at(1, 0) = 0x40400000;
    for (int constant : {255, 128}) {
        dst.fillAll(0x00204060);
        BLENDFUNCTION bf{AC_SRC_OVER, 0, BYTE(constant), AC_SRC_ALPHA};
        BOOL ok = AlphaBlend(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, 4, 1, bf);
        obs::line(obs::format("AlphaBlend.perpixel%d", constant), obs::format("%d %s", ok, dst.row(0).c_str()));
    }
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, 0};
    // The 4-pixel source span starting at x = 2 runs past the 4-pixel-wide source.
    OBS_CALL("AlphaBlend.outside_source", AlphaBlend(dst.dc, 0, 0, 4, 1, src.dc, 2, 0, 4, 1, bf));
}

void clipping()
{
    Surface s(6, 6);
    s.fillAll(0);
    // The region covers pixels 1 to 4 in each direction, and ExcludeClipRect then takes out the
    // single pixel (2, 2).
    HRGN rgn = CreateRectRgn(1, 1, 5, 5);
    obs::value("SelectClipRgn", SelectClipRgn(s.dc, rgn));
    obs::value("ExcludeClipRect", ExcludeClipRect(s.dc, 2, 2, 3, 3));
    RECT box{};
    obs::value("GetClipBox", GetClipBox(s.dc, &box));
    obs::line("GetClipBox.rect", obs::rect(box));
    RECT all{0, 0, 6, 6};
    // The fill covers the whole surface, but only the clipped area turns white: rows 0 and 5 and
    // columns 0 and 5 stay black, and row 2 keeps a black hole at column 2.
    FillRect(s.dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    for (int y = 0; y < 6; ++y)
        obs::line(obs::format("clipped.row%d", y), s.row(y));
    // Removing the clip region should make the clip box the whole 6x6 surface again.
    obs::value("SelectClipRgn.null", SelectClipRgn(s.dc, nullptr));
    obs::value("GetClipBox.none", GetClipBox(s.dc, &box));
    obs::line("GetClipBox.none.rect", obs::rect(box));
    DeleteObject(rgn);
}

void state()
{
    Surface s(2, 2);
    // SetBkMode and SetTextColor return the value they replace, so each first call logs the new
    // DC's default.
    obs::value("SetBkMode.first", SetBkMode(s.dc, TRANSPARENT));
    obs::value("SetBkMode.second", SetBkMode(s.dc, OPAQUE));
    obs::hex("SetTextColor.first", SetTextColor(s.dc, RGB(1, 2, 3)));
    obs::hex("SetTextColor.second", SetTextColor(s.dc, RGB(4, 5, 6)));
    obs::value("SaveDC", SaveDC(s.dc));
    SetTextColor(s.dc, RGB(7, 8, 9));
    // -1 restores the most recent saved state, so the text colour set after SaveDC is dropped and
    // RGB(4, 5, 6) is expected back as 0x00060504.
    obs::value("RestoreDC", RestoreDC(s.dc, -1));
    obs::hex("RestoreDC.text_colour", GetTextColor(s.dc));

    HGDIOBJ nullBrush = GetStockObject(NULL_BRUSH);
    LOGBRUSH lb{};
    obs::flag("GetObject.null_brush", GetObjectA(nullBrush, sizeof lb, &lb) == int(sizeof lb));
    obs::value("GetObject.null_brush.style", lb.lbStyle);
    obs::value("GetObjectType.null_brush", GetObjectType(nullBrush));
    obs::flag("DeleteObject.stock", DeleteObject(nullBrush) != FALSE);
    HBRUSH solid = CreateSolidBrush(RGB(1, 2, 3));
    HGDIOBJ previous = SelectObject(s.dc, solid);
    // The brush that a new DC starts with, compared with the stock white brush.
    obs::flag("SelectObject.previous_is_stock", previous == GetStockObject(WHITE_BRUSH));
    obs::flag("DeleteObject.selected", DeleteObject(solid) != FALSE);
    // The brush is deselected and deleted again, so it is freed even if the first delete did not
    // remove it while it was selected.
    SelectObject(s.dc, previous);
    DeleteObject(solid);

    obs::hex("GetSysColor.COLOR_WINDOW", GetSysColor(COLOR_WINDOW));
    obs::hex("GetSysColor.COLOR_BTNFACE", GetSysColor(COLOR_BTNFACE));
    HBRUSH sys = GetSysColorBrush(COLOR_WINDOW);
    obs::flag("GetObject.syscolor_brush", GetObjectA(sys, sizeof lb, &lb) == int(sizeof lb));
    obs::hex("GetObject.syscolor_brush.colour", lb.lbColor);
    // Screen size depends on the display being used.
    obs::value("GetSystemMetrics.SM_CXSCREEN", GetSystemMetrics(SM_CXSCREEN));
    obs::value("GetSystemMetrics.SM_CYSCREEN", GetSystemMetrics(SM_CYSCREEN));
    obs::value("GetDeviceCaps.BITSPIXEL", GetDeviceCaps(s.dc, BITSPIXEL));
    obs::value("GetDeviceCaps.LOGPIXELSY", GetDeviceCaps(s.dc, LOGPIXELSY));

    // Rectangle helpers.
    RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, out{};
    // The overlap of {0,0,10,10} and {5,5,20,20} is {5,5,10,10}.
    obs::value("IntersectRect", IntersectRect(&out, &a, &b));
    obs::line("IntersectRect.rect", obs::rect(out));
    // The rectangles don't overlap, so this observes the return value and what is left in out.
    obs::value("IntersectRect.disjoint", IntersectRect(&out, &a, &(const RECT&)RECT{20, 20, 30, 30}));
    obs::line("IntersectRect.disjoint.rect", obs::rect(out));
    // Shrinking by 2 across and growing by 3 down turns {0,0,10,10} into {2,-3,8,13}; the offset
    // then gives {3,-4,9,12}.
    obs::value("InflateRect", InflateRect(&a, -2, 3));
    obs::line("InflateRect.rect", obs::rect(a));
    obs::value("OffsetRect", OffsetRect(&a, 1, -1));
    obs::line("OffsetRect.rect", obs::rect(a));
    RECT flat{3, 3, 3, 9};
    // Zero width, though it has height.
    obs::value("IsRectEmpty", IsRectEmpty(&flat));
}

void focusAndIcons()
{
    Surface s(8, 4);
    s.fillAll(0x00ffffff);
    RECT r{0, 0, 8, 4};
    // Drawing a focus rectangle inverts dots on its edges, so drawing it a second time should
    // bring back the plain white row.
    obs::value("DrawFocusRect", DrawFocusRect(s.dc, &r));
    obs::line("DrawFocusRect.row0", s.row(0, 0xffffff));
    obs::line("DrawFocusRect.row1", s.row(1, 0xffffff));
    DrawFocusRect(s.dc, &r);
    obs::line("DrawFocusRect.twice.row0", s.row(0, 0xffffff));
    // Where the dots fall when the rectangle starts on an odd column and row.
    RECT odd{1, 1, 7, 4};
    DrawFocusRect(s.dc, &odd);
    obs::line("DrawFocusRect.odd.row1", s.row(1, 0xffffff));
    obs::line("DrawFocusRect.odd.row2", s.row(2, 0xffffff));

    HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
    obs::flag("LoadIcon.IDI_APPLICATION", icon != nullptr);
    ICONINFO info{};
    // GetIconInfo hands back bitmaps that the caller must delete, and they are deleted just below.
    obs::value("GetIconInfo", GetIconInfo(icon, &info));
    obs::value("GetIconInfo.fIcon", info.fIcon);
    BITMAP bm{};
    // An icon without a colour bitmap has only a mask, so its size is taken from the mask instead.
    GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
    obs::line("GetIconInfo.size", obs::format("%ld,%ld", long(bm.bmWidth), long(bm.bmHeight)));
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    Surface t(16, 16);
    obs::value("DrawIconEx", DrawIconEx(t.dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL));
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    obs::flag("LoadCursor.IDC_ARROW", arrow != nullptr);
    // Observes what happens when the shared system icon from LoadIcon is destroyed.
    OBS_CALL("DestroyIcon.system", DestroyIcon(icon));
}

// Text in the Song face at 12 pixels, as the skins draw captions: its
// measured size and a caption too long for its box.
void text()
{
    LOGFONTW lf{};
    // A negative height asks for a character height of 12 pixels.
    lf.lfHeight = -12;
    lf.lfCharSet = DEFAULT_CHARSET;
    // lf is zeroed, so the two characters copied into lfFaceName are followed by a terminator.
    const WCHAR face[] = {0x5b8b, 0x4f53, 0};
    for (int i = 0; face[i]; ++i)
        lf.lfFaceName[i] = face[i];
    HFONT font = CreateFontIndirectW(&lf);
    Surface s(60, 20);
    s.fillAll(0x00ffffff);
    HGDIOBJ old = SelectObject(s.dc, font);
    const WCHAR twoChars[] = {0x6846, 0x6846, 0};
    RECT rc{0, 0, 0, 0};
    // DT_CALCRECT only measures, with nothing drawn: it widens rc from its zero size and returns
    // the text height.
    int h = DrawTextW(s.dc, twoChars, -1, &rc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    obs::line("DrawTextW.calcrect", obs::format("%d %s", h, obs::rect(rc).c_str()));
    // Where centred text lands is left out: the systems round the half pixel
    // differently (undocumented), and Wine smooths glyphs where this layer
    // does not.
    const WCHAR longer[] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 0};
    RECT narrow{0, 0, 30, 20};
    // DT_MODIFYSTRING may write the shortened text back, so the call gets a writable copy with
    // room beyond its ten letters and terminator.
    WCHAR shown[16] = {};
    for (int i = 0; longer[i]; ++i)
        shown[i] = longer[i];
    DrawTextW(s.dc, shown, -1, &narrow, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING | DT_NOPREFIX | DT_CALCRECT);
    // Checks that the text, shortened with an ellipsis, fits within the 30-pixel box.
    obs::flag("DrawTextW.ellipsis.fits", narrow.right <= 30);
    SelectObject(s.dc, old);
    DeleteObject(font);
}

} // namespace

int main()
{
    // Each section builds its own surfaces and frees them on return. obs::end follows the last
    // one.
    dibSections();
    rasterOps();
    transparentAndAlpha();
    clipping();
    state();
    focusAndIcons();
    text();
    obs::end();
    return 0;
}
