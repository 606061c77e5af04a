#include "engine/Engine.h"
#include "engine/PicturePlacement.h"
#include "engine/PictureCache.h"
#include "engine/ComposeBackBuffer.h"
#include "engine/OverlayLayout.h"
#include "catalogue/Playlist.h"
#include "platform/ImageService.h"
#include "settings/Settings.h"

// What rect leaves a picture once a caption band of bandHeight (with the
// caption shown) and the clock box are off it.
static RECT AreaWithoutOverlays(HDC windowDC, const RECT* rect, int bandHeight)
{
    RECT band = *rect;
    RECT clockBox = *rect;
    if (Settings.SHOW_FILENAME)
    {
        POINT strip = CornerBoxOrigin(rect, rect->right - rect->left, bandHeight, Settings.SHOW_FILE_POS);
        band.top = strip.y;
        band.bottom = strip.y + bandHeight;
    }
    if (Settings.SHOW_CLOCK)
        clockBox = PlaceClockBox(windowDC, rect);
    return PictureAreaRect(rect, Settings.SHOW_FILENAME ? &band : 0, Settings.SHOW_FILE_POS,
                           Settings.SHOW_CLOCK ? &clockBox : 0, Settings.SHOW_CLOCK_POS);
}

// The picture area of rect: the caption is drawn here (it comes before the
// picture) and the clock box is only placed, on every monitor alike. One
// picture over several monitors has its caption on the monitor whose corner
// lies nearest the layout's, where it is on screen, and leaves a strip of the
// caption's height on that side of the whole picture. drawnBand receives the
// caption's band as drawn.
static RECT TakeOverlaysOff(HDC windowDC, int monitorNumber, const RECT* rect, int index, RECT* drawnBand)
{
    int bandHeight = 0;
    if (Settings.SHOW_FILENAME)
    {
        int captionMonitor = monitorNumber;
        const RECT* captionRect = rect;
        int nearest = Settings.SEPARATE_MONITOR ? -1
                                                : NearestCornerMonitor(MonitorTable.clientRects,
                                                                       MonitorTable.monitorCount,
                                                                       Settings.SHOW_FILE_POS);
        if (nearest >= 0)
        {
            captionMonitor = nearest + 1;
            captionRect = &MonitorTable.clientRects[nearest];
        }
        RECT drawn = DrawCaption(windowDC, captionMonitor, captionRect, index, MeasureClockBox(windowDC));
        IntersectRect(drawnBand, &drawn, captionRect);
        bandHeight = drawn.bottom - drawn.top;
    }
    return AreaWithoutOverlays(windowDC, rect, bandHeight);
}

RECT PictureAreaFor(HDC windowDC, const RECT* rect)
{
    // One line of any caption is as high as the font's line.
    return AreaWithoutOverlays(windowDC, rect, Settings.SHOW_FILENAME ? MeasureCaptionBox(windowDC, "M", 1).cy : 0);
}

// One picture over several monitors: the caption and the clocks sit on their
// monitors, which need not reach the picture area's edge, so the window's
// DC is kept off them while the picture is drawn. Returns SaveDC's level for
// RestoreDC, 0 when nothing was changed.
static int KeepOverlaysClear(HDC windowDC, const RECT* band)
{
    int saved = SaveDC(windowDC);
    if (!saved)
        return 0;
    if (band)
        ExcludeClipRect(windowDC, band->left, band->top, band->right, band->bottom);
    if (Settings.SHOW_CLOCK)
    {
        int clockMonitor = EffectiveClockMonitor();
        for (int number = 1; number <= MonitorTable.monitorCount; ++number)
            if (clockMonitor == 0 || clockMonitor == number)
            {
                RECT box = PlaceClockBox(windowDC, &MonitorTable.clientRects[number - 1]);
                ExcludeClipRect(windowDC, box.left, box.top, box.right, box.bottom);
            }
    }
    return saved;
}

static void ComposeInBackBuffer(HDC pictureDC, int imgW, int imgH, const PicturePlacementRecord* placement,
                                int letterboxed)
{
    HDC buffer = EngineState.backBuffer.dc;
    if (letterboxed)
    {
        HGDIOBJ previousBrush = SelectObject(buffer, GetStockObject(BLACK_BRUSH));
        Rectangle(buffer, 0, 0, EngineState.backBuffer.width, EngineState.backBuffer.height);
        StretchBlt(buffer, placement->bufX, placement->bufY, placement->dstW, placement->dstH, pictureDC, 0, 0,
                   imgW, imgH, SRCCOPY);
        if (previousBrush)
            SelectObject(buffer, previousBrush);
    }
    else
        StretchBlt(buffer, 0, 0, placement->dstW, placement->dstH, pictureDC, 0, 0, imgW, imgH, SRCCOPY);
}

// The black borders around a picture drawn straight onto the window. During a
// fade they are drawn at its first step only, so that later steps blend the
// picture alone.
static void DrawBordersOnWindow(HDC windowDC, const RECT* area, const PicturePlacementRecord* placement)
{
    if (IsFadeRunning() && EngineState.fadeLevel != 0)
        return;
    int pictureRight = placement->dstX + placement->dstW;
    int pictureBottom = placement->dstY + placement->dstH;
    HGDIOBJ previousBrush = SelectObject(windowDC, GetStockObject(BLACK_BRUSH));
    if (placement->dstX > area->left)
        Rectangle(windowDC, area->left, area->top, placement->dstX, area->bottom);
    if (pictureRight < area->right)
        Rectangle(windowDC, pictureRight, area->top, area->right, area->bottom);
    if (placement->dstY > area->top)
        Rectangle(windowDC, area->left, area->top, area->right, placement->dstY);
    if (pictureBottom < area->bottom)
        Rectangle(windowDC, area->left, pictureBottom, area->right, area->bottom);
    if (previousBrush)
        SelectObject(windowDC, previousBrush);
}

static void CopyToWindow(HDC windowDC, HDC pictureDC, int imgW, int imgH, const RECT* area,
                         const PicturePlacementRecord* placement, int throughBuffer)
{
    int width = area->right - area->left;
    int height = area->bottom - area->top;
    if (IsFadeRunning())
    {
        BLENDFUNCTION blend;
        blend.BlendOp = AC_SRC_OVER;
        blend.BlendFlags = 0;
        blend.SourceConstantAlpha = FadeAlpha(EngineState.fadeLevel);
        blend.AlphaFormat = 0;
        // At strength 0 a blend leaves the window as it is; on a large monitor it costs 15 ms.
        if (blend.SourceConstantAlpha == 0)
            return;
        if (throughBuffer)
            AlphaBlend(windowDC, area->left, area->top, width, height, EngineState.backBuffer.dc, 0, 0, width,
                       height, blend);
        else
            AlphaBlend(windowDC, placement->dstX, placement->dstY, placement->dstW, placement->dstH, pictureDC, 0,
                       0, imgW, imgH, blend);
    }
    else if (throughBuffer)
        StretchBlt(windowDC, area->left, area->top, width, height, EngineState.backBuffer.dc, 0, 0, width, height,
                   SRCCOPY);
    else
        StretchBlt(windowDC, placement->dstX, placement->dstY, placement->dstW, placement->dstH, pictureDC, 0, 0,
                   imgW, imgH, SRCCOPY);
}

// Every decode goes through here, so that tests can tell a paint that decoded
// from one that reused the monitor's copy.
static int LoadPlaylistPicture(ImageService* picture, const char* path)
{
    ++PictureCache.decodeCount;
    return picture->Load(path) == S_OK && picture->GetWidth() > 0 && picture->GetHeight() > 0;
}

// Where a paint's pixels come from.
struct PictureSourceRecord
{
    const char* path;                      // the Playlist path
    PictureFileStampRecord stamp;          // the file as it is now, when stamped
    int32_t stamped;                       // 1 when the file's stamp could be read
    const PictureCacheEntryRecord* cached; // the monitor's copy of the file as it is now, or 0
    ImageService* picture;                 // the catalogue's kept decode, or the paint's own
    int32_t imgW;                          // the picture's size as decoded
    int32_t imgH;
};

// Finds the source of Playlist entry index for the monitor: its copy when one
// matches the file, else the kept decode, else a decode into decoded, which
// the caller frees. 0 when the file does not load.
static int FindPictureSource(int monitorNumber, int index, ImageService* decoded, PictureSourceRecord* source)
{
    source->path = Playlist.entries[index];
    // A file deleted or rewritten since the monitor's copy was made no longer
    // matches it and is decoded anew; a deleted one fails to load as ever.
    source->stamped = ReadPictureFileStamp(source->path, &source->stamp);
    source->cached = source->stamped ? FindCachedPicture(monitorNumber, source->path, &source->stamp) : 0;
    // The catalogue's trial decode serves the entry's first paint; it is
    // marked used, and freed after the frame, also when a copy serves.
    source->picture = source->stamped ? FindStartPicture(source->path, &source->stamp) : 0;
    if (!source->picture)
        source->picture = decoded;
    if (source->cached)
    {
        source->imgW = source->cached->imgW;
        source->imgH = source->cached->imgH;
        return 1;
    }
    if (source->picture->IsNull() && !LoadPlaylistPicture(source->picture, source->path))
        return 0;
    source->imgW = source->picture->GetWidth();
    source->imgH = source->picture->GetHeight();
    return 1;
}

// The paints of one fade show the same picture at the same size: the first
// keeps it scaled in the monitor's cache entry, the later ones copy that
// without touching the file, whether they compose it in the back buffer or,
// where the buffer cannot hold the area, draw it straight onto the window.
static int DrawPicture(HDC windowDC, int monitorNumber, const PictureSourceRecord* source, const RECT* area,
                       const PicturePlacementRecord* placement)
{
    int letterboxed = IsLetterboxed(area, placement);
    // The back buffer serves only an area that fits in it; a larger one
    // (one picture over several monitors) is drawn straight onto the window.
    int throughBuffer = BackBufferHolds(area->right - area->left, area->bottom - area->top);
    int dstW = placement->dstW;
    int dstH = placement->dstH;
    HDC sourceDC = 0;
    int sourceW = dstW;
    int sourceH = dstH;
    HDC pictureDC = 0;
    const PictureCacheEntryRecord* cached = source->cached;
    ImageService* picture = source->picture;
    if (cached && cached->dstW == dstW && cached->dstH == dstH)
        sourceDC = cached->copy.dc;
    else
    {
        // The monitor's copy may be of this file at another size; then it is decoded after all.
        if (picture->IsNull() && !LoadPlaylistPicture(picture, source->path))
            return 0;
        pictureDC = picture->GetDC();
        if (!pictureDC)
            return 0;
        HDC likeDC = throughBuffer ? EngineState.backBuffer.dc : windowDC;
        if (source->stamped)
            sourceDC = StoreScaledPicture(monitorNumber, source->path, &source->stamp, likeDC, pictureDC,
                                          source->imgW, source->imgH, dstW, dstH);
        if (!sourceDC)
        {
            // No copy could be kept: this paint scales from the decoded picture itself.
            sourceDC = pictureDC;
            sourceW = source->imgW;
            sourceH = source->imgH;
        }
    }
    if (throughBuffer)
        ComposeInBackBuffer(sourceDC, sourceW, sourceH, placement, letterboxed);
    else if (letterboxed)
        DrawBordersOnWindow(windowDC, area, placement);
    CopyToWindow(windowDC, sourceDC, sourceW, sourceH, area, placement, throughBuffer);
    if (pictureDC)
        picture->ReleaseDC();
    return 1;
}

int DrawPlaylistPicture(HDC windowDC, int monitorNumber, const RECT* rect, int index)
{
    if (Playlist.count <= 0 || index < 0 || index >= Playlist.count)
        return 0;
    ImageService decoded;
    PictureSourceRecord source;
    if (!FindPictureSource(monitorNumber, index, &decoded, &source))
        return 0;
    RECT drawnBand = {0, 0, 0, 0};
    RECT area = TakeOverlaysOff(windowDC, monitorNumber, rect, index, &drawnBand);
    int width = area.right - area.left;
    int height = area.bottom - area.top;
    int shown = 1;
    // An area that the overlays leave empty (a small window, large fonts) shows
    // no picture; the picture still counts as shown so the show goes on.
    if (width > 0 && height > 0)
    {
        RememberPictureArea(monitorNumber, width, height);
        PicturePlacementRecord placement =
            PlacePicture(&area, source.imgW, source.imgH, Settings.ORG_SIZE, Settings.ORG_SIZE_RETIO);
        int savedDC = 0;
        if (!Settings.SEPARATE_MONITOR)
            savedDC = KeepOverlaysClear(windowDC, Settings.SHOW_FILENAME ? &drawnBand : 0);
        shown = DrawPicture(windowDC, monitorNumber, &source, &area, &placement);
        if (savedDC)
            RestoreDC(windowDC, savedDC);
    }
    decoded.Destroy();
    return shown;
}

int DrawMonitorPicture(HDC windowDC, int monitorNumber, const RECT* rect, int index)
{
    int shown = DrawPlaylistPicture(windowDC, monitorNumber, rect, index);
    if (!shown && !Settings.SHOW_CLOCK)
        ShowDateTimeScreen(windowDC, rect);
    return shown;
}
