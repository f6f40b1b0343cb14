#include "platform/RegionalValues.h"

#include "platform/SettingsStore.h"

namespace platform {

namespace {

QString section(const QString& root, const QString& subkeyPath)
{
    QString path = subkeyPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return root + QLatin1Char('/') + path;
}

} // namespace

void RegionalValues::write(const QString& root, const QString& subkeyPath, const QString& name, const QString& data)
{
    SettingsStore::setValue(section(root, subkeyPath), name, data);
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
