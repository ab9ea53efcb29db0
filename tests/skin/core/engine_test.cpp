// Engine start-up, the GDI+ token rules and the release of the global lists.
#include "skin/core/engine.h"
#include "skin/core/registry.h"
#include "skin/core/skin_images.h"

#include <gtest/gtest.h>
#include <velkaro/gfx/dc_cache.h>
#include <velkaro/gfx/flat_api.h>
#include <velkaro/gfx/image.h>
#include <velkaro/resources.h>
#include <velkaro/testing.h>

#include <vector>

namespace {

using namespace velkaro::skin;

// These counters are filled by countingShutdown, which stands in for GdiplusShutdown in the flat
// API table. They record how many calls were made and with which token.
int g_shutdowns = 0;
ULONG_PTR g_lastShutdownToken = 0;
void WINAPI countingShutdown(ULONG_PTR token)
{
    ++g_shutdowns;
    g_lastShutdownToken = token;
}

// Each test starts headless with freshly created global lists. TearDown shuts GDI+ down and
// releases the engine, so no test inherits another test's records or token.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(velkaro::testing::startHeadless());
        createGlobalLists();
    }
    void TearDown() override
    {
        // With no argument, this uses the stored token. If a test has already shut down and the
        // stored token is 0, the call does nothing.
        shutdownGdiplus();
        releaseSkinEngine();
    }
};

TEST_F(EngineTest, InitStartsGdiplusAndSetsTheDefaults)
{
    // initSkinEngine returns 0 here after starting GDI+ and filling the settings below.
    EXPECT_EQ(initSkinEngine(), 0);
    const EngineSettings& s = engineSettings();
    EXPECT_NE(s.gdiplusToken, 0u);
    // Right after start-up, the quit token equals the start token. The shutdown test relies on
    // this copy to reach the real GDI+ once the stored token has been cleared.
    EXPECT_EQ(s.quitGdiplusToken, s.gdiplusToken);
    EXPECT_EQ(s.skinColor, 0xDDCA22u);
    EXPECT_EQ(s.childSkinning, 1);
    EXPECT_EQ(s.firstSizePending, 1);
    EXPECT_EQ(s.defaultBackgroundLayout, 0);
    EXPECT_EQ(skinRegistry().count(), 0);
    EXPECT_EQ(velkaro::gfx::dcCacheCount(), 0u);
}

TEST_F(EngineTest, ShutdownWithoutATokenUsesTheStoredOneOnce)
{
    initSkinEngine();
    ULONG_PTR token = engineSettings().gdiplusToken;
    auto& api = velkaro::gfx::flatApi();
    auto real = api.GdiplusShutdown;
    // The shutdown entry of the flat API is swapped for the counting one, so these calls are
    // counted without stopping GDI+. The real entry is put back before the last call.
    api.GdiplusShutdown = countingShutdown;
    g_shutdowns = 0;

    shutdownGdiplus();
    EXPECT_EQ(g_shutdowns, 1);
    EXPECT_EQ(g_lastShutdownToken, token);
    // The first call clears the stored token to 0. That is why the second call, which has no token
    // to use, makes no further shutdown call.
    EXPECT_EQ(engineSettings().gdiplusToken, 0u);
    shutdownGdiplus();
    EXPECT_EQ(g_shutdowns, 1);

    // A given token is used as it is; a zero token does nothing.
    shutdownGdiplus(ULONG_PTR(0));
    EXPECT_EQ(g_shutdowns, 1);
    api.GdiplusShutdown = real;
    // The counting function never stopped GDI+. With the real entry restored, the kept quit token
    // ends the session that initSkinEngine started.
    shutdownGdiplus(engineSettings().quitGdiplusToken);
}

TEST_F(EngineTest, CaptionIconFallsBackToTheNamedResource)
{
    std::vector<DWORD> small(16 * 16, 0xFF2080C0), large(32 * 32, 0xFFC08020);
    HINSTANCE self = GetModuleHandleA(nullptr);

    ASSERT_TRUE(VkRegisterIconResource(self, "DEFAULT_ICON", 16, 16, small.data()));
    initSkinEngine();
    ASSERT_NE(engineSettings().skinIcon, nullptr);
    EXPECT_EQ(engineSettings().skinIcon, LoadIconA(self, "DEFAULT_ICON"));
    // GDI+ is shut down between the two inits, so the second initSkinEngine starts it again and
    // picks the icon once more.
    shutdownGdiplus();

    // Once resource 129 is registered, init takes it rather than "DEFAULT_ICON". The named icon is
    // used only when 129 is absent.
    ASSERT_TRUE(VkRegisterIconResource(self, MAKEINTRESOURCEA(129), 32, 32, large.data()));
    initSkinEngine();
    EXPECT_EQ(engineSettings().skinIcon, LoadIconA(self, MAKEINTRESOURCEA(129)));
    EXPECT_NE(engineSettings().skinIcon, LoadIconA(self, "DEFAULT_ICON"));
}

TEST_F(EngineTest, BuiltInPicturesDecodeAtTheirSizes)
{
    initSkinEngine();
    const SkinImages& images = skinImages();
    struct Case {
        const Bytes* bytes;
        UINT width, height;
    } cases[] = {{&images.windowBackground, 1024, 1024}, {&images.helpGlyph, 26, 18},
                 {&images.menuGlyph, 26, 18},          {&images.minimizeGlyph, 26, 18},
                 {&images.maximizeGlyph, 26, 18},      {&images.restoreGlyph, 26, 18},
                 {&images.closeGlyph, 38, 18},         {&images.checkMark, 13, 12},
                 {&images.arrowUp, 7, 4},              {&images.arrowDown, 7, 4},
                 {&images.arrowLeft, 4, 7},            {&images.arrowRight, 4, 7}};
    // Each built-in byte array must decode to an image of exactly the listed width and height.
    for (const Case& c : cases) {
        velkaro::gfx::Image image;
        ASSERT_TRUE(image.fromBytes(*c.bytes, false));
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
    }
}

TEST_F(EngineTest, ReleaseFreesEveryRecord)
{
    initSkinEngine();
    for (int i = 0; i < 3; ++i) {
        WindowSkin skin;
        // Each record owns a background picture and a caption button. releaseSkinEngine must free
        // them all and leave both the registry and the DC cache empty.
        skin.backgroundImage = BackgroundPicture::fromBytes(Bytes(1000, 7));
        skin.captionButtons.append(CaptionButton{});
        skinRegistry().append(std::move(skin));
    }
    releaseSkinEngine();
    EXPECT_EQ(skinRegistry().count(), 0);
    EXPECT_EQ(velkaro::gfx::dcCacheCount(), 0u);
}

} // namespace
