// A soak of scripted pointer and key use on skinned windows, checked
// against a full repaint: every few hundred events the screen as the use
// left it must equal, pixel for pixel, what a from-scratch repaint of every
// window draws with the mouse where it is, and must show no pixel of the
// cut-out colour. Events come from a seeded generator and are kept, so a
// failure names its seed and event and can be replayed.
#pragma once

#include "tests/app/soak/desktop.h"
#include "tests/skin/support/full_repaint.h"

#include <gtest/gtest.h>
#include <velkaro/gfx/bitmap.h>
#include <velkaro/testing.h>

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace soak {

namespace vt = velkaro::testing;
namespace vs = velkaro::skin;
using namespace full_repaint;

// Where a pointer event goes, resolved when it is played: a control picked
// at the start (by its place in the list of targets), the whole window, or
// a pop-up the program shows (a drop-down list, a calendar), or the strip of
// caption buttons. Fractions of
// the rectangle keep the point on the control if the window moved.
struct Spot {
    static constexpr int kWindow = -1;
    static constexpr int kPopup = -2;
    static constexpr int kCaptionButtons = -3;
    int target = kWindow;
    double fx = 0.5, fy = 0.5;
};

struct Event {
    enum class Kind { Move, Click, DoubleClick, Drag, Wheel, Key, ShiftTab, Text, Wait };
    Kind kind = Kind::Move;
    Spot at;
    Spot to;            // Drag: where it ends
    int delta = 0;      // Wheel
    unsigned vk = 0;    // Key
    std::string text;   // Key (what it types) and Text
    uint32_t waitMs = 0;  // the virtual time that passes after the event
};

inline bool isClass(HWND w, const char* name)
{
    char cls[64] = {};
    GetClassNameA(w, cls, sizeof cls);
    return lstrcmpiA(cls, name) == 0;
}

inline std::string rectText(const RECT& r)
{
    if (r.left > r.right)
        return "(none)";
    std::ostringstream out;
    out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ") " << (r.right - r.left) << "x"
        << (r.bottom - r.top);
    return out.str();
}

inline std::string windowName(HWND w)
{
    char cls[64] = {}, text[64] = {};
    GetClassNameA(w, cls, sizeof cls);
    GetWindowTextA(w, text, sizeof text);
    std::ostringstream out;
    out << cls;
    if (*text)
        out << " \"" << text << "\"";
    if (int id = GetDlgCtrlID(w))
        out << " #" << id;
    return out.str();
}

// The deepest shown windows whose rectangles meet r (screen coordinates):
// what a failure is about.
inline std::string windowsMeeting(const RECT& r)
{
    std::ostringstream out;
    std::function<void(HWND, int)> walk = [&](HWND w, int depth) {
        RECT wr, hit;
        GetWindowRect(w, &wr);
        if (!IntersectRect(&hit, &wr, &r))
            return;
        out << std::string(size_t(depth) * 2, ' ') << windowName(w) << " " << rectText(wr) << "\n";
        for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (IsWindowVisible(c))
                walk(c, depth + 1);
    };
    for (HWND top : shownTopLevels())
        walk(top, 1);
    return out.str();
}

inline bool savePicture(const std::string& path, int width, int height, const std::function<uint32_t(int, int)>& rgb)
{
    velkaro::gfx::Bitmap bitmap;
    if (!bitmap.create(width, height))
        return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.setPixel(x, y, 0xFF000000u | rgb(x, y));
    std::vector<unsigned char> bytes = bitmap.saveToBytes(velkaro::gfx::kPngFormatText);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return !bytes.empty();
}

// Both screenshots and a picture of where they differ (red: differs,
// magenta boxes stay magenta, the rest dimmed) go to the test output.
inline std::string saveFailure(const std::string& name, const Shot& before, const Shot& after)
{
    std::string base = std::string(VK_TEST_OUTPUT_DIR) + "/" + name;
    savePicture(base + "-shown.png", before.width, before.height, [&](int x, int y) { return before.at(x, y); });
    savePicture(base + "-repainted.png", after.width, after.height, [&](int x, int y) { return after.at(x, y); });
    savePicture(base + "-diff.png", before.width, before.height, [&](int x, int y) -> uint32_t {
        uint32_t a = before.at(x, y), b = after.at(x, y);
        if (a != b)
            return 0xFF0000;
        if (a == kCutOutRgb)
            return kCutOutRgb;
        uint32_t grey = (((a >> 16) & 255) + ((a >> 8) & 255) + (a & 255)) / 3;
        grey = 128 + grey / 4;
        return grey << 16 | grey << 8 | grey;
    });
    return base + "-{shown,repainted,diff}.png";
}

inline const char* kindName(Event::Kind k)
{
    switch (k) {
    case Event::Kind::Move: return "move";
    case Event::Kind::Click: return "click";
    case Event::Kind::DoubleClick: return "double click";
    case Event::Kind::Drag: return "drag";
    case Event::Kind::Wheel: return "wheel";
    case Event::Kind::Key: return "key";
    case Event::Kind::ShiftTab: return "shift+tab";
    case Event::Kind::Text: return "text";
    case Event::Kind::Wait: return "wait";
    }
    return "?";
}

// The random use: mostly the mouse over the controls, with keys and typing
// for whichever control has the focus.
inline std::vector<Event> makeEvents(uint32_t seed, int count, int targets)
{
    std::mt19937 random(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto unit = [&] { return std::uniform_real_distribution<double>(0.0, 1.0)(random); };
    auto spot = [&]() {
        Spot s;
        int r = pick(0, 99);
        s.target = r < 72 && targets > 0 ? pick(0, targets - 1)
                   : r < 84              ? Spot::kPopup
                   : r < 90              ? Spot::kCaptionButtons
                                         : Spot::kWindow;
        // Now and then right on an edge, where parts of controls meet.
        s.fx = pick(0, 9) == 0 ? double(pick(0, 1)) : unit();
        s.fy = pick(0, 9) == 0 ? double(pick(0, 1)) : unit();
        return s;
    };
    static const unsigned keys[] = {VK_LEFT, VK_RIGHT, VK_UP,  VK_DOWN,   VK_TAB, VK_SPACE, VK_RETURN, VK_ESCAPE,
                                    VK_HOME, VK_END,   VK_PRIOR, VK_NEXT, VK_BACK, VK_DELETE, VK_F4};
    static const char* const words[] = {"a", "相框", "12", "xyz", "照片", "q", "7"};
    std::vector<Event> events;
    events.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        Event e;
        int r = pick(0, 99);
        if (r < 42) {
            e.kind = Event::Kind::Move;
            e.at = spot();
        } else if (r < 56) {
            e.kind = Event::Kind::Click;
            e.at = spot();
        } else if (r < 60) {
            e.kind = Event::Kind::DoubleClick;
            e.at = spot();
        } else if (r < 67) {
            e.kind = Event::Kind::Drag;
            e.at = spot();
            e.to = pick(0, 1) ? spot() : Spot{e.at.target, e.at.fx + (unit() - 0.5) * 0.3, e.at.fy + (unit() - 0.5) * 0.3};
        } else if (r < 73) {
            e.kind = Event::Kind::Wheel;
            e.at = spot();
            e.delta = pick(0, 1) ? WHEEL_DELTA : -WHEEL_DELTA;
        } else if (r < 90) {
            e.kind = Event::Kind::Key;
            if (pick(0, 3) == 0) {
                char c = char(pick(0, 1) ? 'a' + pick(0, 25) : '0' + pick(0, 9));
                e.vk = unsigned(c >= 'a' ? c - 'a' + 'A' : c);
                e.text = std::string(1, c);
            } else {
                e.vk = keys[pick(0, int(std::size(keys)) - 1)];
                if (e.vk == VK_SPACE)
                    e.text = " ";
                else if (e.vk == VK_RETURN)
                    e.text = "\r";
            }
        } else if (r < 93) {
            e.kind = Event::Kind::ShiftTab;
        } else if (r < 97) {
            e.kind = Event::Kind::Text;
            e.text = words[pick(0, int(std::size(words)) - 1)];
        } else {
            e.kind = Event::Kind::Wait;
            e.waitMs = uint32_t(pick(200, 3000));
        }
        // Mostly quick use; sometimes a pause long enough for a tooltip or a
        // second click that is no double click.
        if (e.kind != Event::Kind::Wait)
            e.waitMs = pick(0, 4) == 0 ? uint32_t(pick(100, 900)) : uint32_t(pick(0, 40));
        events.push_back(e);
    }
    return events;
}

// A window under the soak and how it is driven. The scene makes the window
// (shown, painted); the driver plays events on it and checks.
class Soak {
public:
    // dispatch: one step of the program's message loop for a message
    // (shortcuts, the dialog keys, else translate and dispatch).
    using Dispatch = std::function<void(MSG&)>;
    Soak(HWND window, Dispatch dispatch) : m_window(window), m_dispatch(std::move(dispatch)) { collectTargets(); }

    HWND window() const { return m_window; }
    int targetCount() const { return int(m_targets.size()); }
    const std::vector<HWND>& targets() const { return m_targets; }

    // Dispatches what is waiting, the way the program's loop does.
    void pump()
    {
        MSG m;
        for (int n = 0; n < 1000000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
            if (m.message == WM_QUIT)
                break;
            if (m_dispatch) {
                m_dispatch(m);
                continue;
            }
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }

    // Lets ms pass: on the virtual clock, or for real on a desktop.
    void wait(uint32_t ms)
    {
        pump();
        if (!m_desktop) {
            vt::advanceClock(ms);
        } else {
            DWORD start = GetTickCount();
            do {
                Sleep(5);
                pump();
            } while (GetTickCount() - start < ms);
        }
        pump();
    }

    // pressed: the point takes a press or a release, which must not fall on
    // the close or minimize caption button.
    POINT resolve(const Spot& s, bool pressed = true) const
    {
        HWND w = m_window;
        if (s.target >= 0 && size_t(s.target) < m_targets.size() && IsWindow(m_targets[size_t(s.target)]) &&
            IsWindowVisible(m_targets[size_t(s.target)]))
            w = m_targets[size_t(s.target)];
        else if (s.target == Spot::kPopup)
            if (HWND popup = shownPopup())
                w = popup;
        RECT r;
        GetWindowRect(w, &r);
        if (s.target == Spot::kCaptionButtons)
            if (int slot = vs::findSkinSlot(m_window)) {
                const vs::WindowSkin& skin = vs::skinAt(slot);
                r = RECT{r.left + skin.buttonStripLeft, r.top + skin.buttonStripTop,
                         r.left + skin.buttonStripLeft + skin.buttonStripWidth,
                         r.top + skin.buttonStripTop + skin.buttonStripHeight};
            }
        double fx = std::clamp(s.fx, 0.0, 1.0), fy = std::clamp(s.fy, 0.0, 1.0);
        POINT p{LONG(r.left + fx * double(std::max<LONG>(0, r.right - r.left - 1))),
                LONG(r.top + fy * double(std::max<LONG>(0, r.bottom - r.top - 1)))};
        return pressed ? awayFromEndingButtons(p) : p;
    }

    // Plays one event; the clock then moves on by its wait.
    void play(const Event& e)
    {
        if (m_desktop) {
            playOnDesktop(e);
            return;
        }
        switch (e.kind) {
        case Event::Kind::Move: {
            POINT p = resolve(e.at, false);
            vt::mouseMove(p.x, p.y);
            break;
        }
        case Event::Kind::Click: {
            POINT p = resolve(e.at);
            vt::click(p.x, p.y);
            break;
        }
        case Event::Kind::DoubleClick: {
            POINT p = resolve(e.at);
            vt::doubleClick(p.x, p.y);
            break;
        }
        case Event::Kind::Drag: {
            POINT from = resolve(e.at);
            vt::mouseMove(from.x, from.y);
            vt::mouseDown();
            pump();
            POINT to = resolve(e.to);
            vt::mouseMove((from.x + to.x) / 2, (from.y + to.y) / 2);
            vt::mouseMove(to.x, to.y);
            vt::mouseUp();
            break;
        }
        case Event::Kind::Wheel: {
            POINT p = resolve(e.at, false);
            vt::mouseMove(p.x, p.y);
            vt::wheel(e.delta);
            break;
        }
        case Event::Kind::Key:
            vt::pressKey(e.vk, e.text.empty() ? nullptr : e.text.c_str());
            break;
        case Event::Kind::ShiftTab:
            vt::keyDown(VK_SHIFT);
            vt::pressKey(VK_TAB);
            vt::keyUp(VK_SHIFT);
            break;
        case Event::Kind::Text:
            vt::typeText(e.text.c_str());
            break;
        case Event::Kind::Wait:
            break;
        }
        pump();
        wait(e.waitMs);
        keepOnScreen();
    }

    // Lets fades, tooltips and other timers run out, then compares the
    // screen with a full repaint. On a desktop, what the X server showed
    // before the repaint and shows after it is compared with the repaint as
    // well.
    Difference check(Shot& shown, Shot& repainted)
    {
        if (!m_desktop) {
            wait(kSettleMs);
            return compareWithFullRepaint(&shown, &repainted);
        }
        // Time is real here: a shown tooltip is taken down rather than waited
        // out (it shows again only when the mouse moves).
        wait(kDesktopSettleMs);
        for (HWND w : shownTopLevels())
            if (isClass(w, TOOLTIPS_CLASSA))
                SendMessageA(w, TTM_POP, 0, 0);
        wait(kDesktopSettleMs);
        // The caret is hidden for all the pictures (it blinks on its own).
        bool caretHidden = HideCaret(nullptr);
        wait(kPresentMs);
        std::vector<HWND> windows = shownTopLevels();
        m_serverShown = readServer(*m_probe, windows);
        Difference d = compareWithFullRepaint(&shown, &repainted);
        wait(kPresentMs);
        m_serverRepainted = readServer(*m_probe, windows);
        if (caretHidden)
            ShowCaret(nullptr);
        m_serverDiffers = serverDifference(m_serverShown, repainted, m_serverShownBox);
        m_serverStillDiffers = serverDifference(m_serverRepainted, repainted, m_serverRepaintedBox);
        return d;
    }

    bool onDesktop() const { return m_desktop; }
    // From the last check on a desktop: pixels of the program's windows the
    // X server showed unlike the full repaint, before it and after it.
    int serverDiffers() const { return m_serverDiffers; }
    int serverStillDiffers() const { return m_serverStillDiffers; }
    const RECT& serverShownBox() const { return m_serverShownBox; }
    const RECT& serverRepaintedBox() const { return m_serverRepaintedBox; }
    const ServerShot& serverShown() const { return m_serverShown; }

    std::string describe(const Event& e) const
    {
        std::ostringstream out;
        out << kindName(e.kind);
        auto spotText = [&](const Spot& s) {
            POINT p = resolve(s);
            std::ostringstream t;
            t << "(" << p.x << "," << p.y << ")";
            if (s.target >= 0 && size_t(s.target) < m_targets.size())
                t << " on " << windowName(m_targets[size_t(s.target)]);
            else
                t << (s.target == Spot::kPopup            ? " on a pop-up"
                      : s.target == Spot::kCaptionButtons ? " on the caption buttons"
                                                          : " on the window");
            return t.str();
        };
        switch (e.kind) {
        case Event::Kind::Move:
        case Event::Kind::Click:
        case Event::Kind::DoubleClick:
            out << " " << spotText(e.at);
            break;
        case Event::Kind::Drag:
            out << " " << spotText(e.at) << " to " << spotText(e.to);
            break;
        case Event::Kind::Wheel:
            out << " " << e.delta << " at " << spotText(e.at);
            break;
        case Event::Kind::Key:
            out << " vk 0x" << std::hex << e.vk << std::dec;
            if (!e.text.empty())
                out << " '" << e.text << "'";
            break;
        case Event::Kind::Text:
            out << " \"" << e.text << "\"";
            break;
        default:
            break;
        }
        out << ", then " << e.waitMs << " ms";
        return out.str();
    }

    static constexpr uint32_t kSettleMs = 12000;
    // Fades and timers on a desktop, where time passes for real.
    static constexpr uint32_t kDesktopSettleMs = 400;
    // Time for the server to take what the layer presented.
    static constexpr uint32_t kPresentMs = 150;

private:
    static int serverDifference(const ServerShot& server, const Shot& layer, RECT& box)
    {
        box = RECT{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        int n = 0;
        for (int y = 0; y < std::min(server.height, layer.height); ++y)
            for (int x = 0; x < std::min(server.width, layer.width); ++x)
                if (server.isOurs(x, y) && server.at(x, y) != layer.at(x, y)) {
                    ++n;
                    grow(box, x, y);
                }
        return n;
    }

    // The event through the X server: xdotool moves the real pointer and
    // presses real buttons and keys; the layer gets them as it gets a
    // user's.
    void playOnDesktop(const Event& e)
    {
        auto at = [](POINT p) { return "mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " "; };
        switch (e.kind) {
        case Event::Kind::Move:
            xdotool(at(resolve(e.at, false)));
            break;
        case Event::Kind::Click:
            xdotool(at(resolve(e.at)) + "click 1");
            break;
        case Event::Kind::DoubleClick:
            xdotool(at(resolve(e.at)) + "click --repeat 2 --delay 30 1");
            break;
        case Event::Kind::Drag: {
            // All in one go: the press may start a loop of the layer's own
            // (a scroll bar's, the window's move) that waits for the release.
            POINT from = resolve(e.at), to = resolve(e.to);
            xdotool(at(from) + "mousedown 1 sleep 0.03 " + at(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2}) +
                    "sleep 0.03 " + at(to) + "sleep 0.03 mouseup 1");
            break;
        }
        case Event::Kind::Wheel:
            xdotool(at(resolve(e.at, false)) + (e.delta > 0 ? "click 4" : "click 5"));
            break;
        case Event::Kind::Key:
            if (std::string name = keyName(e.vk); !name.empty())
                xdotool("key " + name);
            break;
        case Event::Kind::ShiftTab:
            xdotool("key shift+Tab");
            break;
        case Event::Kind::Text:
            xdotool("type --delay 5 -- " + quoted(e.text));
            break;
        case Event::Kind::Wait:
            break;
        }
        // Real time is dear here: a short pause after each event, longer
        // pauses cut down.
        wait(kInputMs + std::min<uint32_t>(e.waitMs, kLongestDesktopPause));
        keepOnScreen();
    }

    static constexpr uint32_t kInputMs = 15;
    static constexpr uint32_t kLongestDesktopPause = 50;

    void collectTargets()
    {
        std::function<void(HWND)> walk = [&](HWND parent) {
            for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                if (!IsWindowVisible(c))
                    continue;
                m_targets.push_back(c);
                walk(c);
            }
        };
        walk(m_window);
    }

    HWND shownPopup() const
    {
        for (HWND w : shownTopLevels())
            if (w != m_window && !isClass(w, TOOLTIPS_CLASSA))
                return w;
        return nullptr;
    }

    // A press or release on the close or minimize caption button would end
    // the soak: such a point goes just below the caption buttons. The mouse
    // may pass over them, and press the others.
    POINT awayFromEndingButtons(POINT p) const
    {
        int slot = vs::findSkinSlot(m_window);
        if (!slot)
            return p;
        const vs::WindowSkin& skin = vs::skinAt(slot);
        RECT frame;
        GetWindowRect(m_window, &frame);
        for (int n = 1; n <= skin.captionButtons.count(); ++n) {
            const vs::CaptionButton& b = skin.captionButtons.at(n);
            if (b.kind != vs::kCaptionClose && b.kind != vs::kCaptionMinimize)
                continue;
            RECT r{frame.left + LONG(b.bounds.x) - 4, frame.top, frame.left + LONG(b.bounds.x + b.bounds.width) + 4,
                   frame.top + LONG(b.bounds.y + b.bounds.height) + 4};
            if (PtInRect(&r, p))
                p.y = r.bottom + 1;
        }
        return p;
    }

    // A drag on the caption moves the window; one that has wandered far
    // comes back to the middle of the screen, so the soak stays on it.
    void keepOnScreen()
    {
        if (!IsWindow(m_window) || IsZoomed(m_window))
            return;
        RECT r;
        GetWindowRect(m_window, &r);
        int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
        if (r.left >= 0 && r.top >= 0 && r.right <= sw && r.bottom <= sh)
            return;
        int w = r.right - r.left, h = r.bottom - r.top;
        SetWindowPos(m_window, nullptr, std::max(0, (sw - w) / 2), std::max(0, (sh - h) / 2), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        pump();
    }

    HWND m_window;
    Dispatch m_dispatch;
    std::vector<HWND> m_targets;
    bool m_desktop = onX11();
    // Looks at the screen as another program does; only on a desktop.
    std::unique_ptr<vk::X11Probe> m_probe = m_desktop ? std::make_unique<vk::X11Probe>() : nullptr;
    ServerShot m_serverShown, m_serverRepainted;
    int m_serverDiffers = 0, m_serverStillDiffers = 0;
    RECT m_serverShownBox{}, m_serverRepaintedBox{};
};

// The outcome of one seed: the first event after which the screen differed
// from its repaint (-1: none), and the report.
struct SeedResult {
    int failedAfter = -1;
    std::string report;
};

// Plays the events on a window the scene makes, checking every `every`
// events and at the end. The scene returns the window, shown and painted,
// or null; `close` takes it down again.
struct Scene {
    std::function<HWND()> open;
    std::function<void(HWND)> close;
    // The program's message loop step for the window; plain translate and
    // dispatch when empty.
    Soak::Dispatch dispatch;
    const char* name = "soak";
};

inline SeedResult runSeed(const Scene& scene, uint32_t seed, const std::vector<Event>& events, int every,
                          bool savePictures = true)
{
    SeedResult result;
    // Every run starts alike: the mouse in the screen's corner and no click
    // recent enough to make the first one a double click.
    if (onX11()) {
        xdotool("mousemove 0 0");
        Sleep(600);
    } else {
        vt::mouseMove(0, 0);
        vt::advanceClock(2000);
    }
    HWND window = scene.open();
    if (!window) {
        result.failedAfter = 0;
        result.report = "the window could not be opened";
        return result;
    }
    Soak soak(window, scene.dispatch);
    for (size_t i = 0; i < events.size(); ++i) {
        std::string what = soak.describe(events[i]);
        soak.play(events[i]);
        if (!IsWindow(window)) {
            result.failedAfter = int(i);
            result.report = std::string(scene.name) + " seed " + std::to_string(seed) + ": the window went away after " +
                            "event " + std::to_string(i) + " (" + what + ")";
            break;
        }
        bool last = i + 1 == events.size();
        if (!last && (i + 1) % size_t(every) != 0)
            continue;
        Shot shown, repainted;
        Difference d = soak.check(shown, repainted);
        bool serverDiffers = soak.onDesktop() && (soak.serverDiffers() || soak.serverStillDiffers());
        if (d.none() && !serverDiffers)
            continue;
        result.failedAfter = int(i);
        std::ostringstream out;
        out << scene.name << " seed " << seed << ", after event " << i << " (" << what << "): "
            << d.pixels << " pixels differ from a full repaint in " << rectText(d.box) << "; magenta pixels "
            << d.cutOutShown << " shown, " << d.cutOutRepainted << " repainted, in " << rectText(d.cutOutBox) << "; "
            << d.cachedPixels << " pixels of an ordinary repaint differ from the full one in " << rectText(d.cachedBox)
            << "\n";
        if (soak.onDesktop())
            out << "the X server showed " << soak.serverDiffers() << " pixels unlike the full repaint in "
                << rectText(soak.serverShownBox()) << ", and " << soak.serverStillDiffers() << " after it in "
                << rectText(soak.serverRepaintedBox()) << "\n";
        RECT around = d.pixels                 ? d.box
                      : d.cachedPixels         ? d.cachedBox
                      : soak.serverDiffers()   ? soak.serverShownBox()
                      : soak.serverStillDiffers() ? soak.serverRepaintedBox()
                                               : d.cutOutBox;
        out << "windows there:\n" << windowsMeeting(around);
        POINT cursor = vt::cursorPos();
        out << "mouse at (" << cursor.x << "," << cursor.y << "), focus " << (GetFocus() ? windowName(GetFocus()) : "none")
            << "\n";
        if (savePictures) {
            std::string name = std::string(scene.name) + "-seed" + std::to_string(seed) + "-event" + std::to_string(i);
            out << "pictures: " << saveFailure(name, shown, repainted) << "\n";
            if (soak.onDesktop()) {
                const ServerShot& server = soak.serverShown();
                std::string path = std::string(VK_TEST_OUTPUT_DIR) + "/" + name + "-server.png";
                savePicture(path, server.width, server.height, [&](int x, int y) { return server.at(x, y); });
                out << "what the X server showed: " << path << "\n";
            }
        }
        result.report = out.str();
        break;
    }
    // A picture of how the window looks after the soak, for a person to
    // look at; on a desktop, the X server's view of the screen too.
    if (IsWindow(window) && savePictures) {
        std::string base = std::string(VK_TEST_OUTPUT_DIR) + "/soak-" + scene.name + "-seed" + std::to_string(seed);
        vt::saveWindowScreenshot(window, (base + "-after.png").c_str());
        if (soak.onDesktop()) {
            const ServerShot& server = soak.serverShown();
            savePicture(base + "-after-server.png", server.width, server.height,
                        [&](int x, int y) { return server.at(x, y); });
        }
    }
    if (IsWindow(window))
        scene.close(window);
    return result;
}

// Cuts a failing event list down to a few events that still leave the
// screen unlike its repaint (delta debugging: drop chunks while the fault
// stays). Each try replays on a fresh window.
inline std::vector<Event> shrink(const Scene& scene, std::vector<Event> events)
{
    auto fails = [&](const std::vector<Event>& list) {
        return !list.empty() && runSeed(scene, 0, list, INT_MAX, false).failedAfter >= 0;
    };
    size_t chunks = 2;
    while (events.size() >= 2) {
        size_t size = (events.size() + chunks - 1) / chunks;
        bool cut = false;
        for (size_t start = 0; start < events.size(); start += size) {
            std::vector<Event> rest(events.begin(), events.begin() + long(start));
            rest.insert(rest.end(), events.begin() + long(std::min(events.size(), start + size)), events.end());
            if (fails(rest)) {
                events = std::move(rest);
                chunks = std::max<size_t>(chunks - 1, 2);
                cut = true;
                break;
            }
        }
        if (!cut) {
            if (chunks >= events.size())
                break;
            chunks = std::min(events.size(), chunks * 2);
        }
    }
    return events;
}

} // namespace soak
