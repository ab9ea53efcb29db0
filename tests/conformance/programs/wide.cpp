// Plain Win32 source with wide literals (L"..."), as programs written for
// Windows have it: it must compile unchanged against our layer (there with
// the package's 16-bit wide characters) and behave the same.
#include "gdiplus_api.h"
#include "observe.h"

#include <string>

namespace {

std::string narrow(const WCHAR* s)
{
    char buf[256] = {};
    WideCharToMultiByte(CP_UTF8, 0, s, -1, buf, sizeof buf, nullptr, nullptr);
    return buf;
}

} // namespace

int main()
{
    obs::value("sizeof(WCHAR)", sizeof(WCHAR));
    obs::value("sizeof(L'a')", sizeof(L'a'));
    const WCHAR* text = L"Velkaro \u6846";
    obs::value("lstrlenW", lstrlenW(text));
    obs::line("WideCharToMultiByte.utf8", narrow(text));
    WCHAR back[32] = {};
    obs::value("MultiByteToWideChar", MultiByteToWideChar(CP_UTF8, 0, "\xe5\xae\x8b\xe4\xbd\x93", -1, back, 32));
    obs::flag("MultiByteToWideChar.equal", back[0] == L'\u5b8b' && back[1] == L'\u4f53' && back[2] == 0);

    // The PNG encoder's class, written as programs write it.
    CLSID png{};
    obs::hex("CLSIDFromString", DWORD(CLSIDFromString(L"{557CF406-1A04-11D3-9A73-0000F81EF32E}", &png)));
    WCHAR again[40] = {};
    obs::value("StringFromGUID2", StringFromGUID2(png, again, 40));
    obs::line("StringFromGUID2.text", narrow(again));
    obs::hex("CLSIDFromString.bad", DWORD(CLSIDFromString(L"{not a class}", &png)));

    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    GP_START(GdiplusStartup)(&token, &input, nullptr);
    Gdiplus::GpFontFamily* family = nullptr;
    obs::value("GdipCreateFontFamilyFromName.song", GP(GdipCreateFontFamilyFromName)(L"\u5b8b\u4f53", nullptr, &family));
    if (family) {
        WCHAR name[LF_FACESIZE] = {};
        obs::value("GdipGetFamilyName", GP(GdipGetFamilyName)(family, name, 0));
        GP(GdipDeleteFontFamily)(family);
    }
    obs::value("GdipCreateFontFamilyFromName.missing",
               GP(GdipCreateFontFamilyFromName)(L"No Such Face Anywhere", nullptr, &family));
    GP_START(GdiplusShutdown)(token);

    // A font by its face name, and text measured through the wide calls.
    LOGFONTW lf{};
    lf.lfHeight = -12;
    lf.lfCharSet = DEFAULT_CHARSET;
    const WCHAR face[] = L"\u5b8b\u4f53";
    for (size_t i = 0; i < sizeof face / sizeof face[0]; ++i)
        lf.lfFaceName[i] = face[i];
    HFONT font = CreateFontIndirectW(&lf);
    obs::flag("CreateFontIndirectW", font != nullptr);
    LOGFONTW back2{};
    obs::value("GetObjectW.font", GetObjectW(font, sizeof back2, &back2));
    obs::line("GetObjectW.font.face", narrow(back2.lfFaceName));
    obs::value("GetObjectW.font.height", back2.lfHeight);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    RECT rc{0, 0, 0, 0};
    obs::flag("DrawTextW.calcrect", DrawTextW(dc, L"\u6846", -1, &rc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX) > 0);
    obs::flag("DrawTextW.calcrect.nonempty", rc.right > 0 && rc.bottom > 0);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    obs::end();
    return 0;
}
