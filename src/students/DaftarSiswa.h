#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

// The student list: which rows the filters and the search select.
namespace students {

// The filter state of the list page, as its two labels show it.
struct FilterSiswa
{
    QString judul = QStringLiteral("AKTIF"); // the status, or "SEMUA" for all
    QString x = QStringLiteral("X");         // the group, or "X" for all
};

struct Kueri
{
    QString sql;
    db::Params params;
};

// The six columns of the list, in the order of its sub-items 1 to 6.
const QStringList& kolomDaftar();
// The columns whose joined text the search looks at, in their order.
const QStringList& kolomPencarian();

// Rows with a non-empty NIS, narrowed by the filters, ordered by NIS; the given
// columns selected (program constants only).
Kueri kueriFilter(const FilterSiswa& filter, const QStringList& kolom);
inline Kueri kueriIsi(const FilterSiswa& filter)
{
    return kueriFilter(filter, kolomDaftar());
}

// Rows whose joined text contains the typed text, without regard to letter case.
// The typed text is a parameter and matches only itself: LIKE's wildcards in it are escaped.
Kueri kueriCari(db::Engine engine, const QString& teks);

// The text as a LIKE pattern that contains it, escaped with '!'.
QString polaMengandung(const QString& teks);

// An expression joining the columns' texts (or quoted constants), NULL adding nothing, in a form the engine reads.
QString ekspresiGabungan(db::Engine engine, const QStringList& kolom);

} // namespace students
