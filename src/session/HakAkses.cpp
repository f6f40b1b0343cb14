#include "session/HakAkses.h"

#include <QSet>

#include <functional>

namespace session {

QString teksHak(bool granted)
{
    return granted ? QStringLiteral("True") : QStringLiteral("False");
}

bool nilaiMemberiHak(const db::Value& value)
{
    return !value.isNull() && value.text() == QLatin1String("True");
}

const std::vector<KolomHak>& daftarHak()
{
    static const std::vector<KolomHak> list = [] {
        using P = KolomHak::Penulisan;
        std::vector<KolomHak> v;
        auto add = [&v](const QString& kolom, P p = P::DariKotak, const QString& kotak = QString()) {
            v.push_back(KolomHak{kolom, p == P::DariKotak ? (kotak.isEmpty() ? kolom : kotak) : QString(), p});
        };
        auto group = [&](const char* base, std::initializer_list<const char*> suffixes) {
            for (const char* s : suffixes)
                add(QString::fromLatin1(base) + QString::fromLatin1(s));
        };
        for (const char* k : {"Barang", "BarangA", "BarangB", "BarangC"})
            add(QString::fromLatin1(k), P::TidakDitulis);
        group("Suplier", {"", "A", "B", "C"});
        group("Siswa", {"", "A", "B", "C"});
        group("Dokter", {"", "A", "B", "C"});
        group("Etiket", {"", "A", "B", "C"});
        group("Sales", {"", "A", "B", "C"});
        group("Pembelian", {"", "A", "B", "C", "D"});
        add(QStringLiteral("PembelianE"), P::SelaluFalse);
        group("Penjualan", {"", "A", "B", "B1", "B2", "B3", "C", "D"});
        add(QStringLiteral("PenjualanE"), P::SelaluFalse);
        add(QStringLiteral("Hutang"));
        for (const char* k : {"hutangA", "hutangB", "hutangC"})
            add(QString::fromLatin1(k), P::SelaluFalse);
        add(QStringLiteral("Piutang"));
        for (const char* k : {"PiutangA", "PiutangB", "PiutangC"})
            add(QString::fromLatin1(k), P::SelaluFalse);
        group("Kas", {"", "A", "B", "C"});
        group("Biaya", {"", "A", "B", "C"});
        group("StokOpname", {"", "A", "B", "C"});
        add(QStringLiteral("Laporan"));
        for (int i = 1; i <= 39; ++i)
            add(QStringLiteral("Laporan%1").arg(i));
        for (const char* k :
             {"KatalogSiswa", "PoinHadiah", "PoinTransaksi", "LainLain", "Katalog", "BackOffice", "Kalkulator"})
            add(QString::fromLatin1(k));
        add(QStringLiteral("psw"), P::DariKotak, QStringLiteral("Password"));
        add(QStringLiteral("Pengaturan"));
        return v;
    }();
    return list;
}

const QStringList& kotakTanpaKolom()
{
    static const QStringList boxes{QStringLiteral("Pelanggan"), QStringLiteral("PelangganA"),
                                   QStringLiteral("PelangganB"), QStringLiteral("PelangganC")};
    return boxes;
}

bool adalahKolomHak(const QString& kolom)
{
    static const QSet<QString> names = [] {
        QSet<QString> s;
        for (const auto& h : daftarHak())
            s.insert(h.kolom.toLower());
        return s;
    }();
    return names.contains(kolom.toLower());
}

KeadaanTabelUser periksaTabelUser(db::Connection& connection)
{
    const db::Result r = connection.query(QStringLiteral("SELECT 1 FROM MASTERUSER LIMIT 1"));
    if (r.error.is(db::ErrorKind::TableMissing))
        return KeadaanTabelUser::TidakAda;
    if (!r.ok())
        return KeadaanTabelUser::GagalBaca;
    return r.rows.empty() ? KeadaanTabelUser::Kosong : KeadaanTabelUser::AdaBaris;
}

namespace {

// One statement answers both whether the table holds rows and what the user's
// row grants, so the two cannot disagree: the row is joined to one row that is
// always there. Only names of right columns reach the text; a right the table
// lacks (ada says which it has) is read as NULL.
db::Result bacaBarisHak(db::Connection& connection, const QString& namaUser, const QStringList& kolom,
                        const std::function<bool(const QString&)>& ada)
{
    QStringList dibaca;
    for (const QString& k : kolom)
        dibaca << (adalahKolomHak(k) && ada(k) ? QStringLiteral("u.") + k : QStringLiteral("NULL"));
    return connection.query(
        QStringLiteral("SELECT (SELECT 1 FROM MASTERUSER LIMIT 1), u.Nama%1 FROM (SELECT 1 AS satu) d "
                       "LEFT JOIN MASTERUSER u ON u.Nama = ?")
            .arg(dibaca.isEmpty() ? QString() : QStringLiteral(", ") + dibaca.join(QStringLiteral(", "))),
        {db::Value(namaUser)});
}

} // namespace

HakTerbaca bacaHak(db::Connection& connection, const QString& namaUser, const QStringList& kolom)
{
    HakTerbaca hasil;
    hasil.diberikan.assign(std::size_t(kolom.size()), false);
    db::Result r = bacaBarisHak(connection, namaUser, kolom, [](const QString&) { return true; });
    if (!r.ok() && !r.error.is(db::ErrorKind::TableMissing)) {
        // A right column the database lacks, say: read again with the columns it has.
        db::Error galat;
        const QStringList adaKolom = connection.tableColumns(QStringLiteral("MASTERUSER"), &galat);
        if (galat.ok()) {
            r = bacaBarisHak(connection, namaUser, kolom,
                             [&adaKolom](const QString& k) { return adaKolom.contains(k, Qt::CaseInsensitive); });
        } else if (!galat.is(db::ErrorKind::TableMissing)) {
            // The table was there for the first statement: only its own word that it is missing counts.
            r.error = galat;
        }
    }
    if (r.error.is(db::ErrorKind::TableMissing)) {
        // No user table at all: the first run, in which everything is open.
        hasil.diberikan.assign(hasil.diberikan.size(), true);
        return hasil;
    }
    if (!r.ok() || r.rows.size() != 1) {
        hasil.error = r.ok() ? db::Error{db::ErrorKind::Other, QStringLiteral("The rights read gave no row")} : r.error;
        return hasil;
    }
    const db::Row& baris = r.rows.front();
    if (baris[0].isNull()) {
        // No account at all: the first run, in which everything is open.
        hasil.diberikan.assign(hasil.diberikan.size(), true);
        return hasil;
    }
    // An account whose row is gone holds nothing.
    if (baris[1].isNull()) {
        hasil.akunHilang = true;
        return hasil;
    }
    for (std::size_t i = 0; i < hasil.diberikan.size(); ++i)
        hasil.diberikan[i] = nilaiMemberiHak(baris[i + 2]);
    return hasil;
}

std::vector<bool> hakUser(db::Connection& connection, const QString& namaUser, const QStringList& kolom)
{
    return bacaHak(connection, namaUser, kolom).diberikan;
}

bool hakDiberikan(db::Connection& connection, const QString& namaUser, const QString& kolom)
{
    return hakUser(connection, namaUser, {kolom}).front();
}

} // namespace session
