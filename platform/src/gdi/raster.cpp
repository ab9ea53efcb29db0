// The drawing core: targets, colour sources and the painting primitives.
#include "gdi/raster.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vk::gdi {

namespace {

// Eight rows of eight bits per hatch style, indexed by the brush's hatch number. Paint::at reads
// row (y - origin) mod 8 and tests bit 0x80 >> ((x - origin) mod 8), so the most significant bit
// is the leftmost pixel.
const uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00}, // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08}, // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08}, // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, // HS_DIAGCROSS
};

// A modulo that never comes out negative, so patterns tile the same way left of and above their
// origin: floorMod(-3, 8) is 5, where -3 % 8 is -3.
int floorMod(int a, int m)
{
    int r = a % m;
    return r < 0 ? r + m : r;
}

} // namespace

// Moves a logical point from the window origin to the viewport origin, with no scaling. With
// windowOrg (10,0) and viewportOrg (0,5), the point (12,3) becomes (2,8). The result is relative
// to the DC, not yet to its surface.
POINT logicalToDevice(const DcObj& dc, int x, int y)
{
    return POINT{x - dc.st.windowOrg.x + dc.st.viewportOrg.x, y - dc.st.windowOrg.y + dc.st.viewportOrg.y};
}

// Runs when the drawing call ends, and only if some box was touched. The touched box is added to
// the window's damage. A shadowed bitmap pulled in resolve is pushed back, so writes to its
// surface reach the shadow.
Target::~Target()
{
    if (!m_any)
        return;
    if (damage)
        damage->unite(m_touched);
    if (bmp && bmp->shadowed())
        bmp->push();
}

// Grows the touched box to the bounding box of everything painted so far. An empty or inverted
// rect is ignored, so it cannot widen the box.
void Target::touch(const RECT& rc)
{
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    if (!m_any) {
        m_touched = rc;
        m_any = true;
        return;
    }
    m_touched.left = std::min(m_touched.left, rc.left);
    m_touched.top = std::min(m_touched.top, rc.top);
    m_touched.right = std::max(m_touched.right, rc.right);
    m_touched.bottom = std::max(m_touched.bottom, rc.bottom);
}

// Fills the Target: the surface, the clip in surface pixels, and org, where logical (0,0) lands on
// the surface. A memory DC without a bitmap, a dead window DC or a window without a surface still
// returns true with no surface set, so the call succeeds and paints nothing.
static bool resolve(HDC hdc, Target& t)
{
    DcObj* dc = getDc(hdc);
    if (!dc)
        return failWith(ERROR_INVALID_HANDLE, false);
    t.dc = dc;
    switch (dc->kind) {
    case DcObj::Kind::Screen:
        return true;
    case DcObj::Kind::Memory: {
        BitmapObj* b = getBitmap(dc->st.bitmap);
        if (!b)
            return true;
        if (b->shadowed())
            b->pull();
        t.bmp = b;
        t.surf = b->surf;
        t.mono = b->mono;
        t.clip.setRect(0, 0, b->width, b->height);
        break;
    }
    case DcObj::Kind::Window: {
        if (dc->dead)
            return true;
        // A window target is resolved again only when the geometry generation has moved. A failure
        // marks the DC dead, so later calls draw nothing without asking again.
        uint64_t gen = user::geometryGeneration();
        if (gen != dc->targetGen) {
            user::WindowDrawTarget wt;
            const Region* pc = dc->paintClip ? &*dc->paintClip : nullptr;
            if (!user::resolveWindowTarget(dc->hwnd, dc->flags, pc, wt)) {
                dc->dead = true;
                return true;
            }
            dc->target = std::move(wt);
            dc->targetGen = gen;
        }
        if (!dc->target.surface)
            return true;
        t.surf = *dc->target.surface;
        t.devOrg = dc->target.origin;
        t.clip = dc->target.visible;
        // The visible region may reach past the surface; cutting it to the surface keeps every
        // later row write inside the buffer.
        t.clip.intersect(RECT{0, 0, t.surf.width, t.surf.height});
        t.damage = dc->target.damage;
        break;
    }
    }
    // The DC's clip is held relative to the DC, so it is moved by devOrg before it narrows the
    // target's clip.
    if (dc->st.hasClip) {
        Region c = dc->st.clip;
        c.translate(t.devOrg.x, t.devOrg.y);
        t.clip.intersect(c);
    }
    POINT d = logicalToDevice(*dc, 0, 0);
    // Adds where the DC sits on the surface to its own mapping; callers add org to logical
    // coordinates to get surface pixels.
    t.org = POINT{d.x + t.devOrg.x, d.y + t.devOrg.y};
    return true;
}

bool acquire(HDC dc, Target& t) { return resolve(dc, t); }

bool sourceOf(HDC dc, Target& t)
{
    if (!resolve(dc, t))
        return false;
    // A source is read whole, whatever its clip region says.
    if (t.surf.valid() && t.dc->kind == DcObj::Kind::Memory)
        t.clip.setRect(0, 0, t.surf.width, t.surf.height);
    return true;
}

Paint solidPaint(uint32_t pixel)
{
    Paint p;
    p.kind = Paint::Kind::Solid;
    p.color = pixel;
    return p;
}

// The brush origin is taken in DC coordinates plus devOrg, not through the window/viewport
// mapping. An unknown brush, a target without a DC, an invalid pattern or an unhandled style leave
// the Paint as default-constructed.
Paint brushPaint(const Target& t, HBRUSH hbr)
{
    Paint p;
    BrushObj* b = getBrush(hbr);
    if (!b || !t.dc)
        return p;
    const DcState& st = t.dc->st;
    p.ox = st.brushOrg.x + t.devOrg.x;
    p.oy = st.brushOrg.y + t.devOrg.y;
    switch (b->style) {
    case BS_SOLID:
        p.kind = Paint::Kind::Solid;
        p.color = t.color(b->dcBrush ? st.dcBrushColor : b->color);
        break;
    case BS_HATCHED:
        p.kind = Paint::Kind::Hatch;
        p.color = t.color(b->color);
        p.bg = t.color(st.bkColor);
        p.skipBg = st.bkMode == TRANSPARENT;
        // A hatch number past the table uses the first row set rather than reading outside it.
        std::memcpy(p.hatchBits, kHatch[b->hatch < 6 ? b->hatch : 0], 8);
        break;
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT:
        if (!b->pattern.get().valid())
            break;
        p.kind = Paint::Kind::Pattern;
        p.pat = &b->pattern.get();
        // A one-bit pattern is expanded with the text and background colours, except on a mono
        // target, where its pixels are used as they are.
        p.patMono = b->monoPattern && !t.mono;
        p.fg = t.color(st.textColor);
        p.bg = t.color(st.bkColor);
        break;
    default:
        break;
    }
    return p;
}

// Gives the paint's colour at surface pixel (x,y), or false where the paint leaves the pixel
// alone: a hatch's gaps in TRANSPARENT mode, or the None kind.
bool Paint::at(int x, int y, uint32_t& out) const
{
    switch (kind) {
    case Kind::None:
        return false;
    case Kind::Solid:
        out = color;
        return true;
    case Kind::Hatch: {
        int px = floorMod(x - ox, 8), py = floorMod(y - oy, 8);
        if (hatchBits[py] & (0x80 >> px)) {
            out = color;
            return true;
        }
        if (skipBg)
            return false;
        out = bg;
        return true;
    }
    case Kind::Pattern: {
        int px = floorMod(x - ox, pat->width), py = floorMod(y - oy, pat->height);
        // Only the low 24 bits are read, so the top byte never decides the colour. For a mono
        // pattern, a nonzero pixel takes bg and a zero pixel takes fg.
        uint32_t v = pat->row(py)[px] & 0xFFFFFF;
        out = patMono ? (v ? bg : fg) : v;
        return true;
    }
    }
    return false;
}

// Common codes are done directly. The rest use rop2 - 1 as a four-bit truth table, where bit i is
// the result for p bit (i & 2) and d bit (i & 1). R2_COPYPEN is 13, so the table is 12, which sets
// bits 2 and 3: p&~d | p&d = p. Codes outside R2_BLACK..R2_WHITE act as copy.
uint32_t applyRop2(int rop2, uint32_t p, uint32_t d)
{
    switch (rop2) {
    case R2_COPYPEN:
        return p;
    case R2_XORPEN:
        return p ^ d;
    case R2_NOT:
        return ~d;
    case R2_NOP:
        return d;
    case R2_BLACK:
        return 0;
    case R2_WHITE:
        return 0xFFFFFF;
    default:
        break;
    }
    if (rop2 < R2_BLACK || rop2 > R2_WHITE)
        return p;
    unsigned table = unsigned(rop2 - 1);
    uint32_t r = 0;
    for (unsigned i = 0; i < 4; ++i)
        if (table & (1u << i))
            r |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
    return r;
}

// Bit i of rop3 is the result for pattern bit (i & 4), source bit (i & 2) and dest bit (i & 1),
// worked on all 32 bits at once. 0xCC sets bits 2, 3, 6 and 7, exactly those with the source bit,
// so the loop yields s. The switch answers the common codes without the loop.
uint32_t applyRop3(uint8_t rop3, uint32_t p, uint32_t s, uint32_t d)
{
    switch (rop3) {
    case 0xCC: return s;
    case 0xEE: return s | d;
    case 0x88: return s & d;
    case 0x66: return s ^ d;
    case 0x44: return s & ~d;
    case 0x33: return ~s;
    case 0xF0: return p;
    case 0x5A: return p ^ d;
    case 0x55: return ~d;
    case 0xC0: return p & s;
    default: break;
    }
    uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i)
        if (rop3 & (1u << i))
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r;
}

// Paints [x0, x1) of row y; the caller has already cut the span to the target's clip.
static void paintSpan(Target& t, int y, int x0, int x1, const Paint& paint, int rop2)
{
    uint32_t* row = t.surf.row(y);
    if (paint.kind == Paint::Kind::Solid) {
        uint32_t c = paint.color;
        if (rop2 == R2_COPYPEN) {
            std::fill(row + x0, row + x1, c);
            return;
        }
        for (int x = x0; x < x1; ++x)
            row[x] = applyRop2(rop2, c, row[x]);
        return;
    }
    uint32_t c;
    for (int x = x0; x < x1; ++x)
        if (paint.at(x, y, c))
            row[x] = applyRop2(rop2, c, row[x]);
    // Only non-solid paints are folded to the mono target's values after combining; solid spans
    // keep the colour as given.
    if (t.mono)
        for (int x = x0; x < x1; ++x)
            row[x] = monoOf(row[x]);
}

void paintRegion(Target& t, const Region& rgn, const Paint& paint, int rop2)
{
    if (!t.drawable() || paint.none() || rop2 == R2_NOP)
        return;
    Region r(rgn);
    r.intersect(t.clip);
    if (r.empty())
        return;
    // Only the clipped bounds count as touched, so damage never reaches past the visible area.
    t.touch(r.bounds());
    int n = 0;
    const pixman_box32_t* b = pixman_region32_rectangles(r.raw(), &n);
    // pixman takes the stride in 32-bit words. A negative stride, or a box pixman_fill declines,
    // goes through the span loop instead.
    const bool plainFill = paint.kind == Paint::Kind::Solid && rop2 == R2_COPYPEN && t.surf.stride > 0;
    for (int i = 0; i < n; ++i) {
        // pixman's fill is several times faster than a loop for solid boxes.
        if (plainFill && pixman_fill(t.surf.bits, t.surf.stride / 4, 32, b[i].x1, b[i].y1, b[i].x2 - b[i].x1,
                                     b[i].y2 - b[i].y1, paint.color))
            continue;
        for (int y = b[i].y1; y < b[i].y2; ++y)
            paintSpan(t, y, b[i].x1, b[i].x2, paint, rop2);
    }
}

void paintRect(Target& t, const RECT& rc, const Paint& paint, int rop2)
{
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    paintRegion(t, Region(rc), paint, rop2);
}

static uint32_t convertSource(const BlitSource& src, uint32_t s)
{
    switch (src.conv) {
    case BlitSource::Conv::None:
        return s;
    case BlitSource::Conv::MonoToColor:
        return (s & 0xFFFFFF) ? src.bg : src.fg;
    case BlitSource::Conv::ColorToMono:
        return (s & 0xFFFFFF) == (src.srcBk & 0xFFFFFF) ? 0xFFFFFFu : 0u;
    }
    return s;
}

// The source pixel for surface (x,y) is (x - dst.left + src->x, y - dst.top + src->y). The
// destination is cut to the clip and to where the source has pixels before anything is written.
void ropBlit(Target& t, const RECT& dst, const BlitSource* src, const Paint* pat, DWORD rop)
{
    if (!t.drawable())
        return;
    // The ternary op index is the third byte of the ROP code; SRCCOPY, 0x00CC0020, gives 0xCC.
    uint8_t rop3 = uint8_t(rop >> 16);
    Region r(dst);
    r.intersect(t.clip);
    if (src) {
        // Only pixels that have a source pixel are written.
        RECT avail{dst.left - src->x, dst.top - src->y, dst.left - src->x + src->s->width, dst.top - src->y + src->s->height};
        r.intersect(avail);
    }
    if (r.empty())
        return;
    t.touch(r.bounds());

    // A blit within one surface may overlap: read from a copy.
    OwnedSurface copy;
    BlitSource local;
    if (src) {
        local = *src;
        // When source and target share a surface, the covered part is copied first. local.x/y are
        // then set so the srow formula below lands on the copy's (0,0) at b's top-left corner.
        if (src->s->bits == t.surf.bits) {
            RECT b = r.bounds();
            int w = b.right - b.left, h = b.bottom - b.top;
            copy = OwnedSurface(w, h);
            if (!copy.get().valid())
                return;
            for (int y = 0; y < h; ++y)
                std::memcpy(copy.get().row(y), src->s->row(b.top - dst.top + src->y + y) + (b.left - dst.left + src->x), size_t(w) * 4);
            local.s = &copy.get();
            local.x = dst.left - b.left;
            local.y = dst.top - b.top;
        }
    }

    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(r.raw(), &n);
    for (int i = 0; i < n; ++i) {
        const pixman_box32_t& bx = boxes[i];
        if (rop3 == 0xCC && src && local.conv == BlitSource::Conv::None && bx.y2 - bx.y1 > 1) {
            // Whole rows that follow one another the same way in both
            // surfaces are one block of memory: one copy, which for a large
            // block goes at the speed of memcpy rather than row by row.
            const ptrdiff_t w = bx.x2 - bx.x1, h = bx.y2 - bx.y1;
            auto srcRow = [&](int y) { return local.s->row(y - dst.top + local.y) + (local.x - dst.left) + bx.x1; };
            const ptrdiff_t dstStep = t.surf.row(bx.y1 + 1) - t.surf.row(bx.y1);
            const ptrdiff_t srcStep = srcRow(bx.y1 + 1) - srcRow(bx.y1);
            // Equal steps equal to the width mean both surfaces' rows follow with no gap, in the
            // same direction. A negative step is a layout whose next row lies lower in memory.
            if (dstStep == srcStep && (dstStep == w || dstStep == -w)) {
                int first = dstStep > 0 ? bx.y1 : bx.y2 - 1; // the row lowest in memory
                std::memcpy(t.surf.row(first) + bx.x1, srcRow(first), size_t(w * h) * 4);
                continue;
            }
        }
        for (int y = bx.y1; y < bx.y2; ++y) {
            uint32_t* drow = t.surf.row(y);
            const uint32_t* srow = src ? local.s->row(y - dst.top + local.y) + (local.x - dst.left) : nullptr;
            if (rop3 == 0xCC && src && local.conv == BlitSource::Conv::None) {
                std::memcpy(drow + bx.x1, srow + bx.x1, size_t(bx.x2 - bx.x1) * 4);
                continue;
            }
            // PATCOPY with a solid pattern and no source is a plain fill.
            if (!src && pat && pat->kind == Paint::Kind::Solid && rop3 == 0xF0) {
                std::fill(drow + bx.x1, drow + bx.x2, pat->color);
                continue;
            }
            for (int x = bx.x1; x < bx.x2; ++x) {
                uint32_t p = 0, s = 0;
                // Where the pattern leaves a pixel alone, the destination pixel stands in for it.
                if (pat && !pat->at(x, y, p))
                    p = drow[x];
                if (src)
                    s = convertSource(local, srow[x]);
                uint32_t v;
                // 0x00 and 0xFF are given in 24 bits; the loop in applyRop3 would also set the top
                // byte for 0xFF.
                if (rop3 == 0x00)
                    v = 0;
                else if (rop3 == 0xFF)
                    v = 0xFFFFFF;
                else
                    v = applyRop3(rop3, p, s, drow[x]);
                drow[x] = t.mono ? monoOf(v) : v;
            }
        }
    }
}

} // namespace vk::gdi
