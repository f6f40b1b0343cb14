#include "settings/BarisPengaturan.h"

namespace settings {

namespace {

QString kolomNilai()
{
    QStringList cols;
    for (int i = 1; i <= 20; ++i)
        cols << QStringLiteral("Nilai%1").arg(i, 2, 10, QLatin1Char('0'));
    return cols.join(QStringLiteral(", "));
}

} // namespace

db::Value BarisPengaturan::operator[](int n) const
{
    return n >= 1 && std::size_t(n) <= nilai.size() ? nilai[std::size_t(n - 1)] : db::Value();
}

std::optional<BarisPengaturan> bacaBaris(db::Connection& connection, const QString& jenis)
{
    std::optional<BarisPengaturan> first;
    connection.forEach(QStringLiteral("SELECT %1 FROM Pengaturan WHERE Jenis = ?").arg(kolomNilai()),
                       {db::Value(jenis)}, [&](const db::RowCursor& row) {
                           BarisPengaturan b;
                           for (int i = 0; i < row.columnCount(); ++i)
                               b.nilai.push_back(row.value(i));
                           first = std::move(b);
                           return false;
                       });
    return first;
}

} // namespace settings
