#pragma once
// The language of the program's own texts: English (Language 0) and German
// (Language 1) have them; the further languages of LANGS.TXT have none.
#include <string>

// The text of the current language from its UTF-8 sources, in Windows-1252;
// empty for a language other than English and German.
std::string InLanguage(const char* english, const char* german);
// The current language has the program's own texts.
bool HasOwnTexts();
