// The standard and common controls as the skins drive them: every message
// the skins send to a control, the answers and the structures the controls
// fill in, and the notifications the skins read (WM_COMMAND codes). Sizes
// that follow from a face's metrics are compared as relations.
#include "observe.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

// Collects each control notification the parent receives as "id:code". Tests clear it before an
// action, and commands() then reads and clears it.
std::vector<std::string> g_commands;

LRESULT CALLBACK parentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // A nonzero lParam is the control's handle, which separates control notifications from menu
    // and accelerator commands.
    if (msg == WM_COMMAND && lp)
        g_commands.push_back(obs::format("%d:%d", int(LOWORD(wp)), int(HIWORD(wp))));
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Joins the recorded notifications with spaces, for example "12:256 12:512" for an edit's
// EN_SETFOCUS then EN_KILLFOCUS, or returns "none" when nothing was recorded. The list is cleared
// so the next read starts empty.
std::string commands()
{
    std::string out;
    for (auto& c : g_commands)
        out += (out.empty() ? "" : " ") + c;
    g_commands.clear();
    return out.empty() ? "none" : out;
}

// Every control is a visible child of parent. id is passed as the menu handle, which is what later
// appears in LOWORD of WM_COMMAND.
HWND make(HWND parent, const char* cls, DWORD style, int id, int x, int y, int w, int h, const char* text = "")
{
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, (HMENU)(INT_PTR)id, nullptr,
                           nullptr);
}

void buttons(HWND parent)
{
    HWND check = make(parent, "BUTTON", BS_AUTOCHECKBOX, 10, 0, 0, 80, 20, "check");
    obs::value("BM_GETCHECK.new", SendMessageA(check, BM_GETCHECK, 0, 0));
    obs::value("BM_SETCHECK", SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0));
    obs::value("BM_GETCHECK", SendMessageA(check, BM_GETCHECK, 0, 0));
    // Only the checked, pushed and focus bits are logged, so other state bits that a system may
    // set stay out of the comparison.
    obs::hex("BM_GETSTATE", DWORD(SendMessageA(check, BM_GETSTATE, 0, 0)) & (BST_CHECKED | BST_PUSHED | BST_FOCUS));
    g_commands.clear();
    // BM_CLICK acts like a mouse click. The notifications it sends and the check state that
    // follows are both logged.
    SendMessageA(check, BM_CLICK, 0, 0);
    obs::line("BM_CLICK.notifications", commands());
    obs::value("BM_GETCHECK.clicked", SendMessageA(check, BM_GETCHECK, 0, 0));
    // A stock object is shared and needs no deletion.
    HFONT font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
    SendMessageA(check, WM_SETFONT, (WPARAM)font, TRUE);
    obs::flag("WM_GETFONT", (HFONT)SendMessageA(check, WM_GETFONT, 0, 0) == font);
    obs::value("WM_SETTEXT", SendMessageA(check, WM_SETTEXT, 0, (LPARAM) "changed"));
    char text[16] = {};
    GetWindowTextA(check, text, sizeof text);
    obs::line("WM_SETTEXT.text", text);

    // An edit field tells its parent when it gains and loses the focus and
    // when its text changes.
    HWND edit = make(parent, "EDIT", WS_BORDER | ES_AUTOHSCROLL, 12, 90, 0, 80, 20);
    g_commands.clear();
    // The focus moves into the edit and back out before a single read, so both focus notifications
    // appear in one line.
    SetFocus(edit);
    SetFocus(parent);
    obs::line("EDIT.focus.notifications", commands());
    SetWindowTextA(edit, "typed");
    obs::line("EDIT.settext.notifications", commands());
    // Selecting from 0 to -1 selects all the text, so EM_REPLACESEL replaces "typed" with "new".
    // TRUE makes the replacement undoable.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, EM_REPLACESEL, TRUE, (LPARAM) "new");
    obs::line("EDIT.replacesel.notifications", commands());
    char editText[16] = {};
    GetWindowTextA(edit, editText, sizeof editText);
    obs::line("EM_REPLACESEL.text", editText);

    HWND icon = make(parent, "STATIC", SS_ICON, 11, 0, 30, 32, 32);
    HICON app = LoadIconA(nullptr, IDI_APPLICATION);
    // STM_SETICON returns the previous icon, which is checked for zero on a fresh control.
    obs::flag("STM_SETICON.previous", SendMessageA(icon, STM_SETICON, (WPARAM)app, 0) == 0);
    obs::flag("STM_GETICON", (HICON)SendMessageA(icon, STM_GETICON, 0, 0) == app);
}

void combo(HWND parent)
{
    // The 200-pixel height includes the drop-down list. CBS_DROPDOWNLIST gives the box no edit
    // field.
    HWND box = make(parent, "COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, 20, 0, 80, 120, 200);
    obs::value("CB_GETCOUNT.empty", SendMessageA(box, CB_GETCOUNT, 0, 0));
    obs::value("CB_GETCURSEL.empty", SendMessageA(box, CB_GETCURSEL, 0, 0));
    for (const char* s : {"one", "two", "three"})
        SendMessageA(box, CB_ADDSTRING, 0, (LPARAM)s);
    // The box has no CBS_SORT, so "four" is appended after the three items and its index is
    // returned.
    obs::value("CB_ADDSTRING", SendMessageA(box, CB_ADDSTRING, 0, (LPARAM) "four"));
    obs::value("CB_GETCOUNT", SendMessageA(box, CB_GETCOUNT, 0, 0));
    g_commands.clear();
    obs::value("CB_SETCURSEL", SendMessageA(box, CB_SETCURSEL, 2, 0));
    obs::line("CB_SETCURSEL.notifications", commands());
    obs::value("CB_SETCURSEL.outside", SendMessageA(box, CB_SETCURSEL, 9, 0));
    obs::value("CB_GETCURSEL", SendMessageA(box, CB_GETCURSEL, 0, 0));
    SendMessageA(box, CB_SETCURSEL, 2, 0);
    obs::value("CB_GETLBTEXTLEN", SendMessageA(box, CB_GETLBTEXTLEN, 2, 0));
    char text[16] = {};
    obs::value("CB_GETLBTEXT", SendMessageA(box, CB_GETLBTEXT, 2, (LPARAM)text));
    obs::line("CB_GETLBTEXT.text", text);
    // Asking the length of item 9, past the last item, logs how an out-of-range index is answered.
    obs::value("CB_GETLBTEXTLEN.outside", SendMessageA(box, CB_GETLBTEXTLEN, 9, 0));
    // The selection field's height, as the program sets it.
    LRESULT itemHeight = SendMessageA(box, CB_GETITEMHEIGHT, 0, 0);
    obs::flag("CB_GETITEMHEIGHT", itemHeight > 0);
    // What a field height reads back differs between systems (the program
    // corrects for it): the closed box grows with its field.
    LRESULT field = SendMessageA(box, CB_GETITEMHEIGHT, WPARAM(-1), 0);
    obs::flag("CB_GETITEMHEIGHT.field", field > 0);
    RECT before{}, after{};
    GetWindowRect(box, &before);
    // Adding 5 to the field height must make the closed box taller, which is checked by comparing
    // window heights before and after.
    obs::flag("CB_SETITEMHEIGHT.field", SendMessageA(box, CB_SETITEMHEIGHT, WPARAM(-1), field + 5) != CB_ERR);
    GetWindowRect(box, &after);
    obs::flag("CB_SETITEMHEIGHT.grown", (after.bottom - after.top) > (before.bottom - before.top));
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    obs::value("CB_GETCOMBOBOXINFO", SendMessageA(box, CB_GETCOMBOBOXINFO, 0, (LPARAM)&info));
    RECT rc{};
    GetClientRect(box, &rc);
    // The button's right edge may sit at the client edge or 2 pixels inside it, and either
    // placement is accepted.
    obs::flag("CB_GETCOMBOBOXINFO.button_right", info.rcButton.right == rc.right - 2 || info.rcButton.right == rc.right);
    obs::flag("CB_GETCOMBOBOXINFO.item_left_of_button", info.rcItem.right <= info.rcButton.left);
    obs::flag("CB_GETCOMBOBOXINFO.list", info.hwndList != nullptr);
    obs::flag("CB_GETCOMBOBOXINFO.no_edit", info.hwndItem == nullptr);

    // Dropping the list down and closing it again.
    g_commands.clear();
    // Opening and closing happen before one read, so the notifications from both land in one line.
    SendMessageA(box, CB_SHOWDROPDOWN, TRUE, 0);
    obs::value("CB_GETDROPPEDSTATE", SendMessageA(box, CB_GETDROPPEDSTATE, 0, 0));
    SendMessageA(box, CB_SHOWDROPDOWN, FALSE, 0);
    obs::line("CB_SHOWDROPDOWN.notifications", commands());

    HWND edit = make(parent, "COMBOBOX", CBS_DROPDOWN, 21, 130, 80, 120, 200);
    // A CBS_DROPDOWN box has an inner Edit child, found here by its class. Focus moving through
    // that child shows which notifications the combo box sends.
    HWND inner = FindWindowExA(edit, nullptr, "Edit", nullptr);
    obs::flag("CBS_DROPDOWN.edit", inner != nullptr);
    g_commands.clear();
    SetFocus(inner);
    SetFocus(parent);
    obs::line("CBS_DROPDOWN.focus.notifications", commands());
}

void lists(HWND parent)
{
    HWND list = make(parent, "LISTBOX", LBS_NOTIFY | WS_VSCROLL | LBS_EXTENDEDSEL, 30, 0, 120, 100, 60);
    for (int i = 0; i < 10; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)obs::format("item %d", i).c_str());
    // LB_SETSEL takes the flag in wParam and the index in lParam, the reverse of LB_GETSEL, which
    // takes the index in wParam.
    obs::value("LB_SETSEL", SendMessageA(list, LB_SETSEL, TRUE, 3));
    obs::value("LB_GETSEL", SendMessageA(list, LB_GETSEL, 3, 0));
    obs::value("LB_SETTOPINDEX", SendMessageA(list, LB_SETTOPINDEX, 4, 0));
    obs::value("LB_GETTOPINDEX", SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    RECT a{}, b{};
    obs::value("LB_GETITEMRECT", SendMessageA(list, LB_GETITEMRECT, 4, (LPARAM)&a));
    // The absolute top of item 4 is logged. Item 5 is only checked to start where item 4 ends,
    // with no gap.
    SendMessageA(list, LB_GETITEMRECT, 5, (LPARAM)&b);
    obs::line("LB_GETITEMRECT.top", obs::format("%ld", long(a.top)));
    obs::flag("LB_GETITEMRECT.stacked", b.top == a.bottom);
    HWND single = make(parent, "LISTBOX", LBS_NOTIFY, 31, 110, 120, 80, 60);
    SendMessageA(single, LB_ADDSTRING, 0, (LPARAM) "a");
    SendMessageA(single, LB_ADDSTRING, 0, (LPARAM) "b");
    g_commands.clear();
    obs::value("LB_SETCURSEL", SendMessageA(single, LB_SETCURSEL, 1, 0));
    obs::line("LB_SETCURSEL.notifications", commands());
    // An index of -1 clears the selection of a single-selection list.
    obs::value("LB_SETCURSEL.none", SendMessageA(single, LB_SETCURSEL, WPARAM(-1), 0));

    HWND view = make(parent, WC_LISTVIEWA, LVS_REPORT, 32, 200, 120, 150, 80);
    // The mask and the value both name LVS_EX_FULLROWSELECT, so only that bit is changed.
    SendMessageA(view, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    obs::hex("LVM_GETEXTENDEDLISTVIEWSTYLE", DWORD(SendMessageA(view, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0)));
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.cx = 60;
    col.pszText = const_cast<char*>("name");
    obs::value("LVM_INSERTCOLUMN", SendMessageA(view, LVM_INSERTCOLUMNA, 0, (LPARAM)&col));
    // The same column structure is reused, so the second column is also 60 pixels wide.
    col.pszText = const_cast<char*>("size");
    obs::value("LVM_INSERTCOLUMN.second", SendMessageA(view, LVM_INSERTCOLUMNA, 1, (LPARAM)&col));
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = 0;
    item.pszText = const_cast<char*>("photo");
    obs::value("LVM_INSERTITEM", SendMessageA(view, LVM_INSERTITEMA, 0, (LPARAM)&item));
    // Index 5 lies past the one existing item. The returned index shows where the list view put
    // it.
    item.iItem = 5;
    item.pszText = const_cast<char*>("frame");
    obs::value("LVM_INSERTITEM.end", SendMessageA(view, LVM_INSERTITEMA, 0, (LPARAM)&item));
    LVITEMA sub{};
    // LVM_SETITEMTEXT reads only iSubItem and pszText, and the item index comes from wParam, so no
    // mask is set.
    sub.iSubItem = 1;
    sub.pszText = const_cast<char*>("12 KB");
    obs::value("LVM_SETITEMTEXT", SendMessageA(view, LVM_SETITEMTEXTA, 0, (LPARAM)&sub));
    char text[16] = {};
    sub.pszText = text;
    // cchTextMax bounds the copy to the 16-byte buffer.
    sub.cchTextMax = sizeof text;
    obs::value("LVM_GETITEMTEXT", SendMessageA(view, LVM_GETITEMTEXTA, 0, (LPARAM)&sub));
    obs::line("LVM_GETITEMTEXT.text", text);

    // The report view's header control holds the two inserted columns.
    HWND header = (HWND)SendMessageA(view, LVM_GETHEADER, 0, 0);
    obs::value("HDM_GETITEMCOUNT", SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
    RECT hr{};
    obs::value("HDM_GETITEMRECT", SendMessageA(header, HDM_GETITEMRECT, 1, (LPARAM)&hr));
    obs::line("HDM_GETITEMRECT.x", obs::format("%ld,%ld", long(hr.left), long(hr.right)));
    // This maps display position 1 to the header's item index.
    obs::value("HDM_ORDERTOINDEX", SendMessageA(header, HDM_ORDERTOINDEX, 1, 0));
    HDITEMA hi{};
    char htext[16] = {};
    hi.mask = HDI_TEXT | HDI_WIDTH;
    hi.pszText = htext;
    hi.cchTextMax = sizeof htext;
    obs::value("HDM_GETITEM", SendMessageA(header, HDM_GETITEMA, 0, (LPARAM)&hi));
    obs::line("HDM_GETITEM.fields", obs::format("%s %d", htext, hi.cxy));
    HDITEMA add{};
    add.mask = HDI_TEXT | HDI_WIDTH;
    add.cxy = 30;
    add.pszText = const_cast<char*>("extra");
    // Index 9 lies past the two existing header items. The returned index shows the position
    // actually used.
    obs::value("HDM_INSERTITEM", SendMessageA(header, HDM_INSERTITEMA, 9, (LPARAM)&add));
    obs::flag("HDM_GETIMAGELIST", SendMessageA(header, HDM_GETIMAGELIST, 0, 0) == 0);
    obs::flag("HDM_GETBITMAPMARGIN", SendMessageA(header, HDM_GETBITMAPMARGIN, 0, 0) > 0);

    HWND tree = make(parent, WC_TREEVIEWA, TVS_HASBUTTONS, 33, 0, 190, 100, 60);
    TVINSERTSTRUCTA ins{};
    ins.hParent = TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<char*>("root");
    // The root's handle becomes the parent of the next insert, which reuses TVI_LAST and the text
    // mask.
    HTREEITEM root = (HTREEITEM)SendMessageA(tree, TVM_INSERTITEMA, 0, (LPARAM)&ins);
    obs::flag("TVM_INSERTITEM", root != nullptr);
    ins.hParent = root;
    ins.item.pszText = const_cast<char*>("leaf");
    SendMessageA(tree, TVM_INSERTITEMA, 0, (LPARAM)&ins);
    obs::value("TVM_EXPAND", SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)root));
    // TVM_GETCOUNT counts every item in the tree, including children.
    obs::value("TVM_GETCOUNT", SendMessageA(tree, TVM_GETCOUNT, 0, 0));
}

void ranges(HWND parent)
{
    HWND progress = make(parent, PROGRESS_CLASSA, 0, 40, 0, 260, 100, 16);
    obs::value("PBM_GETPOS.new", SendMessageA(progress, PBM_GETPOS, 0, 0));
    // PBM_SETRANGE32 and PBM_SETPOS return earlier values. Position 80 lies outside the new range
    // of 10 to 50, so the stored position shows how it was limited.
    obs::value("PBM_SETRANGE32", SendMessageA(progress, PBM_SETRANGE32, 10, 50));
    obs::value("PBM_SETPOS", SendMessageA(progress, PBM_SETPOS, 30, 0));
    obs::value("PBM_SETPOS.over", SendMessageA(progress, PBM_SETPOS, 80, 0));
    obs::value("PBM_GETPOS", SendMessageA(progress, PBM_GETPOS, 0, 0));
    PBRANGE range{};
    // With wParam FALSE, PBM_GETRANGE returns the high limit and also fills both fields of range.
    obs::value("PBM_GETRANGE", SendMessageA(progress, PBM_GETRANGE, FALSE, (LPARAM)&range));
    obs::line("PBM_GETRANGE.range", obs::format("%d,%d", range.iLow, range.iHigh));

    HWND track = make(parent, TRACKBAR_CLASSA, TBS_ENABLESELRANGE, 41, 0, 280, 150, 30);
    SendMessageA(track, TBM_SETRANGE, TRUE, MAKELPARAM(0, 20));
    obs::value("TBM_GETRANGEMAX", SendMessageA(track, TBM_GETRANGEMAX, 0, 0));
    // Position 25 is beyond the range of 0 to 20, so the read-back shows the clamping.
    SendMessageA(track, TBM_SETPOS, TRUE, 25);
    obs::value("TBM_GETPOS.clamped", SendMessageA(track, TBM_GETPOS, 0, 0));
    SendMessageA(track, TBM_SETPOS, TRUE, 5);
    obs::value("TBM_GETPOS", SendMessageA(track, TBM_GETPOS, 0, 0));
    // FALSE sets the selection from 3 to 9 without redrawing.
    SendMessageA(track, TBM_SETSEL, FALSE, MAKELPARAM(3, 9));
    obs::line("TBM_GETSEL", obs::format("%d,%d", int(SendMessageA(track, TBM_GETSELSTART, 0, 0)),
                                         int(SendMessageA(track, TBM_GETSELEND, 0, 0))));
    RECT channel{}, thumb{};
    SendMessageA(track, TBM_GETCHANNELRECT, 0, (LPARAM)&channel);
    SendMessageA(track, TBM_GETTHUMBRECT, 0, (LPARAM)&thumb);
    // The channel must lie inside the 150-pixel-wide control. The thumb may extend up to 10 pixels
    // past either end of the channel.
    obs::flag("TBM_GETCHANNELRECT.inside", channel.left >= 0 && channel.right <= 150 && channel.right > channel.left);
    obs::flag("TBM_GETTHUMBRECT.on_channel", thumb.left >= channel.left - 10 && thumb.right <= channel.right + 10);

    HWND buddy = make(parent, "EDIT", WS_BORDER, 42, 160, 280, 40, 20);
    // The up-down control is created at 0,0. UDM_SETBUDDY returns the previous buddy, which is
    // none for a fresh control.
    HWND updown = make(parent, UPDOWN_CLASSA, UDS_SETBUDDYINT | UDS_ALIGNRIGHT, 43, 0, 0, 16, 20);
    obs::flag("UDM_SETBUDDY.previous", SendMessageA(updown, UDM_SETBUDDY, (WPARAM)buddy, 0) == 0);
    obs::flag("UDM_GETBUDDY", (HWND)SendMessageA(updown, UDM_GETBUDDY, 0, 0) == buddy);
    SendMessageA(updown, UDM_SETRANGE32, 0, 99);
    obs::value("UDM_SETPOS32", SendMessageA(updown, UDM_SETPOS32, 0, 42));
    // error starts as TRUE, so the log shows whether UDM_GETPOS32 cleared it.
    BOOL error = TRUE;
    obs::value("UDM_GETPOS32", SendMessageA(updown, UDM_GETPOS32, 0, (LPARAM)&error));
    obs::value("UDM_GETPOS32.error", error);
    char text[8] = {};
    // UDS_SETBUDDYINT makes the up-down control write its position into the buddy edit's text.
    GetWindowTextA(buddy, text, sizeof text);
    obs::line("UDM_SETPOS32.buddy_text", text);
}

void toolbarAndTips(HWND parent)
{
    HWND bar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | TBSTYLE_LIST | CCS_NORESIZE, 0, 320, 200,
                               30, parent, (HMENU)50, nullptr, nullptr);
    // TB_BUTTONSTRUCTSIZE must come before any buttons are added.
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // The string list ends with a double null. Its strings get consecutive indexes that the
    // buttons' iString fields refer to.
    obs::value("TB_ADDSTRING", SendMessageA(bar, TB_ADDSTRINGA, 0, (LPARAM) "Open\0Save\0"));
    TBBUTTON buttons[2] = {};
    buttons[0].iBitmap = I_IMAGENONE;
    buttons[0].idCommand = 501;
    buttons[0].fsState = TBSTATE_ENABLED;
    buttons[0].fsStyle = BTNS_BUTTON;
    buttons[0].iString = 0;
    buttons[1] = buttons[0];
    buttons[1].idCommand = 502;
    buttons[1].iString = 1;
    obs::value("TB_ADDBUTTONS", SendMessageA(bar, TB_ADDBUTTONSA, 2, (LPARAM)buttons));
    obs::value("TB_BUTTONCOUNT", SendMessageA(bar, TB_BUTTONCOUNT, 0, 0));
    TBBUTTON got{};
    // TB_GETBUTTON addresses a button by index, while TB_GETBUTTONTEXT below uses command id 502.
    // Both reach the second button.
    obs::value("TB_GETBUTTON", SendMessageA(bar, TB_GETBUTTON, 1, (LPARAM)&got));
    obs::line("TB_GETBUTTON.fields", obs::format("%d %d %d", got.idCommand, int(got.fsState), int(got.fsStyle)));
    char text[16] = {};
    obs::value("TB_GETBUTTONTEXT", SendMessageA(bar, TB_GETBUTTONTEXTA, 502, (LPARAM)text));
    obs::line("TB_GETBUTTONTEXT.text", text);
    obs::hex("TB_GETSTYLE", DWORD(SendMessageA(bar, TB_GETSTYLE, 0, 0)) & (TBSTYLE_LIST | TBSTYLE_FLAT));
    obs::value("TB_GETHOTITEM", SendMessageA(bar, TB_GETHOTITEM, 0, 0));
    obs::flag("TB_GETIMAGELIST", SendMessageA(bar, TB_GETIMAGELIST, 0, 0) == 0);
    // The toolbar is autosized first, so the item rectangles reflect its final layout.
    SendMessageA(bar, TB_AUTOSIZE, 0, 0);
    RECT a{}, b{};
    obs::value("TB_GETITEMRECT", SendMessageA(bar, TB_GETITEMRECT, 0, (LPARAM)&a));
    SendMessageA(bar, TB_GETITEMRECT, 1, (LPARAM)&b);
    obs::flag("TB_GETITEMRECT.side_by_side", b.left >= a.right && a.top == b.top);

    HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, parent,
                               nullptr, nullptr, nullptr);
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    // With TTF_SUBCLASS and no TTF_IDISHWND, the tool is identified by hwnd and uId together and
    // covers rect in the parent's client area.
    ti.uFlags = TTF_SUBCLASS;
    ti.hwnd = parent;
    ti.uId = 1;
    ti.rect = RECT{0, 0, 50, 50};
    ti.lpszText = const_cast<char*>("tip");
    obs::value("TTM_ADDTOOL", SendMessageA(tip, TTM_ADDTOOLA, 0, (LPARAM)&ti));
    obs::value("TTM_GETTOOLCOUNT", SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0));
    ti.lpszText = const_cast<char*>("new tip");
    SendMessageA(tip, TTM_UPDATETIPTEXTA, 0, (LPARAM)&ti);
    char tipText[16] = {};
    ti.lpszText = tipText;
    // For TTM_GETTEXTA, wParam carries the size of the buffer that lpszText points to.
    SendMessageA(tip, TTM_GETTEXTA, sizeof tipText, (LPARAM)&ti);
    obs::line("TTM_UPDATETIPTEXT.text", tipText);
    obs::value("TTM_SETMAXTIPWIDTH", SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, 200));
    // The return value is the previous maximum width, so the second call shows whether 200 was
    // kept.
    obs::value("TTM_SETMAXTIPWIDTH.again", SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, 100));
    ti.rect = RECT{10, 10, 20, 20};
    SendMessageA(tip, TTM_NEWTOOLRECTA, 0, (LPARAM)&ti);
    // A fresh structure carrying only hwnd and uId looks the tool up, so the logged rect comes
    // from the tooltip control rather than from ti.
    TOOLINFOA back{};
    back.cbSize = sizeof back;
    back.hwnd = parent;
    back.uId = 1;
    SendMessageA(tip, TTM_GETTOOLINFOA, 0, (LPARAM)&back);
    obs::line("TTM_NEWTOOLRECT.rect", obs::rect(back.rect));
    DestroyWindow(tip);
}

// parent is not used here. Both test windows use DefWindowProcA, so each closing path runs default
// handling only, and IsWindow logs whether each window survived.
void frameMessages(HWND parent)
{
    // The system menu's close command closes the window.
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "ObsClosing";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, "ObsClosing", "closing", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
    SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    obs::flag("WM_SYSCOMMAND.SC_CLOSE", IsWindow(w) != FALSE);
    HWND v = CreateWindowExA(0, "ObsClosing", "closing", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
    SendMessageA(v, WM_CLOSE, 0, 0);
    obs::flag("WM_CLOSE", IsWindow(v) != FALSE);
}

} // namespace

int main()
{
    // Common controls are registered before any common control is created.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    WNDCLASSA wc{};
    wc.lpfnWndProc = parentProc;
    // Win32 takes a system colour brush as the colour index plus one.
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = "ObsControls";
    RegisterClassA(&wc);
    HWND parent = CreateWindowExA(0, "ObsControls", "controls", WS_POPUP | WS_VISIBLE, 50, 50, 400, 380, nullptr, nullptr,
                                  nullptr, nullptr);
    // The compare tool matches keys in order, so the sections must run in the same order on every
    // system.
    obs::flush();
    buttons(parent);
    combo(parent);
    lists(parent);
    ranges(parent);
    toolbarAndTips(parent);
    frameMessages(parent);
    obs::flush();
    DestroyWindow(parent);
    // Called last: the compare tool counts a log as complete only when its final key is end.
    obs::end();
    return 0;
}
