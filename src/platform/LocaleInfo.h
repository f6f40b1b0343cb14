#pragma once

#include <QString>

namespace platform {

// What the program asks of the user's locale: the English name of its country.
class LocaleInfo
{
public:
    static QString englishCountryName();
    // Tests set the name the provider reports; a null string restores the system's.
    static void setCountryOverride(const QString& name);
};

} // namespace platform
