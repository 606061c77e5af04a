// The three dialog templates of the real Slidora.scr, read byte by byte in both
// languages and compared with tables of what each control must be: id, class,
// style bits, extended styles, rectangle and text, and the dialog's own header.
// The ids are written as numbers so that a wrong resource.h shows up too.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <string.h>
#include <string>
#include "support/TestFolders.h"

// What one kind of control must carry. typeMask/type: the field of the style that
// holds the kind's type (button type, static type, combo box type), compared as a
// whole because BS_PUSHBUTTON and SS_LEFT are 0. required: every bit must be set;
// forbidden: none may be. exStyle: the extended style of the kind.
struct ControlKind
{
    // Appears in failure messages and nowhere in the checks. Two kinds are called "number edit"
    // and two "spin", so the control's id in the message tells which is meant.
    const char* name;
    // Compared without regard to case, after ClassName has turned a stored ordinal into a name.
    const char* className;
    // A mask of 0 with a type of 0 switches the type check off, since style & 0 is 0 for every
    // style; the edit, list and spin kinds use this.
    DWORD typeMask;
    DWORD type;
    DWORD required;
    DWORD forbidden;
    DWORD exStyle;
};

// Each value is an index into Kinds, so the two lists must keep the same order: a kind added in
// the middle of one needs its row at the same place in the other.
enum
{
    KIND_PUSH, KIND_DEFAULT_PUSH, KIND_CHECK, KIND_GROUP, KIND_LABEL,
    // The number pairs of the settings and condition dialogs differ: right alignment comes from
    // WS_EX_RIGHT here and from ES_RIGHT there, and UDS_NOTHOUSANDS is forbidden here but required
    // there.
    KIND_SETTINGS_NUMBER, KIND_SETTINGS_SPIN, KIND_LIST, KIND_DROP_LIST,
    KIND_ENTRY_EDIT, KIND_CONDITION_NUMBER, KIND_CONDITION_SPIN, KIND_RADIO_FIRST, KIND_RADIO
};

// UDS_AUTOBUDDY ties a spin to the window just before it in the z-order, so in the control tables
// each spin stands directly after its number edit. UDS_SETBUDDYINT lets the spin write its
// position into that edit.
static const DWORD SpinStyles = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS;

// Indexed by the KIND_ values. WS_CHILD and WS_VISIBLE are not listed because CheckControl adds
// them for every kind. WS_GROUP is required of a first radio button and forbidden for the others,
// since one set on a later button would split the group. LBS_SORT and CBS_SORT are forbidden
// because they reorder the strings added to the control.
static const ControlKind Kinds[] =
{
    { "push", "Button", BS_TYPEMASK, BS_PUSHBUTTON, WS_TABSTOP, 0, 0 },
    { "default push", "Button", BS_TYPEMASK, BS_DEFPUSHBUTTON, WS_TABSTOP, 0, 0 },
    { "check", "Button", BS_TYPEMASK, BS_AUTOCHECKBOX, WS_TABSTOP, 0, 0 },
    { "group", "Button", BS_TYPEMASK, BS_GROUPBOX, 0, 0, 0 },
    { "label", "Static", SS_TYPEMASK, SS_LEFT, SS_CENTERIMAGE | WS_GROUP, 0, 0 },
    { "number edit", "Edit", 0, 0, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, WS_EX_RIGHT },
    { "spin", "msctls_updown32", 0, 0, SpinStyles, UDS_NOTHOUSANDS, 0 },
    { "list", "ListBox", 0, 0, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, LBS_SORT, 0 },
    { "drop list", "ComboBox", 0x3, CBS_DROPDOWNLIST, WS_VSCROLL | WS_TABSTOP, CBS_SORT, 0 },
    { "entry edit", "Edit", 0, 0, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 0 },
    { "number edit", "Edit", 0, 0, ES_RIGHT | ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 0 },
    { "spin", "msctls_updown32", 0, 0, SpinStyles | UDS_NOTHOUSANDS, 0, 0 },
    { "radio, first", "Button", BS_TYPEMASK, BS_AUTORADIOBUTTON, WS_GROUP | WS_TABSTOP, 0, 0 },
    { "radio", "Button", BS_TYPEMASK, BS_AUTORADIOBUTTON, 0, WS_GROUP | WS_TABSTOP, 0 },
};

// Position and size in dialog units, in the 16-bit width and the order in which the template
// stores them.
struct Rectangle16
{
    short x, y, cx, cy;
};

struct ControlRow
{
    // -1 marks a control without an id of its own. The template keeps the id in 32 bits, so the
    // stored 0xFFFFFFFF becomes -1 once cast to int.
    int id;
    // A KIND_ value, used unchecked as an index into Kinds.
    int kind;
    // An empty string expects an empty text field, as edits, lists, spins and unnamed groups have.
    const char* english;   // UTF-8
    const char* japanese;  // UTF-8
    Rectangle16 englishRect;
    Rectangle16 japaneseRect;
    // Joined with the kind's extended style and compared as a whole, so an unexpected extra bit
    // fails the test.
    DWORD exStyle;  // beyond the kind's
};

// The rows stand in the order of the controls in the template, because CheckTemplate pairs them by
// position and not by id. That also pins the tab order, which follows the template. For the drop
// lists the height of 71 includes the opened list, not just the closed box.
static const ControlRow SettingsControls[] =
{
    { 1, KIND_DEFAULT_PUSH, "OK", "OK", { 235, 284, 44, 14 }, { 232, 284, 44, 14 }, 0 },
    { 2, KIND_PUSH, "Cancel", "キャンセル", { 280, 284, 44, 14 }, { 278, 284, 46, 14 }, 0 },
    { -1, KIND_LABEL, "Interval:", "更新間隔：", { 11, 8, 33, 14 }, { 11, 8, 42, 14 }, 0 },
    { 4005, KIND_SETTINGS_NUMBER, "", "", { 50, 8, 56, 14 }, { 55, 8, 46, 14 }, 0 },
    { 4006, KIND_SETTINGS_SPIN, "", "", { 106, 8, 13, 14 }, { 101, 8, 13, 14 }, 0 },
    { -1, KIND_LABEL, "(1 - 3600 Sec)", "（1～3600秒）", { 121, 8, 49, 14 }, { 116, 8, 54, 14 }, 0 },
    { 4007, KIND_CHECK, "Keep the original aspect ratio", "元の画像の縦横比を保持する", { 11, 25, 110, 10 }, { 11, 25, 118, 10 }, 0 },
    { 4008, KIND_CHECK, "Keep Original Size", "元のサイズで表示する", { 11, 39, 79, 10 }, { 11, 39, 94, 10 }, 0 },
    { 4013, KIND_CHECK, "Fade effect", "フェード表示", { 11, 53, 53, 10 }, { 11, 53, 62, 10 }, 0 },
    { -1, KIND_GROUP, "", "", { 7, 73, 158, 52 }, { 7, 73, 158, 52 }, 0 },
    { 4014, KIND_CHECK, "Show Filename", "ファイル名を表示", { 11, 73, 61, 10 }, { 11, 73, 78, 10 }, WS_EX_TRANSPARENT },
    { 4042, KIND_CHECK, "Show file path", "ファイルのパスを表示", { 17, 88, 60, 10 }, { 10, 88, 93, 10 }, 0 },
    { 4043, KIND_CHECK, "Show extension", "拡張子を表示", { 94, 88, 64, 10 }, { 104, 88, 60, 10 }, 0 },
    { 4032, KIND_PUSH, "Font...", "フォント...", { 117, 103, 40, 14 }, { 107, 103, 51, 14 }, 0 },
    { -1, KIND_GROUP, "for Multiple Display", "マルチ・ディスプレイの場合", { 170, 11, 158, 58 }, { 170, 11, 158, 58 }, 0 },
    { 4009, KIND_CHECK, "One image to One Display", "画面ごとに１枚の画像を表示する", { 177, 25, 102, 10 }, { 177, 25, 134, 10 }, 0 },
    { 4010, KIND_CHECK, "Same Image to All Display", "同じ画像を表示する", { 177, 39, 100, 10 }, { 177, 39, 86, 10 }, 0 },
    { 4011, KIND_CHECK, "Image shift to Next Dsplay", "画像を順送りで表示する", { 177, 53, 101, 10 }, { 177, 53, 101, 10 }, 0 },
    { -1, KIND_LABEL, "Image File List:", "画像ファイル一覧：", { 11, 136, 54, 11 }, { 11, 136, 75, 11 }, 0 },
    { 4002, KIND_LIST, "", "", { 8, 152, 320, 127 }, { 8, 152, 320, 127 }, 0 },
    { 4017, KIND_PUSH, "Add File...", "ファイル追加...", { 86, 134, 44, 14 }, { 87, 134, 67, 14 }, 0 },
    { 4015, KIND_PUSH, "Add Folder...", "フォルダ追加...", { 132, 134, 48, 14 }, { 156, 134, 67, 14 }, 0 },
    { 4016, KIND_PUSH, "Edit...", "編集...", { 184, 134, 44, 14 }, { 225, 134, 35, 14 }, 0 },
    { 4004, KIND_PUSH, "Delete", "削除", { 235, 134, 44, 14 }, { 262, 134, 24, 14 }, 0 },
    { 4012, KIND_PUSH, "Delete All", "全て削除", { 280, 134, 44, 14 }, { 288, 134, 40, 14 }, 0 },
    { 4031, KIND_PUSH, "Image Condition in Folder...", "フォルダ内の画像条件...", { 8, 284, 98, 14 }, { 8, 284, 100, 14 }, 0 },
    { -1, KIND_GROUP, "", "", { 170, 73, 158, 52 }, { 170, 73, 158, 52 }, 0 },
    { 4018, KIND_CHECK, "Show Clock", "時刻を表示", { 174, 73, 50, 10 }, { 174, 73, 54, 10 }, WS_EX_TRANSPARENT },
    { 4019, KIND_SETTINGS_NUMBER, "", "", { 220, 86, 24, 14 }, { 218, 86, 24, 14 }, 0 },
    { 4020, KIND_SETTINGS_SPIN, "", "", { 242, 86, 10, 14 }, { 232, 86, 10, 14 }, 0 },
    { -1, KIND_LABEL, "Monitor No.", "モニタ番号", { 176, 88, 42, 10 }, { 174, 88, 43, 10 }, 0 },
    { -1, KIND_LABEL, "(0 : All Monitor)", "(0：全モニタに表示)", { 256, 88, 55, 10 }, { 245, 88, 80, 10 }, 0 },
    { 4033, KIND_PUSH, "Font...", "フォント...", { 280, 103, 40, 14 }, { 270, 103, 51, 14 }, 0 },
    { 4045, KIND_DROP_LIST, "", "", { 50, 103, 64, 71 }, { 50, 103, 54, 71 }, 0 },
    { -1, KIND_LABEL, "Position", "位置", { 17, 103, 28, 14 }, { 17, 103, 28, 14 }, 0 },
    { 4046, KIND_DROP_LIST, "", "", { 213, 103, 64, 71 }, { 213, 103, 54, 71 }, 0 },
    { -1, KIND_LABEL, "Position", "位置", { 180, 103, 28, 14 }, { 180, 103, 28, 14 }, 0 },
};

// Ids are unique within one dialog only: 4008 and 4009 are push buttons here but check boxes in
// SettingsControls, so a row must not be looked up by id across the tables.
static const ControlRow EditEntryControls[] =
{
    { 1, KIND_DEFAULT_PUSH, "Add", "追加", { 277, 42, 50, 14 }, { 277, 42, 50, 14 }, 0 },
    { 2, KIND_PUSH, "Cancel", "キャンセル", { 382, 42, 50, 14 }, { 382, 42, 50, 14 }, 0 },
    { 4009, KIND_PUSH, "Update", "更新", { 329, 42, 50, 14 }, { 329, 42, 50, 14 }, 0 },
    { 4000, KIND_ENTRY_EDIT, "", "", { 7, 20, 346, 13 }, { 7, 20, 320, 13 }, 0 },
    { -1, KIND_LABEL, "Image File / Image Folder", "画像ファイル / 画像フォルダ：", { 7, 7, 100, 10 }, { 7, 7, 120, 10 }, 0 },
    { 4001, KIND_PUSH, "File...", "ファイル...", { 353, 19, 39, 14 }, { 329, 19, 51, 14 }, 0 },
    { 4008, KIND_PUSH, "Folder...", "フォルダ...", { 393, 19, 39, 14 }, { 382, 19, 51, 14 }, 0 },
};

// IDC_SIZE_ENABLE and IDC_TYPE_ENABLE are painted over their frames' edges only with WS_EX_TRANSPARENT,
// as the caption checks of the settings dialog.
static const ControlRow ConditionControls[] =
{
    { 1, KIND_DEFAULT_PUSH, "OK", "OK", { 123, 94, 50, 14 }, { 123, 94, 50, 14 }, 0 },
    { 2, KIND_PUSH, "Cancel", "キャンセル", { 177, 94, 50, 14 }, { 177, 94, 50, 14 }, 0 },
    { 4025, KIND_GROUP, "", "", { 7, 9, 239, 46 }, { 7, 9, 239, 46 }, 0 },
    { 4018, KIND_CHECK, "Specified Size", "サイズを指定", { 10, 8, 59, 9 }, { 10, 8, 59, 9 }, WS_EX_TRANSPARENT },
    { 4022, KIND_LABEL, "Width", "横サイズ", { 17, 22, 29, 11 }, { 12, 22, 36, 11 }, 0 },
    { 4019, KIND_CONDITION_NUMBER, "", "", { 50, 22, 34, 12 }, { 50, 22, 34, 12 }, 0 },
    { 4035, KIND_CONDITION_SPIN, "", "", { 82, 21, 11, 14 }, { 82, 21, 11, 14 }, 0 },
    { 4021, KIND_RADIO_FIRST, "Equal", "一致", { 94, 22, 39, 11 }, { 94, 22, 39, 11 }, 0 },
    { 4023, KIND_RADIO, "Greater", "以上", { 141, 22, 39, 11 }, { 141, 22, 39, 11 }, 0 },
    { 4024, KIND_RADIO, "Smaller", "以下", { 186, 22, 39, 11 }, { 186, 22, 39, 11 }, 0 },
    { 4026, KIND_LABEL, "Height", "縦サイズ", { 17, 36, 29, 11 }, { 12, 36, 36, 11 }, 0 },
    { 4020, KIND_CONDITION_NUMBER, "", "", { 50, 36, 34, 12 }, { 50, 36, 34, 12 }, 0 },
    { 4036, KIND_CONDITION_SPIN, "", "", { 82, 35, 11, 14 }, { 82, 35, 11, 14 }, 0 },
    { 4027, KIND_RADIO_FIRST, "Equal", "一致", { 94, 36, 39, 11 }, { 94, 36, 39, 11 }, 0 },
    { 4028, KIND_RADIO, "Greater", "以上", { 140, 36, 39, 11 }, { 140, 36, 39, 11 }, 0 },
    { 4029, KIND_RADIO, "Smaller", "以下", { 186, 36, 39, 11 }, { 186, 36, 39, 11 }, 0 },
    { -1, KIND_GROUP, "", "", { 7, 59, 239, 31 }, { 7, 59, 239, 31 }, 0 },
    { 4038, KIND_CHECK, "Specified Image Type", "画像の種類を指定", { 10, 58, 84, 9 }, { 10, 58, 76, 9 }, WS_EX_TRANSPARENT },
    { 4030, KIND_CHECK, "JPEG", "JPEG", { 14, 72, 34, 11 }, { 14, 72, 34, 11 }, 0 },
    { 4031, KIND_CHECK, "BITMAP", "BITMAP", { 56, 72, 41, 11 }, { 56, 72, 41, 11 }, 0 },
    { 4032, KIND_CHECK, "GIF", "GIF", { 103, 72, 27, 11 }, { 103, 72, 27, 11 }, 0 },
    { 4033, KIND_CHECK, "PNG", "PNG", { 137, 72, 29, 11 }, { 137, 72, 29, 11 }, 0 },
    { 4034, KIND_CHECK, "TIFF", "TIFF", { 173, 72, 29, 11 }, { 173, 72, 29, 11 }, 0 },
    { 4037, KIND_CHECK, "ICON", "ICON", { 209, 72, 29, 11 }, { 209, 72, 29, 11 }, 0 },
};

// The dialog's style and font, which may differ between the languages.
struct TemplateFont
{
    // Compared for equality, unlike the control styles, so a bit too many fails as well as a bit
    // too few.
    DWORD style;  // the whole style of the dialog
    // Must match the stored face name exactly, capitals included.
    const char* face;
    WORD pointSize;
    WORD weight;
    BYTE charset;
};

struct TemplateRow
{
    int id;
    // The size in dialog units, shared by both languages; the position is expected to be 0, 0.
    short cx, cy;
    TemplateFont englishFont;
    TemplateFont japaneseFont;
    const char* englishTitle;
    const char* japaneseTitle;
    // Points to one of the static tables above, which must have controlCount rows.
    const ControlRow* controls;
    // The number of rows in controls, and also the number of controls the template's header must
    // announce.
    int controlCount;
};

// DS_SETFONT has to be part of this: a template without it stores no font fields, and the font
// comparisons in CheckTemplate would then see zeros and an empty face.
static const DWORD DialogStyles = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
// DS_FIXEDSYS together with DS_SETFONT is the combination that Windows calls DS_SHELLFONT; it goes
// with the "MS Shell Dlg" face. The weight 400 is FW_NORMAL.
static const TemplateFont ShellFont = { DialogStyles | DS_FIXEDSYS, "MS Shell Dlg", 8, 400, DEFAULT_CHARSET };
// Used by the Japanese settings dialog alone. Leaving out DS_FIXEDSYS matters, because the style
// is compared bit for bit.
static const TemplateFont JapaneseUiFont = { DialogStyles, "MS UI Gothic", 9, 400, SHIFTJIS_CHARSET };

// The English settings dialog uses the system's dialog font: "MS UI Gothic" is missing
// on many Western systems, and its stand-in there is wider.
static const TemplateRow Templates[] =
{
    { 3001, 338, 311, ShellFont, JapaneseUiFont, "Slidora Screen Saver Setting", "Slidora Screen Saver 設定",
      SettingsControls, sizeof(SettingsControls) / sizeof(SettingsControls[0]) },
    { 3002, 439, 63, ShellFont, ShellFont, "Edit", "編集",
      EditEntryControls, sizeof(EditEntryControls) / sizeof(EditEntryControls[0]) },
    { 3003, 253, 117, ShellFont, ShellFont, "Image Condition in Folder", "フォルダ内の画像条件",
      ConditionControls, sizeof(ConditionControls) / sizeof(ConditionControls[0]) },
};

struct LanguageRow
{
    const char* name;
    // The language under which the resource is looked up, so each template must exist once for
    // every row of Languages.
    WORD language;
    // Non-zero selects the Japanese font, title, texts and rectangles; 0 selects the English ones.
    int japanese;
};

static const LanguageRow Languages[] =
{
    { "English", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), 0 },
    { "Japanese", MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), 1 },
};

// A bounded reader over the bytes of one template; any read past the end sets
// broken and yields zeros, so a cut template fails the checks instead of crashing.
struct TemplateReaderRecord
{
    // Points into the loaded module's memory: the reader does not own it, and it is valid until
    // FreeLibrary.
    const BYTE* bytes;
    DWORD size;
    // Offset of the next unread byte, counted from the start of the template; AlignToDword depends
    // on that origin.
    DWORD at;
    // Once set it stays set, so a caller can read a whole run of fields and test it once at the
    // end.
    int broken;
};

// Takes count bytes, at most 4 because they are copied into a DWORD, and moves on by count. After
// a failed read the position no longer moves and each further read yields 0.
static DWORD ReadBytes(TemplateReaderRecord& reader, int count)
{
    // A read may end exactly at the end: with size 10 and at 8, two bytes still fit (10 is not
    // above 10), while four would reach 12 and set broken.
    if (reader.broken || reader.at + count > reader.size)
    {
        reader.broken = 1;
        return 0;
    }
    // Cleared first because a short read fills only the low bytes: the bytes 34 12 read with a
    // count of 2 give 0x1234.
    DWORD value = 0;
    memcpy(&value, reader.bytes + reader.at, count);
    reader.at += count;
    return value;
}

static WORD ReadWord(TemplateReaderRecord& reader) { return (WORD)ReadBytes(reader, 2); }
static DWORD ReadDword(TemplateReaderRecord& reader) { return ReadBytes(reader, 4); }
// The cast brings back the sign: 0xFFFF becomes -1.
static short ReadShort(TemplateReaderRecord& reader) { return (short)ReadWord(reader); }

// Reads characters up to and including the closing zero, which leaves the reader at the field that
// follows.
static std::wstring ReadText(TemplateReaderRecord& reader)
{
    std::wstring text;
    // A read past the end returns 0, so a text without its closing zero ends the loop too.
    for (WCHAR c = ReadWord(reader); c != 0 && !reader.broken; c = ReadWord(reader))
        text += c;
    return text;
}

// A menu, class or title field: nothing (0), 0xFFFF and an ordinal, or a text.
// An ordinal comes back as "#" and its number.
static std::wstring ReadNameOrOrdinal(TemplateReaderRecord& reader)
{
    // This word decides the form of the field, and in the empty form it is the whole field.
    WORD first = ReadWord(reader);
    if (first == 0)
        return std::wstring();
    // For example, the words 0xFFFF and 0x0080 come back as "#128", which ClassName knows as
    // Button.
    if (first == 0xFFFF)
        return L"#" + std::to_wstring(ReadWord(reader));
    // The word already read is the text's first character, so it has to go in front of what
    // ReadText finds.
    std::wstring text(1, (WCHAR)first);
    return text + ReadText(reader);
}

static void AlignToDword(TemplateReaderRecord& reader)
{
    // Rounds up to a multiple of 4: 26 gives 29 & ~3 = 28, and 28 stays 28. If this passes the end
    // of the template, the next read sets broken.
    reader.at = (reader.at + 3) & ~3u;
}

// Serves the failure messages and ClassName; titles and faces are compared in UTF-16.
static std::string Utf8(const std::wstring& text)
{
    char buffer[1024] = "";
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, buffer, sizeof(buffer) - 1, NULL, NULL);
    return buffer;
}

static std::wstring Wide(const char* utf8)
{
    // The conversion is given one character less than the buffer holds, so the last one stays
    // zero.
    WCHAR buffer[512] = L"";
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, buffer, 511);
    return buffer;
}

// The predefined classes as the template stores them (atoms), by name.
static std::string ClassName(const std::wstring& field)
{
    static const struct { const wchar_t* atom; const char* name; } Atoms[] =
    {
        { L"#128", "Button" }, { L"#129", "Edit" }, { L"#130", "Static" },
        { L"#131", "ListBox" }, { L"#132", "ScrollBar" }, { L"#133", "ComboBox" },
    };
    // First the ordinal form, as ReadNameOrOrdinal spells it.
    for (const auto& atom : Atoms)
        if (field == atom.atom)
            return atom.name;
    // Then a class stored by its name: "BUTTON" comes back as "Button". Classes outside the table,
    // such as msctls_updown32, are returned as they were stored.
    std::string name = Utf8(field);
    for (const auto& atom : Atoms)
        if (lstrcmpiA(name.c_str(), atom.name) == 0)
            return atom.name;
    return name;
}

static std::string Hex(DWORD value)
{
    // Room enough for "0x", eight digits and the closing zero, 11 characters in all.
    char text[16];
    wsprintfA(text, "0x%08lX", value);
    return text;
}

// Reads all fields of one control before it compares any, so a mismatch in one control still
// leaves the reader at the start of the next. The order of the reads is the layout of an extended
// template's item and must not change.
static void CheckControl(TemplateReaderRecord& reader, const std::string& where, const ControlRow& row, int japanese)
{
    const ControlKind& kind = Kinds[row.kind];
    // Each item starts on a 4-byte boundary, but the texts of the item before, or of the header,
    // can end between two.
    AlignToDword(reader);
    ReadDword(reader);  // help id
    DWORD exStyle = ReadDword(reader);
    DWORD style = ReadDword(reader);
    Rectangle16 got;
    got.x = ReadShort(reader);
    got.y = ReadShort(reader);
    got.cx = ReadShort(reader);
    got.cy = ReadShort(reader);
    int id = (int)ReadDword(reader);
    std::string className = ClassName(ReadNameOrOrdinal(reader));
    std::wstring title = ReadNameOrOrdinal(reader);
    WORD extraCount = ReadWord(reader);
    // The creation data that may follow a control is stepped over by its length in bytes; its
    // content is not checked.
    reader.at += extraCount;
    // Stops here because fields read past the end are zeros, and comparing them would only add
    // misleading failures. The return leaves this function alone; CheckTemplate tests broken
    // itself.
    ASSERT_FALSE(reader.broken) << where << ": the template ends inside this control";

    EXPECT_EQ(row.id, id) << where << ": id expected " << row.id << ", got " << id;
    // Class names are not case-sensitive, and the resource compiler writes them in capitals.
    EXPECT_EQ(0, lstrcmpiA(kind.className, className.c_str()))
        << where << ": class expected " << kind.className << ", got " << className;
    // For a label this makes 0x50020200: WS_CHILD, WS_VISIBLE, WS_GROUP and SS_CENTERIMAGE. A
    // style of 0x50020000 would be reported as missing 0x00000200. Bits beyond the required ones
    // are allowed here.
    DWORD required = WS_CHILD | WS_VISIBLE | kind.required;
    EXPECT_EQ(required, style & required)
        << where << ": " << kind.name << " style bits expected " << Hex(required)
        << " all set, got " << Hex(style) << " (missing " << Hex(required & ~style) << ")";
    EXPECT_EQ(0u, style & kind.forbidden)
        << where << ": " << kind.name << " style bits expected " << Hex(kind.forbidden)
        << " all clear, got " << Hex(style);
    // The type is a number and not a set of bits: BS_OWNERDRAW (0xB) contains every bit of
    // BS_AUTOCHECKBOX (3), so a test for set bits would take one for the other.
    EXPECT_EQ(kind.type, style & kind.typeMask)
        << where << ": " << kind.name << " type expected " << kind.type << ", got " << (style & kind.typeMask)
        << " (style " << Hex(style) << ")";
    DWORD expectedEx = kind.exStyle | row.exStyle;
    EXPECT_EQ(expectedEx, exStyle)
        << where << ": extended style expected " << Hex(expectedEx) << ", got " << Hex(exStyle);

    const Rectangle16& want = japanese ? row.japaneseRect : row.englishRect;
    EXPECT_TRUE(want.x == got.x && want.y == got.y && want.cx == got.cx && want.cy == got.cy)
        << where << ": rectangle expected " << want.x << ", " << want.y << ", " << want.cx << ", " << want.cy
        << ", got " << got.x << ", " << got.y << ", " << got.cx << ", " << got.cy;

    std::wstring text = Wide(japanese ? row.japanese : row.english);
    EXPECT_TRUE(text == title) << where << ": text expected \"" << Utf8(text) << "\", got \"" << Utf8(title) << "\"";
}

// Checks one template in one language, reading it front to back: first the header, then one
// CheckControl call for each control. A failed ASSERT ends this template only, and the caller goes
// on with the next.
static void CheckTemplate(HMODULE module, const TemplateRow& table, const LanguageRow& language)
{
    std::string name = "template " + std::to_string(table.id) + " " + language.name;
    HRSRC found = FindResourceExA(module, RT_DIALOG, MAKEINTRESOURCEA(table.id), language.language);
    ASSERT_TRUE(found != NULL) << name << ": not in Slidora.scr";
    TemplateReaderRecord reader;
    reader.bytes = (const BYTE*)LockResource(LoadResource(module, found));
    reader.size = SizeofResource(module, found);
    reader.at = 0;
    reader.broken = 0;
    ASSERT_TRUE(reader.bytes != NULL) << name << ": could not be loaded";

    // An older plain template begins with its style instead and has its fields at other offsets,
    // so nothing after this point could be read sensibly from one.
    WORD version = ReadWord(reader);
    WORD signature = ReadWord(reader);
    ASSERT_TRUE(version == 1 && signature == 0xFFFF)
        << name << ": extended template expected (1, 0xFFFF), got (" << version << ", " << Hex(signature) << ")";
    ReadDword(reader);  // help id
    ReadDword(reader);  // extended style
    // Needed before the comparisons begin, since its DS_SETFONT bit decides whether font fields
    // follow the title.
    DWORD style = ReadDword(reader);
    int count = ReadWord(reader);
    short x = ReadShort(reader);
    short y = ReadShort(reader);
    short cx = ReadShort(reader);
    short cy = ReadShort(reader);
    std::wstring menu = ReadNameOrOrdinal(reader);
    std::wstring windowClass = ReadNameOrOrdinal(reader);
    std::wstring title = ReadNameOrOrdinal(reader);
    WORD pointSize = 0, weight = 0;
    BYTE charset = 0;
    std::wstring face;
    // Without DS_SETFONT the controls follow directly, and reading a font anyway would use up
    // bytes of the first control.
    if (style & DS_SETFONT)
    {
        pointSize = ReadWord(reader);
        weight = ReadWord(reader);
        ReadBytes(reader, 1);  // italic
        charset = (BYTE)ReadBytes(reader, 1);
        face = ReadText(reader);
    }
    ASSERT_FALSE(reader.broken) << name << ": the template ends inside its header";

    const TemplateFont& font = language.japanese ? table.japaneseFont : table.englishFont;
    EXPECT_EQ(font.style, style) << name << ": style expected " << Hex(font.style) << ", got " << Hex(style);
    EXPECT_TRUE(x == 0 && y == 0 && cx == table.cx && cy == table.cy)
        << name << ": rectangle expected 0, 0, " << table.cx << ", " << table.cy
        << ", got " << x << ", " << y << ", " << cx << ", " << cy;
    EXPECT_TRUE(menu.empty() && windowClass.empty())
        << name << ": menu and class expected none, got \"" << Utf8(menu) << "\" and \"" << Utf8(windowClass) << "\"";
    std::wstring expectedTitle = Wide(language.japanese ? table.japaneseTitle : table.englishTitle);
    EXPECT_TRUE(expectedTitle == title)
        << name << ": title expected \"" << Utf8(expectedTitle) << "\", got \"" << Utf8(title) << "\"";
    EXPECT_TRUE(Wide(font.face) == face) << name << ": font expected \"" << font.face << "\", got \"" << Utf8(face) << "\"";
    EXPECT_EQ(font.pointSize, pointSize) << name << ": font size expected " << font.pointSize << ", got " << pointSize;
    EXPECT_EQ(font.weight, weight) << name << ": font weight expected " << font.weight << ", got " << weight;
    // The casts make the message show numbers; a BYTE would be written to the stream as a
    // character.
    EXPECT_EQ(font.charset, charset) << name << ": character set expected " << (int)font.charset << ", got " << (int)charset;
    EXPECT_EQ(table.controlCount, count) << name << ": control count expected " << table.controlCount << ", got " << count;

    // After a wrong count the controls present on both sides are still compared. The smaller
    // number keeps the index inside the table and the reader inside the template: with 7 rows and
    // 6 controls, 6 are checked.
    int rows = count < table.controlCount ? count : table.controlCount;
    for (int index = 0; index < rows; index++)
    {
        const ControlRow& row = table.controls[index];
        // Gives, for example, "template 3002 English control 3 (id 4000, entry edit)", with the
        // position counted from 0.
        std::string where = name + " control " + std::to_string(index) + " (id " + std::to_string(row.id) + ", " +
                            Kinds[row.kind].name + ")";
        CheckControl(reader, where, row, language.japanese);
        // After a broken read every further control would fail in the same way.
        if (reader.broken)
            return;
    }
}

TEST(DialogTemplateControls, EveryControlOfTheThreeTemplatesInBothLanguages)
{
    char folder[MAX_PATH];
    char path[MAX_PATH];
    ProgramFolder(folder, sizeof(folder));
    JoinPath(path, sizeof(path), folder, "Slidora.scr");
    // Loaded as a data file, the screen saver is mapped for its resources and none of its code
    // runs.
    HMODULE module = LoadLibraryExA(path, NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module != NULL) << path << " could not be loaded, error " << GetLastError();
    for (const TemplateRow& table : Templates)
        for (const LanguageRow& language : Languages)
            CheckTemplate(module, table, language);
    // Comes last because the readers work directly on the module's memory. A failed ASSERT inside
    // CheckTemplate returns to the loop, so this line is still reached.
    FreeLibrary(module);
}
