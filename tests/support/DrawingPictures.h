#pragma once
// Scenes for the picture-drawing tests: a memory "window" 1920 x 1080, an
// optional back buffer lent to the engine, and solid-colour picture files in
// a fresh folder listed directly in the Playlist.
#include <gtest/gtest.h>
#include "support/DrawingSurface.h"
#include <string>

struct PictureSceneRecord
{
    char folder[MAX_PATH];
    DrawingSurfaceRecord window;
    DrawingSurfaceRecord buffer; // zeroed when the scene has no back buffer
    HFONT captionFont;     // lent to the engine by LendSceneFonts, 0 when none
    HFONT clockFont;
};

// Settings at their defaults, then no caption, no clock, no fade, fitted
// pictures; the Playlist empty; the window filled with windowFill; a back
// buffer of the given size filled with bufferFill, none when bufferWidth is 0.
int OpenPictureScene(PictureSceneRecord* scene, COLORREF windowFill, int bufferWidth, int bufferHeight,
                     COLORREF bufferFill);
// Takes the fonts back from the engine, frees the picture cache's copies and
// what the scene holds.
void ClosePictureScene(PictureSceneRecord* scene);

// Makes a caption and a clock font, DejaVu Sans of the given heights (0: none),
// and lends them to the engine as its overlay fonts; 1 on success.
int LendSceneFonts(PictureSceneRecord* scene, int captionHeight, int clockHeight);

// Writes a solid picture file name (format by its extension) and appends it
// to the Playlist; returns its index, -1 on failure.
int AddScenePicture(PictureSceneRecord* scene, const char* name, int width, int height, COLORREF colour);

// Checks a drawn monitor: inside picture every pixel is pictureColour, the rest
// of area is borderColour, the rest of the surface keeps outsideColour.
// "" when all holds, else what did not.
std::string CheckPictureLayout(const DrawingSurfaceRecord* surface, const RECT* area, const RECT* picture,
                               COLORREF pictureColour, COLORREF borderColour, COLORREF outsideColour, int tolerance);

// A 1920 x 1080 surface filled with backdrop for the overlays, the settings at
// their defaults with both overlay fonts upright, and the worked example's clock
// font and a caption font (DejaVu Sans captionHeight high; 0: none) lent to the
// engine.
struct OverlaySceneRecord
{
    DrawingSurfaceRecord surface; // its character extra is ClockExampleCharacterExtra
    HFONT captionFont;
    HFONT clockFont;
};

int OpenOverlayScene(OverlaySceneRecord* scene, COLORREF backdrop, int captionHeight);
// Takes the fonts back from the engine, empties the Playlist and the
// MonitorTable, and frees what the scene holds.
void CloseOverlayScene(OverlaySceneRecord* scene);

// A test fixture whose scene is closed after every test, also one an ASSERT cut short.
class PictureSceneTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ClosePictureScene(&scene);
    }

    PictureSceneRecord scene = {};
};
