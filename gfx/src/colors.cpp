// Colour reference and ARGB conversions.
#include <velkaro/gfx/colors.h>

namespace velkaro::gfx {

namespace {
constexpr int kOpaque = 255;
// Where each channel sits in an ARGB value (0xAARRGGBB). Named here: not
// every GDI+ header set defines kAlphaShift and its kin.
constexpr int kAlphaShift = 24;
constexpr int kRedShift = 16;
constexpr int kGreenShift = 8;
constexpr int kBlueShift = 0;
} // namespace

Gdiplus::ARGB toArgb(COLORREF colour, int alpha, bool alphaGiven)
{
    Gdiplus::ARGB a = alphaGiven ? Gdiplus::ARGB(alpha) & 0xff : kOpaque;
    return a << kAlphaShift | Gdiplus::ARGB(GetRValue(colour)) << kRedShift |
           Gdiplus::ARGB(GetGValue(colour)) << kGreenShift | Gdiplus::ARGB(GetBValue(colour)) << kBlueShift;
}

COLORREF fromArgb(Gdiplus::ARGB argb, int& alpha)
{
    alpha = int((argb >> kAlphaShift) & 0xff);
    return RGB(BYTE(argb >> kRedShift), BYTE(argb >> kGreenShift), BYTE(argb >> kBlueShift));
}

} // namespace velkaro::gfx
