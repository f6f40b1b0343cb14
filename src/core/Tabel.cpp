#include "core/Tabel.h"

#include "core/Koneksi.h"

#include <QRegularExpression>
#include <QSet>

namespace core {

namespace {

TabelSkema buat(const char* nama, std::initializer_list<const char*> kolom, JenisKolom jenis = JenisKolom::Teks250)
{
    TabelSkema t{QString::fromLatin1(nama), {}};
    for (const char* k : kolom)
        t.kolom.push_back(Kolom{QString::fromLatin1(k), jenis, false});
    t.kolom.front().kunci = true;
    return t;
}

// Definition of one column for the embedded engine: text compared without regard
// to case, the 250-character limit as a check, key columns never NULL.
QString definisiEmbedded(const Kolom& k, bool kunci)
{
    if (k.jenis != JenisKolom::Teks250)
        return k.nama + QStringLiteral(" TEXT");
    QString d = k.nama + QStringLiteral(" text(250) COLLATE NOCASE");
    if (kunci)
        d += QStringLiteral(" NOT NULL");
    return d + QStringLiteral(" CHECK (length(%1) <= 250)").arg(k.nama);
}

// The server keeps the register in InnoDB tables compared without regard to case
// and, as the embedded engine does, without padding blanks ("a" and "a " differ).
const QString kOpsiTabelServer =
    QStringLiteral(" ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_nopad_ci");

// Definition of one column for the server. 81 columns of VARCHAR(250) in utf8mb4
// exceed the server's row size, so only key columns are VARCHAR(250); the other
// texts are TEXT with the 250-character limit as a check.
QString definisiServer(const Kolom& k, bool kunci)
{
    switch (k.jenis) {
    case JenisKolom::DateTime:
        return k.nama + QStringLiteral(" TEXT");
    case JenisKolom::Memo:
        return k.nama + QStringLiteral(" LONGTEXT");
    case JenisKolom::Teks250:
        break;
    }
    if (k.kunci)
        return k.nama + (kunci ? QStringLiteral(" VARCHAR(250) NOT NULL") : QStringLiteral(" VARCHAR(250)"));
    return k.nama + QStringLiteral(" TEXT CHECK (CHAR_LENGTH(%1) <= 250)").arg(k.nama);
}

QString definisi(db::Engine engine, const Kolom& k, bool kunci)
{
    return engine == db::Engine::Server ? definisiServer(k, kunci) : definisiEmbedded(k, kunci);
}

} // namespace

QStringList TabelSkema::namaKolom() const
{
    QStringList names;
    for (const auto& k : kolom)
        names << k.nama;
    return names;
}

const TabelSkema& tabelMasterUser()
{
    static const TabelSkema t = [] {
        TabelSkema u = buat("MASTERUSER",
                            {"Nama",       "Alamat",      "Telepon",     "Password",    "Barang",      "BarangA",
                             "BarangB",    "BarangC",     "suplier",     "suplierA",    "suplierB",    "suplierC",
                             "siswa",      "siswaA",      "siswaB",      "siswaC",      "dokter",      "dokterA",
                             "dokterB",    "dokterC",     "etiket",      "etiketA",     "etiketB",     "etiketC",
                             "sales",      "salesA",      "salesB",      "salesC",      "pembelian",   "pembelianA",
                             "pembelianB", "pembelianC",  "pembelianD",  "pembelianE",  "penjualan",   "penjualanA",
                             "penjualanB", "penjualanB1", "penjualanB2", "penjualanB3", "penjualanC",  "penjualanD",
                             "penjualanE", "hutang",      "hutangA",     "hutangB",     "hutangC",     "piutang",
                             "piutangA",   "piutangB",    "piutangC",    "kas",         "kasA",        "kasB",
                             "kasC",       "Biaya",       "BiayaA",      "BiayaB",      "BiayaC",      "StokOpname",
                             "StokOpnameA", "StokOpnameB", "StokOpnameC", "laporan"});
        for (int i = 1; i <= 39; ++i)
            u.kolom.push_back(Kolom{QStringLiteral("laporan%1").arg(i), JenisKolom::Teks250, false});
        for (const char* k : {"KatalogSiswa", "PoinHadiah", "PoinTransaksi", "LainLain", "Katalog", "backoffice",
                              "kalkulator", "psw", "pengaturan"})
            u.kolom.push_back(Kolom{QString::fromLatin1(k), JenisKolom::Teks250, false});
        return u;
    }();
    return t;
}

const TabelSkema& tabelMasterSiswa()
{
    static const TabelSkema t = buat(
        "MASTERSISWA",
        {"NIS",
         "NISN",
         "Status",
         "X",
         "A_NamaLengkap",
         "A_NamaPanggilan",
         "A_JenisKelamin",
         "A_LahirTempat",
         "A_LahirTanggal",
         "A_Agama",
         "A_Kewarganegaraan",
         "A_AnakKe",
         "A_JumlahKeluargaKandung",
         "A_JumlahSaudaraTiri",
         "A_JumlahSaudaraAngkat",
         "A_YatimPiatu",
         "A_Bahasa",
         "B_Alamat",
         "B_NomorTelepon",
         "B_TinggalDi",
         "B_Jarak",
         "C_GolonganDarah",
         "C_Penyakit",
         "C_KelainanJasmani",
         "C_TinggiBerat",
         "D_LulusanDari",
         "D_TanggalNomorIjazah",
         "D_TanggalNomorSTL",
         "D_LamaBelajar",
         "D_PindahanDari",
         "D_AlasanPindah",
         "D_DiterimaDiSekolahIniDiTingkat",
         "D_DiterimaDiSekolahIniTanggal",
         "E_Nama",
         "E_LahirTempat",
         "E_LahirTanggal",
         "E_Agama",
         "E_KewargaNegaraan",
         "E_Pendidikan",
         "E_Pekerjaan",
         "E_PenghasilanPerbulan",
         "E_MasihHidup",
         "E_AlamatRumah",
         "E_NomorTelepon",
         "F_Nama",
         "F_LahirTempat",
         "F_LahirTanggal",
         "F_Agama",
         "F_KewargaNegaraan",
         "F_Pendidikan",
         "F_Pekerjaan",
         "F_PenghasilanPerbulan",
         "F_MasihHidup",
         "F_AlamatRumah",
         "F_NomorTelepon",
         "G_Nama",
         "G_LahirTempat",
         "G_LahirTanggal",
         "G_Agama",
         "G_KewargaNegaraan",
         "G_Pendidikan",
         "G_Pekerjaan",
         "G_PenghasilanPerbulan",
         "G_AlamatRumah",
         "G_NomorTelepon",
         "H_Kesenian",
         "H_Olahraga",
         "H_Organisasi",
         "H_Lain_lain",
         "I_BeasiswaTahun1",
         "I_BeasiswaTahun2",
         "I_BeasiswaTahun3",
         "I_MeninggalkanSekolahTanggal",
         "I_MeninggalkanSekolahAlasan",
         "I_Tamatbelajar",
         "I_IjazahNomor",
         "I_STLNomor",
         "J_MelanjutkanDi",
         "J_BekerjaMulaiTanggal",
         "J_NamaPerusahaan",
         "J_Penghasilan"});
    return t;
}

const TabelSkema& tabelMasterCatatan()
{
    static const TabelSkema t{QStringLiteral("MASTERCATATAN"),
                              {Kolom{QStringLiteral("Kode"), JenisKolom::Teks250, true},
                               Kolom{QStringLiteral("NIS"), JenisKolom::Teks250, false},
                               Kolom{QStringLiteral("Tanggal"), JenisKolom::DateTime, false},
                               Kolom{QStringLiteral("Waktu"), JenisKolom::DateTime, false},
                               Kolom{QStringLiteral("A_NamaLengkap"), JenisKolom::Teks250, false},
                               Kolom{QStringLiteral("Catatan"), JenisKolom::Memo, false}}};
    return t;
}

const TabelSkema& tabelPengaturan()
{
    static const TabelSkema t = [] {
        TabelSkema p{QStringLiteral("Pengaturan"), {Kolom{QStringLiteral("Jenis"), JenisKolom::Teks250, false}}};
        for (int i = 1; i <= 20; ++i)
            p.kolom.push_back(Kolom{QStringLiteral("Nilai%1").arg(i, 2, 10, QLatin1Char('0')), JenisKolom::Teks250, false});
        return p;
    }();
    return t;
}

const std::vector<const TabelSkema*>& semuaTabel()
{
    static const std::vector<const TabelSkema*> all{&tabelMasterUser(), &tabelMasterSiswa(), &tabelMasterCatatan(),
                                                    &tabelPengaturan()};
    return all;
}

PerintahTabel& PerintahTabel::instance()
{
    static PerintahTabel perintah;
    return perintah;
}

db::Error PerintahTabel::Execute()
{
    if (!ActiveConnection)
        return db::Error{db::ErrorKind::NotOpen, QStringLiteral("No connection")};
    return ActiveConnection->execute(CommandText);
}

QStringList perintahBuatTabel(db::Engine engine)
{
    QStringList out;
    if (engine == db::Engine::Server) {
        // The server takes each table whole in one statement, in the column order of the
        // schema; the add-column pass then finds every column present.
        for (const TabelSkema* t : semuaTabel()) {
            QStringList defs;
            QString kunci;
            for (const Kolom& k : t->kolom) {
                defs << definisiServer(k, k.kunci);
                if (k.kunci)
                    kunci = k.nama;
            }
            if (!kunci.isEmpty())
                defs << QStringLiteral("PRIMARY KEY (%1)").arg(kunci);
            out << QStringLiteral("create table %1 (%2)").arg(t->nama, defs.join(QStringLiteral(", "))) +
                       kOpsiTabelServer;
        }
        return out;
    }
    // The embedded engine refuses a table without columns: each table is created
    // with its first column (and key), which the add-column pass then finds present.
    for (const TabelSkema* t : semuaTabel()) {
        const Kolom& first = t->kolom.front();
        QString s = QStringLiteral("create table %1 (%2").arg(t->nama, definisiEmbedded(first, first.kunci));
        if (first.kunci)
            s += QStringLiteral(", PRIMARY KEY (%1)").arg(first.nama);
        out << s + QLatin1Char(')');
    }
    return out;
}

QStringList perintahTambahKolom(db::Engine engine)
{
    QStringList out;
    for (const TabelSkema* t : semuaTabel()) {
        const QString prefix = QStringLiteral("alter table %1 add column ").arg(t->nama);
        // A key cannot be added to an existing table here: a key column that is
        // missing from an older table is added as a plain column.
        for (const Kolom& k : t->kolom)
            out << prefix + definisi(engine, k, false);
    }
    return out + perintahIndeks(engine);
}

QStringList perintahIndeks(db::Engine engine)
{
    // A student's notes are found by NIS without reading every note. The server
    // indexes a TEXT column only by a prefix: the whole 250 characters here.
    const QString nis = engine == db::Engine::Server ? QStringLiteral("NIS(250)") : QStringLiteral("NIS");
    return {QStringLiteral("create index MASTERCATATAN_NIS on MASTERCATATAN (%1)").arg(nis)};
}

QStringList perintahTabelYangBelumAda(db::Connection& connection, const QStringList& statements)
{
    const bool server = connection.engine() == db::Engine::Server;
    QSet<QString> ada;
    const db::Error e =
        connection.forEach(server ? QStringLiteral("SHOW TABLES")
                                  : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"),
                           {}, [&](const db::RowCursor& row) {
                               // The server tells names apart by letter case; the embedded engine does not.
                               ada.insert(server ? row.text(0) : row.text(0).toLower());
                               return true;
                           });
    if (!e.ok())
        return statements;
    static const QRegularExpression nama(QStringLiteral("^create table (?:if not exists )?[`\"]?(\\w+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const QString& s : statements) {
        const QRegularExpressionMatch m = nama.match(s);
        const QString tabel = m.hasMatch() ? (server ? m.captured(1) : m.captured(1).toLower()) : QString();
        if (tabel.isEmpty() || !ada.contains(tabel))
            out << s;
        // A statement that names a table again (the server's script does) is not sent twice.
        if (!tabel.isEmpty())
            ada.insert(tabel);
    }
    return out;
}

QStringList perintahTambahKolomYangHilang(db::Connection& connection)
{
    QStringList out;
    for (const TabelSkema* t : semuaTabel()) {
        db::Error error;
        QSet<QString> ada;
        for (const QString& c : connection.tableColumns(t->nama, &error))
            ada.insert(c.toLower());
        const QString prefix = QStringLiteral("alter table %1 add column ").arg(t->nama);
        for (const Kolom& k : t->kolom) {
            if (!error.ok() || !ada.contains(k.nama.toLower()))
                out << prefix + definisi(connection.engine(), k, false);
        }
    }
    // The indexes come last, once every column is there; each fails when it exists.
    return out + perintahIndeks(connection.engine());
}

int kirimPerintah(const db::ConnectionPtr& connection, const QStringList& statements)
{
    PerintahTabel& perintah = PerintahTabel::instance();
    perintah.ActiveConnection = connection;
    int done = 0;
    for (const QString& s : statements) {
        perintah.CommandText = s;
        if (perintah.Execute().ok())
            ++done;
    }
    return done;
}

void BuatTabel()
{
    BukaKoneksi();
    kirimPerintah(KoneksiDatabase(),
                  perintahTabelYangBelumAda(*KoneksiDatabase(), perintahBuatTabel(KoneksiDatabase()->engine())));
}

void TambahKolom()
{
    BukaKoneksi();
    // Every window load runs the pass: on a whole register it sends nothing, rather than
    // some two hundred statements that each fail (each a round trip on the server).
    kirimPerintah(KoneksiDatabase(), perintahTambahKolomYangHilang(*KoneksiDatabase()));
}

} // namespace core
