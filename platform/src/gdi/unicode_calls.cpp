// The W forms of the text calls a program needs when its texts are not in
// the system's code page: font face names and drawn text in UTF-16. They
// convert and go through the A forms, whose code page here is UTF-8.
#include "core/last_error.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace {

// UTF-16 units (count -1: up to the NUL) as UTF-8; false for a text that is
// not valid UTF-16.
bool toUtf8(LPCWSTR text, int count, std::string& out)
{
    out.clear();
    if (count == 0)
        return true;
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text, count, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return false;
    out.resize(size_t(bytes));
    WideCharToMultiByte(CP_UTF8, 0, text, count, out.data(), bytes, nullptr, nullptr);
    if (count < 0 && !out.empty() && out.back() == '\0')
        out.pop_back();
    return true;
}

// The face name of a LOGFONTW, cut at a whole character to fit LOGFONTA.
void faceToUtf8(const WCHAR (&face)[LF_FACESIZE], CHAR (&out)[LF_FACESIZE])
{
    int units = 0;
    while (units < LF_FACESIZE && face[units])
        ++units;
    std::string utf8;
    toUtf8(face, units, utf8);
    size_t keep = std::min<size_t>(utf8.size(), LF_FACESIZE - 1);
    while (keep > 0 && keep < utf8.size() && (static_cast<unsigned char>(utf8[keep]) & 0xC0) == 0x80)
        --keep;
    std::memset(out, 0, sizeof out);
    std::memcpy(out, utf8.data(), keep);
}

void faceToUtf16(const CHAR (&face)[LF_FACESIZE], WCHAR (&out)[LF_FACESIZE])
{
    std::memset(out, 0, sizeof out);
    int bytes = int(strnlen(face, LF_FACESIZE));
    int units = MultiByteToWideChar(CP_UTF8, 0, face, bytes, nullptr, 0);
    if (units <= 0 || units >= LF_FACESIZE)
        units = 0;
    if (units > 0)
        MultiByteToWideChar(CP_UTF8, 0, face, bytes, out, units);
}

} // namespace

extern "C" {

HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lf)
{
    if (!lf)
        return vk::failWith(ERROR_INVALID_PARAMETER, HFONT(nullptr));
    LOGFONTA a;
    std::memcpy(&a, lf, offsetof(LOGFONTA, lfFaceName));
    faceToUtf8(lf->lfFaceName, a.lfFaceName);
    return CreateFontIndirectA(&a);
}

int WINAPI GetObjectW(HANDLE h, int c, LPVOID pv)
{
    if (GetObjectType(h) != OBJ_FONT)
        return GetObjectA(h, c, pv);
    LOGFONTA a{};
    if (GetObjectA(h, int(sizeof a), &a) == 0)
        return 0;
    if (!pv)
        return int(sizeof(LOGFONTW));
    LOGFONTW w;
    std::memcpy(&w, &a, offsetof(LOGFONTW, lfFaceName));
    faceToUtf16(a.lfFaceName, w.lfFaceName);
    int n = c < int(sizeof w) ? c : int(sizeof w);
    if (n <= 0)
        return 0;
    std::memcpy(pv, &w, size_t(n));
    return n;
}

int WINAPI DrawTextW(HDC hdc, LPCWSTR text, int cch, LPRECT rc, UINT format)
{
    if (!text && cch != 0)
        return vk::failWith(ERROR_INVALID_PARAMETER, 0);
    std::string utf8;
    if (!toUtf8(text, cch < 0 ? -1 : cch, utf8))
        return vk::failWith(ERROR_NO_UNICODE_TRANSLATION, 0);
    // The caller's string is not rewritten with an ellipsis.
    return DrawTextA(hdc, utf8.c_str(), int(utf8.size()), rc, format & ~UINT(DT_MODIFYSTRING));
}

} // extern "C"
