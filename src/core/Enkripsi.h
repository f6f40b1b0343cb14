#pragma once

#include <QString>

// The program's own fixed substitution of each character by a group of three.
// Only stored account passwords that predate the hashes use it.
namespace core {

// A failure (a text of 32,767 characters or more) shows the "Program Error!" box
// and gives the empty text.
QString EnkripsiTeks(const QString& teks);
QString DekripsiTeks(const QString& teks);

} // namespace core
