/*
 * Drives controls with mouse clicks through seam::clickAt, as a user would. clickControl clicks a
 * control's middle once it exists, is visible and is enabled; chooseListItem clicks the combo box
 * to drop its list, finds the item's rectangle in that list, scrolls it into view if needed,
 * clicks it and checks the selection.
 */
#include "app/headless_driver.h"

#include <velkaro/seam.h>

namespace velkaro::app {

namespace {

bool clickAt(HWND window, const RECT& rect)
{
    // The integer centre of the rectangle, in that window's client coordinates: a rect of
    // 0,0,101,20 gives (50,10).
    return seam::clickAt(window, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

} // namespace

bool clickControl(HWND control)
{
    if (!IsWindow(control) || !IsWindowVisible(control) || !IsWindowEnabled(control))
        return false;
    RECT client;
    GetClientRect(control, &client);
    return clickAt(control, client);
}

bool chooseListItem(HWND comboBox, int index)
{
    LRESULT count = SendMessageA(comboBox, CB_GETCOUNT, 0, 0);
    if (index < 0 || index >= count || !clickControl(comboBox))
        return false;
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (!SendMessageA(comboBox, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)) || !info.hwndList ||
        !IsWindowVisible(info.hwndList))
        return false;
    RECT item, shown;
    GetClientRect(info.hwndList, &shown);
    auto itemRect = [&] {
        return SendMessageA(info.hwndList, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&item)) != LB_ERR;
    };
    if (!itemRect())
        return false;
    // An item outside the list's visible rows is scrolled into view first.
    if (item.top < shown.top || item.bottom > shown.bottom) {
        SendMessageA(info.hwndList, LB_SETTOPINDEX, WPARAM(index), 0);
        if (!itemRect())
            return false;
    }
    // Success needs both the click and the combo box then reporting index as its current
    // selection.
    return clickAt(info.hwndList, item) && SendMessageA(comboBox, CB_GETCURSEL, 0, 0) == index;
}

} // namespace velkaro::app
