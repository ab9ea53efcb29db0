// The edit-box skin: what attach sets up, the frame's look for each border
// kind and state, the hover look drawn once per entry, and the overlays kept
// in step with the edit's scrolling.
#include "../overlays/overlay_probe.h"
#include "../support/control_fixture.h"
#include "../support/full_repaint.h"

#include "skin/controls/edit_boxes.h"
#include "skin/controls/scroll_overlays.h"

#include <set>
#include <string>

namespace control_test {
namespace {

using namespace overlay_probe;
using vs::ScrollOrientation;

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kSkin = 0xDDCA22;

std::string manyLines(int n)
{
    std::string text;
    for (int i = 1; i <= n; ++i)
        text += (i > 1 ? "\r\n" : "") + std::string("line ") + std::to_string(i);
    return text;
}

// Finds an edit's skin entry through the two properties attach puts on it. The owner slot selects
// the WindowSkin, and the list id selects the position in that skin's editControls.
vs::EditEntry& entryOf(HWND edit)
{
    return vs::skinAt(vs::propInt(edit, vs::kPropOwnerSlot)).editControls.at(vs::propInt(edit, vs::kPropListId));
}

// Returns half the edit's window height, used as the row for probing the left frame pixels at x 0
// and 1. A 24-pixel edit gives 12, well away from the corners.
int midHeight(HWND w)
{
    RECT r{};
    GetWindowRect(w, &r);
    return (r.bottom - r.top) / 2;
}

std::set<std::string> propertyNames(HWND w)
{
    // EnumPropsA takes a plain function pointer, so the lambda cannot capture anything. The static
    // pointer hands it the set local to this call, and it is reset to that set before each
    // enumeration.
    static std::set<std::string>* names = nullptr;
    std::set<std::string> found;
    names = &found;
    EnumPropsA(w, [](HWND, LPCSTR name, HANDLE) -> BOOL {
        // Atom properties arrive as integer resources with no string to read, so only string names
        // are collected. They are lower-cased so that the lookup by name does not depend on letter
        // case.
        if (!IS_INTRESOURCE(name)) {
            std::string lower(name);
            for (char& c : lower)
                c = char(tolower(static_cast<unsigned char>(c)));
            names->insert(lower);
        }
        return TRUE;
    });
    return found;
}

using EditTest = ControlTest;

// Creates three children in order: a bordered edit, a drop-down combo that owns an inner Edit, and
// a client-edged edit. Only the two direct edits may land in editControls, at positions 1 and 2.
TEST_F(EditTest, AttachFillsTheBlankEntryFirstAndLeavesTheComboEditAlone)
{
    HWND first = nullptr, second = nullptr, combo = nullptr;
    open([&](HWND p) {
        first = child(p, "Edit", "one", WS_BORDER, 20, 40, 120, 22);
        combo = child(p, "ComboBox", "", CBS_DROPDOWN, 20, 70, 120, 100);
        second = child(p, "Edit", "two", 0, 20, 110, 120, 22, 0, WS_EX_CLIENTEDGE);
    });
    vs::WindowSkin& skin = skinOf(first);
    ASSERT_EQ(skin.editControls.count(), 2);
    EXPECT_EQ(skin.editControls.at(1).hwnd, first);
    EXPECT_EQ(skin.editControls.at(2).hwnd, second);
    // The combo really does contain an Edit child, so a count of 2 shows that the skin skipped it
    // rather than never seeing it.
    ASSERT_NE(FindWindowExA(combo, nullptr, "Edit", nullptr), nullptr);
    for (int position : {1, 2}) {
        HWND edit = skin.editControls.at(position).hwnd;
        // Each attached edit carries its 1-based list position and owner slot 1 as properties. Its
        // previous procedure is saved both as a property and in the entry, and editProc is
        // installed as its window procedure.
        EXPECT_EQ(vs::propInt(edit, vs::kPropListId), position);
        EXPECT_EQ(vs::propInt(edit, vs::kPropOwnerSlot), 1);
        EXPECT_EQ(vs::propProc(edit, vs::kPropPrevProc), skin.editControls.at(position).prevProc);
        EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongA(edit, GWL_WNDPROC)), &vs::editProc);
        // The text colour is there, and black.
        EXPECT_EQ(propertyNames(edit).count("kj_ztys"), 1u);
        EXPECT_EQ(vs::propInt(edit, vs::kPropTextColor), 0);
        // No bars, no overlays, and the style stays the application's.
        EXPECT_EQ(skin.editControls.at(position).vOverlay, nullptr);
        EXPECT_EQ(skin.editControls.at(position).hOverlay, nullptr);
        EXPECT_FALSE(GetWindowLongA(edit, GWL_STYLE) & WS_CLIPSIBLINGS);
    }
}

// Each row gives a style pair and the border kind expected for it. WS_BORDER gives kind 1 even
// alongside a client edge. A client edge, thick frame or dialog-modal frame without WS_BORDER
// gives kind 2. A static edge or no border gives kind 0.
TEST_F(EditTest, BorderKindFollowsTheStyles)
{
    struct Row {
        DWORD style, ex;
        int kind;
    };
    const Row rows[] = {
        {WS_BORDER, 0, 1},
        {WS_BORDER, WS_EX_CLIENTEDGE, 1},
        {0, WS_EX_CLIENTEDGE, 2},
        {WS_THICKFRAME, 0, 2},  // the system gives a sizing frame its window edge
        {0, WS_EX_DLGMODALFRAME, 2},
        {0, WS_EX_STATICEDGE, 0},
        {0, 0, 0},
    };
    std::vector<HWND> edits;
    open([&](HWND p) {
        int y = 30;
        for (const Row& row : rows) {
            edits.push_back(child(p, "Edit", "", row.style, 20, y, 100, 22, 0, row.ex));
            y += 30;
        }
    });
    // The streamed index names the failing row.
    for (size_t i = 0; i < edits.size(); ++i)
        EXPECT_EQ(vs::borderKind(edits[i]), rows[i].kind) << i;
}

TEST_F(EditTest, FrameShowsTheStateTheBorderKindAllows)
{
    HWND flat = nullptr, edged = nullptr, bare = nullptr, elsewhere = nullptr;
    HWND hwnd = open([&](HWND p) {
        flat = child(p, "Edit", "", WS_BORDER, 20, 40, 120, 24);
        edged = child(p, "Edit", "", 0, 20, 80, 120, 24, 0, WS_EX_CLIENTEDGE);
        bare = child(p, "Edit", "", 0, 20, 120, 120, 24);
        elsewhere = child(p, "Button", "x", BS_CHECKBOX, 250, 200, 60, 20);
    });
    enum State { kNormal, kFocused, kHovered, kHoveredFocused };
    // Focus goes to the edit only in the focused states and to the checkbox otherwise, so no row
    // inherits focus from the row before it.
    auto enter = [&](HWND edit, State state) {
        SetFocus(state == kFocused || state == kHoveredFocused ? edit : elsewhere);
        moveTo(hwnd, 300, 150);  // off every edit first, so a hover is drawn anew
        // Point (60, 12) lies inside a 120x24 edit, so the cursor rests on the edit itself and not
        // on its frame corner.
        if (state == kHovered || state == kHoveredFocused) {
            RECT r{};
            GetWindowRect(edit, &r);
            vt::mouseMove(r.left + 60, r.top + 12);
        }
        vt::pumpUntilIdle();
    };
    struct Row {
        const char* name;
        HWND* edit;
        State state;
        COLORREF outer, inner;  // pixels 0 and 1 of the left side; inner CLR_INVALID: the edit's own
    };
    const COLORREF normal = over(kBlack, 80), focused = over(kSkin, 180);
    // In the table only the client-edged edit changes on hover. The bordered edit shows focus but
    // never hover. The borderless edit keeps white at pixel 0 in every state and has no inner
    // pixel to check.
    const Row rows[] = {
        {"flat", &flat, kNormal, normal, kWhite},
        {"flat focused", &flat, kFocused, focused, kWhite},
        {"flat hovered", &flat, kHovered, normal, kWhite},
        {"flat hovered focused", &flat, kHoveredFocused, focused, kWhite},
        {"edged", &edged, kNormal, normal, kWhite},
        {"edged focused", &edged, kFocused, focused, kWhite},
        {"edged hovered", &edged, kHovered, over(kSkin, 90, over(kWhite, 60)), over(kSkin, 180)},
        {"edged hovered focused", &edged, kHoveredFocused, over(kSkin, 90), over(kSkin, 180)},
        {"bare", &bare, kNormal, kWhite, CLR_INVALID},
        {"bare focused", &bare, kFocused, kWhite, CLR_INVALID},
        {"bare hovered", &bare, kHovered, kWhite, CLR_INVALID},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        enter(*row.edit, row.state);
        int y = midHeight(*row.edit);
        EXPECT_TRUE(near(vt::windowPixel(*row.edit, 0, y), row.outer));
        if (row.inner != CLR_INVALID) {
            EXPECT_TRUE(near(vt::windowPixel(*row.edit, 1, y), row.inner));
        }
    }
}

TEST_F(EditTest, FrameRepaintsAsTheSkinWhateverTheEditsStateOrTheSystemFrame)
{
    HWND edged = nullptr;
    open([&](HWND p) { edged = child(p, "Edit", "text", 0, 20, 40, 120, 24, 0, WS_EX_CLIENTEDGE); });
    // Both probes sit on the left side at mid-height: pixel 0 is the outline blended from black,
    // and pixel 1 is white.
    int y = midHeight(edged);
    auto expectNormal = [&] {
        EXPECT_TRUE(near(vt::windowPixel(edged, 0, y), over(kBlack, 80)));
        EXPECT_TRUE(near(vt::windowPixel(edged, 1, y), kWhite));
    };
    expectNormal();
    // The system's sunken edge never shows over the skin's frame.
    RedrawWindow(edged, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    vt::pumpUntilIdle();
    expectNormal();
    // Disabled and read-only edits get the very same frame.
    EnableWindow(edged, FALSE);
    RedrawWindow(edged, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    vt::pumpUntilIdle();
    expectNormal();
    // The edit is enabled again before the read-only check, so each check differs from normal in
    // one state only.
    EnableWindow(edged, TRUE);
    SendMessageA(edged, EM_SETREADONLY, TRUE, 0);
    RedrawWindow(edged, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    vt::pumpUntilIdle();
    expectNormal();
}

// A repaint while the mouse is over an edit (its own, after the text
// changed, or a full repaint of the window) keeps the hover look.
TEST_F(EditTest, ARepaintKeepsTheHoverLook)
{
    HWND edged = nullptr;
    open([&](HWND p) { edged = child(p, "Edit", "text", 0, 20, 40, 120, 24, 0, WS_EX_CLIENTEDGE); });
    // Edit-relative coordinates put the cursor on the edit. screenIsFullRepaint must then hold
    // after the hover, after SetWindowTextA makes the edit repaint its text, and after the mouse
    // leaves.
    moveTo(edged, 30, 10);
    EXPECT_TRUE(full_repaint::screenIsFullRepaint());
    SetWindowTextA(edged, "other text");
    vt::pumpUntilIdle();
    EXPECT_TRUE(full_repaint::screenIsFullRepaint());
    moveTo(edged, 300, 200);
    EXPECT_TRUE(full_repaint::screenIsFullRepaint());
}

TEST_F(EditTest, HoverIsDrawnOnceUntilAnotherControlWasDrawn)
{
    HWND a = nullptr, b = nullptr;
    HWND hwnd = open([&](HWND p) {
        a = child(p, "Edit", "", 0, 20, 40, 120, 24, 0, WS_EX_CLIENTEDGE);
        b = child(p, "Edit", "", 0, 20, 80, 120, 24, 0, WS_EX_CLIENTEDGE);
    });
    // This is the hovered outer pixel of a client-edged edit, the same value as in the frame
    // table.
    const COLORREF hovered = over(kSkin, 90);
    const COLORREF marker = RGB(255, 0, 0);
    int y = midHeight(a);
    RECT ar{};
    GetWindowRect(a, &ar);
    vs::WindowSkin& skin = skinOf(hwnd);
    struct Row {
        const char* name;
        int drawnIndex;  // 0: a's own
        int kind;
        HWND parent;     // null: a's own
        bool repaints;
    };
    // The hover counts as already drawn only when the record names the same list id, kind and
    // parent. Changing any one of the three makes the next move over the edit draw the hover
    // again.
    const Row rows[] = {
        {"same edit", 0, vs::kKindEdit, nullptr, false},
        {"another edit", 2, vs::kKindEdit, nullptr, true},
        {"another kind at the same position", 0, vs::kKindList, nullptr, true},
        {"same position under another parent", 0, vs::kKindEdit, b, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Leaving the edit and entering it again draws the hover anew, so each row starts from a
        // freshly drawn hover look.
        moveTo(hwnd, 300, 200);
        vt::mouseMove(ar.left + 30, ar.top + 12);
        vt::pumpUntilIdle();
        ASSERT_TRUE(near(vt::windowPixel(a, 0, y), hovered));
        // What the record says was drawn last.
        skin.hotDrawnIndex = row.drawnIndex ? row.drawnIndex : vs::propInt(a, vs::kPropListId);
        skin.hotKind = row.kind;
        skin.hotParent = row.parent ? row.parent : hwnd;
        // A red marker is written straight onto the outer pixel. A repaint replaces it with the
        // hover colour, while no repaint leaves it as it is.
        HDC dc = GetWindowDC(a);
        SetPixel(dc, 0, y, marker);
        ReleaseDC(a, dc);
        // The cursor moves ten pixels further along inside the same edit, so only the faked record
        // decides whether the hover is drawn again.
        vt::mouseMove(ar.left + 40, ar.top + 12);
        vt::pumpUntilIdle();
        if (row.repaints)
            EXPECT_TRUE(near(vt::windowPixel(a, 0, y), hovered));
        else
            EXPECT_EQ(vt::windowPixel(a, 0, y), marker);
    }
    // Leaving puts the normal look back and forgets the hover.
    moveTo(hwnd, 300, 200);
    EXPECT_TRUE(near(vt::windowPixel(a, 0, y), over(kBlack, 80)));
    EXPECT_EQ(skin.hotDrawnIndex, 0);
}

TEST_F(EditTest, OverlaysFollowWhatScrollsTheEdit)
{
    HWND edit = nullptr;
    // Forty lines overflow the edit's height and the long last line overflows its 180-pixel width,
    // so both scroll bars exist.
    std::string text = manyLines(40) + "\r\nand one line long enough to need the horizontal bar for sure";
    open([&](HWND p) {
        edit = child(p, "Edit", text.c_str(), ES_MULTILINE | WS_VSCROLL | WS_HSCROLL, 20, 40, 180, 120, 0,
                     WS_EX_CLIENTEDGE);
    });
    // The edit gets focus so that the page key and the typed Enter in the rows below reach it.
    SetFocus(edit);
    vt::pumpUntilIdle();
    // Builds the thumb rectangle from the system's bar info. Along the bar it runs from xyThumbTop
    // to xyThumbBottom, and across the bar from 1 to the line-button width plus 1. The skin's
    // stored thumb must equal this exactly.
    auto thumbOf = [&](ScrollOrientation o) {
        SCROLLBARINFO info{};
        info.cbSize = sizeof info;
        GetScrollBarInfo(edit, o == ScrollOrientation::Vertical ? OBJID_VSCROLL : OBJID_HSCROLL, &info);
        return o == ScrollOrientation::Vertical
                   ? RECT{1, info.xyThumbTop, info.dxyLineButton + 1, info.xyThumbBottom}
                   : RECT{info.xyThumbTop, 1, info.xyThumbBottom, info.dxyLineButton + 1};
    };
    struct Row {
        const char* name;
        ScrollOrientation o;
        std::function<void()> act;
    };
    // Each row changes the scroll position by a different route: scroll message, wheel, page key,
    // typing, horizontal scroll and replaced text. The overlay thumb has to match the system thumb
    // after every one.
    const Row rows[] = {
        {"scroll message", ScrollOrientation::Vertical, [&] { SendMessageA(edit, WM_VSCROLL, SB_PAGEDOWN, 0); }},
        {"wheel", ScrollOrientation::Vertical,
         [&] { SendMessageA(edit, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), 0); }},
        {"page key", ScrollOrientation::Vertical, [&] { vt::pressKey(VK_NEXT); }},
        {"typed line", ScrollOrientation::Vertical,
         [&] {
             // The caret goes to the very start before Enter, so the new line is inserted at the
             // top of the text.
             SendMessageA(edit, EM_SETSEL, 0, 0);
             vt::pressKey(VK_RETURN, "\r");
         }},
        {"horizontal scroll", ScrollOrientation::Horizontal,
         [&] { SendMessageA(edit, WM_HSCROLL, SB_PAGERIGHT, 0); }},
        {"new short text", ScrollOrientation::Vertical, [&] { SetWindowTextA(edit, "short"); }},
    };
    // Rows run in order on the same edit, so each one starts from the scroll state the previous
    // row left.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RECT before = thumbOf(row.o);
        row.act();
        vt::pumpUntilIdle();
        RECT now = thumbOf(row.o);
        EXPECT_FALSE(EqualRect(&before, &now));  // the step did move the bar
        const RECT& shown = row.o == ScrollOrientation::Vertical ? entryOf(edit).vPartRects.thumb
                                                                 : entryOf(edit).hPartRects.thumb;
        EXPECT_TRUE(EqualRect(&shown, &now));
    }
}

TEST_F(EditTest, MouseOverABarLightsThePartUnderIt)
{
    HWND edit = nullptr;
    std::string text = manyLines(40);
    open([&](HWND p) {
        edit = child(p, "Edit", text.c_str(), ES_MULTILINE | WS_VSCROLL, 20, 40, 180, 120, 0, WS_EX_CLIENTEDGE);
    });
    HWND overlay = entryOf(edit).vOverlay;
    RECT r{};
    GetWindowRect(overlay, &r);
    // This point, eight pixels in from the overlay's left and bottom edges, is where the test
    // expects the second arrow to be lit.
    vt::mouseMove(r.left + 8, r.bottom - 8);
    vt::pumpUntilIdle();
    Picture shown = pictureOf(overlay);
    // Repainting with the second arrow lit leaves the picture unchanged, so that is the look the
    // hover drew. Repainting with no part lit changes the picture.
    vs::paintScrollOverlay(edit, ScrollOrientation::Vertical, vs::kScrollPartSecondArrow);
    EXPECT_TRUE(nothingChanged(changedArea(shown, pictureOf(overlay))));
    vs::paintScrollOverlay(edit, ScrollOrientation::Vertical, vs::kScrollPartNone);
    EXPECT_FALSE(nothingChanged(changedArea(shown, pictureOf(overlay))));
}

} // namespace
} // namespace control_test
