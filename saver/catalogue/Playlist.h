#pragma once
// The picture files the slideshow shows, built once per saver window from the
// picture sources, in source order, never sorted or shuffled.
#include "settings/Settings.h"

class ImageService;
struct WorkerPoolRecord;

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

// Splits a path whose last part is a wildcard pattern into the full path of
// its folder and the pattern: "D:\Photos\*.jpg" gives "D:\Photos" and "*.jpg",
// "C:\*.jpg" gives "C:" and "*.jpg". Returns 1 when it did; 0 leaves both buffers
// as they were (no pattern, or a path that does not fit). What the folder then
// stands for is the caller's rule.
int SplitFolderPattern(const char* path, char* folder, int folderSize, char* pattern, int patternSize);

enum SourceKind
{
    SourceNothing = 0, // names nothing that exists and holds no pattern
    SourceFile = 1,
    SourceFolder = 2   // a folder that exists, or a folder and a pattern
};

// What a source line names, as a build and the edit-entry dialog read it: a
// file that exists, a folder that exists, or a path whose last part is a
// wildcard pattern (its folder need not exist). path gets the file or the
// folder, pattern the pattern or "" (both PathBufferSize bytes); a line that
// is not split is left whole in path. Returns a SourceKind.
int ClassifySource(const char* source, char* path, char* pattern);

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

// The folder conditions a build applies, copied from Settings on the window's
// thread so that a build on other threads never reads Settings; the folder
// condition dialog shows and takes the same record.
struct CatalogueConditionsRecord
{
    int32_t typeFilter;                     // SPEC_TYPE_ENABLE
    int32_t typeSwitches[PictureTypeCount]; // ENABLE_TYPE
    int32_t sizeCondition;                  // SPEC_SIZE_ENABLE
    int32_t width;                          // SPEC_SIZE_WIDTH
    int32_t height;                         // SPEC_SIZE_HEIGHT
    int32_t widthCondition;                 // SPEC_WIDTH_COND
    int32_t heightCondition;                // SPEC_HEIGHT_COND
};

void ReadCatalogueConditions(CatalogueConditionsRecord* conditions);
// The other way: Settings take conditions (in memory only), as the folder
// condition dialog's OK stores them.
void WriteCatalogueConditions(const CatalogueConditionsRecord* conditions);

// 1 when the type filter lets path through: a known extension and, for a file
// found in a folder, its type switched on (always 1 with the filter off).
int PassesTypeFilter(const CatalogueConditionsRecord* conditions, const char* path, int foundInFolder);

// 1 when a decoded width x height picture may enter: always for a listed
// file, under the size condition for one found in a folder.
int PassesSizeCondition(const CatalogueConditionsRecord* conditions, int width, int height, int foundInFolder);

// Decodes a candidate that passed the type filter into picture; 1 when it
// enters the Playlist: it decodes and passes the size condition. With
// keepPixels, picture holds the whole picture when one bitmap can take it
// (idle workers of helpers share the work) and is left empty otherwise;
// without, it keeps only the size. Either way the verdict is the trial's.
int AdmitCandidate(const CatalogueConditionsRecord* conditions, const char* path, int foundInFolder,
                   ImageService* picture, int keepPixels, WorkerPoolRecord* helpers);

// Walks the candidates of a build: the sources in list order, folders depth
// first as the search returns their entries. visit gets every file, filtered
// by nothing yet, and returns 0 to end the walk.
struct CandidateVisitorRecord
{
    int (*visit)(CandidateVisitorRecord* visitor, const char* path, int foundInFolder);
};

// 0 when the visitor ended the walk.
int WalkSources(const PictureSourceListRecord* sources, CandidateVisitorRecord* visitor);
