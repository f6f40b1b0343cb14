#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// Printing what the catalogue shows: the profile list and the notes list, each
// as one plain text document on the default printer.
namespace catalogue {

class ModelDaftar;

// The catalogue's top fields as they stand.
struct IdentitasCetak
{
    QString nis; // the number box, untrimmed
    QString nisn;
    QString nama;
};

// Asked once the printer is chosen (the user may have been asked where to put
// a PDF), before anything is printed: false stops the print, and nothing goes out.
using BolehCetak = std::function<bool()>;

// Sub-items 1 to 4 of every profile row under a bold title of the upper-cased
// identity. True only when the document went out whole.
bool CetakProfil(const IdentitasCetak& identitas, const ModelDaftar& profil, const BolehCetak& boleh = {});

// The identity lines, then each note's time and its joined text, then the time of
// printing in italics.
bool CetakCatatan(const IdentitasCetak& identitas, const ModelDaftar& catatan, const QDateTime& waktuCetak,
                  const BolehCetak& boleh = {});

} // namespace catalogue
