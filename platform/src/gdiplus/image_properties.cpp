// The metadata of images as property items (GdipGetPropertyItem and its
// family), and thumbnails.
#include "gdiplus/objects.h"
#include "gdiplus/status.h"

#include <algorithm>
#include <cstring>
#include <limits>

using namespace Gdiplus;
using namespace vk::gdiplus;

namespace {

// GDI+ makes a thumbnail this size when the caller names none.
constexpr UINT kDefaultThumbnailSide = 120;

const PropertyRecord* findProperty(const Bitmap& b, PROPID id)
{
    // Linear search for the first record with the id; the returned pointer is valid only until
    // properties changes.
    auto it = std::find_if(b.properties.begin(), b.properties.end(), [id](const PropertyRecord& p) { return p.id == id; });
    return it == b.properties.end() ? nullptr : &*it;
}

// A property item as GDI+ lays it out: the record, its value after it.
size_t itemSize(const PropertyRecord& p)
{
    // Example: a 4-byte value needs sizeof(PropertyItem) + 4 bytes.
    return sizeof(PropertyItem) + p.value.size();
}

// Fills item and copies the value to valueAt.
void fillItem(const PropertyRecord& p, PropertyItem* item, uint8_t* valueAt)
{
    item->id = p.id;
    item->length = ULONG(p.value.size());
    item->type = p.type;
    // An empty value gets length 0 and a null pointer instead of pointing at valueAt.
    item->value = p.value.empty() ? nullptr : valueAt;
    if (!p.value.empty())
        std::memcpy(valueAt, p.value.data(), p.value.size());
}

size_t allItemsSize(const Bitmap& b)
{
    size_t total = 0;
    for (const PropertyRecord& p : b.properties)
        total += itemSize(p);
    return total;
}

} // namespace

extern "C" {

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetPropertyCount(GpImage* image, UINT* numOfProperty)
{
    VK_GDIP_LOCK();
    Bitmap* b = lookupAs<Bitmap>(image);
    if (!b || !numOfProperty)
        return refuse(InvalidParameter);
    *numOfProperty = UINT(b->properties.size());
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetPropertyIdList(GpImage* image, UINT numOfProperty, PROPID* list)
{
    VK_GDIP_LOCK();
    Bitmap* b = lookupAs<Bitmap>(image);
    // A null list is allowed only when the image has no properties; otherwise the count must equal
    // the stored number exactly, and ids come back in stored order.
    if (!b || (!list && numOfProperty) || numOfProperty != b->properties.size())
        return refuse(InvalidParameter);
    for (UINT i = 0; i < numOfProperty; ++i)
        list[i] = b->properties[i].id;
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetPropertyItemSize(GpImage* image, PROPID propId, UINT* size)
{
    VK_GDIP_LOCK();
    Bitmap* b = lookupAs<Bitmap>(image);
    if (!b || !size)
        return refuse(InvalidParameter);
    const PropertyRecord* p = findProperty(*b, propId);
    if (!p)
        return refuse(PropertyNotFound);
    *size = UINT(itemSize(*p));
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetPropertyItem(GpImage* image, PROPID propId, UINT propSize,
                                                             PropertyItem* buffer)
{
    VK_GDIP_LOCK();
    Bitmap* b = lookupAs<Bitmap>(image);
    if (!b || !buffer)
        return refuse(InvalidParameter);
    const PropertyRecord* p = findProperty(*b, propId);
    if (!p)
        return refuse(PropertyNotFound);
    // The size must equal header plus value exactly; the value is then written directly after the
    // header, at buffer + 1.
    if (propSize != itemSize(*p))
        return refuse(InvalidParameter);
    fillItem(*p, buffer, reinterpret_cast<uint8_t*>(buffer + 1));
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetPropertySize(GpImage* image, UINT* totalBufferSize, UINT* numProperties)
{
    VK_GDIP_LOCK();
    Bitmap* b = lookupAs<Bitmap>(image);
    if (!b || !totalBufferSize || !numProperties)
        return refuse(InvalidParameter);
    *totalBufferSize = UINT(allItemsSize(*b));
    *numProperties = UINT(b->properties.size());
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetAllPropertyItems(GpImage* image, UINT totalBufferSize,
                                                                 UINT numProperties, PropertyItem* allItems)
{
    VK_GDIP_LOCK();
    Bitmap* b = lookupAs<Bitmap>(image);
    // Both the count and the total size must match what GdipGetPropertySize reports for this image
    // right now; any change to the properties in between makes the call fail.
    if (!b || !allItems || numProperties != b->properties.size() || totalBufferSize != allItemsSize(*b))
        return refuse(InvalidParameter);
    // The records first, then every value, as GDI+ packs them.
    auto* values = reinterpret_cast<uint8_t*>(allItems + numProperties);
    for (size_t i = 0; i < b->properties.size(); ++i) {
        fillItem(b->properties[i], &allItems[i], values);
        values += b->properties[i].value.size();
    }
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipRemovePropertyItem(GpImage* image, PROPID propId)
{
    VK_GDIP_LOCK();
    Bitmap* b = lookupAs<Bitmap>(image);
    if (!b)
        return refuse(InvalidParameter);
    // Erases only the first match; GdipSetPropertyItem replaces any existing record with the same
    // id, so properties added through it never share an id.
    auto it = std::find_if(b->properties.begin(), b->properties.end(),
                           [propId](const PropertyRecord& p) { return p.id == propId; });
    if (it == b->properties.end())
        return refuse(PropertyNotFound);
    b->properties.erase(it);
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipSetPropertyItem(GpImage* image, GDIPCONST PropertyItem* item)
{
    VK_GDIP_LOCK();
    Bitmap* b = lookupAs<Bitmap>(image);
    // A zero length may come with a null value; the record's value then stays empty.
    if (!b || !item || (item->length && !item->value))
        return refuse(InvalidParameter);
    PropertyRecord record;
    record.id = item->id;
    record.type = item->type;
    const auto* bytes = static_cast<const uint8_t*>(item->value);
    // The caller's bytes are copied, so the item it passed does not need to outlive this call.
    record.value.assign(bytes, bytes + item->length);
    auto it = std::find_if(b->properties.begin(), b->properties.end(),
                           [&](const PropertyRecord& p) { return p.id == item->id; });
    // Replacing in place keeps the property's position in the id list; a new id goes to the end.
    if (it != b->properties.end())
        *it = std::move(record);
    else
        b->properties.push_back(std::move(record));
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetImageThumbnail(GpImage* image, UINT thumbWidth, UINT thumbHeight,
                                                               GpImage** thumbImage, GetThumbnailImageAbort callback,
                                                               VOID* callbackData)
{
    VK_GDIP_LOCK();
    Bitmap* b = lookupAs<Bitmap>(image);
    if (!b || !thumbImage)
        return refuse(InvalidParameter);
    *thumbImage = nullptr;
    // Both sizes zero gives a 120 × 120 default; exactly one zero is rejected just below.
    if (thumbWidth == 0 && thumbHeight == 0)
        thumbWidth = thumbHeight = kDefaultThumbnailSide;
    // Each side must also fit an INT, because GdipCreateBitmapFromScan0 takes signed sizes.
    if (thumbWidth == 0 || thumbHeight == 0 || thumbWidth > UINT(std::numeric_limits<INT>::max()) ||
        thumbHeight > UINT(std::numeric_limits<INT>::max()))
        return refuse(InvalidParameter);
    // The abort callback is polled once, before any work; a nonzero answer returns Aborted with
    // *thumbImage still null.
    if (callback && callback(callbackData))
        return Aborted;
    // The picture scaled into the thumbnail's size; a picture still in its
    // file is read only as finely as the thumbnail needs.
    GpBitmap* thumb = nullptr;
    Status st = GdipCreateBitmapFromScan0(INT(thumbWidth), INT(thumbHeight), 0, PixelFormat32bppPARGB, nullptr, &thumb);
    if (st != Ok)
        return st;
    GpGraphics* g = nullptr;
    st = GdipGetImageGraphicsContext(thumb, &g);
    if (st == Ok) {
        // The results of the two mode setters are not checked; only the draw's status decides
        // success.
        GdipSetInterpolationMode(g, InterpolationModeHighQualityBicubic);
        GdipSetPixelOffsetMode(g, PixelOffsetModeHalf);
        // The whole source is stretched into the whole thumbnail, so the aspect ratio is not kept
        // when the requested proportions differ.
        st = GdipDrawImageRectRect(g, image, 0, 0, REAL(thumbWidth), REAL(thumbHeight), 0, 0, REAL(b->width),
                                   REAL(b->height), UnitPixel, nullptr, nullptr, nullptr);
        GdipDeleteGraphics(g);
    }
    // The graphics is already deleted by now, and disposing the thumbnail on failure leaves
    // nothing allocated.
    if (st != Ok) {
        GdipDisposeImage(thumb);
        return st;
    }
    *thumbImage = thumb;
    return Ok;
}

} // extern "C"
