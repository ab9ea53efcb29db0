// Font families (resolved through fontconfig), fonts and string formats.
#include "gdiplus/objects.h"
#include "gdiplus/status.h"

#include <fontconfig/fontconfig.h>

#if __has_include("gdi/font_setup.h")
#include "gdi/font_setup.h"
// Marks that the GDI font setup header was found, so ensureFonts can call into it.
#define VK_HAVE_FONT_SETUP 1
#endif

#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <strings.h>

namespace vk::gdiplus {

// Converts UTF-16 code units to UTF-8. A negative length reads up to the terminating zero, and a
// null pointer gives an empty string.
std::string toUtf8(const WCHAR* s, int length)
{
    std::string out;
    if (!s)
        return out;
    size_t n = 0;
    if (length < 0)
        while (s[n])
            ++n;
    else
        n = size_t(length);
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = s[i];
        // A high surrogate followed by a low one forms one code point. For example, D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which then encodes as four bytes.
        if (c >= 0xd800 && c < 0xdc00 && i + 1 < n && s[i + 1] >= 0xdc00 && s[i + 1] < 0xe000) {
            c = 0x10000 + ((c - 0xd800) << 10) + (s[i + 1] - 0xdc00);
            ++i;
        } else if (c >= 0xd800 && c < 0xe000) {
            c = 0xfffd; // a lone surrogate
        }
        // The byte count follows the code point: below 0x80 one byte, below 0x800 two, below
        // 0x10000 three, otherwise four. For example, U+00E9 becomes 0xC3 0xA9.
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xc0 | (c >> 6));
            out += char(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += char(0xe0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        } else {
            out += char(0xf0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3f));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        }
    }
    return out;
}

// Copies code units up to the terminating zero with no conversion; null gives an empty string.
std::u16string toU16(const WCHAR* s)
{
    std::u16string out;
    while (s && *s)
        out += *s++;
    return out;
}

// Decodes UTF-8 into UTF-16. The lead byte decides how many continuation bytes follow, and their
// low six bits are appended without checking their high bits. Any other lead byte, a stray
// continuation byte included, is read as starting a four-byte sequence. A sequence cut short at
// the end keeps only the bits read.
static std::u16string utf8ToU16(const std::string& s)
{
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        uint8_t b = uint8_t(s[i]);
        uint32_t c;
        int extra;
        if (b < 0x80)
            c = b, extra = 0;
        else if ((b & 0xe0) == 0xc0)
            c = b & 0x1f, extra = 1;
        else if ((b & 0xf0) == 0xe0)
            c = b & 0x0f, extra = 2;
        else
            c = b & 0x07, extra = 3;
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i)
            c = (c << 6) | (uint8_t(s[i]) & 0x3f);
        // Code points from 0x10000 up become a surrogate pair. For example, 0x1F600 minus 0x10000
        // is 0xF600, giving D800 + 0x3D = D83D and DC00 + 0x200 = DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += char16_t(0xd800 + (c >> 10));
            out += char16_t(0xdc00 + (c & 0x3ff));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

// Em size in pixels at the given DPI; for example, 12 points at 96 DPI is 16 pixels. World, pixel
// and any other unit return the size unchanged.
float fontPixelSize(const Font& font, float dpi)
{
    switch (font.unit) {
    case gp::UnitPoint:
        return font.size * dpi / 72.0f;
    case gp::UnitInch:
        return font.size * dpi;
    case gp::UnitDocument:
        return font.size * dpi / 300.0f;
    case gp::UnitMillimeter:
        return font.size * dpi / 25.4f;
    default:
        return font.size;
    }
}

// Runs the GDI font setup when its header was available at build time and does nothing otherwise.
// resolveFamily and genericFamily call it before asking fontconfig anything.
void ensureFonts()
{
#ifdef VK_HAVE_FONT_SETUP
    vk::gdi::ensureFontSetup();
#endif
}

namespace {

// Families the product's texts name, for a fontconfig that lacks the alias.
struct BuiltinAlias {
    // The name as a caller spells it; resolveUncached compares it exactly, with case.
    const char* name;
    // The installed fontconfig family that the name is mapped to.
    const char* family;
};
// resolveUncached consults this table only after fontconfig itself has given no usable answer for
// the name.
const BuiltinAlias kAliases[] = {
    {"宋体", "AR PL UMing CN"},
    {"SimSun", "AR PL UMing CN"},
    {"新宋体", "AR PL UMing CN"},
    {"NSimSun", "AR PL UMing CN"},
};

// The family fontconfig picks for a name, or empty.
std::string matchedFamily(const std::string& name)
{
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(""));
    if (!pat)
        return {};
    // The pattern carries only the family. FcConfigSubstitute applies configured aliases and
    // FcDefaultSubstitute fills the remaining defaults before FcFontMatch picks the closest
    // installed font.
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    std::string family;
    if (match) {
        FcChar8* fam = nullptr;
        // The first family value is the default answer; the loop below replaces it with any family
        // value equal to the requested name, ignoring case.
        if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch && fam)
            family = reinterpret_cast<const char*>(fam);
        // A font that itself carries the name (in any language) is an exact hit.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
            if (strcasecmp(reinterpret_cast<const char*>(fam), name.c_str()) == 0) {
                family = reinterpret_cast<const char*>(fam);
                break;
            }
        // FcFontMatch returns a pattern the caller owns, so it is destroyed here once the family
        // string has been copied into a std::string.
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return family;
}

// True when some installed font of the given family lists name among its family values, ignoring
// case. resolveUncached uses it to accept a match whose first family value differs from the
// requested one.
bool familyHasName(const std::string& family, const std::string& name)
{
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, pat, os);
    bool found = false;
    if (set) {
        for (int f = 0; f < set->nfont && !found; ++f) {
            FcChar8* fam = nullptr;
            for (int i = 0; FcPatternGetString(set->fonts[f], FC_FAMILY, i, &fam) == FcResultMatch; ++i)
                if (strcasecmp(reinterpret_cast<const char*>(fam), name.c_str()) == 0)
                    found = true;
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    return found;
}

} // namespace

// Resolves a name in three steps. First comes a match that carries the name itself. Next comes a
// match that fontconfig reached by an alias, recognised by differing from where an unknown name
// falls. Last comes the built-in table. An empty string means none of these succeeded.
std::string resolveUncached(const std::string& name)
{
    std::string family = matchedFamily(name);
    // Accepts the match when its first family value equals the request ignoring case, or when any
    // font of that family lists the name.
    if (!family.empty() && (strcasecmp(family.c_str(), name.c_str()) == 0 || familyHasName(family, name)))
        return family;
    // An alias maps the name somewhere other than where an unknown name falls back to.
    std::string fallback = matchedFamily("velkaro-no-such-family");
    if (!family.empty() && family != fallback)
        return family;
    for (const BuiltinAlias& a : kAliases)
        if (name == a.name && !matchedFamily(a.family).empty() && familyHasName(a.family, a.family))
            return a.family;
    return {};
}

// The installed family for a name: the family itself, or what a fontconfig
// alias maps it to; empty when nothing installed answers to it. Painters
// create their fonts on every paint and a fontconfig match costs far more
// than the drawing, so answers are kept: the font set does not change while
// the program runs.
std::string resolveFamily(const std::string& name)
{
    // Font setup runs before the empty-name check and the cache, so it happens on the first
    // resolve whatever the name.
    ensureFonts();
    if (name.empty())
        return {};
    // The mutex guards the map, and the fontconfig calls for a new name run while it is held, so
    // first lookups from several threads run one after another.
    static std::mutex lock;
    static std::unordered_map<std::string, std::string> answers;
    std::lock_guard<std::mutex> hold(lock);
    auto found = answers.find(name);
    if (found != answers.end())
        return found->second;
    // Empty answers are stored too, so an unknown name is matched against fontconfig only once; an
    // empty name is never stored.
    std::string family = resolveUncached(name);
    answers.emplace(name, family);
    return family;
}

} // namespace vk::gdiplus

using namespace Gdiplus;
using namespace vk::gdiplus;

namespace {

// Hands ownership of obj to publish. On success the new handle is written to out; on failure out
// is left as it was, so callers that promise a null result set it beforehand.
template <class T, class H>
Status publishTo(std::unique_ptr<T> obj, H** out)
{
    void* h = publish(std::move(obj));
    if (!h)
        return refuse(OutOfMemory);
    *out = static_cast<H*>(h);
    return Ok;
}

// Publishes a family for a fontconfig generic name such as sans-serif. The stored name and
// fcFamily both become the family fontconfig picks, not the generic name itself.
Status genericFamily(const char* generic, GpFontFamily** out)
{
    if (!out)
        return refuse(InvalidParameter);
    *out = nullptr;
    if (!started())
        return refuse(GdiplusNotInitialized);
    ensureFonts();
    std::string family = matchedFamily(generic);
    if (family.empty())
        return refuse(FontFamilyNotFound);
    auto f = std::make_unique<FontFamily>();
    f->name = utf8ToU16(family);
    f->fcFamily = family;
    return publishTo(std::move(f), out);
}

// Builds and publishes a Font from values its callers have already checked; nothing is validated
// here.
Status makeFont(const std::u16string& name, const std::string& fcFamily, REAL size, INT style, Unit unit, GpFont** out)
{
    auto f = std::make_unique<Font>();
    f->familyName = name;
    f->fcFamily = fcFamily;
    f->size = size;
    f->style = style;
    f->unit = unit;
    return publishTo(std::move(f), out);
}

// GdipCreateFont keeps only these style bits and drops any others the caller passes.
constexpr INT kAllStyles = FontStyleBold | FontStyleItalic | FontStyleUnderline | FontStyleStrikeout;

} // namespace

extern "C" {

// Resolves the name through the cached lookup. The stored name keeps the caller's spelling while
// fcFamily holds the installed family, so GdipGetFamilyName returns the name as it was given.
GpStatus WINGDIPAPI Gdiplus::DllExports::GdipCreateFontFamilyFromName(GDIPCONST WCHAR* name, GpFontCollection* fontCollection,
                                                                      GpFontFamily** fontFamily)
{
    VK_GDIP_LOCK();
    if (!name || !fontFamily)
        return refuse(InvalidParameter);
    *fontFamily = nullptr;
    if (!started())
        return refuse(GdiplusNotInitialized);
    std::string family = resolveFamily(toUtf8(name, -1));
    if (family.empty())
        return refuse(FontFamilyNotFound);
    auto f = std::make_unique<FontFamily>();
    f->name = toU16(name);
    f->fcFamily = family;
    return publishTo(std::move(f), fontFamily);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipCloneFontFamily(GpFontFamily* fontFamily, GpFontFamily** clonedFontFamily)
{
    VK_GDIP_LOCK();
    FontFamily* f = lookupAs<FontFamily>(fontFamily);
    if (!f || !clonedFontFamily)
        return refuse(InvalidParameter);
    // The clone is a separate FontFamily object with its own handle.
    return publishTo(std::make_unique<FontFamily>(*f), clonedFontFamily);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDeleteFontFamily(GpFontFamily* fontFamily)
{
    VK_GDIP_LOCK();
    if (!lookupAs<FontFamily>(fontFamily))
        return refuse(InvalidParameter);
    // destroy is reached only for a handle that lookupAs recognises as a FontFamily.
    destroy(fontFamily);
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetGenericFontFamilySansSerif(GpFontFamily** nativeFamily)
{
    VK_GDIP_LOCK();
    return genericFamily("sans-serif", nativeFamily);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetGenericFontFamilySerif(GpFontFamily** nativeFamily)
{
    VK_GDIP_LOCK();
    return genericFamily("serif", nativeFamily);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetGenericFontFamilyMonospace(GpFontFamily** nativeFamily)
{
    VK_GDIP_LOCK();
    return genericFamily("monospace", nativeFamily);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetFamilyName(GDIPCONST GpFontFamily* family, WCHAR name[LF_FACESIZE], LANGID language)
{
    VK_GDIP_LOCK();
    FontFamily* f = lookupAs<FontFamily>(family);
    if (!f)
        return refuse(InvalidParameter);
    // GDI+ accepts a null buffer and writes nothing.
    if (!name)
        return Ok;
    // Copies at most LF_FACESIZE − 1 code units and always terminates. For example, a 40-unit name
    // in a 32-unit buffer gives 31 units and a zero.
    size_t n = std::min<size_t>(f->name.size(), LF_FACESIZE - 1);
    std::memcpy(name, f->name.data(), n * sizeof(WCHAR));
    name[n] = 0;
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipIsStyleAvailable(GDIPCONST GpFontFamily* family, INT style, BOOL* isStyleAvailable)
{
    VK_GDIP_LOCK();
    if (!lookupAs<FontFamily>(family) || !isStyleAvailable)
        return refuse(InvalidParameter);
    // Fontconfig and Cairo synthesise bold and italic when a face lacks them.
    *isStyleAvailable = TRUE;
    return Ok;
}

// Generates a family metric getter that checks its arguments and returns a fixed value whatever
// the family or style.
#define VK_GDIP_FAMILY_METRIC(Name, value)                                                                    \
    GpStatus WINGDIPAPI Gdiplus::DllExports::Gdip##Name(GDIPCONST GpFontFamily* family, INT style, UINT16* out) \
    {                                                                                                         \
        VK_GDIP_LOCK();                                                                                       \
        if (!lookupAs<FontFamily>(family) || !out)                                                           \
            return refuse(InvalidParameter);                                                                  \
        *out = value;                                                                                         \
        return Ok;                                                                                            \
    }

// Design units of a typical TrueType face: a 2048 em.
VK_GDIP_FAMILY_METRIC(GetEmHeight, 2048)
VK_GDIP_FAMILY_METRIC(GetCellAscent, 1854)
VK_GDIP_FAMILY_METRIC(GetCellDescent, 434)
VK_GDIP_FAMILY_METRIC(GetLineSpacing, 2355)

#undef VK_GDIP_FAMILY_METRIC

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipCreateFont(GDIPCONST GpFontFamily* fontFamily, REAL emSize, INT style, Unit unit,
                                                        GpFont** font)
{
    VK_GDIP_LOCK();
    FontFamily* f = lookupAs<FontFamily>(fontFamily);
    if (!f || !font)
        return refuse(InvalidParameter);
    *font = nullptr;
    // The test !(emSize > 0) also rejects NaN. Sizes must be positive and finite, and the unit
    // must lie between world and millimetre without being display.
    if (!(emSize > 0) || !std::isfinite(emSize) || unit == UnitDisplay || unit < UnitWorld || unit > UnitMillimeter)
        return refuse(InvalidParameter);
    // The new font copies the family's name and fcFamily, so it keeps no link to the family
    // handle.
    return makeFont(f->name, f->fcFamily, emSize, style & kAllStyles, unit, font);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipCreateFontFromDC(HDC hdc, GpFont** font)
{
    VK_GDIP_LOCK();
    if (!hdc || !font)
        return refuse(InvalidParameter);
    *font = nullptr;
    // Reads the DC's selected font as a LOGFONTA; a missing font or a short read gives
    // InvalidParameter.
    HGDIOBJ hfont = GetCurrentObject(hdc, OBJ_FONT);
    LOGFONTA lf{};
    if (!hfont || GetObjectA(hfont, sizeof lf, &lf) != int(sizeof lf))
        return refuse(InvalidParameter);
    return GdipCreateFontFromLogfontA(hdc, &lf, font);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipCreateFontFromLogfontA(HDC hdc, GDIPCONST LOGFONTA* logfont, GpFont** font)
{
    VK_GDIP_LOCK();
    if (!hdc || !logfont || !font)
        return refuse(InvalidParameter);
    *font = nullptr;
    if (!started())
        return refuse(GdiplusNotInitialized);
    // The extra zero byte terminates a face name that fills all LF_FACESIZE bytes.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, logfont->lfFaceName, LF_FACESIZE);
    std::string name = face;
    std::string family = resolveFamily(name);
    if (family.empty()) {
        // GDI maps an unknown face to a default one; so does GDI+ here.
        family = matchedFamily("sans-serif");
        // The font then reports the substituted family as its name, not the face that was
        // requested.
        name = family;
    }
    // A negative height is the em size; a positive one the cell height.
    REAL size = logfont->lfHeight < 0 ? REAL(-logfont->lfHeight) : REAL(logfont->lfHeight) * (2048.0f / 2288.0f);
    // A zero height falls back to 12 in world units.
    if (logfont->lfHeight == 0)
        size = 12.0f;
    INT style = 0;
    // Weights of 600 and above, semibold included, count as bold.
    if (logfont->lfWeight >= 600)
        style |= FontStyleBold;
    if (logfont->lfItalic)
        style |= FontStyleItalic;
    if (logfont->lfUnderline)
        style |= FontStyleUnderline;
    if (logfont->lfStrikeOut)
        style |= FontStyleStrikeout;
    // The size is in world units, and the name is converted back to UTF-16 from the face as read
    // or from the substituted family.
    return makeFont(utf8ToU16(name), family, size, style, UnitWorld, font);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipCreateFontFromLogfontW(HDC hdc, GDIPCONST LOGFONTW* logfont, GpFont** font)
{
    VK_GDIP_LOCK();
    if (!logfont)
        return refuse(InvalidParameter);
    LOGFONTA a;
    // LOGFONTA and LOGFONTW share the fields before the face name, so those are copied byte for
    // byte; only the face is converted.
    std::memcpy(&a, logfont, offsetof(LOGFONTA, lfFaceName));
    // The extra element guarantees a terminating zero for toUtf8 even when the face fills the
    // whole array.
    WCHAR face[LF_FACESIZE + 1] = {};
    std::memcpy(face, logfont->lfFaceName, sizeof logfont->lfFaceName);
    std::string utf8 = toUtf8(face, -1);
    std::memset(a.lfFaceName, 0, LF_FACESIZE);
    // The UTF-8 face is cut to at most LF_FACESIZE − 1 bytes, so the zeroed last byte stays as
    // terminator.
    std::memcpy(a.lfFaceName, utf8.data(), std::min<size_t>(utf8.size(), LF_FACESIZE - 1));
    return GdipCreateFontFromLogfontA(hdc, &a, font);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipCloneFont(GpFont* font, GpFont** cloneFont)
{
    VK_GDIP_LOCK();
    Font* f = lookupAs<Font>(font);
    if (!f || !cloneFont)
        return refuse(InvalidParameter);
    // The clone is a separate Font object with its own handle.
    return publishTo(std::make_unique<Font>(*f), cloneFont);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDeleteFont(GpFont* font)
{
    VK_GDIP_LOCK();
    if (!lookupAs<Font>(font))
        return refuse(InvalidParameter);
    destroy(font);
    return Ok;
}

// Each call publishes a new family handle rebuilt from the font's stored names, separate from any
// family the font was made from.
GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetFamily(GpFont* font, GpFontFamily** family)
{
    VK_GDIP_LOCK();
    Font* f = lookupAs<Font>(font);
    if (!f || !family)
        return refuse(InvalidParameter);
    auto fam = std::make_unique<FontFamily>();
    fam->name = f->familyName;
    fam->fcFamily = f->fcFamily;
    return publishTo(std::move(fam), family);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetFontStyle(GpFont* font, INT* style)
{
    VK_GDIP_LOCK();
    Font* f = lookupAs<Font>(font);
    if (!f || !style)
        return refuse(InvalidParameter);
    *style = f->style;
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetFontSize(GpFont* font, REAL* size)
{
    VK_GDIP_LOCK();
    Font* f = lookupAs<Font>(font);
    if (!f || !size)
        return refuse(InvalidParameter);
    *size = f->size;
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetFontUnit(GpFont* font, Unit* unit)
{
    VK_GDIP_LOCK();
    Font* f = lookupAs<Font>(font);
    if (!f || !unit)
        return refuse(InvalidParameter);
    *unit = f->unit;
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetFontHeightGivenDPI(GDIPCONST GpFont* font, REAL dpi, REAL* height)
{
    VK_GDIP_LOCK();
    Font* f = lookupAs<Font>(font);
    if (!f || !height)
        return refuse(InvalidParameter);
    // Line spacing over em height of the design metrics above.
    *height = fontPixelSize(*f, dpi) * (2355.0f / 2048.0f);
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetFontHeight(GDIPCONST GpFont* font, GDIPCONST GpGraphics* graphics, REAL* height)
{
    VK_GDIP_LOCK();
    // The height is always measured at 96 DPI.
    return GdipGetFontHeightGivenDPI(font, 96.0f, height);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetLogFontA(GpFont* font, GpGraphics* graphics, LOGFONTA* logfontA)
{
    VK_GDIP_LOCK();
    Font* f = lookupAs<Font>(font);
    if (!f || !logfontA || !lookupAs<Graphics>(graphics))
        return refuse(InvalidParameter);
    std::memset(logfontA, 0, sizeof *logfontA);
    // The height is negative so that it reads back as an em size. For example, 12 points gives
    // −16, and GdipCreateFontFromLogfontA turns that into a font of size 16 in world units. Fields
    // not set here stay zero from the memset, which also terminates the face name.
    logfontA->lfHeight = -LONG(std::lround(fontPixelSize(*f, 96.0f)));
    logfontA->lfWeight = (f->style & FontStyleBold) ? 700 : 400;
    logfontA->lfItalic = (f->style & FontStyleItalic) ? 1 : 0;
    logfontA->lfUnderline = (f->style & FontStyleUnderline) ? 1 : 0;
    logfontA->lfStrikeOut = (f->style & FontStyleStrikeout) ? 1 : 0;
    std::string name = toUtf8(f->familyName.c_str(), int(f->familyName.size()));
    std::memcpy(logfontA->lfFaceName, name.data(), std::min<size_t>(name.size(), LF_FACESIZE - 1));
    return Ok;
}

// --- String formats ---------------------------------------------------------

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipCreateStringFormat(INT formatAttributes, LANGID language, GpStringFormat** format)
{
    VK_GDIP_LOCK();
    if (!format)
        return refuse(InvalidParameter);
    *format = nullptr;
    if (!started())
        return refuse(GdiplusNotInitialized);
    // Fields other than flags and language keep StringFormat's defaults.
    auto f = std::make_unique<StringFormat>();
    f->flags = formatAttributes;
    f->language = language;
    return publishTo(std::move(f), format);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipStringFormatGetGenericDefault(GpStringFormat** format)
{
    // Each call publishes a new format handle with no flags and language 0.
    return GdipCreateStringFormat(0, 0, format);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipStringFormatGetGenericTypographic(GpStringFormat** format)
{
    VK_GDIP_LOCK();
    Status st = GdipCreateStringFormat(StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit | StringFormatFlagsNoClip,
                                       0, format);
    if (st != Ok)
        return st;
    StringFormat* f = lookupAs<StringFormat>(*format);
    // The typographic format differs from the default by its three flags, no trimming and the
    // typographic mark.
    f->trimming = StringTrimmingNone;
    f->typographic = true;
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipCloneStringFormat(GDIPCONST GpStringFormat* format, GpStringFormat** newFormat)
{
    VK_GDIP_LOCK();
    StringFormat* f = lookupAs<StringFormat>(format);
    if (!f || !newFormat)
        return refuse(InvalidParameter);
    return publishTo(std::make_unique<StringFormat>(*f), newFormat);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDeleteStringFormat(GpStringFormat* format)
{
    VK_GDIP_LOCK();
    if (!lookupAs<StringFormat>(format))
        return refuse(InvalidParameter);
    destroy(format);
    return Ok;
}

// Generates a setter and getter for one StringFormat field. The setter refuses values that fail
// valid, which can refer to value; the getter checks only its pointers.
#define VK_GDIP_FORMAT_FIELD(Name, Type, field, valid)                                                        \
    GpStatus WINGDIPAPI Gdiplus::DllExports::GdipSetStringFormat##Name(GpStringFormat* format, Type value)    \
    {                                                                                                         \
        VK_GDIP_LOCK();                                                                                       \
        StringFormat* f = lookupAs<StringFormat>(format);                                                    \
        if (!f || !(valid))                                                                                   \
            return refuse(InvalidParameter);                                                                  \
        f->field = value;                                                                                     \
        return Ok;                                                                                            \
    }                                                                                                         \
    GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetStringFormat##Name(GDIPCONST GpStringFormat* format, Type* value) \
    {                                                                                                         \
        VK_GDIP_LOCK();                                                                                       \
        StringFormat* f = lookupAs<StringFormat>(format);                                                    \
        if (!f || !value)                                                                                     \
            return refuse(InvalidParameter);                                                                  \
        *value = f->field;                                                                                    \
        return Ok;                                                                                            \
    }

// Flags accepts any integer; the other fields must lie within the range of their enumeration.
VK_GDIP_FORMAT_FIELD(Flags, INT, flags, true)
VK_GDIP_FORMAT_FIELD(Align, StringAlignment, align, value >= StringAlignmentNear && value <= StringAlignmentFar)
VK_GDIP_FORMAT_FIELD(LineAlign, StringAlignment, lineAlign, value >= StringAlignmentNear && value <= StringAlignmentFar)
VK_GDIP_FORMAT_FIELD(Trimming, StringTrimming, trimming,
                     value >= StringTrimmingNone && value <= StringTrimmingEllipsisPath)
VK_GDIP_FORMAT_FIELD(HotkeyPrefix, INT, hotkeyPrefix, value >= HotkeyPrefixNone && value <= HotkeyPrefixHide)

#undef VK_GDIP_FORMAT_FIELD

} // extern "C"
