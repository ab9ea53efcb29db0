// Small drawing steps the control painters repeat: each makes its brush or pen, uses it once and releases it, so a
// paint never holds more than one of them at a time. A failed GDI+ call
// leaves that layer undrawn.
#pragma once

#include <velkaro/gfx/brushes.h>
#include <velkaro/gfx/colors.h>
#include <velkaro/gfx/graphics.h>
#include <velkaro/gfx/graphics_path.h>
#include <velkaro/gfx/pen.h>
#include <velkaro/gfx/shapes.h>

namespace velkaro::skin::paint {

inline void fillSolid(gfx::Graphics& graphics, const gfx::GraphicsPath& path, Gdiplus::ARGB colour)
{
    gfx::SolidBrush brush;
    if (brush.create(colour))
        graphics.fillPath(brush, path);
}

// Coinciding end points give no brush (GDI+ refuses them) and no fill.
inline void fillGradient(gfx::Graphics& graphics, const gfx::GraphicsPath& path, Gdiplus::PointF from,
                         Gdiplus::PointF to, Gdiplus::ARGB fromColour, Gdiplus::ARGB toColour)
{
    gfx::LinearGradientBrush brush;
    if (brush.create(from, to, fromColour, toColour))
        graphics.fillPath(brush, path);
}

inline void strokePath(gfx::Graphics& graphics, const gfx::GraphicsPath& path, Gdiplus::ARGB colour)
{
    gfx::Pen pen;
    if (pen.create(colour, 1))
        graphics.drawPath(pen, path);
}

inline void strokeRectangle(gfx::Graphics& graphics, float x, float y, float w, float h, Gdiplus::ARGB colour)
{
    gfx::GraphicsPath path;
    path.create();
    path.addRectangle(x, y, w, h);
    strokePath(graphics, path, colour);
}

// The rounded panel both bar skins lie on: a faint outline and a fill that
// fades from white to grey across the bar.
inline void paintBarPanel(gfx::Graphics& graphics, int width, int height, bool vertical, int outlineAlpha,
                          int innerCorner)
{
    const float w = float(width), h = float(height);
    {
        gfx::GraphicsPath outline;
        outline.create();
        gfx::addRoundRect(outline, 0, 0, w - 1, h - 1, 5);
        strokePath(graphics, outline, gfx::toArgb(0x000000, outlineAlpha));
    }
    gfx::GraphicsPath inner;
    inner.create();
    gfx::addRoundRect(inner, 1, 1, w - 2, h - 2, innerCorner);
    Gdiplus::PointF to = vertical ? Gdiplus::PointF(w - 1, 0) : Gdiplus::PointF(0, h - 1);
    fillGradient(graphics, inner, Gdiplus::PointF(0, 0), to, gfx::toArgb(0xFFFFFF, 160), gfx::toArgb(0x000000, 30));
}

} // namespace velkaro::skin::paint
