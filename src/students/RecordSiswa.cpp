/*
 * Builds, once, the fixed table of the student record's columns and the table of its areas, and
 * answers lookups on them. buatRecord fills the column list in table order through small helpers
 * that turn literals into QStrings and work out each control's place in twips. recordSiswa keeps
 * that list in a function-local static. kolomInput, kolomSiswa and indeksInput derive their views
 * from it and hold pointers into it, which stay valid because the static vector is never changed
 * once built. areaSiswa holds the areas in a static list of their own, and areaDari looks one up
 * there.
 */
#include "students/RecordSiswa.h"

#include <QHash>

namespace students {

namespace {

// Every literal of this file passes through here and is read as UTF-8 into a new QString.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Keeps the order of the brace list, converting each literal through s(); an empty list gives an
// empty QStringList.
QStringList daftar(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* i : items)
        out << s(i);
    return out;
}

// Where the controls stand: section A in one column of the dialog, the frames
// in one column each.
constexpr int kiriA = 2880;
// Frame fields start at kiriFrame and span lebarFrame; section I's frame uses the narrower
// kiriFrameI and lebarFrameI pair instead, and field() chooses between them by area.
constexpr int kiriFrame = 2640;
constexpr int lebarFrame = 3975;
constexpr int kiriFrameI = 3360;
constexpr int lebarFrameI = 3255;
// tinggiBaris is the height of a one-line control; tinggiAlamat is used only for TeksBaris fields,
// so a multi-line box is 705 twips high where a text box is 360.
constexpr int tinggiBaris = 360;
constexpr int tinggiAlamat = 705;

// Rows of section A stand 480 twips apart from 2160: row 0 at 2160, row 3 at 2160 + 3 * 480 =
// 3600, the same top given by hand to A_LahirTanggal beside it, and row 11 at 7440.
int atasA(int baris)
{
    return 2160 + 480 * baris;
}

// The order of the lines below is the column order, and for the columns with a control it is also
// the order of kolomInput() and so of the saved fields: moving a line moves its field's index in
// every IsianSiswa.
std::vector<KolomSiswa> buatRecord()
{
    // agama is shared by A_Agama and the Agama fields of E, F and G, so a change here reaches all
    // four combo boxes.
    const QStringList agama = daftar({"Islam", "Kristen", "Katolik", "Hindu", "Buddha", "Khonghucu", "  "});
    const QStringList hidup = daftar({"Masih Hidup", "Meninggal", "  "});

    std::vector<KolomSiswa> r;
    // add is the only place that creates an entry; its arguments map in KolomSiswa's member order,
    // and an omitted sub-heading, list or start text is left empty.
    auto add = [&r](const char* kolom, Area area, const char* label, Kontrol kontrol, Posisi posisi,
                    const char* subJudul = "", QStringList item = {}, const char* awal = "") {
        r.push_back(KolomSiswa{s(kolom), area, s(label), kontrol, std::move(item), s(awal), posisi, s(subJudul)});
    };
    // Section A controls share the left edge kiriA and the one-line height; only row and width
    // vary, e.g. row 2 with width 2775 gives {2880, 3120, 2775, 360}.
    auto teksA = [&](const char* kolom, const char* label, int baris, int lebar) {
        add(kolom, Area::A, label, Kontrol::Teks, {kiriA, atasA(baris), lebar, tinggiBaris});
    };
    auto comboA = [&](const char* kolom, const char* label, int baris, int lebar, QStringList item) {
        add(kolom, Area::A, label, Kontrol::Combo, {kiriA, atasA(baris), lebar, tinggiBaris}, "", std::move(item));
    };
    // A field of a frame: text box unless said otherwise.
    auto field = [&](const char* kolom, Area area, const char* label, int top, Kontrol kontrol = Kontrol::Teks,
                     const char* subJudul = "", QStringList item = {}) {
        const bool i = area == Area::I;
        // Only TeksBaris takes the taller height, and the field after an address stands 840 twips
        // below it rather than 480, as B_NomorTelepon at 1320 after B_Alamat at 480.
        const int height = kontrol == Kontrol::TeksBaris ? tinggiAlamat : tinggiBaris;
        add(kolom, area, label, kontrol, {i ? kiriFrameI : kiriFrame, top, i ? lebarFrameI : lebarFrame, height},
            subJudul, std::move(item));
    };
    // tanpa adds a column with no label, no control and an all-zero position; kolomInput() leaves
    // such columns out, so the saves never write them.
    auto tanpa = [&](const char* kolom, Area area) { add(kolom, area, "", Kontrol::Tidak, {}); };

    // The two number fields and the two status combos take fixed positions rather than the
    // helpers; the status combos are 390 twips high and start on AKTIF and X1.
    add("NIS", Area::Nomor, "NIS :", Kontrol::Teks, {kiriA, 600, 2775, tinggiBaris});
    add("NISN", Area::Nomor, "NISN :", Kontrol::Teks, {kiriA, 1080, 2775, tinggiBaris});
    add("Status", Area::Status, "Aktif/Pindah/Keluar/Lulus :", Kontrol::Combo, {3720, 960, 2775, 390},
        "STATUS :", daftar({"AKTIF", "PINDAH", "KELUAR", "LULUS"}), "AKTIF");
    add("X", Area::Status, "X1/X2", Kontrol::Combo, {3720, 1800, 2775, 390},
        "SISWA AKTIF : LOKASI:", daftar({"X1", "X2"}), "X1");

    teksA("A_NamaLengkap", "Nama Lengkap :", 0, 5055);
    teksA("A_NamaPanggilan", "Nama Panggilan :", 1, 5055);
    comboA("A_JenisKelamin", "Jenis Kelamin :", 2, 2775, daftar({"Laki-laki", "Perempuan", " "}));
    teksA("A_LahirTempat", "Tempat, Tanggal Lahir :", 3, 2775);
    // Beside the place of birth, under the same label.
    add("A_LahirTanggal", Area::A, "", Kontrol::Tanggal, {5760, 3600, 2055, 375});
    comboA("A_Agama", "Agama :", 4, 2775, agama);
    comboA("A_Kewarganegaraan", "Kewarganegaraan :", 5, 2775, daftar({"Indonesia", "Asing", " "}));
    comboA("A_AnakKe", "Anak ke :", 6, 1455, daftar({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", " "}));
    teksA("A_JumlahKeluargaKandung", "Jumlah Keluarga Kandung :", 7, 1455);
    teksA("A_JumlahSaudaraTiri", "Jumlah Saudara Tiri :", 8, 1455);
    teksA("A_JumlahSaudaraAngkat", "Jumlah Saudara Angkat :", 9, 1455);
    comboA("A_YatimPiatu", "Yatim/ Piatu/ Yatim Piatu :", 10, 2775, daftar({"Yatim", "Piatu", "Yatim Piatu", " "}));
    comboA("A_Bahasa", "Bahasa Sehari-hari :", 11, 2775, daftar({"Bahasa Indonesia", " ", " ", " "}));

    field("B_Alamat", Area::B, "Alamat :", 480, Kontrol::TeksBaris);
    field("B_NomorTelepon", Area::B, "Nomor Telepon :", 1320);
    field("B_TinggalDi", Area::B, "Tinggal dengan :", 1800);
    field("B_Jarak", Area::B, "Jarak :", 2280);

    field("C_GolonganDarah", Area::C, "Golongan Darah :", 360);
    field("C_Penyakit", Area::C, "Penyakit YPDD:", 840);
    field("C_KelainanJasmani", Area::C, "Kelainan Jasmani", 1320);
    field("C_TinggiBerat", Area::C, "Tinggi dan Berat Badan", 1800);

    field("D_LulusanDari", Area::D, "Lulusan dari :", 960, Kontrol::Teks, "PENDIDIKAN SEBELUMNYA :");
    field("D_TanggalNomorIjazah", Area::D, "Tanggal & Nomor Ijazah :", 1440);
    field("D_TanggalNomorSTL", Area::D, "Tanggal & Nomor STL :", 1920);
    field("D_LamaBelajar", Area::D, "Lama Belajar :", 2400);
    field("D_PindahanDari", Area::D, "Pindahan dari Sekolah :", 3240, Kontrol::Teks, "PINDAHAN :");
    field("D_AlasanPindah", Area::D, "Alasan Pindah :", 3720);
    field("D_DiterimaDiSekolahIniDiTingkat", Area::D, "Dtrm di Sklh ini Tingkat :", 4560, Kontrol::Teks,
          "DITERIMA DI SEKOLAH INI :");
    field("D_DiterimaDiSekolahIniTanggal", Area::D, "Dtrm di Sklh ini Tanggal :", 5040);

    // Father and mother share one layout.
    auto orangTua = [&](Area area, const char* p) {
        // The prefixed name lives in a temporary QByteArray; constData() stays valid until the end
        // of the full expression, and add copies it into a QString through s() before then.
        auto k = [p](const char* name) { return QByteArray(p) + name; };
        field(k("Nama").constData(), area, "Nama :", 360);
        field(k("LahirTempat").constData(), area, "Tempat, Tanggal Lahir :", 840);
        tanpa(k("LahirTanggal").constData(), area);
        field(k("Agama").constData(), area, "Agama :", 1320, Kontrol::Combo, "", agama);
        field(k("KewargaNegaraan").constData(), area, "Kewarganegaraan :", 1800);
        field(k("Pendidikan").constData(), area, "Pendidikan :", 2280);
        field(k("Pekerjaan").constData(), area, "Pekerjaan :", 2760);
        field(k("PenghasilanPerbulan").constData(), area, "Penghasilan Perbulan :", 3240);
        field(k("MasihHidup").constData(), area, "Masih Hidup/ Meninggal :", 3720, Kontrol::Combo, "", hidup);
        field(k("AlamatRumah").constData(), area, "Alamat Rumah :", 4200, Kontrol::TeksBaris);
        field(k("NomorTelepon").constData(), area, "Nomor Telepon :", 5040);
    };
    // E and F get the same eleven columns at the same positions, differing only in the prefix,
    // e.g. E_Nama and F_Nama both at top 360.
    orangTua(Area::E, "E_");
    orangTua(Area::F, "F_");

    // The guardian area repeats the parent layout without the MasihHidup combo, so the address
    // moves up to 3720 and the telephone to 4560.
    field("G_Nama", Area::G, "Nama :", 360);
    field("G_LahirTempat", Area::G, "Tempat, Tanggal Lahir :", 840);
    tanpa("G_LahirTanggal", Area::G);
    field("G_Agama", Area::G, "Agama :", 1320, Kontrol::Combo, "", agama);
    field("G_KewargaNegaraan", Area::G, "Kewarganegaraan :", 1800);
    field("G_Pendidikan", Area::G, "Pendidikan :", 2280);
    field("G_Pekerjaan", Area::G, "Pekerjaan :", 2760);
    field("G_PenghasilanPerbulan", Area::G, "Penghasilan Perbulan :", 3240);
    field("G_AlamatRumah", Area::G, "Alamat Rumah :", 3720, Kontrol::TeksBaris);
    field("G_NomorTelepon", Area::G, "Nomor Telepon :", 4560);

    field("H_Kesenian", Area::H, "Kesenian :", 360);
    field("H_Olahraga", Area::H, "Olahraga :", 840);
    field("H_Organisasi", Area::H, "Organisasi :", 1320);
    field("H_Lain_lain", Area::H, "Lain-lain :", 1800);

    field("I_BeasiswaTahun1", Area::I, "Terima Beasiswa Tahun 1 :", 960, Kontrol::Teks, "MENERIMA BEASISWA :");
    field("I_BeasiswaTahun2", Area::I, "Terima Beasiswa Tahun 2 :", 1440);
    field("I_BeasiswaTahun3", Area::I, "Terima Beasiswa Tahun 3 :", 1920);
    field("I_MeninggalkanSekolahTanggal", Area::I, "Meninggalkan Sekolah Ini Tahun :", 2760, Kontrol::Teks,
          "MENINGGALKAN SEKOLAH :");
    field("I_MeninggalkanSekolahAlasan", Area::I, "Meninggalkan Sekolah ini Alasan :", 3240);
    field("I_Tamatbelajar", Area::I, "Akhir Pendidikan: Tamat Belajar :", 4200, Kontrol::Teks, "AKHIR PENDIDIKAN :");
    field("I_IjazahNomor", Area::I, "Akhir Pendidikan: Ijazah Nomor :", 4680);
    field("I_STLNomor", Area::I, "Akhir Pendidikan: STL Nomor :", 5160);

    field("J_MelanjutkanDi", Area::J, "Melanjutkan di :", 960, Kontrol::Teks, "MELANJUTKAN BELAJAR :");
    field("J_BekerjaMulaiTanggal", Area::J, "Bekerja di :", 1800, Kontrol::Teks, "BEKERJA :");
    field("J_NamaPerusahaan", Area::J, "Nama Perusahaan :", 2280);
    field("J_Penghasilan", Area::J, "Penghasilan :", 2760);
    return r;
}

} // namespace

// The table is built on the first call only; C++ runs a local static's initialisation once even
// when threads race, and the returned reference stays valid until the program ends.
const std::vector<KolomSiswa>& recordSiswa()
{
    static const std::vector<KolomSiswa> record = buatRecord();
    return record;
}

// Names come in table order, all of them, including the columns without a control.
QStringList namaKolomSiswa()
{
    QStringList names;
    for (const auto& k : recordSiswa())
        names << k.kolom;
    return names;
}

// Pointers into the static record, skipping the Kontrol::Tidak columns; they stay valid because
// the record is never resized or changed.
const std::vector<const KolomSiswa*>& kolomInput()
{
    static const std::vector<const KolomSiswa*> input = [] {
        std::vector<const KolomSiswa*> v;
        for (const auto& k : recordSiswa()) {
            if (k.kontrol != Kontrol::Tidak)
                v.push_back(&k);
        }
        return v;
    }();
    return input;
}

const KolomSiswa* kolomSiswa(const QString& nama)
{
    // Keys are lower-cased and the lookup lowers its argument too, so NIS, nis and Nis all find
    // the same entry.
    static const QHash<QString, const KolomSiswa*> index = [] {
        QHash<QString, const KolomSiswa*> h;
        for (const auto& k : recordSiswa())
            h.insert(k.kolom.toLower(), &k);
        return h;
    }();
    return index.value(nama.toLower(), nullptr);
}

// A linear search of kolomInput() with a case-insensitive compare; a column without a control, or
// an unknown name, falls through to -1, while NIS, first in the table and with a text box, gives
// 0.
int indeksInput(const QString& nama)
{
    const auto& input = kolomInput();
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i]->kolom.compare(nama, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// Nomor and A have no frame, button or button caption and a height of 0; the others give their
// frame's height in twips.
const std::vector<AreaSiswa>& areaSiswa()
{
    static const std::vector<AreaSiswa> areas{
        {Area::Nomor, QString(), QString(), QString(), s("NOMOR INDUK SISWA"), 0},
        {Area::Status, s("FrameA"), s("CmdA"), s("STATUS"), s("KETERANGAN STATUS SISWA"), 3375},
        {Area::A, QString(), QString(), QString(), s("KETERANGAN DIRI SISWA"), 0},
        {Area::B, s("FrameB"), s("CmdB"), s("TINGGAL"), s("KETERANGAN TEMPAT TINGGAL"), 2895},
        {Area::C, s("FrameC"), s("CmdC"), s("KESEHATAN"), s("KETERANGAN KESEHATAN"), 2415},
        {Area::D, s("FrameD"), s("CmdD"), s("PENDIDIKAN"), s("KETERANGAN PENDIDIKAN"), 5655},
        {Area::E, s("FrameE"), s("CmdE"), s("AYAH"), s("KETERANGAN AYAH KANDUNG "), 5655},
        {Area::F, s("FrameF"), s("CmdF"), s("IBU"), s("KETERANGAN IBU KANDUNG"), 5655},
        {Area::G, s("FrameG"), s("CmdG"), s("WALI"), s("KETERANGAN TENTANG WALI"), 5175},
        {Area::H, s("FrameH"), s("CmdH"), s("KEGEMARAN"), s("KEGEMARAN SISWA"), 2415},
        {Area::I, s("FrameI"), s("CmdI"), s("PERKEMBANGAN"), s("KETERANGAN PERKEMBANGAN SISWA"), 5895},
        {Area::J, s("FrameJ"), s("CmdJ"), s("LANJUTAN"), s("KETERANGAN SETELAH SELESAI PENDIDIKAN"), 3375},
    };
    return areas;
}

// An area with no entry falls back to the first one, Nomor, rather than failing; each of the
// twelve Area values has an entry.
const AreaSiswa& areaDari(Area area)
{
    for (const auto& a : areaSiswa()) {
        if (a.area == area)
            return a;
    }
    return areaSiswa().front();
}

// A fixed value, the same on every call, not the current date.
QDate tanggalAwalPicker()
{
    return QDate(2013, 12, 5);
}

} // namespace students
