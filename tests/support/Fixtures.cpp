/*
 * Builds test databases and reference column lists. makeDatabase opens an embedded keyed database
 * and, when asked, sends the table command and then the column command to it, in that order.
 * columnsOf forwards to the connection's own column listing. studentColumnsWrittenOut returns a
 * fixed list kept apart from the code's schema.
 */
#include "support/Fixtures.h"

#include "core/Tabel.h"
#include "platform/db/EmbeddedDatabase.h"

namespace testing {

db::ConnectionPtr makeDatabase(const QString& path, const QString& key, bool withSchema)
{
    // When createEmbedded gives no connection, no schema command runs and the empty pointer goes
    // back to the caller.
    db::ConnectionPtr c = db::createEmbedded(path, key);
    if (c && withSchema) {
        // Both commands are built for the connection's own engine, so the same fixture serves
        // whichever engine createEmbedded opened.
        core::kirimPerintah(c, core::perintahBuatTabel(c->engine()));
        core::kirimPerintah(c, core::perintahTambahKolom(c->engine()));
    }
    return c;
}

QStringList columnsOf(db::Connection& connection, const QString& table)
{
    return connection.tableColumns(table);
}

QStringList studentColumnsWrittenOut()
{
    // The array holds 81 names, and their order and exact spelling, case included, are what tests
    // compare against. Mixed forms such as A_Kewarganegaraan and E_KewargaNegaraan must stay as
    // written.
    static const char* const names[] = {
        "NIS", "NISN", "Status", "X", "A_NamaLengkap", "A_NamaPanggilan", "A_JenisKelamin", "A_LahirTempat",
        "A_LahirTanggal", "A_Agama", "A_Kewarganegaraan", "A_AnakKe", "A_JumlahKeluargaKandung",
        "A_JumlahSaudaraTiri", "A_JumlahSaudaraAngkat", "A_YatimPiatu", "A_Bahasa", "B_Alamat", "B_NomorTelepon",
        "B_TinggalDi", "B_Jarak", "C_GolonganDarah", "C_Penyakit", "C_KelainanJasmani", "C_TinggiBerat",
        "D_LulusanDari", "D_TanggalNomorIjazah", "D_TanggalNomorSTL", "D_LamaBelajar", "D_PindahanDari",
        "D_AlasanPindah", "D_DiterimaDiSekolahIniDiTingkat", "D_DiterimaDiSekolahIniTanggal", "E_Nama",
        "E_LahirTempat", "E_LahirTanggal", "E_Agama", "E_KewargaNegaraan", "E_Pendidikan", "E_Pekerjaan",
        "E_PenghasilanPerbulan", "E_MasihHidup", "E_AlamatRumah", "E_NomorTelepon", "F_Nama", "F_LahirTempat",
        "F_LahirTanggal", "F_Agama", "F_KewargaNegaraan", "F_Pendidikan", "F_Pekerjaan", "F_PenghasilanPerbulan",
        "F_MasihHidup", "F_AlamatRumah", "F_NomorTelepon", "G_Nama", "G_LahirTempat", "G_LahirTanggal", "G_Agama",
        "G_KewargaNegaraan", "G_Pendidikan", "G_Pekerjaan", "G_PenghasilanPerbulan", "G_AlamatRumah",
        "G_NomorTelepon", "H_Kesenian", "H_Olahraga", "H_Organisasi", "H_Lain_lain", "I_BeasiswaTahun1",
        "I_BeasiswaTahun2", "I_BeasiswaTahun3", "I_MeninggalkanSekolahTanggal", "I_MeninggalkanSekolahAlasan",
        "I_Tamatbelajar", "I_IjazahNomor", "I_STLNomor", "J_MelanjutkanDi", "J_BekerjaMulaiTanggal",
        "J_NamaPerusahaan", "J_Penghasilan"};
    QStringList out;
    // Every name is plain ASCII, so the Latin-1 conversion leaves each one unchanged.
    for (const char* n : names)
        out << QString::fromLatin1(n);
    return out;
}

} // namespace testing
