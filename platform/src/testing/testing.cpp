// The testing API: scripted input, the virtual clock, screen read-back,
// message spies, dialog answers and live-object counts.
#include <velkaro/testing.h>

#include "backend/headless.h"
#include "core/clock.h"
#include "gdi/dc_view.h"
#include "testing/records.h"
#include "user/user_objects.h"
#include "user/window.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>

namespace vk::gdiplus {
// Defined by the GDI+ area; weak so the testing API also links without it.
size_t liveObjectCount() __attribute__((weak));
}

namespace vk::records {

namespace {

// fileAnswers and boxAnswers are queues the dialogs consume front first; boxes, shell and sounds
// keep what the program did, in order, until clearRecords.
struct Records {
    std::deque<std::optional<std::string>> fileAnswers;
    std::deque<int> boxAnswers;
    std::vector<velkaro::testing::ShownMessageBox> boxes;
    std::vector<std::string> shell;
    std::vector<velkaro::testing::PlayedSound> sounds;
};

Records& records()
{
    // Allocated once and never deleted, so code running during static destruction still finds the
    // records.
    static Records* r = new Records();
    return *r;
}

} // namespace

// False when nothing is queued; a queued nullopt is a real answer, returned as true with answer
// empty.
bool takeFileDialogAnswer(std::optional<std::string>& answer)
{
    auto& q = records().fileAnswers;
    if (q.empty())
        return false;
    answer = q.front();
    q.pop_front();
    return true;
}

bool takeMessageBoxAnswer(int& result)
{
    auto& q = records().boxAnswers;
    if (q.empty())
        return false;
    result = q.front();
    q.pop_front();
    return true;
}

void recordMessageBox(const char* text, const char* caption, UINT type)
{
    // A null text or caption is recorded as an empty string.
    records().boxes.push_back({text ? text : "", caption ? caption : "", type});
}

void recordShellExecute(const std::string& target) { records().shell.push_back(target); }

void recordSound(const unsigned char* bytes, size_t size, DWORD flags)
{
    velkaro::testing::PlayedSound s;
    // Null bytes record an empty sound body; the flags are kept either way.
    if (bytes)
        s.bytes.assign(bytes, bytes + size);
    s.flags = flags;
    records().sounds.push_back(std::move(s));
}

} // namespace vk::records

using namespace vk;
using namespace vk::user;

namespace velkaro::testing {

namespace {

// Set by pumpUntilIdle when it meets WM_QUIT, together with the quit code; only clearQuit resets
// the flag, and the code keeps its last value.
bool g_quit = false;
int g_quitCode = 0;
// Colour of every screen pixel that no visible window covers in compose.
constexpr COLORREF kDesktop = RGB(58, 110, 165);

HeadlessBackend* headless()
{
    // Null when the running backend is not the headless one; the headless-only calls below then do
    // nothing or return their empty value.
    backend();
    return headlessBackend();
}

void inject(const InputEvent& ev)
{
    backend().injectEvent(ev);
}

InputEvent mouseEvent(InputEvent::Type type, int button)
{
    InputEvent ev;
    ev.type = type;
    ev.button = button;
    // The event takes the backend's current cursor position, so a mouseDown after mouseMove(x, y)
    // lands at (x, y).
    POINT p = backend().cursorPos();
    ev.x = p.x;
    ev.y = p.y;
    return ev;
}

uint32_t toColorRef(uint32_t argb)
{
    // Swaps red and blue and drops alpha: 0xAARRGGBB becomes 0x00BBGGRR, so 0xFF112233 gives
    // 0x00332211.
    return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}

// Composes what the screen shows: the desktop, then each visible top-level
// window from the back to the front, through its window region.
std::vector<uint32_t> compose(int& w, int& h)
{
    SIZE sz = backend().screenSize();
    w = sz.cx;
    h = sz.cy;
    // The desktop colour rearranged from COLORREF order into opaque ARGB, the order surface pixels
    // use.
    uint32_t desktop = 0xFF000000u | (GetRValue(kDesktop) << 16) | (GetGValue(kDesktop) << 8) | GetBValue(kDesktop);
    std::vector<uint32_t> px(size_t(w) * size_t(h), desktop);
    auto& tops = state().topLevels;
    // Walks the top-level list from its end, so later entries are drawn first and the first entry
    // ends on top.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window* t = *it;
        if (!(t->style & WS_VISIBLE) || t->minimized() || !t->surface)
            continue;
        const Surface& s = t->surface->get();
        // Clips the window's surface to the screen; a window partly off screen draws only its
        // visible part.
        int x0 = std::max<int>(0, t->rect.left), y0 = std::max<int>(0, t->rect.top);
        int x1 = std::min<int>(w, t->rect.left + s.width), y1 = std::min<int>(h, t->rect.top + s.height);
        for (int y = y0; y < y1; ++y) {
            const uint32_t* src = s.row(y - t->rect.top);
            for (int x = x0; x < x1; ++x) {
                int sx = x - t->rect.left;
                if (t->windowRgn && !t->windowRgn->contains(sx, y - t->rect.top))
                    continue;
                // Pixels outside the region keep what lies beneath; drawn pixels are forced
                // opaque.
                px[size_t(y) * size_t(w) + size_t(x)] = src[sx] | 0xFF000000u;
            }
        }
    }
    return px;
}

bool writePng(const char* path, const uint32_t* px, int w, int h, int strideWords)
{
    FILE* f = fopen(path, "wb");
    if (!f)
        return false;
    // libpng reports errors by longjmp to the setjmp point, where the structs are destroyed and
    // the file closed.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    std::vector<unsigned char> row(size_t(w) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    // 8-bit RGB without alpha, since compose and the surfaces give opaque pixels.
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        // strideWords is the distance between rows in 32-bit pixels, so a window's part of a wider
        // surface can be written.
        const uint32_t* s = px + size_t(y) * size_t(strideWords);
        for (int x = 0; x < w; ++x) {
            row[size_t(x) * 3] = (s[x] >> 16) & 0xFF;
            row[size_t(x) * 3 + 1] = (s[x] >> 8) & 0xFF;
            row[size_t(x) * 3 + 2] = s[x] & 0xFF;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // A failing fclose, such as on a full disk, is reported as false.
    return fclose(f) == 0;
}

} // namespace

bool startHeadless(int width, int height)
{
    // The first call installs a headless backend of the given size; later calls resize it, and
    // fail when another backend is already running.
    if (!backendStarted()) {
        setBackend(createHeadlessBackend(width, height));
        return true;
    }
    HeadlessBackend* h = headlessBackend();
    if (!h)
        return false;
    h->resize(width, height);
    return true;
}

bool isHeadless() { return headless() != nullptr; }

void setWorkArea(const RECT& rc)
{
    if (HeadlessBackend* h = headless())
        h->setWorkArea(rc);
}

void mouseMove(int x, int y)
{
    // The backend cursor moves before the event is injected, so later events made by mouseEvent
    // report the new position.
    backend().setCursorPos(x, y);
    InputEvent ev;
    ev.type = InputEvent::Type::MouseMove;
    ev.x = x;
    ev.y = y;
    inject(ev);
}

void mouseDown(int button) { inject(mouseEvent(InputEvent::Type::ButtonDown, button)); }
void mouseUp(int button) { inject(mouseEvent(InputEvent::Type::ButtonUp, button)); }

void click(int x, int y, int button)
{
    mouseMove(x, y);
    mouseDown(button);
    mouseUp(button);
}

void doubleClick(int x, int y)
{
    click(x, y);
    click(x, y);
}

void wheel(int delta)
{
    InputEvent ev = mouseEvent(InputEvent::Type::Wheel, 0);
    ev.delta = delta;
    inject(ev);
}

void keyDown(unsigned vk, const char* text)
{
    InputEvent ev;
    ev.type = InputEvent::Type::KeyDown;
    ev.vk = vk;
    if (text)
        ev.text = text;
    inject(ev);
}

void keyUp(unsigned vk)
{
    InputEvent ev;
    ev.type = InputEvent::Type::KeyUp;
    ev.vk = vk;
    inject(ev);
}

void pressKey(unsigned vk, const char* text)
{
    keyDown(vk, text);
    keyUp(vk);
}

void typeText(const char* utf8)
{
    if (!utf8)
        return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        size_t len = 1;
        // The lead byte gives the UTF-8 sequence length: F0 and above four bytes, E0 three, C0
        // two, otherwise one. Example: "é" is C3 A9, so len is 2 and it is sent as one VK_PACKET
        // press with text "é".
        if (*p >= 0xF0)
            len = 4;
        else if (*p >= 0xE0)
            len = 3;
        else if (*p >= 0xC0)
            len = 2;
        std::string ch(reinterpret_cast<const char*>(p), len);
        unsigned vk = 0xE7; // VK_PACKET: a character without a key of its own
        if (len == 1) {
            char c = char(*p);
            // Lower-case letters use the virtual-key code of their upper-case form, since a
            // virtual key names a key, not a letter.
            if (c >= 'a' && c <= 'z')
                vk = unsigned(c - 'a' + 'A');
            else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
                vk = unsigned(c);
            else if (c == ' ')
                vk = VK_SPACE;
            else if (c == '\r' || c == '\n')
                vk = VK_RETURN, ch = "\r";
            else if (c == '\t')
                vk = VK_TAB;
        }
        pressKey(vk, ch.c_str());
        // Advances by the sequence length but stops at the terminating NUL, so a truncated
        // sequence at the end of the string is not read past.
        for (size_t i = 0; i < len && *p; ++i)
            ++p;
    }
}

void activateOtherProgram()
{
    InputEvent ev;
    ev.type = InputEvent::Type::Activate;
    // A null window means activation moves away from the program.
    ev.window = nullptr;
    inject(ev);
}

void activateWindow(HWND hwnd)
{
    InputEvent ev;
    ev.type = InputEvent::Type::Activate;
    ev.window = hwnd;
    inject(ev);
}

POINT cursorPos()
{
    POINT p;
    GetCursorPos(&p);
    return p;
}

size_t pumpUntilIdle(size_t maxMessages)
{
    size_t n = 0;
    MSG m;
    // WM_QUIT ends the pump without being dispatched or counted, and is kept for quitReceived and
    // quitCode.
    while (n < maxMessages && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            g_quit = true;
            g_quitCode = int(m.wParam);
            break;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
        ++n;
    }
    return n;
}

void advanceClock(uint32_t ms)
{
    HeadlessBackend* h = headless();
    if (!h)
        return;
    // Moves time in steps: each pass finds the earliest due time among window timers and internal
    // ones, jumps the clock there and pumps. Example: now 1000, ms 250, a timer due 1100 every 100
    // ms: the clock goes to 1100, then 1200, then, with 1300 past 1250, to 1250.
    uint64_t target = h->nowMs() + ms;
    pumpUntilIdle();
    // The guard caps the passes at ten million, so timers that keep coming due without the clock
    // moving cannot hang the test.
    for (int guard = 0; guard < 10000000; ++guard) {
        uint64_t due = 0;
        // A due time of 0 means none, both for timers and for nextInternalDue.
        for (const Timer& t : state().timers)
            if (!due || t.due < due)
                due = t.due;
        uint64_t internal = nextInternalDue();
        if (internal && (!due || internal < due))
            due = internal;
        if (!due || due > target)
            break;
        // An overdue time does not move the clock back; the pass only pumps.
        if (due > h->nowMs())
            h->setClock(due);
        pumpUntilIdle();
    }
    // Time ends exactly at target even if the last timer fired earlier; the final pump handles
    // whatever that last step released.
    if (h->nowMs() < target)
        h->setClock(target);
    pumpUntilIdle();
}

uint64_t now() { return nowMs(); }
bool quitReceived() { return g_quit; }
int quitCode() { return g_quitCode; }
void clearQuit() { g_quit = false; }

void setIdleHandler(std::function<bool()> fn) { idleHook() = std::move(fn); }

COLORREF screenPixel(int x, int y)
{
    int w, h;
    // The whole screen is composed for each pixel asked; screenPixels gives all of them at once.
    std::vector<uint32_t> px = compose(w, h);
    if (x < 0 || y < 0 || x >= w || y >= h)
        return CLR_INVALID;
    return toColorRef(px[size_t(y) * size_t(w) + size_t(x)]);
}

COLORREF windowPixel(HWND hwnd, int x, int y)
{
    Window* win = fromHandle(hwnd);
    if (!win)
        return CLR_INVALID;
    Window* top = topLevelOf(win);
    if (!top->surface)
        return CLR_INVALID;
    POINT o = windowOriginInTop(win);
    const Surface& s = top->surface->get();
    int sx = o.x + x, sy = o.y + y;
    // x and y are relative to the window's own rectangle, frame included, and must fall both
    // within it and within the top-level surface.
    if (x < 0 || y < 0 || x >= win->rect.right - win->rect.left || y >= win->rect.bottom - win->rect.top)
        return CLR_INVALID;
    if (sx < 0 || sy < 0 || sx >= s.width || sy >= s.height)
        return CLR_INVALID;
    return toColorRef(s.row(sy)[sx]);
}

std::vector<uint32_t> screenPixels(int* width, int* height)
{
    int w, h;
    std::vector<uint32_t> px = compose(w, h);
    if (width)
        *width = w;
    if (height)
        *height = h;
    return px;
}

bool saveScreenshot(const char* path)
{
    int w, h;
    std::vector<uint32_t> px = compose(w, h);
    return writePng(path, px.data(), w, h, w);
}

bool saveWindowScreenshot(HWND hwnd, const char* path)
{
    Window* win = fromHandle(hwnd);
    if (!win)
        return false;
    Window* top = topLevelOf(win);
    if (!top->surface)
        return false;
    const Surface& s = top->surface->get();
    POINT o = windowOriginInTop(win);
    // The size is clipped to what the top-level surface holds; a window lying outside it gives
    // false.
    int w = std::min<int>(win->rect.right - win->rect.left, s.width - o.x);
    int h = std::min<int>(win->rect.bottom - win->rect.top, s.height - o.y);
    if (w <= 0 || h <= 0 || o.x < 0 || o.y < 0)
        return false;
    // stride is in bytes; dividing by 4 gives the row distance in 32-bit pixels.
    return writePng(path, s.row(o.y) + o.x, w, h, s.stride / 4);
}

int cursorShapeId()
{
    HeadlessBackend* h = headless();
    if (!h)
        return 0;
    // The results are the standard IDC_* cursor resource numbers, with IDC_ARROW (32512) for any
    // other shape; 0 means no headless backend.
    switch (h->cursorShape()) {
    case CursorShape::IBeam: return 32513;
    case CursorShape::Wait: return 32514;
    case CursorShape::Cross: return 32515;
    case CursorShape::UpArrow: return 32516;
    case CursorShape::SizeNWSE: return 32642;
    case CursorShape::SizeNESW: return 32643;
    case CursorShape::SizeWE: return 32644;
    case CursorShape::SizeNS: return 32645;
    case CursorShape::SizeAll: return 32646;
    case CursorShape::No: return 32648;
    case CursorShape::Hand: return 32649;
    case CursorShape::AppStarting: return 32650;
    case CursorShape::Help: return 32651;
    default: return 32512;
    }
}

uint64_t presentCount()
{
    HeadlessBackend* h = headless();
    return h ? h->presents() : 0;
}

MessageSpy::MessageSpy(HWND hwnd) : m_hwnd(hwnd)
{
    // The callback captures this, so the spy must stay at its address until the destructor removes
    // it; a null hwnd records messages for every window.
    m_id = addSpy([this](HWND h, UINT msg, WPARAM wp, LPARAM lp) {
        if (!m_hwnd || h == m_hwnd)
            m_messages.push_back(SpiedMessage{h, msg, wp, lp});
    });
}

MessageSpy::~MessageSpy() { removeSpy(m_id); }

std::vector<UINT> MessageSpy::ids(const std::vector<UINT>& only) const
{
    std::vector<UINT> out;
    // Message ids in arrival order, limited to those in only unless only is empty.
    for (const SpiedMessage& m : m_messages)
        if (only.empty() || std::find(only.begin(), only.end(), m.message) != only.end())
            out.push_back(m.message);
    return out;
}

size_t MessageSpy::count(UINT message) const
{
    return size_t(std::count_if(m_messages.begin(), m_messages.end(), [&](const SpiedMessage& m) { return m.message == message; }));
}

void answerNextFileDialog(const char* path)
{
    // A null path queues an empty answer, which differs from having no answer queued.
    records::records().fileAnswers.push_back(path ? std::optional<std::string>(path) : std::nullopt);
}

void answerNextMessageBox(int result) { records::records().boxAnswers.push_back(result); }

// These return copies, so later records do not change a list already taken.
std::vector<ShownMessageBox> messageBoxesShown() { return records::records().boxes; }
std::vector<std::string> shellExecuted() { return records::records().shell; }
std::vector<PlayedSound> soundsPlayed() { return records::records().sounds; }

void clearRecords()
{
    // Queued answers are dropped too, not only the records.
    auto& r = records::records();
    r.boxes.clear();
    r.shell.clear();
    r.sounds.clear();
    r.fileAnswers.clear();
    r.boxAnswers.clear();
}

bool dropFiles(POINT screen, const std::vector<std::string>& paths)
{
    // Only the headless backend takes scripted drops.
    if (!headless())
        return false;
    // A refused drag ends without a drop, as on a real desktop.
    if (!dropAcceptedAt(screen))
        return false;
    InputEvent ev;
    ev.type = InputEvent::Type::DropFiles;
    ev.x = screen.x;
    ev.y = screen.y;
    // The paths are passed unchanged; deliverDrop accepts both host and Windows forms.
    ev.files = paths;
    inject(ev);
    return true;
}

bool dropFiles(HWND hwnd, const std::vector<std::string>& paths)
{
    Window* w = fromHandle(hwnd);
    if (!w)
        return false;
    RECT client = clientRectOnScreen(w);
    // Drops at the centre of the client area in screen coordinates: a client rectangle
    // (100,50)-(300,150) gives (200,100).
    return dropFiles(POINT{(client.left + client.right) / 2, (client.top + client.bottom) / 2}, paths);
}

namespace {

Selection selectionOf(DesktopSelection which)
{
    return which == DesktopSelection::Primary ? Selection::Primary : Selection::Clipboard;
}

} // namespace

void setClipboardFromOutside(const std::vector<OutsideData>& content, DesktopSelection which)
{
    HeadlessBackend* h = headless();
    if (!h)
        return;
    SelectionOffer offer;
    // Each entry's bytes are offered under its target name.
    for (const OutsideData& d : content)
        offer.push_back({d.target, d.target, std::vector<uint8_t>(d.bytes.begin(), d.bytes.end())});
    h->setOutsideSelection(selectionOf(which), std::move(offer));
}

void setClipboardFromOutside(const std::string& target, const std::vector<unsigned char>& bytes,
                             DesktopSelection which)
{
    setClipboardFromOutside(std::vector<OutsideData>{{target, bytes}}, which);
}

void clearDesktopSelection(DesktopSelection which)
{
    if (HeadlessBackend* h = headless())
        h->clearSelection(selectionOf(which));
}

std::optional<std::vector<unsigned char>> clipboardAsOthersSee(const std::string& target, DesktopSelection which)
{
    HeadlessBackend* h = headless();
    if (!h)
        return std::nullopt;
    // nullopt when not headless or when the selection has nothing under that target.
    std::optional<SelectionData> d = h->selectionAsOthersSee(selectionOf(which), target);
    if (!d)
        return std::nullopt;
    return std::vector<unsigned char>(d->bytes.begin(), d->bytes.end());
}

std::vector<std::string> clipboardTargetsAsOthersSee(DesktopSelection which)
{
    HeadlessBackend* h = headless();
    return h ? h->selectionTargetsAsOthersSee(selectionOf(which)) : std::vector<std::string>{};
}

size_t liveGdiObjects() { return gdi::liveGdiObjectCount(); }
// The weak declaration leaves the function's address null when the GDI+ area is not linked, and
// the count is then 0.
size_t liveGdiplusObjects() { return gdiplus::liveObjectCount ? gdiplus::liveObjectCount() : 0; }
size_t liveWindows() { return state().windows.live(); }
size_t liveUserObjects() { return userObjects().live(); }

} // namespace velkaro::testing
