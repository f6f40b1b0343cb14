#pragma once

#include <QString>

#include <functional>

namespace core {

constexpr quint32 kHkeyCurrentUser = 0x80000001;
constexpr quint32 kLocaleSEngCountry = 0x1002; // English name of the locale's country

// Writes one string value under root\subkey; an unknown root writes nothing.
// Whether the value is stored.
bool TulisRegistry(quint32 root, const QString& subkey, const QString& name, const QString& data);

// One item of the user's locale information; the empty text for a type we do not know.
QString AmbilLocaleInfo(quint32 lcType);

using RegistryWriter =
    std::function<void(quint32 root, const QString& subkey, const QString& name, const QString& data)>;

// Writes the English (United States) regional values unless the user's locale already names
// the United States. write stands in for TulisRegistry. False when the values could not be stored.
bool PaksaRegionalInggris(const RegistryWriter& write = {});

} // namespace core
