/*
 * Lays out the catalogue's profile and notes lists as text on a print job. Each function opens a
 * job, lets the caller's check stop it before any text is set, writes the identity and the rows
 * inside dashed rules, and returns whether the job finished. The rows are read from a ModelDaftar
 * by sub-item, so the columns printed here must match the sub-items each list fills.
 */
#include "catalogue/CetakKatalog.h"

#include "catalogue/ModelDaftar.h"
#include "catalogue/WaktuCatatan.h"
#include "platform/Printer.h"

namespace catalogue {

namespace {

const QString kHuruf = QStringLiteral("Verdana");
constexpr qreal kUkuran = 7;

// Each list row ends with a blank and a line break.
void akhiriBaris(platform::TextPrinter& text)
{
    // The blank comes after the row's last column, and only then does the line end.
    text.print(u" ");
    text.endLine();
}

} // namespace

bool CetakProfil(const IdentitasCetak& identitas, const ModelDaftar& profil, const BolehCetak& boleh)
{
    auto job = platform::Printer::begin(QStringLiteral("Profil Siswa"));
    // The check runs only once a job exists, so a printer that could not be opened never asks; an
    // empty function lets the print go ahead.
    if (!job || (boleh && !boleh()))
        return false;
    platform::TextPrinter text(*job);
    text.setFont(kHuruf, kUkuran);
    const QString garis(140, QLatin1Char('-'));

    text.printAt(17, garis);
    text.setBold(true);
    text.printAt(16, QStringLiteral("PROFIL SISWA: ") + identitas.nis.toUpper() + QStringLiteral(" - ") +
                         identitas.nisn.toUpper() + QStringLiteral(" - ") + identitas.nama.toUpper());
    text.setBold(false);
    text.printAt(17, garis);
    // Profile sub-items 1 to 4 are the letter, the label or title, the colon and the value, placed
    // at positions 17, 20, 70 and 75.
    for (int r = 0; r < profil.rowCount(); ++r) {
        text.printAt(17, profil.subItem(r, 1));
        text.printAt(20, profil.subItem(r, 2));
        text.printAt(70, profil.subItem(r, 3));
        text.printAt(75, profil.subItem(r, 4));
        akhiriBaris(text);
    }
    text.printAt(17, garis);
    return job->finish();
}

bool CetakCatatan(const IdentitasCetak& identitas, const ModelDaftar& catatan, const QDateTime& waktuCetak,
                  const BolehCetak& boleh)
{
    auto job = platform::Printer::begin(QStringLiteral("Catatan Siswa"));
    if (!job || (boleh && !boleh()))
        return false;
    platform::TextPrinter text(*job);
    text.setFont(kHuruf, kUkuran);
    const QString garis(170, QLatin1Char('-'));

    text.printAt(0, garis);
    text.printAt(0, u"DETAIL CATATAN SISWA");
    text.printAt(0, garis);
    text.setBold(true);
    // Each label is paired with a pointer to its identity field, so the three bold lines share one
    // loop.
    const std::pair<const char16_t*, const QString*> identitasBaris[] = {
        {u"NIS", &identitas.nis}, {u"NISN", &identitas.nisn}, {u"Nama", &identitas.nama}};
    for (const auto& [label, value] : identitasBaris) {
        text.printAt(0, label);
        text.printAt(10, u":");
        text.printAt(15, *value);
    }
    text.setBold(false);
    text.printAt(0, garis);
    for (int r = 0; r < catatan.rowCount(); ++r) {
        // Sub-item 1, the note's key, is not printed: only the time (2) and the joined NIS, name
        // and text (3).
        text.printAt(0, catatan.subItem(r, 2));
        text.printAt(27, catatan.subItem(r, 3));
        akhiriBaris(text);
    }
    text.printAt(0, garis);
    text.setItalic(true);
    text.printAt(0, teksWaktuCetak(waktuCetak));
    text.setItalic(false);
    return job->finish();
}

} // namespace catalogue
