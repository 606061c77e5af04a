#include "engine/Engine.h"
#include "engine/OverlayLayout.h"
#include "catalogue/Playlist.h"
#include "settings/Settings.h"
#include <string.h>

static void CopyText(char* destination, int destinationSize, const char* source)
{
    int length = 0;
    while (source[length] && length < destinationSize - 1)
    {
        destination[length] = source[length];
        ++length;
    }
    destination[length] = 0;
}

// Only the file name's own extension goes: a dot in a folder's name, or one
// that starts the name (".hidden"), stays. Walked by characters, since the
// second byte of a double-byte character can be a backslash.
static void CutExtension(char* path)
{
    char* name = path;
    char* dot = 0;
    for (char* at = path; *at; at = CharNextA(at))
    {
        if (*at == '\\' || *at == '/' || *at == ':')
        {
            name = at + 1;
            dot = 0;
        }
        else if (*at == '.' && at > name)
            dot = at;
    }
    if (dot)
        *dot = 0;
}

void CaptionText(const char* path, char* text, int textSize)
{
    if (textSize <= 0)
        return;
    char caption[PathBufferSize];
    CopyText(caption, sizeof(caption), path);
    if (!Settings.SHOW_FILE_PATH)
    {
        char fullPath[PathBufferSize];
        char* filePart = 0;
        DWORD length = GetFullPathNameA(caption, sizeof(fullPath), fullPath, &filePart);
        if (length > 0 && length < sizeof(fullPath) && filePart && *filePart)
            CopyText(caption, sizeof(caption), filePart);
    }
    if (!Settings.SHOW_FILE_EXT)
        CutExtension(caption);
    CopyText(text, textSize, caption);
}

// The clock shares this rectangle when it is on this monitor, or when its own
// monitor is drawn into this very rectangle (one picture over a preview).
static int IsClockInRect(int monitorNumber, const RECT* rect)
{
    if (!Settings.SHOW_CLOCK)
        return 0;
    int clockMonitorNumber = EffectiveClockMonitor();
    if (clockMonitorNumber == 0 || clockMonitorNumber == monitorNumber)
        return 1;
    RECT clockMonitor;
    return MonitorRectInWindow(clockMonitorNumber, &clockMonitor) && EqualRect(&clockMonitor, rect);
}

// The caption font on dc; returns what was selected before, for RestoreCaptionFont.
static HGDIOBJ SelectCaptionFont(HDC dc)
{
    return EngineState.captionFont ? SelectObject(dc, EngineState.captionFont) : 0;
}

static void RestoreCaptionFont(HDC dc, HGDIOBJ previousFont)
{
    if (previousFont)
        SelectObject(dc, previousFont);
}

// The box around text in the font that dc has selected.
static SIZE BoxInSelectedFont(HDC dc, const char* text, int length)
{
    return OverlayBoxSize(MeasureOverlayText(dc, text, length), Settings.filenameFont.lfItalic != 0);
}

SIZE MeasureCaptionBox(HDC dc, const char* text, int length)
{
    HGDIOBJ previousFont = SelectCaptionFont(dc);
    SIZE box = BoxInSelectedFont(dc, text, length);
    RestoreCaptionFont(dc, previousFont);
    return box;
}

RECT DrawCaption(HDC dc, int monitorNumber, const RECT* rect, int index, SIZE clockBox)
{
    int clockOnThisMonitor = IsClockInRect(monitorNumber, rect);
    char text[PathBufferSize] = "";
    if (index >= 0 && index < Playlist.count)
        CaptionText(Playlist.entries[index], text, sizeof(text));
    int length = (int)strlen(text);

    HGDIOBJ previousFont = SelectCaptionFont(dc);
    SIZE box = BoxInSelectedFont(dc, text, length);
    POINT origin;
    RECT band = CaptionBandRect(rect, box, Settings.SHOW_FILE_POS, clockOnThisMonitor,
                                Settings.SHOW_CLOCK_POS, clockBox.cx, &origin);

    DrawOverlayBox(dc, &band, rect, origin.x + OverlayMargin, origin.y + OverlayMargin, text, length,
                   Settings.FILENAME_FONT_COLOR);
    RestoreCaptionFont(dc, previousFont);
    return band;
}
