#include <gtest/gtest.h>
#include "engine/Engine.h"
#include "catalogue/Playlist.h"
#include "settings/Settings.h"
#include "support/DrawingPictures.h"

namespace
{

const COLORREF Black = RGB(0, 0, 0);
const COLORREF Blue = RGB(0, 0, 255);
const COLORREF Garbage = RGB(0, 255, 0);
const COLORREF Grey = RGB(200, 200, 200); // the letterboxed picture

// One channel of source blended over destination with a constant alpha.
int Blend(int source, int destination, int alpha)
{
    return (source * alpha + destination * (255 - alpha)) / 255;
}

COLORREF BlendColour(COLORREF source, COLORREF destination, int alpha)
{
    return RGB(Blend(GetRValue(source), GetRValue(destination), alpha),
               Blend(GetGValue(source), GetGValue(destination), alpha),
               Blend(GetBValue(source), GetBValue(destination), alpha));
}

class PictureFade : public PictureSceneTest
{
};

// Opens the scene over a blue window, through a 1920 x 1080 back buffer or
// none, with FADE_IN on, the fade at level and its timer running or not, and
// draws monitor 1 over the whole window: a picture of the given colour, either
// 800 x 600 fitted (letterboxed at x 240 to 1680) or 64 x 48 stretched.
// DrawMonitorPicture's result, -1 when the scene could not be set up.
int DrawFadeFrame(PictureSceneRecord* scene, int withBuffer, int fitted, COLORREF picture, int level, int timerRuns)
{
    if (!OpenPictureScene(scene, Blue, withBuffer ? 1920 : 0, 1080, Garbage))
        return -1;
    int index = fitted ? AddScenePicture(scene, "fade.bmp", 800, 600, picture)
                       : AddScenePicture(scene, "fade.bmp", 64, 48, picture);
    if (index != 0)
        return -1;
    Settings.FADE_IN = 1;
    Settings.ORG_SIZE_RETIO = fitted;
    EngineState.fadeLevel = level;
    EngineState.fadeTimerId = timerRuns ? FadeTimer : 0;
    RECT monitor = MakeRect(0, 0, 1920, 1080);
    return DrawMonitorPicture(scene->window.dc, 1, &monitor, index);
}

// Draws the fitted grey picture at level and expects it shown at x 240 to 1680
// as pictureShown, with borders of borderShown beside it.
void ExpectLetterboxedFadeFrame(PictureSceneRecord* scene, const char* name, int withBuffer, int level, int timerRuns,
                                COLORREF pictureShown, COLORREF borderShown, int tolerance)
{
    int shown = DrawFadeFrame(scene, withBuffer, 1, Grey, level, timerRuns);
    ASSERT_NE(-1, shown) << name;
    EXPECT_EQ(1, shown) << name;
    RECT monitor = MakeRect(0, 0, 1920, 1080);
    RECT placed = MakeRect(240, 0, 1680, 1080);
    EXPECT_EQ("", CheckPictureLayout(&scene->window, &monitor, &placed, pictureShown, borderShown, Blue, tolerance))
        << name << ": expected the picture as " << DescribeColour(pictureShown) << " and the borders as "
        << DescribeColour(borderShown) << ", got " << DescribeColour(SurfacePixel(&scene->window, 960, 540))
        << " and " << DescribeColour(SurfacePixel(&scene->window, 10, 540));
    ClosePictureScene(scene);
}

TEST_F(PictureFade, BlendsThePictureWithTheLevelsAlpha)
{
    const COLORREF picture = RGB(250, 100, 0);
    const struct
    {
        int level;
        int alpha;
        int withBuffer;
    } rows[] = {{2, 5, 1}, {50, 127, 1}, {98, 249, 1}, {2, 5, 0}, {50, 127, 0}, {98, 249, 0}};
    for (const auto& row : rows)
    {
        // Stretched: the whole area is picture.
        int shown = DrawFadeFrame(&scene, row.withBuffer, 0, picture, row.level, 1);
        ASSERT_NE(-1, shown) << "level " << row.level;
        EXPECT_EQ(1, shown);
        RECT monitor = MakeRect(0, 0, 1920, 1080);
        COLORREF expected = BlendColour(picture, Blue, row.alpha);
        int blended = CountPixelsNear(&scene.window, &monitor, expected, 1);
        EXPECT_EQ(1920 * 1080, blended) << "level " << row.level << (row.withBuffer ? " with" : " without")
                                        << " buffer: expected " << DescribeColour(expected) << " everywhere, got "
                                        << DescribeColour(SurfacePixel(&scene.window, 960, 540)) << " at the centre";
        ClosePictureScene(&scene);
    }
}

TEST_F(PictureFade, SettledLevelCopiesOpaque)
{
    for (int level : {100, 102})
    {
        int shown = DrawFadeFrame(&scene, 1, 0, RGB(250, 100, 0), level, 0);
        ASSERT_NE(-1, shown) << "level " << level;
        EXPECT_EQ(1, shown);
        RECT monitor = MakeRect(0, 0, 1920, 1080);
        EXPECT_EQ(1920 * 1080, CountPixelsNear(&scene.window, &monitor, RGB(250, 100, 0), 0)) << "level " << level;
        ClosePictureScene(&scene);
    }
}

TEST_F(PictureFade, LetterboxBordersFadeWithTheBufferAndAppearAtOnceWithout)
{
    const struct
    {
        const char* name;
        int withBuffer;
        int level;
        COLORREF border;
    } rows[] = {
        // Through the buffer the whole area blends, black borders included.
        {"buffer, level 50", 1, 50, RGB(0, 0, 128)},
        // Straight onto the window the borders are drawn black at the first step
        // and left alone by the later ones.
        {"no buffer, level 0", 0, 0, Black},
        {"no buffer, level 50", 0, 50, Blue},
    };
    for (const auto& row : rows)
    {
        COLORREF blended = BlendColour(Grey, Blue, row.level * 255 / 100);
        ASSERT_NO_FATAL_FAILURE(
            ExpectLetterboxedFadeFrame(&scene, row.name, row.withBuffer, row.level, 1, blended, row.border, 1));
    }
}

// A fade whose timer was refused gets no step: the level stays where it was
// set, and the picture is drawn at full strength instead of never being seen.
TEST_F(PictureFade, WithoutAFadeTimerThePictureIsDrawnAtFullStrength)
{
    const struct
    {
        const char* name;
        int withBuffer;
        int level;
    } rows[] = {
        {"buffer, level 0", 1, 0},
        {"no buffer, level 0", 0, 0},
        {"buffer, level 50", 1, 50},
        {"no buffer, level 50", 0, 50},
    };
    for (const auto& row : rows)
        ASSERT_NO_FATAL_FAILURE(
            ExpectLetterboxedFadeFrame(&scene, row.name, row.withBuffer, row.level, 0, Grey, Black, 0));
}

TEST_F(PictureFade, StepsBuildUpOverWhatTheWindowShows)
{
    ASSERT_TRUE(OpenPictureScene(&scene, Black, 1920, 1080, Garbage));
    int index = AddScenePicture(&scene, "steps.bmp", 64, 48, RGB(255, 255, 255));
    Settings.FADE_IN = 1;
    Settings.ORG_SIZE_RETIO = 0;
    EngineState.fadeTimerId = FadeTimer;
    RECT monitor = MakeRect(0, 0, 1920, 1080);
    int expected = 0;
    for (int level = 20; level < 100; level += 20)
    {
        EngineState.fadeLevel = level;
        EXPECT_EQ(1, DrawMonitorPicture(scene.window.dc, 1, &monitor, index));
        expected = Blend(255, expected, level * 255 / 100);
        int got = GetRValue(SurfacePixel(&scene.window, 10, 10));
        EXPECT_NEAR(expected, got, 2) << "after level " << level << ": expected " << expected << ", got " << got;
    }
}

} // namespace
