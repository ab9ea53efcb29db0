// What drawing works out once and keeps while the same drawing comes again
// (string layouts, path-gradient rasters, coverage masks): a short list,
// most recently used first, bounded in what its entries cost, and for kept
// pixels the pattern that puts them back where they were made.
#pragma once

#include "gdiplus/objects.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <vector>

namespace vk::gdiplus {

// Entry has a `size_t cost`, counted against the list's bound (bytes of
// pixels, or 1 for a list bounded in entries).
template <class Entry>
class KeptList {
public:
    explicit KeptList(size_t maxCost) : m_maxCost(maxCost) {}

    // The entry the predicate picks, now the most recently used; null when
    // none is kept.
    template <class Matches>
    const Entry* find(const Matches& matches)
    {
        auto it = std::find_if(m_entries.begin(), m_entries.end(), matches);
        if (it == m_entries.end())
            return nullptr;
        m_entries.splice(m_entries.begin(), m_entries, it);
        return &m_entries.front();
    }

    // Keeps a new entry, letting the least recently used go past the bound
    // (the new one always stays).
    const Entry& add(Entry entry)
    {
        m_cost += entry.cost;
        m_entries.push_front(std::move(entry));
        while (m_cost > m_maxCost && m_entries.size() > 1) {
            m_cost -= m_entries.back().cost;
            m_entries.pop_back();
        }
        return m_entries.front();
    }

    void clear()
    {
        m_entries.clear();
        m_cost = 0;
    }

private:
    std::list<Entry> m_entries;
    size_t m_cost = 0;
    size_t m_maxCost;
};

// Keys of kept entries compare exactly: a transform, or a list of points,
// matches only itself.
inline bool sameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b)
{
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

inline bool samePoints(const std::vector<gp::PointF>& a, const std::vector<gp::PointF>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const gp::PointF& p, const gp::PointF& q) { return p.X == q.X && p.Y == q.Y; });
}

// The device pixels a box of device coordinates reaches into, and one round
// them for anti-aliasing: what a drawing inside the box may touch. An empty
// box stays empty, and far-off edges stay far off without overflowing.
inline RECT pixelsAround(double x0, double y0, double x1, double y1)
{
    auto edge = [](double whole) { return LONG(std::clamp(whole, -1e9, 1e9)); };
    return RECT{edge(std::floor(x0)) - 1, edge(std::floor(y0)) - 1, edge(std::ceil(x1)) + 1, edge(std::ceil(y1)) + 1};
}

// A pattern of `pixels` made under the transform `ctm` with their first
// pixel at device (left, top), for a context with that transform: each
// device pixel reads the kept pixel made for it.
inline PatternPtr patternAt(cairo_surface_t* pixels, const cairo_matrix_t& ctm, int left, int top)
{
    PatternPtr p(cairo_pattern_create_for_surface(pixels));
    cairo_matrix_t toPixels, shift;
    cairo_matrix_init_translate(&shift, -left, -top);
    cairo_matrix_multiply(&toPixels, &ctm, &shift);
    cairo_pattern_set_matrix(p.get(), &toPixels);
    cairo_pattern_set_filter(p.get(), CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(p.get(), CAIRO_EXTEND_NONE);
    return p;
}

// What `pattern` paints under the transform `ctm` over w × h device pixels
// from (left, top), in a new surface: the pixels patternAt puts back. Null
// when there is no memory for them.
inline SurfacePtr paintedPixels(cairo_pattern_t* pattern, const cairo_matrix_t& ctm, int left, int top, int w, int h)
{
    SurfacePtr pixels(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    if (cairo_surface_status(pixels.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    ContextPtr paint(cairo_create(pixels.get()));
    cairo_translate(paint.get(), -left, -top);
    cairo_transform(paint.get(), &ctm);
    cairo_set_source(paint.get(), pattern);
    cairo_set_operator(paint.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(paint.get());
    paint.reset();
    cairo_surface_flush(pixels.get());
    return pixels;
}

} // namespace vk::gdiplus
