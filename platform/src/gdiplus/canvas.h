// Running one drawing on a Graphics: the target's pixels as a Cairo surface,
// the pixel-centre convention, world transform, clip and quality settings set
// up, and the touched pixels written back afterwards.
#pragma once

#include "gdiplus/objects.h"

#include <memory>
#include <type_traits>

namespace vk::gdiplus {

// What a drawing touched, in device pixels.
struct TouchedBox {
    double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
    bool everything = false;
    // Adds a rectangle given in the context's user space.
    void addUser(cairo_t* cr, double ux0, double uy0, double ux1, double uy1);

    // A drawing that stays inside a few smaller boxes (a stroke along its
    // outline) names them as parts as well; the box holds them all.
    static constexpr int kMaxParts = 16;
    struct Part {
        double x0, y0, x1, y1;
    };
    Part parts[kMaxParts];
    int partCount = 0; // -1: the box alone counts
    // Adds a part given in user space; past kMaxParts, or after addUser,
    // the box alone counts.
    void addUserPart(cairo_t* cr, double ux0, double uy0, double ux1, double uy1);

private:
    void grow(const Part& box);
};

// A drawing lent to paintOn for the length of the call: any callable taking
// the context and the touched box, neither copied nor allocated.
class DrawFunction {
public:
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, DrawFunction>)
    DrawFunction(F&& f)
        : m_object(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          m_call([](void* object, cairo_t* cr, TouchedBox& box) {
              (*static_cast<std::remove_reference_t<F>*>(object))(cr, box);
          })
    {
    }
    void operator()(cairo_t* cr, TouchedBox& box) const { m_call(m_object, cr, box); }

private:
    void* m_object;
    void (*m_call)(void*, cairo_t*, TouchedBox&);
};

// The device offset that puts pixel centres where GDI+ has them.
double pixelCentreShift(const Graphics& g);

// The draw function paints on cr (already transformed and clipped) and
// records what it touched.
gp::Status paintOn(Graphics& g, DrawFunction draw);

// Clears a Graphics on a DC to an opaque colour straight into its pixels,
// when its clip is a rectangle (or none); false when it must be drawn.
bool clearDcOpaque(Graphics& g, gp::ARGB colour);

// Copies w × h pixels of a picture from (sx, sy) to (dx, dy) of a Graphics
// on a DC straight into its pixels, when that is what drawing them would
// do: no scaling or turning, a rectangular clip, whole-pixel places, and a
// picture opaque wherever it shows. False when it must be drawn.
bool copyOpaqueToDc(Graphics& g, Bitmap& b, int dx, int dy, int sx, int sy, int w, int h);

// Sets the brush as the source of cr, aligning textures with pixel centres.
// `covered`, when given, holds every device pixel the drawing may touch: a
// linear gradient over them is then drawn from kept pixels.
void setBrushSource(cairo_t* cr, const Graphics& g, const Brush& brush, const RECT* covered = nullptr);

} // namespace vk::gdiplus
