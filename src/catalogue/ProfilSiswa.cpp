/*
 * Builds the student's profile table from a fixed list of 86 rows: the identity fields, then
 * sections A to J. That list is turned once into a column list, a query and a block of label
 * texts. Each lookup copies the block and writes the values into it. The values come from one
 * SELECT of MASTERSISWA by the trimmed NIS. If that SELECT fails, the table's actual columns are
 * listed and a narrower query reads only those, leaving the rest empty.
 */
#include "catalogue/ProfilSiswa.h"

#include "catalogue/WaktuCatatan.h"
#include "core/FormatTanggal.h"
#include "core/Teks.h"

#include <numeric>

namespace catalogue {

namespace {

const QString kTempatLahir = QStringLiteral("A_LahirTempat");
const QString kTanggalLahir = QStringLiteral("A_LahirTanggal");

// The order pushed here is the order shown, and also the order of the value slots that barisTetap
// and isiProfil work with by row index.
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
            // A parent column is its letter, an underscore and the field: 'E' with Pekerjaan gives
            // E_Pekerjaan. The guardian skips only MasihHidup, so it has 9 rows to the parents'
            // 10.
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

// The columns the profile reads, each once, in the order they are selected: those
// its rows show, then the date of birth shown beside the place.
const QStringList& kolomDibaca()
{
    // A column shown twice is selected once. A column's position in this list is the index used
    // for the di vector in isiProfil.
    static const QStringList kolom = [] {
        QStringList k;
        for (const BarisProfil& b : barisProfil()) {
            if (!b.kolom.isEmpty() && !k.contains(b.kolom))
                k << b.kolom;
        }
        // A_LahirTanggal goes last because no row names it; it is read only to join the place of
        // birth.
        k << kTanggalLahir;
        return k;
    }();
    return kolom;
}

int dibaca(const QString& kolom)
{
    // The position among the columns read, or -1 for a name not in that list.
    return int(kolomDibaca().indexOf(kolom));
}

QString kueriProfil(const QStringList& kolom)
{
    // Column names are joined into the statement text, while the number stays a bound parameter.
    return QStringLiteral("SELECT %1 FROM MASTERSISWA WHERE NIS = ?").arg(kolom.join(QStringLiteral(", ")));
}

// Which of the columns read each row shows (-1: none), in the rows' order.
const std::vector<int>& kolomBaris()
{
    static const std::vector<int> kolom = [] {
        std::vector<int> k;
        // Section rows map to -1 and get no value. For example, row 0 (NIS) maps to column 0 and
        // row 3, the 'A.' title, maps to -1.
        for (const BarisProfil& b : barisProfil())
            k.push_back(b.kolom.isEmpty() ? -1 : dibaca(b.kolom));
        return k;
    }();
    return kolom;
}

// Made once: the rows without their values. A section row holds its letter and
// title; a label row its label behind 20 blanks and ":", its value still empty.
const db::TextBlock& barisTetap()
{
    static const db::TextBlock tetap = [] {
        db::TextBlock t;
        const QString titikDua = QStringLiteral(":");
        for (const BarisProfil& b : barisProfil()) {
            const bool bagian = b.kolom.isEmpty();
            t.append(b.huruf);
            // Labels are indented by 20 blanks and titles are not; the section letter stands in
            // the text before the title.
            t.append(bagian ? b.judul : QString(20, QLatin1Char(' ')) + b.judul);
            t.append(bagian ? QString() : titikDua);
            // Every row takes four texts, and the fourth, the value, starts empty so that each
            // lookup fills it at r * 4 + 3.
            t.append(QStringView());
        }
        return t;
    }();
    return tetap;
}

// The whole profile of the student in the row. Column k of those read stands at
// result column di[k], or is not in the table (-1) and shows empty.
void isiProfil(const db::RowCursor& row, const std::vector<int>& di, ProfilSiswa& p)
{
    // Worked out on the first call: where the NISN, name and both birth columns stand among the
    // columns read.
    static const int nisn = dibaca(QStringLiteral("NISN"));
    static const int nama = dibaca(QStringLiteral("A_NamaLengkap"));
    static const int tempat = dibaca(kTempatLahir);
    static const int tanggal = dibaca(kTanggalLahir);
    // A column the narrowed query left out (di[k] < 0) reads as empty instead of indexing the
    // result row.
    const auto teks = [&row, &di](int k) { return di[std::size_t(k)] < 0 ? QString() : row.text(di[std::size_t(k)]); };
    p.ada = true;
    p.nisn = core::trimBlanks(teks(nisn));
    p.nama = teks(nama);

    const db::TextBlock& tetap = barisTetap();
    const std::vector<int>& kolom = kolomBaris();
    db::TextBlock& sel = p.baris.sel;
    // A row's texts and value seldom take more than 64 characters: the block takes its room once.
    sel.reserve(tetap.size(), kolom.size() * 64);
    // The fixed texts are copied in first, so only value slots are written below. A section row,
    // or a column missing from the table, keeps its empty value.
    sel.assign(tetap);
    for (std::size_t r = 0; r < kolom.size(); ++r) {
        const int k = kolom[r];
        // Row r's value is its fourth text: row 7, 'Tempat, Tanggal Lahir', writes slot 7 * 4 + 3
        // = 31.
        const std::size_t nilai = r * 4 + 3;
        // Only the birth place row matches tempat; it shows the place and the date read from
        // A_LahirTanggal together.
        if (k == tempat)
            sel.replace(nilai, tempatTanggalLahir(teks(tempat), teks(tanggal)));
        else if (k >= 0 && di[std::size_t(k)] >= 0)
            sel.replaceTrimmed(nilai, row, di[std::size_t(k)]);
    }
}

// The first student the statement finds; false, and nobody found, when it fails.
bool bacaSiswa(db::Connection& connection, const QString& sql, const db::Params& nis, const std::vector<int>& di,
               ProfilSiswa& p)
{
    // The callback fills the profile from the row it gets and returns false right away, so only
    // that first row is used.
    const db::Error error = connection.forEach(sql, nis, [&](const db::RowCursor& row) {
        isiProfil(row, di, p);
        return false;
    });
    // On failure the profile is reset, so a partly filled one does not reach the caller.
    if (!error.ok())
        p = ProfilSiswa();
    return error.ok();
}

} // namespace

const std::vector<BarisProfil>& barisProfil()
{
    static const std::vector<BarisProfil> rows = buatBaris();
    return rows;
}

QString tempatTanggalLahir(const QString& tempat, const QString& tanggal)
{
    // The date is trimmed before it is parsed; a value parseDate rejects is shown as that trimmed
    // text.
    const QString teks = core::trimBlanks(tanggal);
    const QDate date = core::dates::parseDate(teks);
    return core::trimBlanks(tempat) + QStringLiteral(", ") + (date.isValid() ? teksTanggalProfil(date) : teks);
}

ProfilSiswa bacaProfil(db::Connection& connection, const QString& teksNIS)
{
    const db::Params nis{db::Value(core::trimBlanks(teksNIS))};
    const QStringList& kolom = kolomDibaca();
    // Built on the first call and reused: the full statement never changes, since the list of
    // columns is fixed.
    static const QString sql = kueriProfil(kolom);
    static const std::vector<int> urut = [&kolom] {
        std::vector<int> di(std::size_t(kolom.size()));
        // With every column present, column k stands at result column k.
        std::iota(di.begin(), di.end(), 0);
        return di;
    }();
    ProfilSiswa p;
    if (bacaSiswa(connection, sql, nis, urut, p))
        return p;

    // A table that lacks one of the columns (a register not brought up to date)
    // fails the statement: the columns it has are read, the others show empty.
    db::Error error;
    // If the columns cannot even be listed, the empty profile from the failed read is returned.
    const QStringList ada = connection.tableColumns(QStringLiteral("MASTERSISWA"), &error);
    if (!error.ok())
        return p;
    std::vector<int> di;
    QStringList terbaca;
    for (const QString& k : kolom) {
        // Matched without case, so a table column spelled A_namalengkap counts as A_NamaLengkap.
        const bool dalamTabel = ada.contains(k, Qt::CaseInsensitive);
        // Result positions count only the columns kept. If NISN is missing, NIS stays 0, NISN gets
        // -1 and Status moves to 1.
        di.push_back(dalamTabel ? int(terbaca.size()) : -1);
        if (dalamTabel)
            terbaca << k;
    }
    // When none of the columns is in the table, no statement runs and the profile stays not found;
    // a second failure also leaves it empty through bacaSiswa.
    if (!terbaca.isEmpty())
        bacaSiswa(connection, kueriProfil(terbaca), nis, di, p);
    return p;
}

} // namespace catalogue
