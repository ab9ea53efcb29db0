/*
 * Captures what windows show and saves it as PNG. readWindowPixels copies one window, frame
 * included, into a DibCanvas, and composeScreen paints the calling thread's visible top-level
 * windows onto one canvas of the batch screen's size. DibCanvas owns the bitmap and memory DC for
 * one capture, and take() copies its bits out as WindowPixels. writePng opens a GdiplusSession for
 * the length of one encoding, wraps the pixels in a GDI+ bitmap, encodes them and writes the bytes
 * to the file.
 */
#include "window_pixels.h"

#include <velkaro/gfx/bitmap.h>
#include <velkaro/gfx/flat_api.h>

#include <cstring>

namespace velkaro::seam {

namespace {

// A 32-bit top-down DIB section selected into a memory DC.
class DibCanvas {
public:
    DibCanvas(int width, int height) : m_width(width), m_height(height)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height makes the DIB top-down, so row 0 is the top line, the same order the
        // pixels vector is read in.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        // The DC is made only when the bitmap exists; a null dc() is how callers learn the canvas
        // failed.
        m_dc = m_bitmap ? CreateCompatibleDC(nullptr) : nullptr;
        if (m_dc)
            m_previous = SelectObject(m_dc, m_bitmap);
    }
    ~DibCanvas()
    {
        if (m_dc) {
            // The previous object goes back in before the DC is deleted, so the bitmap is no
            // longer selected when it is deleted below.
            SelectObject(m_dc, m_previous);
            DeleteDC(m_dc);
        }
        if (m_bitmap)
            DeleteObject(m_bitmap);
    }
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    HDC dc() const { return m_dc; }
    WindowPixels take() const
    {
        WindowPixels out;
        if (!m_dc)
            return out;
        // Flushes pending GDI drawing so m_bits holds everything blitted before the copy.
        GdiFlush();
        out.width = m_width;
        out.height = m_height;
        out.pixels.resize(size_t(m_width) * size_t(m_height));
        std::memcpy(out.pixels.data(), m_bits, out.pixels.size() * sizeof(uint32_t));
        // Clears the top byte, leaving each pixel as 0x00RRGGBB.
        for (uint32_t& p : out.pixels)
            p &= 0x00FFFFFFu;
        return out;
    }

private:
    int m_width, m_height;
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_previous = nullptr;
    void* m_bits = nullptr;
};

bool copyWindow(HWND window, HDC target, int x, int y, int width, int height)
{
    HDC source = GetWindowDC(window);
    if (!source)
        return false;
    // The window DC's origin is the window's top-left corner, so the frame and caption are copied
    // along with the client area.
    BOOL copied = BitBlt(target, x, y, width, height, source, 0, 0, SRCCOPY);
    ReleaseDC(window, source);
    return copied != FALSE;
}

// GDI+ for the encoder, started for the length of one encoding: the
// controls gallery has no engine that would have started it.
class GdiplusSession {
public:
    GdiplusSession() { m_started = gfx::startGdiplus(&m_token); }
    ~GdiplusSession()
    {
        if (m_started)
            gfx::stopGdiplus(m_token);
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    bool started() const { return m_started; }

private:
    ULONG_PTR m_token = 0;
    bool m_started = false;
};

} // namespace

WindowPixels readWindowPixels(HWND window)
{
    RECT r;
    if (!IsWindow(window) || !GetWindowRect(window, &r) || r.right <= r.left || r.bottom <= r.top)
        return {};
    // What is waiting to be painted is part of what the window shows.
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    DibCanvas canvas(r.right - r.left, r.bottom - r.top);
    if (!canvas.dc() || !copyWindow(window, canvas.dc(), 0, 0, r.right - r.left, r.bottom - r.top))
        return {};
    return canvas.take();
}

WindowPixels composeScreen(int width, int height)
{
    DibCanvas canvas(width, height);
    if (!canvas.dc())
        return {};
    RECT all{0, 0, width, height};
    FillRect(canvas.dc(), &all, GetSysColorBrush(COLOR_DESKTOP));
    DWORD thread = GetCurrentThreadId();
    HWND top = GetTopWindow(nullptr);
    // Walks from the bottom of the z-order upward, so higher windows are drawn over lower ones. A
    // window at screen (100,50) lands at canvas (100,50), because canvas coordinates are screen
    // coordinates.
    for (HWND w = top ? GetWindow(top, GW_HWNDLAST) : nullptr; w; w = GetWindow(w, GW_HWNDPREV)) {
        if (GetWindowThreadProcessId(w, nullptr) != thread || !IsWindowVisible(w))
            continue;
        RECT r;
        GetWindowRect(w, &r);
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        bool shaped = GetWindowRgn(w, region) != ERROR;
        if (shaped) {
            // The window region is relative to the window, so it is moved by the window's screen
            // position to match the canvas.
            OffsetRgn(region, r.left, r.top);
            SelectClipRgn(canvas.dc(), region);
        }
        RedrawWindow(w, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        copyWindow(w, canvas.dc(), r.left, r.top, r.right - r.left, r.bottom - r.top);
        // Resets the clip, so the next window is not cut to this one's shape.
        SelectClipRgn(canvas.dc(), nullptr);
        DeleteObject(region);
    }
    return canvas.take();
}

bool writePng(const WindowPixels& picture, const std::string& path)
{
    if (picture.pixels.empty())
        return false;
    GdiplusSession session;
    if (!session.started())
        return false;
    Gdiplus::GpBitmap* native = nullptr;
    // The stride is width*4 bytes for 32 bits per pixel. The const_cast is needed only because the
    // call takes a non-const pointer.
    if (gfx::callFlat(&gfx::FlatApi::GdipCreateBitmapFromScan0, picture.width, picture.height, picture.width * 4,
                      PixelFormat32bppRGB, reinterpret_cast<BYTE*>(const_cast<uint32_t*>(picture.pixels.data())),
                      &native) != Gdiplus::Ok)
        return false;
    std::vector<unsigned char> png;
    {
        // The bitmap is destroyed inside this block, while the session declared above is still
        // running.
        gfx::Bitmap bitmap;
        bitmap.setHandle(native);
        png = bitmap.saveToBytes(gfx::kPngFormatText);
    }
    if (png.empty())
        return false;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, png.data(), DWORD(png.size()), &written, nullptr);
    // The handle is closed even when the write failed. On any failure the file is deleted, so no
    // short PNG is left behind.
    ok = CloseHandle(file) && ok && written == png.size();
    if (!ok)
        DeleteFileA(path.c_str());
    return ok;
}

} // namespace velkaro::seam
