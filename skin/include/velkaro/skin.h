/**
 * @file velkaro/skin.h
 * @brief The Velkaro skin engine: a Win32 program's top-level windows and
 *        their standard controls, painted by the skin.
 *
 * A program starts the engine once, attaches each top-level window it wants
 * skinned (from the window's WM_CREATE handler, or at any time after), can
 * give a window a background picture, and releases the engine when it ends:
 *
 * @code
 * velkaro::skin::initSkinEngine();                 // once, before the first window
 * ...
 * case WM_CREATE:
 *     velkaro::skin::attachWindow(hwnd);           // the window and its controls
 *     velkaro::skin::setBackgroundPicture(hwnd, jpegBytes);
 *     break;
 * ...
 * velkaro::skin::releaseSkinEngine();              // after the message loop
 * @endcode
 *
 * Once attached, the window keeps no system frame: the engine paints its whole
 * client area (background picture, rounded border, caption with icon, title
 * and caption buttons), moves, sizes and maximizes it, and paints its push
 * buttons, check boxes, radio buttons, edit and combo boxes, list boxes, list
 * and tree views, track and progress bars, up-downs, headers, toolbars and
 * scroll bars over the window's picture. The window's own procedure still
 * receives every message it received before (commands, notifications, input):
 * the engine subclasses and passes on what it does not consume.
 *
 * @par Threads
 * The engine has one user-interface thread: call every function here from
 * the thread that created the windows, the one that runs their message loop.
 * No function here is safe to call from another thread.
 *
 * @par Lifetime and ownership
 * - The caller owns its windows. A window may be destroyed at any time: its
 *   teardown (on WM_NCDESTROY) frees everything the engine made for it. An
 *   attached window can also be given back its own look with detachWindow().
 * - Picture bytes are copied: the caller may free its buffer after the call.
 * - The engine owns its records, memory DCs, bitmaps and GDI+ objects and frees
 *   them itself; nothing it returns needs freeing.
 * - releaseSkinEngine() may run from an exit routine (std::atexit): every
 *   state it touches outlives the program's other statics.
 *
 * @par Texts
 * Texts (window titles, control captions) are in the process's ANSI code
 * page, and the engine's own (its default face "宋体", its tooltips) are
 * UTF-8. Velkaro's own Linux layer uses UTF-8; a Windows program declares the
 * `activeCodePage` UTF-8 in its application manifest (Windows 10 1903 and
 * later), as examples/skin-your-window does. Under another code page the
 * engine's face is not found and the texts it draws stay blank.
 */
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

/** Marks the functions a shared build of the engine exports. */
#if defined(VELKARO_SKIN_STATIC)
#define VELKARO_SKIN_API
#elif defined(_WIN32)
#if defined(VELKARO_SKIN_BUILDING)
#define VELKARO_SKIN_API __declspec(dllexport)
#else
#define VELKARO_SKIN_API __declspec(dllimport)
#endif
#else
#define VELKARO_SKIN_API __attribute__((visibility("default")))
#endif

namespace velkaro::skin {

/** A complete PNG, JPEG or BMP file image held in memory; empty = none. */
using Bytes = std::vector<unsigned char>;

/** How a window's background picture is placed in its client area. */
enum BackgroundLayout : int {
    /** At the top left, its right and bottom edges faded into its average colour. */
    kLayoutTopLeft = 0,
    /** At the top right, its left and bottom edges faded into its average colour. */
    kLayoutTopRight = 1,
    /** Centred, unfaded; the average colour fills around it. */
    kLayoutCentred = 2,
    /** Stretched over the client area, unfaded. */
    kLayoutStretched = 3,
    /** Repeated across the window's width, every second copy mirrored. */
    kLayoutMirroredStrip = 4,
};

/** One panel of a window's status bar. */
struct StatusPanel {
    int width = 0;          /**< in pixels; -1 takes the rest of the bar */
    std::string text;       /**< drawn in the panel */
    Bytes icon;             /**< a PNG drawn at the panel's left; empty = none */
    COLORREF textColor = 0; /**< the text's colour */
};

/**
 * What attachWindow() builds. Every option can be left out; a left-out
 * option takes the default given, which is not always what 0 would mean.
 */
struct AttachOptions {
    /** Height of the caption band in pixels; at least 25 (the default). */
    std::optional<int> captionHeight;
    /**
     * 1 (the default): the caption buttons react to the mouse. Given as
     * non-zero, the buttons also get tooltips; left out, they have none.
     */
    std::optional<int> interactive;
    /** 1 (the default): the borders size the window and a double click on the caption maximizes it. */
    std::optional<int> resizable;
    /** 1: a help button in the caption (default 0). It is drawn and lights up like the others; a click does nothing. */
    std::optional<int> helpButton;
    /** 1: a main-menu button in the caption (default 0). It is drawn and lights up like the others; a click does nothing. */
    std::optional<int> menuButton;
    /** 1 (the default): the window's title is drawn in the caption. */
    std::optional<int> showCaptionText;
    /** 1: the caption band gets a gradient of its own and the tint covers only what is below it (default 0). */
    std::optional<int> captionBand;
    /** Height of a status bar at the bottom of the client area; 0 (the default) = none. */
    std::optional<int> statusBarHeight;
    /** The status bar's panels; by default one panel filling the bar. */
    std::optional<std::vector<StatusPanel>> statusPanels;
    /** The window's background picture (see setBackgroundPicture()); by default none. */
    std::optional<Bytes> backgroundPicture;
    /** A BackgroundLayout; by default kLayoutTopLeft. */
    std::optional<int> backgroundLayout;
    /** A colour laid over the background picture; -1 (the default) = none. */
    std::optional<int> tintColor;
    /** The tint's opacity, 0 to 255 (default 255). */
    std::optional<int> tintAlpha;
    /** 1: no close button in the caption (default 0). */
    std::optional<int> hideCloseButton;
};

/**
 * Starts the engine: GDI+, the caption icon and the engine's settings. Call it
 * once before attaching the first window. The caption icon is the program's
 * icon resource 129, or else the one named "DEFAULT_ICON". Returns 0.
 */
VELKARO_SKIN_API int initSkinEngine();

/**
 * Ends the engine: frees what it holds for windows still attached (their
 * windows are left alone) and its caches, and shuts GDI+ down if
 * initSkinEngine() started it. Safe to call twice, and from an exit routine.
 */
VELKARO_SKIN_API void releaseSkinEngine();

/**
 * Puts a top-level window under the skin with its child controls. The
 * window should have no system caption or border (WS_POPUP): the skin
 * paints its own inside the client area. Its caption gets a minimize button
 * when the window has WS_MINIMIZEBOX, a maximize button with WS_MAXIMIZEBOX,
 * and a close button unless the options hide it. Controls created later are
 * not skinned. A window already attached, or a handle that is no window, is
 * left alone.
 */
VELKARO_SKIN_API void attachWindow(HWND window, const AttachOptions& options = {});

/**
 * Gives an attached window its own look back while it lives on: its
 * controls and the window get their own window procedures, styles and
 * shapes again, and the engine forgets them. Does nothing for a window that
 * is not attached. (A window that is destroyed is detached by its teardown;
 * there is no need to call this first.)
 */
VELKARO_SKIN_API void detachWindow(HWND window);

/** True while the window is attached. */
VELKARO_SKIN_API bool isWindowAttached(HWND window);

/**
 * Sets an attached window's background picture (PNG, JPEG or BMP bytes),
 * with a BackgroundLayout when given (else the window keeps its layout). The
 * engine measures the picture's average colour, which fills what the
 * picture does not cover, fades the picture's far edges into it for the
 * top-left and top-right layouts, and repaints the window. Returns 1 when
 * the picture was set; 0, changing nothing, when the window is not attached
 * or the picture is empty or no picture it can decode.
 */
VELKARO_SKIN_API int setBackgroundPicture(HWND window, const Bytes& picture,
                                          std::optional<int> layout = std::nullopt);

/**
 * The accent colour of hover and focus looks, as a colour reference
 * (0x00BBGGRR). The default is 0xDDCA22. Setting it repaints every attached
 * window.
 */
VELKARO_SKIN_API void setSkinColor(COLORREF colour);
/** The accent colour now in use, as a colour reference (see setSkinColor()). */
VELKARO_SKIN_API COLORREF skinColor();

/** The engine's version, as "major.minor.patch". */
VELKARO_SKIN_API const char* engineVersion();

} // namespace velkaro::skin
