/*
 * Maps a count to the index of the plural form its language uses, switching on the language's
 * interned id. Languages that follow the same rule share a function. An unknown language gets form
 * 0 for every count, so a choice then always shows its first alternative.
 */
#include "util/i18n/plural_form.h"

#include "util/i18n/language_id.h"

namespace corvane {

namespace {

bool in_range(unsigned long value, unsigned long low, unsigned long high) {
    return value >= low && value <= high;
}

// Last digit 1 but not 11: the singular of the Baltic and Slavic rules.
bool ends_in_one(unsigned long n) {
    // 21 and 101 qualify; 11 and 111 do not.
    return n % 10 == 1 && n % 100 != 11;
}

// Not within the teens: 0-9 or 20-99 in the last two digits.
bool outside_teens(unsigned long n) {
    return n % 100 < 10 || n % 100 >= 20;
}

int slavic_form(unsigned long n) {
    // 21 gives 0; 22 and 34 give 1; 12 to 14 and 25 give 2.
    if (ends_in_one(n))
        return 0;
    return in_range(n % 10, 2, 4) && outside_teens(n) ? 1 : 2;
}

int latvian_form(unsigned long n) {
    // 0 has its own form, 2; 21 gives 0; 5 and 11 give 1.
    if (ends_in_one(n))
        return 0;
    return n == 0 ? 2 : 1;
}

int romanian_form(unsigned long n) {
    // 0, and any count whose last two digits are 1 to 19, gives 1, so 2, 19 and 101 give 1, while
    // 20 and 120 give 2.
    if (n == 1)
        return 0;
    return n == 0 || in_range(n % 100, 1, 19) ? 1 : 2;
}

int lithuanian_form(unsigned long n) {
    // Any last digit from 2 to 9 outside the teens gives 1, so 22 and 29 give 1, while 10 and 12
    // give 2.
    if (ends_in_one(n))
        return 0;
    return n % 10 >= 2 && outside_teens(n) ? 1 : 2;
}

int czech_form(unsigned long n) {
    if (n == 1)
        return 0;
    // Only 2 to 4 themselves give 1; 22 gives 2.
    return in_range(n, 2, 4) ? 1 : 2;
}

int polish_form(unsigned long n) {
    // Only 1 itself is singular: 21 gives 2, 22 gives 1 and 12 gives 2.
    if (n == 1)
        return 0;
    return in_range(n % 10, 2, 4) && outside_teens(n) ? 1 : 2;
}

// Last two digits 02 take the second form, which no other number uses.
int slovenian_form(unsigned long n) {
    switch (n % 100) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
    case 4:
        return 2;
    default:
        return 3;
    }
}

int arabic_form(unsigned long n) {
    // 0, 1 and 2 are their own forms; after that, 103 gives 3, 111 gives 4, and 100 and 101 give
    // 5.
    if (n <= 2)
        return static_cast<int>(n);
    if (in_range(n % 100, 3, 10))
        return 3;
    return n % 100 >= 11 ? 4 : 5;
}

int irish_form(unsigned long n) {
    if (n == 1)
        return 0;
    return n == 2 ? 1 : 2;
}

} // namespace

int get_plural_form(unsigned long n, qstring language) {
    using namespace language_id;
    switch (language.id()) {
    case bg:
    case da:
    case de:
    case el:
    case en:
    case eo:
    case es:
    case et:
    case fi:
    case fo:
    case he:
    case hu:
    case id:
    case it:
    case nb:
    case nl:
    case nn:
    case pt:
    case sv:
    case tr:
        return n == 1 ? 0 : 1;
    case fr:
        // 0 is singular as well as 1.
        return n <= 1 ? 0 : 1;
    case ga:
        return irish_form(n);
    case lv:
        return latvian_form(n);
    case ro:
    case mo:
        return romanian_form(n);
    case lt:
        return lithuanian_form(n);
    case ru:
    case uk:
    case be:
    case sr:
    case hr:
        return slavic_form(n);
    case cs:
    case sk:
        return czech_form(n);
    case pl:
        return polish_form(n);
    case sl:
        return slovenian_form(n);
    case ar:
        return arabic_form(n);
    default:
        return 0;
    }
}

} // namespace corvane
