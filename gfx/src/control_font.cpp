// Reading a control's font through GDI+.
#include <velkaro/gfx/control_font.h>

#include <velkaro/gfx/font.h>
#include <velkaro/gfx/font_family.h>

#include <cmath>

namespace velkaro::gfx {

namespace {
constexpr const char* kDefaultFace = "宋体";
constexpr int kDefaultSize = 12;
constexpr double kNoSize = 1e-7;
}

FontSpec defaultFontSpec()
{
    return {kDefaultFace, kDefaultSize, 0};
}

HFONT createDefaultFont()
{
    LOGFONTW font{};
    font.lfHeight = -kDefaultSize;  // the character height, not the cell's
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    // The face's own 12-pixel bitmaps, crisp like the rest of the skin,
    // rather than smoothed outlines.
    font.lfQuality = NONANTIALIASED_QUALITY;
    // The face is written in the sources as UTF-8, whatever the code page.
    MultiByteToWideChar(CP_UTF8, 0, kDefaultFace, -1, font.lfFaceName, LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

FontSpec controlFont(HWND hwnd)
{
    HFONT gdiFont = reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
    if (!gdiFont)
        return defaultFontSpec();
    HDC dc = GetDC(hwnd);
    Font font;
    font.fromDc(dc, gdiFont);
    float size = font.size();
    FontSpec result;
    result.size = std::fabs(size) > kNoSize ? int(size) : kDefaultSize;
    result.style = font.style();
    FontFamily family;
    font.family(family);
    result.face = family.name();
    if (result.face.empty())
        result.face = kDefaultFace;
    font.release();
    family.release();
    if (dc)
        ReleaseDC(hwnd, dc);
    return result;
}

} // namespace velkaro::gfx
