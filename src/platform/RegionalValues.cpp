/*
 * Stores regional values in the settings store, each under a section built from root and subkey
 * path. Every read, write and lookup builds that section the same way, so they find the same
 * entries.
 */
#include "platform/RegionalValues.h"

#include "platform/SettingsStore.h"

namespace platform {

namespace {

QString section(const QString& root, const QString& subkeyPath)
{
    QString path = subkeyPath;
    // Only the backslashes change; an empty subkey path still leaves a trailing slash after root.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return root + QLatin1Char('/') + path;
}

} // namespace

bool RegionalValues::write(const QString& root, const QString& subkeyPath, const QString& name, const QString& data)
{
    return SettingsStore::setValue(section(root, subkeyPath), name, data);
}

bool RegionalValues::write(const std::vector<Value>& values)
{
    // All values go to setValues together, so they are stored in one write rather than one each.
    std::vector<SettingsStore::Entry> entries;
    entries.reserve(values.size());
    for (const Value& v : values)
        entries.push_back(SettingsStore::Entry{section(v.root, v.subkeyPath), v.name, v.data});
    return SettingsStore::setValues(entries);
}

QString RegionalValues::read(const QString& root, const QString& subkeyPath, const QString& name)
{
    return SettingsStore::value(section(root, subkeyPath), name);
}

bool RegionalValues::contains(const QString& root, const QString& subkeyPath, const QString& name)
{
    return SettingsStore::contains(section(root, subkeyPath), name);
}

} // namespace platform
