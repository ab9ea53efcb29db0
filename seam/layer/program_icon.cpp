// Our layer has no resource compiler: the built-in icon's pixels are
// registered as the program's icon resource at start-up.
#include <velkaro/assets.h>
#include <velkaro/resources.h>
#include <velkaro/seam.h>

#include <vector>

namespace velkaro::seam {

void registerProgramIcon()
{
    assets::IconPixels icon = assets::programIconLarge();
    std::vector<DWORD> pixels(icon.pixels, icon.pixels + icon.width * icon.height);
    HINSTANCE self = GetModuleHandleA(nullptr);
    VkRegisterIconResource(self, MAKEINTRESOURCEA(assets::kIconResourceId), icon.width, icon.height, pixels.data());
    VkRegisterIconResource(self, assets::kIconResourceName, icon.width, icon.height, pixels.data());
}

} // namespace velkaro::seam
