#pragma once

#include <cstdint>

// The ISO 639 languages the program names: two-letter code, terminology and
// bibliographic three-letter codes and English name, in one fixed order. Tag writers
// take the bibliographic code of the user's language from it; the media analyzer
// names streams by their language code with it.
class LanguageTable
{
public:
    struct Row {
        const char* twoLetter; // empty where the language has none
        const char* terminology;
        const char* bibliographic;
        const char* englishName;
    };

    static int32_t Count();
    static const Row& At(int32_t index);
    // The first row whose two-letter code is `code`, ignoring case; null when none.
    static const Row* FindTwoLetterIgnoringCase(const char* code);
    // The English name of a language code, compared case-sensitively: a two-letter
    // code by the first column; a three-letter one by the terminology, then the
    // bibliographic column, with "und" in any case "Undefined". Null when not found.
    static const char* EnglishNameForCode(const char* code);
};
