/*
 * Sets up and tears down the scenes that drawing tests work in, and judges a drawn result by
 * counting pixels. Opening a scene resets the settings and the engine's state, makes memory
 * surfaces and points the shared EngineState at the scene's fonts or back buffer. Pictures are
 * then written into the scene's folder and appended to Playlist. The scene stays the owner of what
 * it lends, so closing clears the engine's handles before the objects behind them are deleted.
 */
#include "support/DrawingPictures.h"
#include "support/PictureFixtures.h"
#include "support/TestFolders.h"
#include "engine/Engine.h"
#include "engine/PictureCache.h"
#include "catalogue/Playlist.h"
#include "settings/Settings.h"
#include <stdio.h>
#include <string.h>

int OpenPictureScene(PictureSceneRecord* scene, COLORREF windowFill, int bufferWidth, int bufferHeight,
                     COLORREF bufferFill)
{
    // Zeroed ahead of the first return, so that after a failure halfway the parts not yet reached
    // read as 0 when the scene is closed.
    ZeroMemory(scene, sizeof(*scene));
    ResetSettingsToDefaults();
    Settings.SHOW_FILENAME = 0;
    Settings.SHOW_CLOCK = 0;
    Settings.FADE_IN = 0;
    Settings.ORG_SIZE = 0;
    Settings.ORG_SIZE_RETIO = 1;
    // Every field as a run starts, none carried from the test before.
    ResetEngineState();
    Playlist.count = 0;
    if (!MakeTestFolder(scene->folder, sizeof(scene->folder)))
        return 0;
    if (!MakeDrawingSurface(&scene->window, 1920, 1080, windowFill))
        return 0;
    // COLORONCOLOR drops surplus rows and columns instead of averaging them, so a shrunk solid
    // picture keeps its exact colour up to the edge.
    SetStretchBltMode(scene->window.dc, COLORONCOLOR);
    if (bufferWidth > 0)
    {
        if (!MakeDrawingSurface(&scene->buffer, bufferWidth, bufferHeight, bufferFill))
            return 0;
        SetStretchBltMode(scene->buffer.dc, COLORONCOLOR);
        UseAsBackBuffer(&scene->buffer);
    }
    return 1;
}

// Clears the engine's handles before deleting the fonts, so EngineState is not left naming a
// deleted object. The caller's handles become 0 too, which makes a second call harmless.
static void TakeBackFonts(HFONT* captionFont, HFONT* clockFont)
{
    EngineState.captionFont = 0;
    EngineState.clockFont = 0;
    if (*captionFont)
        DeleteObject(*captionFont);
    if (*clockFont)
        DeleteObject(*clockFont);
    *captionFont = 0;
    *clockFont = 0;
}

void ClosePictureScene(PictureSceneRecord* scene)
{
    TakeBackFonts(&scene->captionFont, &scene->clockFont);
    ReleasePictureCache();
    // Has to come before the buffer is freed, because EngineState holds copies of that surface's
    // DC and bitmap handles.
    DropBackBuffer();
    Playlist.count = 0;
    FreeDrawingSurface(&scene->buffer);
    FreeDrawingSurface(&scene->window);
    if (scene->folder[0])
        RemoveTestFolder(scene->folder);
    scene->folder[0] = '\0';
}

static HFONT MakeSceneFont(int height)
{
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
}

// A height of 0 or less leaves that font alone and counts as success: heights 20 and 0 return 1
// once the caption font exists, with the clock font still 0.
int LendSceneFonts(PictureSceneRecord* scene, int captionHeight, int clockHeight)
{
    if (captionHeight > 0)
        scene->captionFont = MakeSceneFont(captionHeight);
    if (clockHeight > 0)
        scene->clockFont = MakeSceneFont(clockHeight);
    EngineState.captionFont = scene->captionFont;
    EngineState.clockFont = scene->clockFont;
    return (captionHeight <= 0 || scene->captionFont) && (clockHeight <= 0 || scene->clockFont);
}

int AddScenePicture(PictureSceneRecord* scene, const char* name, int width, int height, COLORREF colour)
{
    if (Playlist.count >= PlaylistCapacity)
        return -1;
    // The text after the last dot names the format, so "a.b.png" is written as "png"; a name
    // without a dot is refused.
    const char* dot = strrchr(name, '.');
    if (!dot)
        return -1;
    char path[MAX_PATH];
    JoinPath(path, sizeof(path), scene->folder, name);
    if (!WriteSolidPicture(path, dot + 1, width, height, colour))
        return -1;
    // The count goes up after the file is written and its path stored, so a failed picture leaves
    // the Playlist as it was.
    int index = Playlist.count;
    snprintf(Playlist.entries[index], PathBufferSize, "%s", path);
    Playlist.count = index + 1;
    return index;
}

int OpenOverlayScene(OverlaySceneRecord* scene, COLORREF backdrop, int captionHeight)
{
    ZeroMemory(scene, sizeof(*scene));
    ResetSettingsToDefaults();
    ResetEngineState();
    Settings.filenameFont.lfItalic = 0;
    Settings.clockFont.lfItalic = 0;
    if (captionHeight > 0)
        scene->captionFont = MakeSceneFont(captionHeight);
    scene->clockFont = MakeClockExampleFont();
    EngineState.captionFont = scene->captionFont;
    EngineState.clockFont = scene->clockFont;
    if (!MakeDrawingSurface(&scene->surface, 1920, 1080, backdrop))
        return 0;
    // The extra is added to the advance of each character: in "88:88:88" it makes up 8 * 4 = 32 of
    // the 60 pixels.
    SetTextCharacterExtra(scene->surface.dc, ClockExampleCharacterExtra);
    return (captionHeight <= 0 || scene->captionFont) && scene->clockFont;
}

void CloseOverlayScene(OverlaySceneRecord* scene)
{
    TakeBackFonts(&scene->captionFont, &scene->clockFont);
    FreeDrawingSurface(&scene->surface);
    Playlist.count = 0;
    MonitorTable.monitorCount = 0;
    ZeroMemory(scene, sizeof(*scene));
}

static std::string CountMismatch(const char* what, const RECT* rect, int expected, int got)
{
    char text[160];
    snprintf(text, sizeof(text), "%s %s: expected %d pixels, got %d; ", what, DescribeRect(rect).c_str(), expected,
             got);
    return text;
}

// Compares four pixel counts with the rectangle sizes. For an area of 800 x 600 and a picture of
// 600 x 600 in it, 360000 picture and 120000 border pixels are expected. The picture must lie
// inside the area and the area inside the surface, since the counts are clipped to the surface but
// the expected sizes are not.
std::string CheckPictureLayout(const DrawingSurfaceRecord* surface, const RECT* area, const RECT* picture,
                               COLORREF pictureColour, COLORREF borderColour, COLORREF outsideColour, int tolerance)
{
    std::string problems;
    RECT all = MakeRect(0, 0, surface->width, surface->height);
    int areaPixels = (area->right - area->left) * (area->bottom - area->top);
    int picturePixels = (picture->right - picture->left) * (picture->bottom - picture->top);
    int inPicture = CountPixelsNear(surface, picture, pictureColour, tolerance);
    if (inPicture != picturePixels)
        problems += CountMismatch("picture colour in", picture, picturePixels, inPicture);
    // Every pixel of the colour anywhere must lie in the picture rectangle.
    int anywhere = CountPixelsNear(surface, &all, pictureColour, tolerance);
    if (anywhere != inPicture)
        problems += CountMismatch("picture colour outside", picture, 0, anywhere - inPicture);
    // Taking off the border-coloured pixels inside the picture keeps them from making up for ones
    // missing around it.
    int borders = CountPixelsNear(surface, area, borderColour, tolerance) -
                  CountPixelsNear(surface, picture, borderColour, tolerance);
    if (borders != areaPixels - picturePixels)
        problems += CountMismatch("border colour around the picture in", area, areaPixels - picturePixels, borders);
    // Counted with tolerance 0, because pixels that nothing drew on still hold the exact fill.
    int outside = CountPixelsNear(surface, &all, outsideColour, 0) - CountPixelsNear(surface, area, outsideColour, 0);
    int outsidePixels = surface->width * surface->height - areaPixels;
    if (outside != outsidePixels)
        problems += CountMismatch("untouched outside", area, outsidePixels, outside);
    return problems;
}
