/*
 * Implements the picture-area window class. Each window owns an AreaState, created at WM_NCCREATE
 * with the built-in photo as background, kept in GWLP_USERDATA and freed at WM_NCDESTROY.
 * PictureArea's methods find that state through stateOf, change the layers, then call changed,
 * which marks the composition stale and invalidates the window. WM_PAINT sizes the back buffer to
 * the client area, recomposes the layers only when stale, and copies the buffer to the screen.
 */
#include "app/picture_area.h"

#include "app/picture_layers.h"

#include <velkaro/assets.h>
#include <velkaro/gfx/dib.h>

#include <algorithm>
#include <cstring>

namespace velkaro::app {

namespace {

// The control's state: its layers and the back buffer they are composed
// into. Pictures are decoded when they are set and composed once per change;
// a paint only copies the buffer.
struct AreaState {
    PictureLayers layers;
    HDC buffer = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    int width = 0, height = 0;
    bool composed = false;
};

// The class name is checked before GWLP_USERDATA is read, so a handle of any other class gives
// null rather than a pointer of another kind.
AreaState* stateOf(HWND window)
{
    char name[64] = {};
    if (!IsWindow(window) || !GetClassNameA(window, name, sizeof name) || std::strcmp(name, kPictureAreaClass) != 0)
        return nullptr;
    return reinterpret_cast<AreaState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

void releaseBuffer(AreaState& state)
{
    if (!state.buffer)
        return;
    // The DC's first bitmap is selected back before the DIB is deleted, since GDI does not delete
    // a bitmap still selected into a DC.
    SelectObject(state.buffer, state.previous);
    DeleteObject(state.bitmap);
    DeleteDC(state.buffer);
    state.buffer = nullptr;
    state.bitmap = nullptr;
    // A fresh buffer starts blank, so the next paint must compose again.
    state.composed = false;
}

// Makes the buffer match the client size; false when GDI has no room for it.
bool ensureBuffer(HWND window, AreaState& state)
{
    RECT client;
    GetClientRect(window, &client);
    // At the same size the buffer and its composition are reused; any other size frees the old
    // buffer first, which also clears composed.
    if (state.buffer && state.width == client.right && state.height == client.bottom)
        return true;
    releaseBuffer(state);
    // A zero-width or zero-height client area leaves no buffer, and paint then draws nothing.
    if (client.right <= 0 || client.bottom <= 0)
        return false;
    state.bitmap = gfx::createDib32(client.right, client.bottom);
    // The DC is made only when the DIB exists; if either fails, whatever was made is freed and the
    // state stays without a buffer.
    state.buffer = state.bitmap ? CreateCompatibleDC(nullptr) : nullptr;
    if (!state.buffer) {
        if (state.bitmap)
            DeleteObject(state.bitmap);
        state.bitmap = nullptr;
        return false;
    }
    state.previous = SelectObject(state.buffer, state.bitmap);
    state.width = client.right;
    state.height = client.bottom;
    return true;
}

// Keeps a photo as the area shows it: drawn to cover the area, at the area's
// size. Nothing of the original stays, neither its pixels nor (on Windows,
// where GDI+ holds a picture's file open while the picture lives) its file.
bool takeBackground(HWND window, AreaState& state, std::unique_ptr<gfx::Image> photo)
{
    if (!photo)
        return false;
    RECT client;
    GetClientRect(window, &client);
    // The photo is drawn at the client size of this moment; after a resize drawLayers scales this
    // bitmap, not the photo it came from.
    std::unique_ptr<gfx::Image> covering = coveringPicture(*photo, client.right, client.bottom);
    if (!covering)
        return false;
    // Only a successful covering replaces the background, so any failure leaves the current one.
    state.layers.background = std::move(covering);
    return true;
}

void changed(HWND window, AreaState& state)
{
    state.composed = false;
    InvalidateRect(window, nullptr, FALSE);
}

void paint(HWND window, AreaState& state)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (ensureBuffer(window, state)) {
        if (!state.composed) {
            // While composed holds, composing is skipped and repeated paints are only the BitBlt.
            drawLayers(state.layers, state.buffer, state.width, state.height);
            state.composed = true;
        }
        BitBlt(dc, 0, 0, state.width, state.height, state.buffer, 0, 0, SRCCOPY);
    }
    EndPaint(window, &ps);
}

LRESULT CALLBACK pictureAreaProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    AreaState* state = reinterpret_cast<AreaState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    switch (msg) {
    // The built-in photo is kept as decoded, without coveringPicture, and the state is stored for
    // every later message to find.
    case WM_NCCREATE: {
        auto* created = new AreaState;
        assets::Blob photo = assets::defaultPhotoImage();
        created->layers.background = decodePicture({photo.data, photo.size});
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
        break;
    }
    case WM_ERASEBKGND:
        return 1;  // the paint covers every pixel
    case WM_PAINT:
        if (state) {
            paint(window, *state);
            return 0;
        }
        break;
    // A resize only marks the composition stale; ensureBuffer at the next paint sees the new size
    // and rebuilds the buffer.
    case WM_SIZE:
        if (state)
            changed(window, *state);
        break;
    case WM_NCDESTROY:
        if (state) {
            releaseBuffer(*state);
            delete state;
            SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        }
        break;
    }
    return DefWindowProcA(window, msg, wp, lp);
}

} // namespace

void registerPictureAreaClass()
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = pictureAreaProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kPictureAreaClass;
    RegisterClassExA(&wc);
}

int PictureArea::createObject(int x, int y)
{
    AreaState* state = stateOf(m_window);
    if (!state)
        return 0;
    OverlayObject object;
    // Ids come from a counter that only grows, so ids are not reused after destroyAllObjects; the
    // first is 1.
    object.id = state->layers.nextObjectId++;
    object.x = x;
    object.y = y;
    state->layers.objects.push_back(std::move(object));
    changed(m_window, *state);
    return state->layers.objects.back().id;
}

bool PictureArea::setObjectPicture(int id, std::span<const unsigned char> picture)
{
    AreaState* state = stateOf(m_window);
    if (!state)
        return false;
    auto& objects = state->layers.objects;
    auto object = std::find_if(objects.begin(), objects.end(), [id](const OverlayObject& o) { return o.id == id; });
    if (object == objects.end())
        return false;
    std::unique_ptr<gfx::Image> decoded = decodePicture(picture);
    if (!decoded)
        return false;
    object->picture = std::move(decoded);
    changed(m_window, *state);
    return true;
}

void PictureArea::destroyAllObjects()
{
    AreaState* state = stateOf(m_window);
    // With no objects nothing is cleared and no repaint is requested.
    if (!state || state->layers.objects.empty())
        return;
    state->layers.objects.clear();
    changed(m_window, *state);
}

int PictureArea::objectCount() const
{
    AreaState* state = stateOf(m_window);
    return state ? int(state->layers.objects.size()) : 0;
}

bool PictureArea::setBackgroundPicture(std::span<const unsigned char> picture)
{
    AreaState* state = stateOf(m_window);
    if (!state)
        return false;
    // decodePicture gives null for empty or undecodable bytes, and takeBackground turns that into
    // false without touching the layers.
    if (!takeBackground(m_window, *state, decodePicture(picture)))
        return false;
    changed(m_window, *state);
    return true;
}

bool PictureArea::setBackgroundPictureFile(const std::string& path)
{
    AreaState* state = stateOf(m_window);
    if (!state)
        return false;
    if (!takeBackground(m_window, *state, loadPictureFile(path)))
        return false;
    changed(m_window, *state);
    return true;
}

} // namespace velkaro::app
