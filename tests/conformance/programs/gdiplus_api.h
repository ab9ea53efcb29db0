// The GDI+ flat functions, resolved from gdiplus.dll as the engine resolves
// them: GP(GdipCreatePath)(...) calls the module's export, typed from the
// header's declaration.
#ifndef VK_CONFORMANCE_GDIPLUS_API_H
#define VK_CONFORMANCE_GDIPLUS_API_H

#include <windows.h>
#include <objbase.h>
#include <gdiplus.h>

namespace obs {

inline HMODULE gdiplusModule()
{
    static HMODULE m = LoadLibraryA("gdiplus.dll");
    return m;
}

template <class Fn>
Fn resolveGdiplus(const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(gdiplusModule(), name)));
}

} // namespace obs

#define GP(name) obs::resolveGdiplus<decltype(&Gdiplus::DllExports::name)>(#name)
#define GP_START(name) obs::resolveGdiplus<decltype(&Gdiplus::name)>(#name)

#endif
