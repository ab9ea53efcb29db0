// Detaching a window that lives on: it and its controls get back their own
// procedures, styles, shape and properties, what the skin made for them
// goes, and the window then looks and works as one that was never skinned.
#include "tests/skin/support/control_fixture.h"

#include <velkaro/skin.h>

#include <map>

namespace {

using namespace control_test;

// WS_CHILD and WS_VISIBLE are always added to the given style, and the id is passed as the menu
// handle. This lets GetDlgItem find a control by its id later.
HWND add(HWND parent, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id = 0,
         DWORD exStyle = 0)
{
    return CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleA(nullptr), nullptr);
}

// One control of each family the skin takes, with a scroll bar where the
// skin lays overlays over it and a toolbar hosting a child (a container).
void buildEveryKind(HWND w)
{
    // Two ids are reused later: id 1 is the default push button whose click is counted, and id 2
    // is the check box that the program subclasses.
    add(w, "BUTTON", "确定", WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 40, 80, 28, 1);
    add(w, "BUTTON", "复选", BS_AUTOCHECKBOX, 100, 40, 80, 20, 2);
    add(w, "BUTTON", "单选", BS_AUTORADIOBUTTON, 190, 40, 80, 20, 3);
    add(w, "Edit", "一\r\n二\r\n三\r\n四\r\n五\r\n六", ES_MULTILINE | WS_VSCROLL, 10, 80, 120, 60, 4,
        WS_EX_CLIENTEDGE);
    HWND list = add(w, "ListBox", "", WS_VSCROLL | LBS_NOTIFY, 140, 80, 120, 60, 5, WS_EX_CLIENTEDGE);
    for (int i = 0; i < 12; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("项目"));
    HWND combo = add(w, "ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL, 270, 80, 110, 120, 6);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("普通"));
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    HWND track = add(w, TRACKBAR_CLASSA, "", TBS_HORZ, 10, 150, 150, 30, 7);
    SendMessageA(track, TBM_SETPOS, TRUE, 40);
    HWND progress = add(w, PROGRESS_CLASSA, "", 0, 170, 155, 120, 16, 8);
    SendMessageA(progress, PBM_SETPOS, 60, 0);
    add(w, UPDOWN_CLASSA, "", 0, 300, 150, 18, 30, 9);
    HWND view = add(w, WC_LISTVIEWA, "", LVS_REPORT, 10, 190, 200, 70, 10, WS_EX_CLIENTEDGE);
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 120;
    column.pszText = const_cast<char*>("名称");
    SendMessageA(view, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    // The toolbar receives an ordinary push button as a child. This gives the skin a window that
    // hosts a child it takes as a container.
    HWND toolbar = add(w, TOOLBARCLASSNAMEA, "", CCS_NORESIZE | CCS_NODIVIDER | TBSTYLE_FLAT, 220, 190,
                                      170, 40, 11);
    SendMessageA(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    add(toolbar, "BUTTON", "容器", BS_PUSHBUTTON, 4, 4, 60, 26, 12);
}

// Before holds a window's procedure and style as they were before attaching. Detaching must bring
// both back.
struct Before {
    LONG_PTR procedure;
    LONG style;
};

// Every window of the tree but the top, in creation order.
std::vector<HWND> descendants(HWND top)
{
    // The walk is depth-first, pushing each child before its own children and following
    // GW_HWNDNEXT across siblings.
    std::vector<HWND> all;
    std::function<void(HWND)> walk = [&](HWND parent) {
        for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            all.push_back(c);
            walk(c);
        }
    };
    walk(top);
    return all;
}

// The result is keyed by window handle and includes the top window as well as every descendant.
std::map<HWND, Before> remember(HWND top)
{
    std::map<HWND, Before> before;
    for (HWND w : descendants(top))
        before[w] = {GetWindowLongA(w, GWL_WNDPROC), LONG(GetWindowLongA(w, GWL_STYLE))};
    before[top] = {GetWindowLongA(top, GWL_WNDPROC), LONG(GetWindowLongA(top, GWL_STYLE))};
    return before;
}

// These are the properties the skin sets on windows it takes. After detaching, none of them may
// remain on any window of the tree.
const char* const kSkinProperties[] = {vs::kPropListId,         vs::kPropOwnerSlot,   vs::kPropPrevProc,
                                       vs::kPropToolbarListId,  vs::kPropToolbarOwnerSlot,
                                       vs::kPropToolbarPrevProc, vs::kPropToolbarImages, vs::kPropOverlayTarget};

class DetachTest : public ControlTest {
protected:
    // A window laid out with every kind, not attached by its creation.
    HWND openPlain(int x = 100)
    {
        giveBackground = false;
        HWND w = CreateWindowExA(0, "DetachTestWindow", "Velkaro", WS_POPUP | WS_MINIMIZEBOX | WS_CLIPCHILDREN, x, 100,
                                 400, 270, nullptr, nullptr, nullptr, nullptr);
        buildEveryKind(w);
        m_windows.push_back(w);
        ShowWindow(w, SW_SHOW);
        UpdateWindow(w);
        vt::pumpUntilIdle();
        return w;
    }
    void SetUp() override
    {
        ControlTest::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "DetachTestWindow";
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        RegisterClassA(&wc);
    }
    // attach takes the window, gives it the built-in background, and then redraws the frame and
    // every child at once. The pixels read afterwards show the skin.
    static void attach(HWND w)
    {
        vs::attachWindow(w);
        vs::setBackgroundPicture(w, vs::skinImages().windowBackground);
        RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        vt::pumpUntilIdle();
    }
    // The pixels are read row by row over 400 by 270, the window's full size, so two windows
    // opened the same way can be compared one pixel at a time.
    static std::vector<COLORREF> pixels(HWND w)
    {
        std::vector<COLORREF> out;
        for (int y = 0; y < 270; ++y)
            for (int x = 0; x < 400; ++x)
                out.push_back(vt::windowPixel(w, x, y));
        return out;
    }
};

TEST_F(DetachTest, EveryControlGetsItsOwnProcedureStyleAndPropertiesBack)
{
    HWND w = openPlain();
    std::map<HWND, Before> before = remember(w);
    // The live window count is taken before attaching. The overlays and tooltip raise it, and
    // after detaching it must fall back to exactly this number.
    size_t windowsBefore = vt::liveWindows();

    attach(w);
    ASSERT_TRUE(vs::isWindowAttached(w));
    EXPECT_GT(vt::liveWindows(), windowsBefore) << "the skin laid overlays and a tooltip";
    EXPECT_NE(GetWindowLongA(GetDlgItem(w, 1), GWL_WNDPROC), before[GetDlgItem(w, 1)].procedure);

    vs::detachWindow(w);
    vt::pumpUntilIdle();
    EXPECT_FALSE(vs::isWindowAttached(w));
    EXPECT_EQ(vt::liveWindows(), windowsBefore) << "overlays and tooltip are gone";
    // Detaching must destroy only the windows the skin made. The tree, plus its top window, must
    // have as many windows as before.
    EXPECT_EQ(descendants(w).size() + 1, before.size());
    for (const auto& [window, was] : before) {
        char name[64] = {};
        GetClassNameA(window, name, sizeof name);
        SCOPED_TRACE(name);
        EXPECT_EQ(GetWindowLongA(window, GWL_WNDPROC), was.procedure);
        // Controls with overlays keep WS_CLIPSIBLINGS, which changes nothing
        // they show without them.
        EXPECT_EQ(LONG(GetWindowLongA(window, GWL_STYLE)) & ~WS_CLIPSIBLINGS, was.style & ~WS_CLIPSIBLINGS);
        for (const char* property : kSkinProperties)
            EXPECT_EQ(GetPropA(window, property), nullptr) << property;
    }
    // GetWindowRgn returns ERROR when the window has no region set, which shows that the rounded
    // shape was removed.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(w, region), ERROR) << "the rounded shape goes";
    DeleteObject(region);
}

TEST_F(DetachTest, ADetachedWindowLooksAndWorksAsOneNeverSkinned)
{
    HWND skinned = openPlain();
    attach(skinned);
    vs::detachWindow(skinned);
    RedrawWindow(skinned, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    vt::pumpUntilIdle();
    std::vector<COLORREF> shown = pixels(skinned);
    vt::saveWindowScreenshot(skinned, outputPath("detach-after.png").c_str());

    // The same window, never skinned, in the same place.
    ShowWindow(skinned, SW_HIDE);
    HWND plain = openPlain();
    vt::saveWindowScreenshot(plain, outputPath("detach-never-skinned.png").c_str());
    size_t differing = 0;
    std::vector<COLORREF> expected = pixels(plain);
    for (size_t i = 0; i < shown.size(); ++i)
        differing += shown[i] != expected[i];
    // All 108,000 pixels must match; a single differing pixel fails the test.
    EXPECT_EQ(differing, 0u);
    DestroyWindow(plain);
    ShowWindow(skinned, SW_SHOW);
    vt::pumpUntilIdle();

    // The push button is a push button again: it draws itself and a click
    // reaches the window that made it, once.
    EXPECT_EQ(GetWindowLongA(GetDlgItem(skinned, 1), GWL_STYLE) & BS_TYPEMASK, LONG(BS_DEFPUSHBUTTON));
    // The spy watches the window's messages. Exactly one BN_CLICKED from id 1 must arrive, neither
    // lost nor sent twice.
    vt::MessageSpy spy(skinned);
    RECT r;
    GetWindowRect(GetDlgItem(skinned, 1), &r);
    vt::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    vt::pumpUntilIdle();
    int clicks = 0;
    for (const vt::SpiedMessage& m : spy.messages())
        clicks += m.message == WM_COMMAND && LOWORD(m.wParam) == 1 && HIWORD(m.wParam) == BN_CLICKED;
    EXPECT_EQ(clicks, 1);
}

TEST_F(DetachTest, TheOtherWindowsMoveUpAndAWindowCanBeAttachedAgain)
{
    // At x = 20 and x = 450, the two 400-pixel-wide windows do not overlap.
    HWND first = openPlain(20);
    HWND second = openPlain(450);
    attach(first);
    attach(second);
    ASSERT_EQ(vs::findSkinSlot(second), 2);

    vs::detachWindow(first);
    vs::detachWindow(first);  // a second time, and a window never attached, do nothing
    vs::detachWindow(GetDlgItem(second, 1));
    // Once the first window is detached, the second moves up to slot 1. Both its own list id and
    // its button's owner slot must follow the move.
    EXPECT_EQ(vs::findSkinSlot(second), 1);
    EXPECT_EQ(vs::propInt(second, vs::kPropListId), 1);
    EXPECT_EQ(vs::propInt(GetDlgItem(second, 1), vs::kPropOwnerSlot), 1);
    // setBackgroundPicture returns 0 for a window that is not attached and 1 for one that is.
    EXPECT_EQ(vs::setBackgroundPicture(first, vs::skinImages().windowBackground), 0) << "not attached any more";
    EXPECT_EQ(vs::setBackgroundPicture(second, vs::skinImages().windowBackground), 1);

    attach(first);
    // The re-attached window is appended after the remaining one, so it takes slot 2.
    EXPECT_EQ(vs::findSkinSlot(first), 2);
    EXPECT_NE(GetWindowLongA(GetDlgItem(first, 1), GWL_STYLE) & BS_TYPEMASK, LONG(BS_DEFPUSHBUTTON))
        << "skinned again: owner-drawn";
    for (HWND w : {first, second})
        DestroyWindow(w);
    vt::pumpUntilIdle();
    // Destroying both attached windows must remove both records from the registry.
    EXPECT_EQ(vs::skinRegistry().count(), 0);
}

// programSubclass passes every message on to the procedure stored under "ProgramPrevious".
LRESULT CALLBACK programSubclass(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    return CallWindowProcA(reinterpret_cast<WNDPROC>(GetPropA(w, "ProgramPrevious")), w, msg, wp, lp);
}

TEST_F(DetachTest, AProgramsOwnSubclassMadeAfterTheSkinStaysInFront)
{
    HWND w = openPlain();
    attach(w);
    HWND button = GetDlgItem(w, 2);
    // SetWindowLongA returns the procedure it replaces, which here is the skin's. Storing it puts
    // the program's subclass in front of the skin's procedure.
    SetPropA(button, "ProgramPrevious",
             reinterpret_cast<HANDLE>(SetWindowLongA(button, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&programSubclass))));

    vs::detachWindow(w);
    vt::pumpUntilIdle();
    // After detaching, the procedure at the front is still the program's, not the check box's
    // original one.
    EXPECT_EQ(GetWindowLongA(button, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&programSubclass));
    // Its messages still reach the check box, which still works.
    RECT r;
    GetWindowRect(button, &r);
    vt::click(r.left + 8, (r.top + r.bottom) / 2);
    vt::pumpUntilIdle();
    // One click must tick the auto check box, which shows that messages still pass through both
    // procedures to the control.
    EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), BST_CHECKED);
    // The program takes its subclass away as programs do; the messages that
    // end the button still reach the control through the skin's procedure.
    SetWindowLongA(button, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(GetPropA(button, "ProgramPrevious")));
    RemovePropA(button, "ProgramPrevious");
}

} // namespace
