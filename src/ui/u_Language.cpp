/*
 * Chooses the program's own texts by the global Language, read at the call, so earlier results
 * keep their language.
 */
#include "ui/u_Language.h"

#include "platform/rtl/text1252.h"
#include "ui/u_Variables.h"

std::string InLanguage(const char* english, const char* german)
{
    if (Language == 0)
        return text1252::FromUtf8(english);
    if (Language == 1)
        return text1252::FromUtf8(german);
    return "";
}

bool HasOwnTexts()
{
    return Language <= 1;
}
