// The list of cached memory DCs.
#include <velkaro/gfx/dc_cache.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace velkaro::gfx {

namespace {

// A heap pointer to a unique_ptr: the list itself is created lazily by createDcCache and can be
// dropped and recreated.
std::unique_ptr<std::vector<CachedDc>>& cache()
{
    // Never destroyed: the engine's exit routine frees the cache while other
    // statics are being destroyed.
    static auto* list = new std::unique_ptr<std::vector<CachedDc>>();
    return *list;
}

std::vector<CachedDc>::iterator entryOf(std::vector<CachedDc>& list, HDC dc)
{
    return std::find_if(list.begin(), list.end(), [dc](const CachedDc& e) { return e.dc == dc; });
}

} // namespace

void createDcCache()
{
    // Calling this repeatedly keeps the existing list.
    if (!cache())
        cache() = std::make_unique<std::vector<CachedDc>>();
}

void freeDcCache()
{
    // Only the list is dropped. None of releaseCachedDc's SelectObject or DeleteDC steps run here.
    cache().reset();
}

void cacheDc(HDC dc, HBITMAP bitmap, HBITMAP previous)
{
    createDcCache();
    std::vector<CachedDc>& list = *cache();
    auto it = entryOf(list, dc);
    // Caching a DC again replaces its bitmaps, so each DC appears at most once in the list.
    if (it != list.end()) {
        it->bitmap = bitmap;
        it->previous = previous;
    } else {
        list.push_back({dc, bitmap, previous});
    }
}

int releaseCachedDc(HDC dc)
{
    if (!dc || !cache())
        return 0;
    std::vector<CachedDc>& list = *cache();
    auto it = entryOf(list, dc);
    if (it == list.end())
        return 0;
    // Selecting the previous object back out frees the cached bitmap. GDI does not delete a bitmap
    // that is still selected into a DC, so this order matters.
    HGDIOBJ deselected = SelectObject(dc, it->previous);
    if (deselected)
        DeleteObject(deselected);
    DeleteDC(dc);
    list.erase(it);
    // Answers 1 after a release, and 0 for a null DC, a missing cache or an unknown DC.
    return 1;
}

size_t dcCacheCount()
{
    return cache() ? cache()->size() : 0;
}

const CachedDc* findCachedDc(HDC dc)
{
    if (!cache())
        return nullptr;
    auto it = entryOf(*cache(), dc);
    // The pointer refers into the vector, so a later cacheDc or release can invalidate it.
    return it != cache()->end() ? &*it : nullptr;
}

} // namespace velkaro::gfx
