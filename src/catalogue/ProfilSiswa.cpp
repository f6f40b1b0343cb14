#include "catalogue/ProfilSiswa.h"

#include "catalogue/WaktuCatatan.h"
#include "core/FormatTanggal.h"
#include "core/Teks.h"
#include "students/RecordSiswa.h"

namespace catalogue {

namespace {

const QString kTempatLahir = QStringLiteral("A_LahirTempat");
const QString kTanggalLahir = QStringLiteral("A_LahirTanggal");

std::vector<BarisProfil> buatBaris()
{
    std::vector<BarisProfil> r;
    auto label = [&r](const char* teks, const QString& kolom) {
        r.push_back(BarisProfil{QString(), QString::fromUtf8(teks), kolom});
    };
    auto bagian = [&r](const char* huruf, const char* judul) {
        r.push_back(BarisProfil{QString::fromLatin1(huruf), QString::fromUtf8(judul), QString()});
    };
    // Father, mother and guardian: "TTL" shows the place of birth alone; the guardian has no "Masih Hidup".
    auto orangTua = [&label](char huruf, bool masihHidup) {
        const std::pair<const char*, const char*> fields[] = {
            {"Nama", "Nama"},
            {"TTL", "LahirTempat"},
            {"Agama", "Agama"},
            {"Kewarganegaraan", "KewargaNegaraan"},
            {"Pendidikan", "Pendidikan"},
            {"Pekerjaan", "Pekerjaan"},
            {"Penghasilan Perbulan", "PenghasilanPerbulan"},
            {"Masih Hidup/Meninggal", "MasihHidup"},
            {"Alamat Rumah", "AlamatRumah"},
            {"Nomor Telepon", "NomorTelepon"},
        };
        for (const auto& [teks, nama] : fields) {
            if (!masihHidup && qstrcmp(nama, "MasihHidup") == 0)
                continue;
            label(teks, QString(QLatin1Char(huruf)) + QLatin1Char('_') + QLatin1String(nama));
        }
    };

    label("NIS", QStringLiteral("NIS"));
    label("NISN", QStringLiteral("NISN"));
    label("Status", QStringLiteral("Status"));
    bagian("A.", "KETERANGAN DIRI SISWA");
    label("Nama Lengkap", QStringLiteral("A_NamaLengkap"));
    label("Nama Panggilan", QStringLiteral("A_NamaPanggilan"));
    label("Jenis Kelamin", QStringLiteral("A_JenisKelamin"));
    label("Tempat, Tanggal Lahir", QStringLiteral("A_LahirTempat")); // with A_LahirTanggal
    label("Agama", QStringLiteral("A_Agama"));
    label("Kewarganegaraan", QStringLiteral("A_Kewarganegaraan"));
    label("Anak Ke", QStringLiteral("A_AnakKe"));
    label("Jumlah Keluarga Kandung", QStringLiteral("A_JumlahKeluargaKandung"));
    label("Jumlah Saudara Tiri", QStringLiteral("A_JumlahSaudaraTiri"));
    label("Jumlah Saudara Angkat", QStringLiteral("A_JumlahSaudaraAngkat"));
    label("Yatim/Piatu/Yatim Piatu", QStringLiteral("A_YatimPiatu"));
    label("Bahasa Sehari-hari", QStringLiteral("A_Bahasa"));
    bagian("B.", "KETERANGAN TEMPAT TINGGAL");
    label("Alamat Tinggal", QStringLiteral("B_Alamat"));
    label("Nomor Telepon", QStringLiteral("B_NomorTelepon"));
    label("Tinggal di", QStringLiteral("B_TinggalDi"));
    label("Jarak", QStringLiteral("B_Jarak"));
    bagian("C.", "KETERANGAN KESEHATAN");
    label("Golongan Darah", QStringLiteral("C_GolonganDarah"));
    label("Penyakit YPDD", QStringLiteral("C_Penyakit"));
    label("Kelainan Jasmani", QStringLiteral("C_KelainanJasmani"));
    label("Tinggi & Berat Badan", QStringLiteral("C_TinggiBerat"));
    bagian("D.", "KETERANGAN PENDIDIKAN");
    label("Lulus dari", QStringLiteral("D_LulusanDari"));
    label("Tanggal dan Nomor Ijazah", QStringLiteral("D_TanggalNomorIjazah"));
    label("Tanggal & Nomor STL", QStringLiteral("D_TanggalNomorSTL"));
    label("Lama Belajar", QStringLiteral("D_LamaBelajar"));
    label("Pindahan dari", QStringLiteral("D_PindahanDari"));
    label("Alasan Pindah", QStringLiteral("D_AlasanPindah"));
    label("Diterima di Sekolah Ini Tingkat", QStringLiteral("D_DiterimaDiSekolahIniDiTingkat"));
    label("Diterima di Sekolah Ini Tanggal", QStringLiteral("D_DiterimaDiSekolahIniTanggal"));
    bagian("E.", "KETERANGAN AYAH KANDUNG");
    orangTua('E', true);
    bagian("F.", "KETERANGAN IBU KANDUNG");
    orangTua('F', true);
    bagian("G.", "KETERANGAN WALI");
    orangTua('G', false);
    bagian("H.", "KEGEMARAN SISWA");
    label("Kesenian", QStringLiteral("H_Kesenian"));
    label("Olahraga", QStringLiteral("H_Olahraga"));
    label("Organisasi", QStringLiteral("H_Organisasi"));
    label("Lain-lain", QStringLiteral("H_Lain_lain"));
    bagian("I.", "KETERANGAN PERKEMBANGAN SISWA");
    label("Beasiswa Tahun 1", QStringLiteral("I_BeasiswaTahun1"));
    label("Beasiswa Tahun 2", QStringLiteral("I_BeasiswaTahun2"));
    label("Beasiswa Tahun 3", QStringLiteral("I_BeasiswaTahun3"));
    label("Meninggalkan Sekolah Tanggal", QStringLiteral("I_MeninggalkanSekolahTanggal"));
    label("Meninggalkan Sekolah Alasan", QStringLiteral("I_MeninggalkanSekolahAlasan"));
    label("Tamat Belajar", QStringLiteral("I_Tamatbelajar"));
    label("Ijazah Nomor", QStringLiteral("I_IjazahNomor"));
    label("STL Nomor", QStringLiteral("I_STLNomor"));
    bagian("J.", "KETERANGAN SETELAH SELESAI PENDIDIKAN");
    label("Melanjutkan di", QStringLiteral("J_MelanjutkanDi"));
    label("Bekerja Mulai Tanggal", QStringLiteral("J_BekerjaMulaiTanggal"));
    label("Nama Perusahaan", QStringLiteral("J_NamaPerusahaan"));
    label("Penghasilan", QStringLiteral("J_Penghasilan"));
    return r;
}

// Made once: the texts of sub-items 1 and 2 (a label row's label stands behind
// 20 blanks), and where each row's column stands in the schema's order.
struct TeksTetap
{
    QString huruf;
    QString judul;
    int indeks = -1;
};

const std::vector<TeksTetap>& teksTetap()
{
    // The texts live as long as the program; the cells point into them without a
    // reference count, so a lookup copies 344 of them for nothing.
    static const std::vector<QString> milik = [] {
        std::vector<QString> t;
        for (const BarisProfil& b : barisProfil()) {
            t.push_back(b.huruf);
            t.push_back(b.kolom.isEmpty() ? b.judul : QString(20, QLatin1Char(' ')) + b.judul);
        }
        return t;
    }();
    static const std::vector<TeksTetap> teks = [] {
        auto mentah = [](const QString& s) { return QString::fromRawData(s.constData(), s.size()); };
        const QStringList schema = students::namaKolomSiswa();
        std::vector<TeksTetap> t;
        std::size_t i = 0;
        for (const BarisProfil& b : barisProfil()) {
            t.push_back(TeksTetap{mentah(milik[i]), mentah(milik[i + 1]), int(schema.indexOf(b.kolom))});
            i += 2;
        }
        return t;
    }();
    return teks;
}

int indeksSkema(const QString& kolom)
{
    static const QStringList schema = students::namaKolomSiswa();
    return int(schema.indexOf(kolom));
}

} // namespace

const std::vector<BarisProfil>& barisProfil()
{
    static const std::vector<BarisProfil> rows = buatBaris();
    return rows;
}

QString tempatTanggalLahir(const QString& tempat, const QString& tanggal)
{
    const QString teks = core::trimBlanks(tanggal);
    const QDate date = core::dates::parseDate(teks);
    return core::trimBlanks(tempat) + QStringLiteral(", ") + (date.isValid() ? teksTanggalProfil(date) : teks);
}

ProfilSiswa bacaProfil(db::Connection& connection, const QString& teksNIS)
{
    ProfilSiswa p;
    const db::Result r = connection.query(QStringLiteral("SELECT * FROM MASTERSISWA WHERE NIS = ?"),
                                          {db::Value(core::trimBlanks(teksNIS))});
    if (!r.ok() || r.rows.empty())
        return p;
    p.ada = true;
    const db::Row& row = r.rows.front();
    // Columns by name, without regard to case; a column the table lacks leaves its
    // value empty. They nearly always stand in the schema's order: looked at first.
    auto nilai = [&r, &row](const QString& kolom, int indeks) {
        int i = indeks;
        if (i < 0 || i >= r.columns.size() || r.columns.at(i) != kolom)
            i = r.columnIndex(kolom);
        return i < 0 ? QString() : row[std::size_t(i)].text();
    };
    static const int nisn = indeksSkema(QStringLiteral("NISN"));
    static const int nama = indeksSkema(QStringLiteral("A_NamaLengkap"));
    static const int tempat = indeksSkema(kTempatLahir);
    static const int tanggal = indeksSkema(kTanggalLahir);
    p.nisn = core::trimBlanks(nilai(QStringLiteral("NISN"), nisn));
    p.nama = nilai(QStringLiteral("A_NamaLengkap"), nama);

    const std::vector<BarisProfil>& def = barisProfil();
    const std::vector<TeksTetap>& tetap = teksTetap();
    const QString titikDua = QStringLiteral(":");
    db::TextBlock& sel = p.baris.sel;
    for (std::size_t i = 0; i < def.size(); ++i) {
        const BarisProfil& b = def[i];
        if (b.kolom.isEmpty()) {
            sel.append(tetap[i].huruf);
            sel.append(tetap[i].judul);
            sel.append(QStringView());
            sel.append(QStringView());
            continue;
        }
        sel.append(QStringView());
        sel.append(tetap[i].judul);
        sel.append(titikDua);
        sel.append(b.kolom == kTempatLahir
                       ? tempatTanggalLahir(nilai(kTempatLahir, tempat), nilai(kTanggalLahir, tanggal))
                       : core::trimBlanks(nilai(b.kolom, tetap[i].indeks)));
    }
    return p;
}

} // namespace catalogue
