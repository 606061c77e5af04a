/* A stand-in libXinerama.so.1 for the test rig. Wine's X11 driver loads
 * libXinerama.so.1 by name when the X server has no RandR; this one answers
 * from SLIDORA_FAKE_MONITORS instead of asking the server, so a test can pick
 * its monitor layout. Format: "WxH+X+Y,WxH+X+Y,..." in X coordinates; the
 * first head is the one Wine makes primary. No X headers are needed: the
 * display is only passed through. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct {
    int screen_number;
    short x_org;
    short y_org;
    short width;
    short height;
} XineramaScreenInfo;

typedef int Bool;
#define FAKE_MAX_HEADS 16

static int ParseHeads(XineramaScreenInfo *heads, int capacity)
{
    const char *text = getenv("SLIDORA_FAKE_MONITORS");
    int count = 0;
    if (text == NULL || text[0] == '\0') {
        text = "1920x1080+0+0";
    }
    while (*text != '\0' && count < capacity) {
        int width = 0, height = 0, x = 0, y = 0, used = 0;
        if (sscanf(text, "%dx%d%d%d%n", &width, &height, &x, &y, &used) != 4 || width <= 0 || height <= 0) {
            break;
        }
        heads[count].screen_number = count;
        heads[count].x_org = (short)x;
        heads[count].y_org = (short)y;
        heads[count].width = (short)width;
        heads[count].height = (short)height;
        count++;
        text += used;
        while (*text == ',' || *text == ' ') {
            text++;
        }
    }
    return count;
}

Bool XineramaQueryExtension(void *display, int *event_base, int *error_base)
{
    (void)display;
    if (event_base != NULL) *event_base = 0;
    if (error_base != NULL) *error_base = 0;
    return 1;
}

int XineramaQueryVersion(void *display, int *major, int *minor)
{
    (void)display;
    if (major != NULL) *major = 1;
    if (minor != NULL) *minor = 1;
    return 1;
}

Bool XineramaIsActive(void *display)
{
    (void)display;
    return 1;
}

/* The caller frees the array with XFree, which is free(). */
XineramaScreenInfo *XineramaQueryScreens(void *display, int *number)
{
    XineramaScreenInfo heads[FAKE_MAX_HEADS];
    XineramaScreenInfo *result;
    int count;
    (void)display;
    count = ParseHeads(heads, FAKE_MAX_HEADS);
    if (number != NULL) *number = 0;
    if (count == 0) {
        return NULL;
    }
    result = malloc(sizeof(XineramaScreenInfo) * (size_t)count);
    if (result == NULL) {
        return NULL;
    }
    memcpy(result, heads, sizeof(XineramaScreenInfo) * (size_t)count);
    if (number != NULL) *number = count;
    return result;
}
