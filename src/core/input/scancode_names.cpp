/*
 * Translates between scancodes and the names raw_key channels are written with. On first use the
 * fixed scancode_names list is turned into two maps, scancode to name and name to scancode, held
 * by a function-local static scancode_table for the rest of the process. A scancode with no entry
 * is written as the mark '_' followed by its decimal number and read back through
 * channel_text_parser::parse_int32, so every scancode written reads back to the same number.
 * get_scancode_name logs each numeric fallback and get_scancode_from_name logs each failure.
 */
#include "core/input/scancode_names.h"

#include "core/input/channel_text_parser.h"
#include "util/log.h"

#include <unordered_map>

namespace corvane {

namespace {

// One row of the list: an SDL scancode number and its name without the prefix.
struct scancode_name {
    int scancode;
    const char* name;
};

// SDL's scancode enumerator names without their "SDL_SCANCODE_" prefix, up to APP2. The
// list is fixed here rather than taken from the SDL in use, so that saved key bindings
// read the same with every SDL version; later scancodes get numeric names.
constexpr scancode_name scancode_names[] = {
    {0, "UNKNOWN"},
    {4, "A"},
    {5, "B"},
    {6, "C"},
    {7, "D"},
    {8, "E"},
    {9, "F"},
    {10, "G"},
    {11, "H"},
    {12, "I"},
    {13, "J"},
    {14, "K"},
    {15, "L"},
    {16, "M"},
    {17, "N"},
    {18, "O"},
    {19, "P"},
    {20, "Q"},
    {21, "R"},
    {22, "S"},
    {23, "T"},
    {24, "U"},
    {25, "V"},
    {26, "W"},
    {27, "X"},
    {28, "Y"},
    {29, "Z"},
    {30, "1"},
    {31, "2"},
    {32, "3"},
    {33, "4"},
    {34, "5"},
    {35, "6"},
    {36, "7"},
    {37, "8"},
    {38, "9"},
    {39, "0"},
    {40, "RETURN"},
    {41, "ESCAPE"},
    {42, "BACKSPACE"},
    {43, "TAB"},
    {44, "SPACE"},
    {45, "MINUS"},
    {46, "EQUALS"},
    {47, "LEFTBRACKET"},
    {48, "RIGHTBRACKET"},
    {49, "BACKSLASH"},
    {50, "NONUSHASH"},
    {51, "SEMICOLON"},
    {52, "APOSTROPHE"},
    {53, "GRAVE"},
    {54, "COMMA"},
    {55, "PERIOD"},
    {56, "SLASH"},
    {57, "CAPSLOCK"},
    {58, "F1"},
    {59, "F2"},
    {60, "F3"},
    {61, "F4"},
    {62, "F5"},
    {63, "F6"},
    {64, "F7"},
    {65, "F8"},
    {66, "F9"},
    {67, "F10"},
    {68, "F11"},
    {69, "F12"},
    {70, "PRINTSCREEN"},
    {71, "SCROLLLOCK"},
    {72, "PAUSE"},
    {73, "INSERT"},
    {74, "HOME"},
    {75, "PAGEUP"},
    {76, "DELETE"},
    {77, "END"},
    {78, "PAGEDOWN"},
    {79, "RIGHT"},
    {80, "LEFT"},
    {81, "DOWN"},
    {82, "UP"},
    {83, "NUMLOCKCLEAR"},
    {84, "KP_DIVIDE"},
    {85, "KP_MULTIPLY"},
    {86, "KP_MINUS"},
    {87, "KP_PLUS"},
    {88, "KP_ENTER"},
    {89, "KP_1"},
    {90, "KP_2"},
    {91, "KP_3"},
    {92, "KP_4"},
    {93, "KP_5"},
    {94, "KP_6"},
    {95, "KP_7"},
    {96, "KP_8"},
    {97, "KP_9"},
    {98, "KP_0"},
    {99, "KP_PERIOD"},
    {100, "NONUSBACKSLASH"},
    {101, "APPLICATION"},
    {102, "POWER"},
    {103, "KP_EQUALS"},
    {104, "F13"},
    {105, "F14"},
    {106, "F15"},
    {107, "F16"},
    {108, "F17"},
    {109, "F18"},
    {110, "F19"},
    {111, "F20"},
    {112, "F21"},
    {113, "F22"},
    {114, "F23"},
    {115, "F24"},
    {116, "EXECUTE"},
    {117, "HELP"},
    {118, "MENU"},
    {119, "SELECT"},
    {120, "STOP"},
    {121, "AGAIN"},
    {122, "UNDO"},
    {123, "CUT"},
    {124, "COPY"},
    {125, "PASTE"},
    {126, "FIND"},
    {127, "MUTE"},
    {128, "VOLUMEUP"},
    {129, "VOLUMEDOWN"},
    {133, "KP_COMMA"},
    {134, "KP_EQUALSAS400"},
    {135, "INTERNATIONAL1"},
    {136, "INTERNATIONAL2"},
    {137, "INTERNATIONAL3"},
    {138, "INTERNATIONAL4"},
    {139, "INTERNATIONAL5"},
    {140, "INTERNATIONAL6"},
    {141, "INTERNATIONAL7"},
    {142, "INTERNATIONAL8"},
    {143, "INTERNATIONAL9"},
    {144, "LANG1"},
    {145, "LANG2"},
    {146, "LANG3"},
    {147, "LANG4"},
    {148, "LANG5"},
    {149, "LANG6"},
    {150, "LANG7"},
    {151, "LANG8"},
    {152, "LANG9"},
    {153, "ALTERASE"},
    {154, "SYSREQ"},
    {155, "CANCEL"},
    {156, "CLEAR"},
    {157, "PRIOR"},
    {158, "RETURN2"},
    {159, "SEPARATOR"},
    {160, "OUT"},
    {161, "OPER"},
    {162, "CLEARAGAIN"},
    {163, "CRSEL"},
    {164, "EXSEL"},
    {176, "KP_00"},
    {177, "KP_000"},
    {178, "THOUSANDSSEPARATOR"},
    {179, "DECIMALSEPARATOR"},
    {180, "CURRENCYUNIT"},
    {181, "CURRENCYSUBUNIT"},
    {182, "KP_LEFTPAREN"},
    {183, "KP_RIGHTPAREN"},
    {184, "KP_LEFTBRACE"},
    {185, "KP_RIGHTBRACE"},
    {186, "KP_TAB"},
    {187, "KP_BACKSPACE"},
    {188, "KP_A"},
    {189, "KP_B"},
    {190, "KP_C"},
    {191, "KP_D"},
    {192, "KP_E"},
    {193, "KP_F"},
    {194, "KP_XOR"},
    {195, "KP_POWER"},
    {196, "KP_PERCENT"},
    {197, "KP_LESS"},
    {198, "KP_GREATER"},
    {199, "KP_AMPERSAND"},
    {200, "KP_DBLAMPERSAND"},
    {201, "KP_VERTICALBAR"},
    {202, "KP_DBLVERTICALBAR"},
    {203, "KP_COLON"},
    {204, "KP_HASH"},
    {205, "KP_SPACE"},
    {206, "KP_AT"},
    {207, "KP_EXCLAM"},
    {208, "KP_MEMSTORE"},
    {209, "KP_MEMRECALL"},
    {210, "KP_MEMCLEAR"},
    {211, "KP_MEMADD"},
    {212, "KP_MEMSUBTRACT"},
    {213, "KP_MEMMULTIPLY"},
    {214, "KP_MEMDIVIDE"},
    {215, "KP_PLUSMINUS"},
    {216, "KP_CLEAR"},
    {217, "KP_CLEARENTRY"},
    {218, "KP_BINARY"},
    {219, "KP_OCTAL"},
    {220, "KP_DECIMAL"},
    {221, "KP_HEXADECIMAL"},
    {224, "LCTRL"},
    {225, "LSHIFT"},
    {226, "LALT"},
    {227, "LGUI"},
    {228, "RCTRL"},
    {229, "RSHIFT"},
    {230, "RALT"},
    {231, "RGUI"},
    {257, "MODE"},
    {258, "AUDIONEXT"},
    {259, "AUDIOPREV"},
    {260, "AUDIOSTOP"},
    {261, "AUDIOPLAY"},
    {262, "AUDIOMUTE"},
    {263, "MEDIASELECT"},
    {264, "WWW"},
    {265, "MAIL"},
    {266, "CALCULATOR"},
    {267, "COMPUTER"},
    {268, "AC_SEARCH"},
    {269, "AC_HOME"},
    {270, "AC_BACK"},
    {271, "AC_FORWARD"},
    {272, "AC_STOP"},
    {273, "AC_REFRESH"},
    {274, "AC_BOOKMARKS"},
    {275, "BRIGHTNESSDOWN"},
    {276, "BRIGHTNESSUP"},
    {277, "DISPLAYSWITCH"},
    {278, "KBDILLUMTOGGLE"},
    {279, "KBDILLUMDOWN"},
    {280, "KBDILLUMUP"},
    {281, "EJECT"},
    {282, "SLEEP"},
    {283, "APP1"},
    {284, "APP2"},
};

// Holds two inverse maps built from the list. Each scancode and each name appears once in the
// list, so neither emplace meets a duplicate.
class scancode_table {
public:
    // Built on the first call and kept until exit; the language runs a function-local static's
    // initialisation once, even with several threads.
    static const scancode_table& instance() {
        static const scancode_table table;
        return table;
    }

    // Returns a pointer into the table, which lives as long as the process. It is null for numbers
    // with no row, such as 1 to 3, 130 to 132, 232 to 256 or anything above 284.
    const qstring* name(int scancode) const {
        const auto found = names_.find(scancode);
        return found != names_.end() ? &found->second : nullptr;
    }

    // 0 means not found, which is also the number of UNKNOWN, so callers cannot tell the two apart
    // and treat 0 as a miss.
    int scancode(const qstring& name) const {
        const auto found = scancodes_.find(name);
        return found != scancodes_.end() ? found->second : 0;
    }

private:
    scancode_table() {
        for (const scancode_name& entry : scancode_names) {
            const qstring name(entry.name);
            names_.emplace(entry.scancode, name);
            scancodes_.emplace(name, entry.scancode);
        }
    }

    std::unordered_map<int, qstring> names_;
    std::unordered_map<qstring, int> scancodes_;
};

// No listed name begins with this mark, so numeric names never collide with table names.
constexpr char numeric_name_mark = '_';

} // namespace

// For example, 300 has no row and becomes "_300" after a logged error, and -1 becomes "_-1".
qstring get_scancode_name(int scancode) {
    if (const qstring* name = scancode_table::instance().name(scancode))
        return *name;
    log_error("No scancode name for scancode %s.", scancode);
    return qstring(numeric_name_mark + std::to_string(scancode));
}

int get_scancode_from_name(const qstring& name) {
    // The table is checked first, so "A" gives 4. "UNKNOWN" finds 0 and, since it does not start
    // with the mark, is logged and gives 0.
    if (const int scancode = scancode_table::instance().scancode(name); scancode != 0)
        return scancode;
    // The rest after the mark must be a whole signed 32-bit decimal. "_300" gives 300, "_-1" gives
    // -1 and "_0" gives 0, all without a log, while "_3x" or a lone "_" fail, are logged and give
    // 0.
    if (!name.empty() && name[0] == numeric_name_mark)
        if (const auto scancode = channel_text_parser::parse_int32(name.str().substr(1)))
            return *scancode;
    log_error("Unrecognized scancode: '%s'.", name);
    return 0;
}

} // namespace corvane
