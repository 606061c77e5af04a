#pragma once
// The picture files the slideshow shows, built once per saver window from the
// picture sources, in source order, never sorted or shuffled.
#include "settings/Settings.h"

enum
{
    PlaylistCapacity = 1024
};

struct PlaylistRecord
{
    char entries[PlaylistCapacity][PathBufferSize]; // paths of pictures that decoded at build time
    int32_t count;                                  // 0 to 1024
};

extern PlaylistRecord Playlist;

// Row of the extension table: an extension and its position in Settings.ENABLE_TYPE.
struct PictureExtension
{
    const char* extension;
    int32_t typeSwitch;
};

enum
{
    PictureExtensionCount = 8
};

extern const PictureExtension PictureExtensionTable[PictureExtensionCount];

// Fills Playlist from PictureSourceList; returns and stores the count.
int BuildPlaylist();

// Adds the pictures of folder (and, with recurse, its subfolders) from slot
// nextIndex on; pattern 0 or empty means "*.*". A folder that the call has
// entered already (the same folder reached through a link) is not entered
// again. Returns how many it added.
int ScanFolder(int nextIndex, const char* folder, const char* pattern, int recurse);

// Stores path in slot index when it passes the filters and decodes; 1 if stored.
int AddPicture(int index, const char* path, int foundInFolder);

// 1 when value passes the SizeCondition against limit.
int MeetsSizeCondition(int value, int condition, int limit);
