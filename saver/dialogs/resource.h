/*
 * Gives the icon, dialogs, strings and controls the numbers by which a resource script and the
 * program's code refer to the same item. Holding nothing but preprocessor lines, it can be
 * included by both. Control ids are unique within their own dialog only and repeat between
 * dialogs, so an id has a meaning only together with the dialog it is looked up in.
 */
#pragma once
// Resource ids of the screen saver file.

#define IDI_SLIDORA                 3000
#define IDD_SETTINGS                3001
#define IDD_EDIT_ENTRY              3002
#define IDD_FOLDER_CONDITION        3003

#define IDS_SETTINGS_FILE_NAME      1001
#define IDS_SELECT_IMAGE_FILE       1002
#define IDS_SELECT_IMAGE_FOLDER     1003
// The four corner strings are not one run: 1007 belongs to the product name, so IDS_TOP_LEFT + 3
// would load that instead of the bottom right corner's text.
#define IDS_TOP_LEFT                1004
#define IDS_TOP_RIGHT               1005
#define IDS_BOTTOM_LEFT             1006
#define IDS_PRODUCT_NAME            1007
#define IDS_BOTTOM_RIGHT            1008
#define IDS_SAVE_FAILED             1009
#define IDS_SAVE_FAILED_TITLE       1010
#define IDS_TOO_MANY_FILES          1011
#define IDS_READ_FAILED             1012

// Settings dialog (IDD_SETTINGS)
#define IDC_SOURCE_LIST             4002
#define IDC_DELETE                  4004
#define IDC_INTERVAL                4005
#define IDC_INTERVAL_SPIN           4006
#define IDC_KEEP_ASPECT             4007
#define IDC_ORIGINAL_SIZE           4008
#define IDC_SEPARATE_MONITOR        4009
#define IDC_SAME_PICTURE            4010
#define IDC_SLIDE_PICTURE           4011
#define IDC_DELETE_ALL              4012
#define IDC_FADE_IN                 4013
#define IDC_SHOW_FILENAME           4014
#define IDC_ADD_FOLDER              4015
#define IDC_EDIT                    4016
#define IDC_ADD_FILE                4017
#define IDC_SHOW_CLOCK              4018
#define IDC_CLOCK_MONITOR           4019
#define IDC_CLOCK_MONITOR_SPIN      4020
#define IDC_FOLDER_CONDITION        4031
#define IDC_CAPTION_FONT            4032
#define IDC_CLOCK_FONT              4033
#define IDC_SHOW_FILE_PATH          4042
#define IDC_SHOW_FILE_EXT           4043
#define IDC_CAPTION_POSITION        4045
#define IDC_CLOCK_POSITION          4046

// Edit-entry dialog (IDD_EDIT_ENTRY)
#define IDC_ENTRY_TEXT              4000
#define IDC_PICK_FILE               4001
// 4008 is also IDC_ORIGINAL_SIZE and 4009 IDC_SEPARATE_MONITOR in the settings dialog; a handler
// shared by both dialogs could not tell them apart by id.
#define IDC_PICK_FOLDER             4008
#define IDC_UPDATE                  4009

// Folder condition dialog (IDD_FOLDER_CONDITION)
#define IDC_SIZE_ENABLE             4018
#define IDC_SIZE_WIDTH              4019
#define IDC_SIZE_HEIGHT             4020
// The label's 4022 splits the width choices, while the height's are 4027 to 4029 in a row. No
// fixed offset leads from width to height: equal is 6 apart, greater and smaller 5.
#define IDC_WIDTH_EQUAL             4021
#define IDC_WIDTH_LABEL             4022
#define IDC_WIDTH_GREATER           4023
#define IDC_WIDTH_SMALLER           4024
#define IDC_SIZE_GROUP              4025
#define IDC_HEIGHT_LABEL            4026
#define IDC_HEIGHT_EQUAL            4027
#define IDC_HEIGHT_GREATER          4028
#define IDC_HEIGHT_SMALLER          4029
#define IDC_TYPE_JPEG               4030
#define IDC_TYPE_BMP                4031
#define IDC_TYPE_GIF                4032
#define IDC_TYPE_PNG                4033
#define IDC_TYPE_TIFF               4034
#define IDC_WIDTH_SPIN              4035
#define IDC_HEIGHT_SPIN             4036
// Outside the run 4030 to 4034 of the other types, so a loop over that range misses it.
#define IDC_TYPE_ICON               4037
#define IDC_TYPE_ENABLE             4038
