// Icons (user32): creation, copies, drawing, and loading of system icons and
// registered icon and bitmap resources.
#include "gdi/icon_object.h"
#include "gdi/raster.h"

#include <winuser.h>

#include <algorithm>
#include <cstring>
#include <map>


namespace vk::gdi {

namespace {
constexpr int kIconSize = 32; // SM_CXICON / SM_CYICON

// Rounded division by 255 for a product of two 8-bit values, with no divide. For v = 255*255 =
// 65025: (65025 + 128 + 254) >> 8 = 255. For v = 128*255 = 32640: (32640 + 128 + 128) >> 8 = 128.
inline uint32_t div255(uint32_t v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

// Maps each shared load's key to its handle. The map is allocated once and never destroyed, so it
// stays usable to the very end of the program.
std::map<std::string, HICON>& sharedLoads()
{
    static auto* m = new std::map<std::string, HICON>;
    return *m;
}
} // namespace

// Yields null both for unknown handles and for user objects of another kind, so each caller can
// report ERROR_INVALID_CURSOR_HANDLE in one test.
IconObject* getIcon(HICON h)
{
    UserObject* o = userObjects().get(h);
    return o && o->kind == UserObject::Kind::Icon ? static_cast<IconObject*>(o) : nullptr;
}

// Builds an alpha icon whose hotspot is the centre. The mask is set exactly where alpha is 0, so a
// fully transparent pixel keeps the destination on the mask path. If the table refuses the object,
// the last error is set and a null handle comes back.
HICON iconFromPicture(const Picture& p, bool shared)
{
    auto ic = std::make_unique<IconObject>();
    ic->width = p.width;
    ic->height = p.height;
    ic->hotX = DWORD(p.width / 2);
    ic->hotY = DWORD(p.height / 2);
    ic->hasAlpha = true;
    ic->shared = shared;
    ic->pixels = p.pixels;
    ic->mask.resize(p.pixels.size());
    for (size_t i = 0; i < p.pixels.size(); ++i)
        ic->mask[i] = (p.pixels[i] >> 24) == 0;
    uintptr_t h = userObjects().add(std::move(ic));
    if (!h)
        fail(ERROR_NOT_ENOUGH_MEMORY);
    return reinterpret_cast<HICON>(h);
}

// Box filter that weights colour by alpha. The picture comes back unchanged when the size already
// matches or either side lies outside 1..1024. Shrinking 64 to 32 gives x = 5 the columns 10..11.
// Enlarging 16 to 32 gives x = 5 only column 2, because x1 is at least x0 + 1.
Picture scalePicture(const Picture& p, int w, int h)
{
    if ((w == p.width && h == p.height) || w <= 0 || h <= 0 || w > 1024 || h > 1024)
        return p;
    Picture out;
    out.width = w;
    out.height = h;
    out.pixels.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Average the covered source pixels, weighting colour by alpha.
            int x0 = x * p.width / w, x1 = std::max(x0 + 1, (x + 1) * p.width / w);
            int y0 = y * p.height / h, y1 = std::max(y0 + 1, (y + 1) * p.height / h);
            // The sums are 64-bit: each colour term is up to 255*255, and one box can cover the
            // whole source.
            uint64_t a = 0, r = 0, g = 0, b = 0, n = 0;
            for (int yy = y0; yy < y1; ++yy)
                for (int xx = x0; xx < x1; ++xx) {
                    uint32_t v = p.pixels[size_t(yy) * size_t(p.width) + size_t(xx)];
                    uint32_t va = v >> 24;
                    a += va;
                    r += ((v >> 16) & 0xFF) * va;
                    g += ((v >> 8) & 0xFF) * va;
                    b += (v & 0xFF) * va;
                    ++n;
                }
            // A box with no alpha at all stays 0, which also avoids dividing by a zero alpha sum.
            uint32_t v = 0;
            if (a)
                v = (uint32_t(a / n) << 24) | (uint32_t(r / a) << 16) | (uint32_t(g / a) << 8) | uint32_t(b / a);
            out.pixels[size_t(y) * size_t(w) + size_t(x)] = v;
        }
    return out;
}

// The icon's look as a straight-alpha picture (masked icons: opaque where the mask is 0).
static Picture pictureOf(const IconObject& ic)
{
    Picture p;
    p.width = ic.width;
    p.height = ic.height;
    p.pixels = ic.pixels;
    // A non-alpha icon gets opaque alpha on its colour pixels, and its mask-set pixels become
    // fully transparent 0.
    if (!ic.hasAlpha)
        for (size_t i = 0; i < p.pixels.size(); ++i)
            p.pixels[i] = ic.mask[i] ? 0 : (p.pixels[i] | 0xFF000000u);
    return p;
}

// Copies every field, then clears shared so DestroyIcon frees the copy. At the same size, the
// pixels, mask, mono and hasAlpha are kept as they are. Any resize goes through pictureOf and
// scalePicture, so the result is always an alpha, colour icon.
static HICON copyIcon(const IconObject& src, int w, int h)
{
    auto ic = std::make_unique<IconObject>(src);
    ic->shared = false;
    if (w != src.width || h != src.height) {
        Picture p = scalePicture(pictureOf(src), w, h);
        ic->width = w;
        ic->height = h;
        ic->hasAlpha = true;
        ic->mono = false;
        ic->pixels = p.pixels;
        ic->mask.assign(p.pixels.size(), 0);
        for (size_t i = 0; i < p.pixels.size(); ++i)
            ic->mask[i] = (p.pixels[i] >> 24) == 0;
    }
    uintptr_t hnd = userObjects().add(std::move(ic));
    if (!hnd)
        fail(ERROR_NOT_ENOUGH_MEMORY);
    return reinterpret_cast<HICON>(hnd);
}

// The negative height makes the DIB top-down, so the picture's rows copy in order at 4 bytes per
// pixel. Without a DIB, a 32-bpp device bitmap is made from the same data.
static HBITMAP bitmapFromPicture(const Picture& p, bool dib)
{
    if (dib) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = p.width;
        bi.bmiHeader.biHeight = -p.height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP h = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (h)
            std::memcpy(bits, p.pixels.data(), p.pixels.size() * 4);
        return h;
    }
    return CreateBitmap(p.width, p.height, 1, 32, p.pixels.data());
}

// Pulls a shadowed bitmap first so surf holds current pixels. Rows are then copied one by one into
// a picture packed at width pixels per row.
static bool pictureOfBitmap(HBITMAP hbm, Picture& out)
{
    BitmapObj* b = getBitmap(hbm);
    if (!b)
        return false;
    if (b->shadowed())
        b->pull();
    out.width = b->width;
    out.height = b->height;
    out.pixels.resize(size_t(b->width) * size_t(b->height));
    for (int y = 0; y < b->height; ++y)
        std::memcpy(&out.pixels[size_t(y) * size_t(b->width)], b->surf.row(y), size_t(b->width) * 4);
    return true;
}

} // namespace vk::gdi

using namespace vk;
using namespace vk::gdi;

// Needs a valid mask bitmap in every case. With a colour bitmap, the size comes from the colour
// and the mask is read only where it overlaps. Without one, the mask bitmap holds both halves of a
// monochrome icon.
HICON WINAPI CreateIconIndirect(PICONINFO ii)
{
    if (!ii)
        return failWith(ERROR_INVALID_PARAMETER, HICON(nullptr));
    BitmapObj* mask = getBitmap(ii->hbmMask);
    if (!mask)
        return failWith(ERROR_INVALID_PARAMETER, HICON(nullptr));
    if (mask->shadowed())
        mask->pull();
    auto ic = std::make_unique<IconObject>();
    ic->isIcon = ii->fIcon != FALSE;
    if (ii->hbmColor) {
        BitmapObj* color = getBitmap(ii->hbmColor);
        if (!color)
            return failWith(ERROR_INVALID_PARAMETER, HICON(nullptr));
        if (color->shadowed())
            color->pull();
        ic->width = color->width;
        ic->height = color->height;
        ic->pixels.resize(size_t(ic->width) * size_t(ic->height));
        // Pixels outside a smaller mask bitmap default to 1, which keeps the destination when
        // drawn through the mask.
        ic->mask.assign(ic->pixels.size(), 1);
        bool anyAlpha = false;
        for (int y = 0; y < ic->height; ++y)
            for (int x = 0; x < ic->width; ++x) {
                uint32_t v = color->surf.row(y)[x];
                // Colour bitmaps of GDI memory carry no alpha; 32-bpp DIBs may.
                if (!color->isDib || color->bpp != 32)
                    v &= 0xFFFFFF;
                ic->pixels[size_t(y) * size_t(ic->width) + size_t(x)] = v;
                anyAlpha |= (v >> 24) != 0;
                if (y < mask->height && x < mask->width)
                    ic->mask[size_t(y) * size_t(ic->width) + size_t(x)] = (mask->surf.row(y)[x] & 0xFFFFFF) != 0;
            }
        // When any pixel carries alpha, the alpha channel replaces the mask bitmap: a pixel is
        // masked only where its alpha is 0.
        ic->hasAlpha = anyAlpha;
        if (anyAlpha)
            for (size_t i = 0; i < ic->pixels.size(); ++i)
                ic->mask[i] = (ic->pixels[i] >> 24) == 0;
    } else {
        // A monochrome icon: the AND mask over the XOR mask in one bitmap.
        ic->mono = true;
        ic->width = mask->width;
        // The top half is the AND mask and the bottom half the XOR image. A mask bitmap one row
        // high gives height 0 and is rejected.
        ic->height = mask->height / 2;
        if (ic->height <= 0)
            return failWith(ERROR_INVALID_PARAMETER, HICON(nullptr));
        ic->pixels.resize(size_t(ic->width) * size_t(ic->height));
        ic->mask.resize(ic->pixels.size());
        for (int y = 0; y < ic->height; ++y)
            for (int x = 0; x < ic->width; ++x) {
                size_t i = size_t(y) * size_t(ic->width) + size_t(x);
                ic->mask[i] = (mask->surf.row(y)[x] & 0xFFFFFF) != 0;
                ic->pixels[i] = (mask->surf.row(y + ic->height)[x] & 0xFFFFFF) ? 0xFFFFFF : 0;
            }
    }
    // Icons always put the hotspot at the centre; cursors take the caller's hotspot.
    ic->hotX = ic->isIcon ? DWORD(ic->width / 2) : ii->xHotspot;
    ic->hotY = ic->isIcon ? DWORD(ic->height / 2) : ii->yHotspot;
    uintptr_t h = userObjects().add(std::move(ic));
    if (!h)
        return failWith(ERROR_NOT_ENOUGH_MEMORY, HICON(nullptr));
    return reinterpret_cast<HICON>(h);
}

// Builds new bitmaps on every call, and the caller owns them. If either creation fails, the other
// bitmap is deleted and FALSE is returned.
BOOL WINAPI GetIconInfo(HICON h, PICONINFO ii)
{
    IconObject* ic = getIcon(h);
    if (!ic)
        return failWith(ERROR_INVALID_CURSOR_HANDLE, FALSE);
    if (!ii)
        return failWith(ERROR_INVALID_PARAMETER, FALSE);
    int w = ic->width, hh = ic->height;
    // Monochrome icons give a double-height mask with the XOR image in its lower half and no
    // colour bitmap.
    int maskRows = ic->mono ? hh * 2 : hh;
    // Word-aligned 1-bpp rows: width 20 or 32 both give 4 bytes. The bits run from the most
    // significant bit, so x = 10 sets byte 1, bit 0x20.
    int stride = ((w + 15) / 16) * 2;
    std::vector<uint8_t> bits(size_t(stride) * size_t(maskRows), 0);
    for (int y = 0; y < hh; ++y)
        for (int x = 0; x < w; ++x) {
            size_t i = size_t(y) * size_t(w) + size_t(x);
            if (ic->mask[i])
                bits[size_t(y) * size_t(stride) + size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
            if (ic->mono && (ic->pixels[i] & 0xFFFFFF))
                bits[size_t(y + hh) * size_t(stride) + size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
        }
    HBITMAP mask = CreateBitmap(w, maskRows, 1, 1, bits.data());
    HBITMAP color = nullptr;
    if (!ic->mono) {
        color = CreateBitmap(w, hh, 1, 32, ic->pixels.data());
        if (!color) {
            DeleteObject(mask);
            return FALSE;
        }
    }
    if (!mask) {
        if (color)
            DeleteObject(color);
        return FALSE;
    }
    ii->fIcon = ic->isIcon;
    ii->xHotspot = ic->hotX;
    ii->yHotspot = ic->hotY;
    ii->hbmMask = mask;
    ii->hbmColor = color;
    return TRUE;
}

// A same-size copy that is never shared, even when the source icon is.
HICON WINAPI CopyIcon(HICON h)
{
    IconObject* ic = getIcon(h);
    if (!ic)
        return failWith(ERROR_INVALID_CURSOR_HANDLE, HICON(nullptr));
    return copyIcon(*ic, ic->width, ic->height);
}

BOOL WINAPI DestroyIcon(HICON h)
{
    IconObject* ic = getIcon(h);
    if (!ic)
        return failWith(ERROR_INVALID_CURSOR_HANDLE, FALSE);
    // Shared icons (system icons, LoadIcon) live as long as the program.
    if (ic->shared)
        return TRUE;
    // Frees the icon object; any handles GetIconInfo returned earlier are separate bitmaps and
    // stay alive.
    userObjects().remove(reinterpret_cast<uintptr_t>(h));
    return TRUE;
}

// The step index argument is ignored. A zero size means 32 with DI_DEFAULTSIZE, otherwise the
// icon's own size. A target that cannot be drawn still returns TRUE once the arguments are
// checked.
BOOL WINAPI DrawIconEx(HDC hdc, int x, int y, HICON h, int cx, int cy, UINT, HBRUSH flicker, UINT flags)
{
    Target t;
    if (!acquire(hdc, t))
        return FALSE;
    IconObject* ic = getIcon(h);
    if (!ic)
        return failWith(ERROR_INVALID_CURSOR_HANDLE, FALSE);
    // Flags with neither DI_MASK nor DI_IMAGE are treated as DI_NORMAL. A single bit stays as
    // given.
    if (!(flags & DI_NORMAL))
        flags |= DI_NORMAL;
    if (!cx)
        cx = (flags & DI_DEFAULTSIZE) ? kIconSize : ic->width;
    if (!cy)
        cy = (flags & DI_DEFAULTSIZE) ? kIconSize : ic->height;
    if (cx < 0 || cy < 0)
        return failWith(ERROR_INVALID_PARAMETER, FALSE);
    if (!t.drawable())
        return TRUE;
    POINT p = t.toSurf(x, y);
    RECT area{p.x, p.y, p.x + cx, p.y + cy};
    // The flicker brush fills the whole area before the icon, so the icon is composed over that
    // brush rather than over the old pixels.
    if (flicker && getBrush(flicker))
        paintRect(t, area, brushPaint(t, flicker), R2_COPYPEN);
    Region r(area);
    r.intersect(t.clip);
    if (r.empty())
        return TRUE;
    t.touch(r.bounds());
    bool useMask = flags & DI_MASK, useImage = flags & DI_IMAGE;
    for (const RECT& rc : r.rects())
        for (int yy = rc.top; yy < rc.bottom; ++yy) {
            // Nearest-pixel sampling: a 16-pixel icon drawn 32 high maps destination row 5 to
            // source row 2.
            int sy = (yy - p.y) * ic->height / cy;
            uint32_t* row = t.surf.row(yy);
            for (int xx = rc.left; xx < rc.right; ++xx) {
                int sx = (xx - p.x) * ic->width / cx;
                size_t i = size_t(sy) * size_t(ic->width) + size_t(sx);
                uint32_t s = ic->pixels[i], d = row[xx];
                if (ic->hasAlpha && useImage) {
                    if (!useMask && !(s >> 24)) {
                        // The image alone still shows its colours, without the mask.
                        row[xx] = s & 0xFFFFFF;
                        continue;
                    }
                    // Source-over blend per channel. A value of 200 at alpha 128 over 0 gives
                    // div255(25600) = 100. The result's alpha is a plus the destination alpha
                    // scaled by 255 - a.
                    uint32_t a = s >> 24, out = 0;
                    for (int c = 0; c < 24; c += 8)
                        out |= div255(((s >> c) & 0xFF) * a + ((d >> c) & 0xFF) * (255 - a)) << c;
                    uint32_t da = d >> 24;
                    out |= (a + div255(da * (255 - a))) << 24;
                    row[xx] = t.mono ? monoOf(out) : out;
                    continue;
                }
                // Classic AND/XOR drawing: the mask keeps the destination where set and clears it
                // to 0 elsewhere, then the image is XORed in. DI_IMAGE alone copies the colour
                // outright.
                uint32_t v = d;
                if (useMask)
                    v = ic->mask[i] ? v : 0;
                if (useImage)
                    v = useMask ? (v ^ (s & 0xFFFFFF)) : (s & 0xFFFFFF);
                row[xx] = t.mono ? monoOf(v) : v;
            }
        }
    return TRUE;
}

// Draws at the default icon size through DrawIconEx with DI_NORMAL.
BOOL WINAPI DrawIcon(HDC hdc, int x, int y, HICON h) { return DrawIconEx(hdc, x, y, h, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE); }

// Fails for a null name or a size outside 0..1024. With no instance and an integer name, the
// system icons are tried before the resource table. A zero size takes the picture's own.
static HICON loadIcon(HINSTANCE inst, LPCSTR name, int cx, int cy, bool shared)
{
    if (!name || cx < 0 || cy < 0 || cx > 1024 || cy > 1024)
        return failWith(ERROR_INVALID_PARAMETER, HICON(nullptr));
    const Picture* pic = nullptr;
    if (!inst && IS_INTRESOURCE(name))
        pic = systemIconPicture(int(reinterpret_cast<uintptr_t>(name)));
    if (!pic)
        pic = findIconResource(inst, name);
    if (!pic)
        return failWith(ERROR_RESOURCE_NAME_NOT_FOUND, HICON(nullptr));
    if (!cx)
        cx = pic->width;
    if (!cy)
        cy = pic->height;
    // Unshared loads make a fresh icon on each call, and the caller destroys it.
    if (!shared)
        return iconFromPicture(scalePicture(*pic, cx, cy), false);
    // The key combines the resource with the size, such as "…@32x32", so each size of one resource
    // is cached once.
    std::string key = resourceKey(inst, name) + "@" + std::to_string(cx) + "x" + std::to_string(cy);
    auto& cache = sharedLoads();
    auto it = cache.find(key);
    // A cached handle is reused only while it still resolves to an icon. Otherwise a new one is
    // made and replaces the entry.
    if (it != cache.end() && getIcon(it->second))
        return it->second;
    HICON h = iconFromPicture(scalePicture(*pic, cx, cy), true);
    if (h)
        cache[key] = h;
    return h;
}

HICON WINAPI LoadIconA(HINSTANCE inst, LPCSTR name)
{
    // LoadIcon gives shared icons at the system's icon size.
    return loadIcon(inst, name, kIconSize, kIconSize, true);
}

// Loads at the picture's own size as a device (non-DIB) bitmap.
HBITMAP WINAPI LoadBitmapA(HINSTANCE inst, LPCSTR name)
{
    const Picture* pic = findBitmapResource(inst, name);
    if (!pic)
        return failWith(ERROR_RESOURCE_NAME_NOT_FOUND, HBITMAP(nullptr));
    return bitmapFromPicture(*pic, false);
}

// Loading from a file always fails with ERROR_FILE_NOT_FOUND. For icons, LR_DEFAULTSIZE turns a
// zero size into 32, and loadIcon turns any remaining zero into the resource's size. Bitmaps are
// scaled with the same alpha-weighted box filter as icons.
HANDLE WINAPI LoadImageA(HINSTANCE inst, LPCSTR name, UINT type, int cx, int cy, UINT load)
{
    if (load & LR_LOADFROMFILE)
        return failWith(ERROR_FILE_NOT_FOUND, HANDLE(nullptr));
    switch (type) {
    case IMAGE_ICON:
        if (load & LR_DEFAULTSIZE) {
            if (!cx)
                cx = kIconSize;
            if (!cy)
                cy = kIconSize;
        }
        return loadIcon(inst, name, cx, cy, load & LR_SHARED);
    case IMAGE_BITMAP: {
        const Picture* pic = findBitmapResource(inst, name);
        if (!pic)
            return failWith(ERROR_RESOURCE_NAME_NOT_FOUND, HANDLE(nullptr));
        Picture p = scalePicture(*pic, cx ? cx : pic->width, cy ? cy : pic->height);
        return bitmapFromPicture(p, load & LR_CREATEDIBSECTION);
    }
    default:
        // Cursors are loaded by the cursor area (LoadCursorA).
        return failWith(ERROR_INVALID_PARAMETER, HANDLE(nullptr));
    }
}

// Sizes outside 0..4096 fail. LR_COPYRETURNORG hands back the original handle when the size is
// unchanged. LR_COPYDELETEORG removes the original only after a copy was made.
HANDLE WINAPI CopyImage(HANDLE h, UINT type, int cx, int cy, UINT flags)
{
    if (cx < 0 || cy < 0 || cx > 4096 || cy > 4096)
        return failWith(ERROR_INVALID_PARAMETER, HANDLE(nullptr));
    switch (type) {
    case IMAGE_ICON: {
        IconObject* ic = getIcon(static_cast<HICON>(h));
        if (!ic)
            return failWith(ERROR_INVALID_CURSOR_HANDLE, HANDLE(nullptr));
        if ((flags & LR_DEFAULTSIZE) && !cx)
            cx = kIconSize;
        if ((flags & LR_DEFAULTSIZE) && !cy)
            cy = kIconSize;
        if (!cx)
            cx = ic->width;
        if (!cy)
            cy = ic->height;
        if ((flags & LR_COPYRETURNORG) && cx == ic->width && cy == ic->height)
            return h;
        HICON copy = copyIcon(*ic, cx, cy);
        if (copy && (flags & LR_COPYDELETEORG))
            DestroyIcon(static_cast<HICON>(h));
        return copy;
    }
    case IMAGE_BITMAP: {
        Picture p;
        if (!pictureOfBitmap(static_cast<HBITMAP>(h), p))
            return failWith(ERROR_INVALID_HANDLE, HANDLE(nullptr));
        // Cannot be null here, since pictureOfBitmap has just found the same bitmap.
        BitmapObj* b = getBitmap(static_cast<HBITMAP>(h));
        if (!cx)
            cx = p.width;
        if (!cy)
            cy = p.height;
        if ((flags & LR_COPYRETURNORG) && cx == p.width && cy == p.height)
            return h;
        HBITMAP copy;
        // A monochrome bitmap at the same size, not asked for as a DIB, stays 1 bpp: a blank mono
        // bitmap is made and its surface rows are overwritten with the source pixels.
        if (b->mono && cx == p.width && cy == p.height && !(flags & LR_CREATEDIBSECTION)) {
            copy = CreateBitmap(p.width, p.height, 1, 1, nullptr);
            if (BitmapObj* c = getBitmap(copy))
                for (int y = 0; y < p.height; ++y)
                    std::memcpy(c->surf.row(y), &p.pixels[size_t(y) * size_t(p.width)], size_t(p.width) * 4);
        } else {
            // Resample by plain nearest pixels: bitmaps have no alpha to weight by.
            Picture s;
            s.width = cx;
            s.height = cy;
            s.pixels.resize(size_t(cx) * size_t(cy));
            for (int y = 0; y < cy; ++y)
                for (int x = 0; x < cx; ++x)
                    s.pixels[size_t(y) * size_t(cx) + size_t(x)] =
                        p.pixels[size_t(y * p.height / cy) * size_t(p.width) + size_t(x * p.width / cx)];
            copy = bitmapFromPicture(s, flags & LR_CREATEDIBSECTION);
        }
        if (copy && (flags & LR_COPYDELETEORG))
            DeleteObject(h);
        return copy;
    }
    default:
        return failWith(ERROR_INVALID_PARAMETER, HANDLE(nullptr));
    }
}
