// Finding and subclassing toolbars: list positions, properties, containers
// (nested ones too), attaching a parent twice, and entries that do not match.
#include "toolbar_helpers.h"

#include "skin/controls/containers.h"
#include "skin/controls/push_buttons.h"
#include "skin/core/discovery.h"

namespace toolbar_test {
namespace {

// Adds helpers that read the toolbar class's own procedure and a window's current one, so each
// test can check which procedure sits where in a subclass chain.
class ToolbarAttach : public ControlTest {
protected:
    // Looks up the registered common-controls toolbar class. Its procedure is where a skinned
    // toolbar's saved previous procedure must lead. If the class were not registered, the zeroed
    // structure would yield null.
    static WNDPROC classProc()
    {
        WNDCLASSA wc{};
        GetClassInfoA(nullptr, TOOLBARCLASSNAMEA, &wc);
        return wc.lpfnWndProc;
    }
    // Reads the procedure a message reaches first, which is the head of the window's subclass
    // chain.
    static WNDPROC procOf(HWND w) { return reinterpret_cast<WNDPROC>(GetWindowLongA(w, GWL_WNDPROC)); }
    // Hosting this empty Static child at (200, 2) is what turns a toolbar into a container in
    // these tests.
    static HWND staticChild(HWND parent) { return child(parent, "Static", "", 0, 200, 2, 40, 20); }
};

TEST_F(ToolbarAttach, FirstToolbarTakesTheBlankEntryAndTheSecondIsAppended)
{
    HIMAGELIST images = makeImageList();
    HWND first = nullptr, second = nullptr;
    HWND w = open([&](HWND p) {
        // Only the first toolbar gets an image list, so the images property can be checked both
        // set and null.
        first = makeToolbar(p, kPlacedToolbar, 10, 40, 300, 30, images, {{kRedSquare, 1, TBSTATE_ENABLED, 0, "一"}});
        second = makeToolbar(p, kPlacedToolbar, 10, 80, 300, 30, nullptr, {{-1, 2, TBSTATE_ENABLED, 0, "二"}});
    });
    int slot = vs::findSkinSlot(w);
    vs::WindowSkin& skin = vs::skinAt(slot);
    // Two toolbars give positions 1 and 2: the list is counted from 1.
    ASSERT_EQ(skin.toolbars.count(), 2);
    // Without this, a null class procedure would match a null saved procedure and the checks below
    // would pass for nothing.
    ASSERT_NE(classProc(), nullptr);

    struct Expected {
        HWND toolbar;
        int position;
        HIMAGELIST images;
    };
    for (const Expected& e : {Expected{first, 1, images}, Expected{second, 2, nullptr}}) {
        // Tags each failure with the toolbar's list position so the two iterations can be told
        // apart.
        SCOPED_TRACE(e.position);
        const vs::ToolbarEntry& entry = skin.toolbars.at(e.position);
        EXPECT_EQ(entry.hwnd, e.toolbar);
        // The entry keeps the class procedure as the one to forward to, so nothing else lies
        // between the skin and the toolbar.
        EXPECT_EQ(entry.prevProc, classProc());
        EXPECT_EQ(entry.fontName, "宋体");
        EXPECT_EQ(entry.fontSize, 12);
        EXPECT_EQ(entry.extraValue, 0);
        EXPECT_EQ(procOf(e.toolbar), &vs::toolbarProc);
        // These toolbar properties are how the skin's procedure finds its way back from a window
        // to its entry: owner slot, then position in that skin's toolbar list.
        EXPECT_EQ(vs::propInt(e.toolbar, vs::kPropToolbarListId), e.position);
        EXPECT_EQ(vs::propInt(e.toolbar, vs::kPropToolbarOwnerSlot), slot);
        EXPECT_EQ(vs::propProc(e.toolbar, vs::kPropToolbarPrevProc), classProc());
        // Null for the second toolbar, which was given no image list.
        EXPECT_EQ(GetPropA(e.toolbar, vs::kPropToolbarImages), static_cast<HANDLE>(e.images));
        // Toolbars keep their ties in their own properties, not the controls' ones.
        EXPECT_FALSE(vs::hasProp(e.toolbar, vs::kPropOwnerSlot));
        EXPECT_FALSE(vs::hasProp(e.toolbar, vs::kPropPrevProc));
    }
    // Neither hosts a child window, so neither is a container.
    EXPECT_EQ(skin.containers.count(), 1);
    // With no container registered, the list still holds one entry, and that entry is blank.
    EXPECT_EQ(skin.containers.at(1).hwnd, nullptr);
    // The toolbar still answers its own messages through the skin.
    EXPECT_EQ(SendMessageA(first, TB_BUTTONCOUNT, 0, 0), 1);
    DestroyWindow(w);
    // The image list is destroyed only after the window and its toolbars are gone, since the first
    // toolbar uses it until then.
    ImageList_Destroy(images);
}

TEST_F(ToolbarAttach, AttachingTheParentAgainSubclassesNothingTwice)
{
    HWND plain = nullptr, host = nullptr;
    HWND w = open([&](HWND p) {
        plain = makeToolbar(p, kPlacedToolbar, 10, 40, 300, 30, nullptr, {{-1, 1, TBSTATE_ENABLED, 0, "一"}});
        host = makeToolbar(p, kPlacedToolbar, 10, 80, 300, 30, nullptr, {{-1, 2, TBSTATE_ENABLED, 0, "二"}});
        staticChild(host);
    });
    int slot = vs::findSkinSlot(w);
    // Taken after the first attach, when the host already heads its chain with the container
    // procedure; a second subclass would change it.
    WNDPROC hostProc = procOf(host);
    // Every attach path is run again: the whole window's controls, its toolbars, one toolbar, one
    // container.
    vs::attachChildControls(slot, w);
    vs::attachToolbars(slot, w);
    vs::attachToolbar(plain);
    vs::attachContainer(host);

    vs::WindowSkin& skin = vs::skinAt(slot);
    // Counts stay at two toolbars and one container, so no repeated attach added an entry.
    EXPECT_EQ(skin.toolbars.count(), 2);
    EXPECT_EQ(skin.containers.count(), 1);
    EXPECT_EQ(procOf(plain), &vs::toolbarProc);
    EXPECT_EQ(vs::propProc(plain, vs::kPropToolbarPrevProc), classProc());
    EXPECT_EQ(procOf(host), hostProc);
    // The host's chain is still container procedure, then toolbar skin, then class procedure, each
    // link recorded once.
    EXPECT_EQ(vs::propProc(host, vs::kPropToolbarPrevProc), classProc());
    EXPECT_EQ(vs::propProc(host, vs::kPropPrevProc), &vs::toolbarProc);
    // Messages still reach the toolbar once, instead of circling in the skin.
    EXPECT_EQ(SendMessageA(plain, TB_BUTTONCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(host, TB_BUTTONCOUNT, 0, 0), 1);
    // Forces a paint through the re-attached chain, which must not recurse.
    InvalidateRect(plain, nullptr, FALSE);
    vt::pumpUntilIdle();
    DestroyWindow(w);
}

TEST_F(ToolbarAttach, ToolbarWithChildWindowsBecomesAContainerOverTheToolbarSkin)
{
    HWND plain = nullptr, host = nullptr;
    HWND w = open([&](HWND p) {
        plain = makeToolbar(p, kPlacedToolbar, 10, 40, 300, 30, nullptr, {{-1, 1, TBSTATE_ENABLED, 0, "一"}});
        host = makeToolbar(p, kPlacedToolbar, 10, 80, 300, 30, nullptr, {{-1, 2, TBSTATE_ENABLED, 0, "二"}});
        staticChild(host);
    });
    int slot = vs::findSkinSlot(w);
    vs::WindowSkin& skin = vs::skinAt(slot);
    // Only the host hosts a child, so it alone is registered and takes the list's single entry.
    ASSERT_EQ(skin.containers.count(), 1);
    EXPECT_EQ(skin.containers.at(1).hwnd, host);
    // Zero means no container entry, since the plain toolbar hosts nothing.
    EXPECT_EQ(vs::findContainerIndex(slot, plain), 0);

    // Container procedure first, then the toolbar skin, then the toolbar.
    EXPECT_EQ(procOf(host), &vs::containerProc);
    EXPECT_EQ(vs::propProc(host, vs::kPropPrevProc), &vs::toolbarProc);
    // The container keeps its previous procedure in both its property and its list entry, and both
    // must agree.
    EXPECT_EQ(skin.containers.at(1).oldProc, &vs::toolbarProc);
    EXPECT_EQ(vs::propProc(host, vs::kPropToolbarPrevProc), classProc());
    // Container and toolbar ties live under different property names, so the host keeps both:
    // position 1 among containers, position 2 among toolbars.
    EXPECT_EQ(vs::propInt(host, vs::kPropListId), 1);
    EXPECT_EQ(vs::propInt(host, vs::kPropOwnerSlot), slot);
    EXPECT_EQ(vs::propInt(host, vs::kPropToolbarListId), 2);
    EXPECT_EQ(vs::propInt(host, vs::kPropToolbarOwnerSlot), slot);
    EXPECT_EQ(SendMessageA(host, TB_BUTTONCOUNT, 0, 0), 1);
    DestroyWindow(w);
}

TEST_F(ToolbarAttach, ContainerToolbarSkinsItsChildPaintsAroundItAndGoesAwayCleanly)
{
    HIMAGELIST images = makeImageList();
    HWND host = nullptr, button = nullptr;
    HWND w = open([&](HWND p) {
        host = makeToolbar(p, kPlacedToolbar | TBSTYLE_LIST, 10, 40, 360, 34, images,
                           {{kRedSquare, 1, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECK, "工具"}});
        // A push button inside the toolbar, which the button skin is expected to take because its
        // parent is a container.
        button = child(host, "BUTTON", "内部", BS_PUSHBUTTON, 200, 4, 80, 26, 60);
    });
    int slot = vs::findSkinSlot(w);
    ASSERT_GE(vs::findButtonEntry(slot, button), 1);
    RECT item = itemRect(host, 0);
    // In list layout the 16-pixel image starts 2 pixels in, so left + 2 + 8 lands on its middle
    // column.
    COLORREF image = vt::windowPixel(host, item.left + 2 + 8, (item.top + item.bottom) / 2);
    EXPECT_EQ(image, RGB(200, 0, 0));

    // A full toolbar paint draws round the button, not over it.
    std::vector<COLORREF> face;
    // Twelve samples along row 13 of the button's face, at x = 4, 10, …, 70.
    for (int x = 4; x < 76; x += 6)
        face.push_back(vt::windowPixel(button, x, 13));
    // Forces the toolbar skin to draw every button again, the path most likely to paint over a
    // child.
    repaintFully(host);
    vt::pumpUntilIdle();
    std::vector<COLORREF> again;
    for (int x = 4; x < 76; x += 6)
        again.push_back(vt::windowPixel(button, x, 13));
    EXPECT_EQ(again, face);

    // Destroying the container takes its entry away; the toolbar skin and
    // the toolbar still answer on the way down.
    DestroyWindow(host);
    vt::pumpUntilIdle();
    EXPECT_EQ(vs::findContainerIndex(slot, host), 0);
    // Destroying the only container leaves the list empty, not holding a blank entry.
    EXPECT_EQ(vs::skinAt(slot).containers.count(), 0);
    DestroyWindow(w);
    ImageList_Destroy(images);
}

TEST_F(ToolbarAttach, ToolbarInsideAContainerToolbarIsSkinnedAndNestsAsAContainer)
{
    HWND outer = nullptr, inner = nullptr, innerMost = nullptr, hidden = nullptr;
    HWND w = open(
        [&](HWND p) {
            outer = makeToolbar(p, kPlacedToolbar, 10, 40, 400, 80, nullptr, {{-1, 1, TBSTATE_ENABLED, 0, "外"}});
            inner = makeToolbar(outer, kPlacedToolbar, 100, 2, 250, 60, nullptr, {{-1, 2, TBSTATE_ENABLED, 0, "中"}});
            // Hosts nothing, so it is a toolbar but never a container.
            innerMost = makeToolbar(inner, kPlacedToolbar, 100, 2, 100, 26, nullptr, {{-1, 3, TBSTATE_ENABLED, 0, "内"}});
            // A toolbar inside a window that is not a container is not found.
            HWND box = child(p, "Static", "", 0, 10, 150, 200, 40);
            hidden = makeToolbar(box, kPlacedToolbar, 0, 0, 100, 26, nullptr, {{-1, 4, TBSTATE_ENABLED, 0, "藏"}});
        },
        500, 250);
    int slot = vs::findSkinSlot(w);
    vs::WindowSkin& skin = vs::skinAt(slot);

    // The three toolbars are listed outer first, then inner, then innermost. The one inside the
    // Static is not counted.
    ASSERT_EQ(skin.toolbars.count(), 3);
    EXPECT_EQ(skin.toolbars.at(1).hwnd, outer);
    EXPECT_EQ(skin.toolbars.at(2).hwnd, inner);
    EXPECT_EQ(skin.toolbars.at(3).hwnd, innerMost);
    EXPECT_EQ(vs::propInt(innerMost, vs::kPropToolbarOwnerSlot), slot);
    EXPECT_EQ(procOf(innerMost), &vs::toolbarProc);
    // Registration order: the outer container began first.
    ASSERT_EQ(skin.containers.count(), 2);
    EXPECT_EQ(skin.containers.at(1).hwnd, outer);
    EXPECT_EQ(skin.containers.at(2).hwnd, inner);
    EXPECT_EQ(vs::propInt(inner, vs::kPropListId), 2);
    // The nested container is also layered over the toolbar skin.
    EXPECT_EQ(vs::propProc(inner, vs::kPropPrevProc), &vs::toolbarProc);

    EXPECT_EQ(vs::findToolbarEntry(slot, hidden), 0);
    EXPECT_FALSE(vs::hasProp(hidden, vs::kPropToolbarOwnerSlot));
    // The hidden toolbar keeps its class procedure, so its messages never pass through the skin.
    EXPECT_EQ(procOf(hidden), classProc());
    DestroyWindow(w);
}

TEST_F(ToolbarAttach, ToolbarOfAnUnskinnedWindowIsLeftAlone)
{
    // A window the skin never attached to.
    HWND plainWindow = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    m_windows.push_back(plainWindow);
    HWND tb = makeToolbar(plainWindow, kPlacedToolbar, 0, 0, 100, 30, nullptr, {{-1, 1, TBSTATE_ENABLED, 0, "一"}});
    // Slot 0 names no skin, so this call must leave the toolbar untouched.
    vs::attachToolbars(0, plainWindow);
    EXPECT_EQ(procOf(tb), classProc());
    EXPECT_FALSE(vs::hasProp(tb, vs::kPropToolbarListId));
    EXPECT_EQ(vs::toolbarEntryOf(tb), nullptr);
}

// Properties that do not lead to the toolbar's own entry: the skin passes
// every message on unchanged and touches no entry.
TEST_F(ToolbarAttach, PropertiesThatNameNoEntryPassMessagesOn)
{
    HWND tb = nullptr;
    HWND w = open([&](HWND p) {
        tb = makeToolbar(p, kPlacedToolbar, 10, 40, 300, 30, nullptr, {{-1, 1, TBSTATE_ENABLED, 0, "一"}});
        makeToolbar(p, kPlacedToolbar, 10, 80, 300, 30, nullptr, {{-1, 2, TBSTATE_ENABLED, 0, "二"}});
    });
    int slot = vs::findSkinSlot(w);
    struct Case {
        const char* what;
        int ownerSlot;
        int position;
    };
    // The first two name no skin, the third a position past a two-entry list, and the last an
    // entry that exists but belongs to the second toolbar.
    const Case cases[] = {
        {"slot past the registry", 7, 1},
        {"slot 0", 0, 1},
        {"position past the list", slot, 9},
        {"position of another toolbar", slot, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Overwrites the real ties, so the skin's procedure reads these values on every message
        // below.
        vs::setPropInt(tb, vs::kPropToolbarOwnerSlot, c.ownerSlot);
        vs::setPropInt(tb, vs::kPropToolbarListId, c.position);
        // Cleared each round so that a write through the wrong entry shows up as a nonzero flag at
        // the end.
        vs::skinAt(slot).toolbars.at(2).needsRepaint = 0;
        // A position naming another toolbar's entry must still give null, so the lookup must check
        // that the entry belongs to this window.
        EXPECT_EQ(vs::toolbarEntryOf(tb), nullptr);
        EXPECT_EQ(SendMessageA(tb, TB_BUTTONCOUNT, 0, 0), 1);
        // Mouse move, mouse leave and paint are the messages the skin acts on. Each must pass
        // straight on.
        SendMessageA(tb, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        SendMessageA(tb, WM_MOUSELEAVE, 0, 0);
        InvalidateRect(tb, nullptr, FALSE);
        vt::pumpUntilIdle();
        // Calls the painter directly as well as through a real paint message.
        vs::paintToolbar(tb);
        EXPECT_EQ(vs::skinAt(slot).toolbars.at(2).needsRepaint, 0);
    }
    DestroyWindow(w);
}

} // namespace
} // namespace toolbar_test
