#pragma once

#include <QString>

#include <vector>

namespace platform {

// The regional values the program writes, kept as a record in our own settings store:
// root "HKEY_CURRENT_USER" and subkey "Control Panel\International" become the section
// "HKEY_CURRENT_USER/Control Panel/International".
class RegionalValues
{
public:
    // Whether the values are stored.
    static bool write(const QString& root, const QString& subkeyPath, const QString& name, const QString& data);
    struct Value
    {
        QString root;
        QString subkeyPath;
        QString name;
        QString data;
    };
    // Several values in one write; none when they are all stored already.
    static bool write(const std::vector<Value>& values);
    // The empty text when the value was never written.
    static QString read(const QString& root, const QString& subkeyPath, const QString& name);
    static bool contains(const QString& root, const QString& subkeyPath, const QString& name);
};

} // namespace platform
