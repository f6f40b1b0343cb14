#include "students/DaftarSiswa.h"

#include "core/Teks.h"

namespace students {

namespace {

const QString kTabel = QStringLiteral("MASTERSISWA");

bool tanpaSyarat(const QString& caption, const QString& semua)
{
    return core::trimBlanks(caption).compare(semua, Qt::CaseInsensitive) == 0;
}

} // namespace

const QStringList& kolomDaftar()
{
    static const QStringList kolom{QStringLiteral("NIS"),           QStringLiteral("NISN"),
                                   QStringLiteral("A_NamaLengkap"), QStringLiteral("A_NamaPanggilan"),
                                   QStringLiteral("Status"),        QStringLiteral("X")};
    return kolom;
}

const QStringList& kolomPencarian()
{
    static const QStringList kolom{QStringLiteral("NIS"), QStringLiteral("NISN"), QStringLiteral("Status"),
                                   QStringLiteral("A_NamaLengkap"), QStringLiteral("A_NamaPanggilan")};
    return kolom;
}

Kueri kueriFilter(const FilterSiswa& filter, const QStringList& kolom)
{
    Kueri k;
    k.sql = QStringLiteral("SELECT %1 FROM %2 WHERE NIS <> ''").arg(kolom.join(QLatin1String(", ")), kTabel);
    // The captions are compared as they stand; the columns compare without regard to case.
    if (!tanpaSyarat(filter.x, QStringLiteral("X"))) {
        k.sql += QStringLiteral(" AND X = ?");
        k.params.push_back(db::Value(filter.x));
    }
    if (!tanpaSyarat(filter.judul, QStringLiteral("SEMUA"))) {
        k.sql += QStringLiteral(" AND Status = ?");
        k.params.push_back(db::Value(filter.judul));
    }
    k.sql += QStringLiteral(" ORDER BY NIS");
    return k;
}

QString polaMengandung(const QString& teks)
{
    QString pola;
    pola.reserve(teks.size() + 8);
    pola += QLatin1Char('%');
    for (const QChar c : teks) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('!'))
            pola += QLatin1Char('!');
        pola += c;
    }
    pola += QLatin1Char('%');
    return pola;
}

QString ekspresiGabungan(db::Engine engine, const QStringList& kolom)
{
    QStringList parts;
    for (const QString& k : kolom)
        parts << QStringLiteral("COALESCE(%1, '')").arg(k);
    // The server reads || as OR unless told otherwise; the embedded engine has no CONCAT.
    if (engine == db::Engine::Server)
        return QStringLiteral("CONCAT(%1)").arg(parts.join(QLatin1String(", ")));
    return parts.join(QLatin1String(" || "));
}

Kueri kueriCari(db::Engine engine, const QString& teks)
{
    Kueri k;
    if (engine == db::Engine::Embedded && teks.contains(QChar(u'\0'))) {
        // The embedded engine's LIKE ends its pattern at a NUL, and "%" alone matches every row:
        // such a text is looked for as it stands, the same letters in either case.
        k.sql = QStringLiteral("SELECT %1 FROM %2 WHERE instr(lower(%3), lower(?)) > 0")
                    .arg(kolomDaftar().join(QLatin1String(", ")), kTabel, ekspresiGabungan(engine, kolomPencarian()));
        k.params.push_back(db::Value(teks));
        return k;
    }
    // '!' rather than a backslash: the server reads a backslash in a literal as an escape itself.
    k.sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIKE ? ESCAPE '!'")
                .arg(kolomDaftar().join(QLatin1String(", ")), kTabel, ekspresiGabungan(engine, kolomPencarian()));
    k.params.push_back(db::Value(polaMengandung(teks)));
    return k;
}

} // namespace students
