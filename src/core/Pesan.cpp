/*
 * Builds the program's shared warning texts, shows them in message boxes and counts text length as
 * the databases do. Each message has a function returning its text and a function that shows that
 * text in an OK-only warning box with an empty title. The busy-database message also has a
 * function returning the whole box as a request value, which its show function passes on
 * unchanged. tampilkanGagalBaca chooses between the busy and unreadable messages from the error's
 * kind.
 */
#include "core/Pesan.h"

#include "platform/MessageBox.h"

namespace core {

// An unpaired surrogate counts as one character, the same as any other unit; for example "a"
// followed by one emoji is 3 UTF-16 units and counts 2.
int panjangIsian(const QString& text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is one character to the database.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

// The code-point count is never above the UTF-16 size, so the size test alone clears short texts.
// For example, 260 units holding 20 emoji (40 units) and 220 other characters count 240 and pass.
bool isianTerlaluPanjang(const QString& text)
{
    // Cheap test first: a text of at most 250 UTF-16 units is never too long.
    return text.size() > panjangIsianMaksimum && panjangIsian(text) > panjangIsianMaksimum;
}

QString pesanIsianTerlaluPanjang()
{
    return QStringLiteral("Isian terlalu panjang, paling banyak 250 karakter.");
}

void tampilkanIsianTerlaluPanjang()
{
    platform::MessageBox::show(pesanIsianTerlaluPanjang(), QString(), platform::MessageBox::Warning,
                               platform::MessageBox::Ok, platform::MessageBox::Ok);
}

QString pesanDatabaseSibuk()
{
    return QStringLiteral("Database sedang dipakai komputer lain, tidak ada data yang diubah. Silakan diulangi.");
}

// The request carries the same five values that the other show functions pass directly, so showing
// it gives the same box as tampilkanDatabaseSibuk.
platform::MessageBox::Request kotakDatabaseSibuk()
{
    return {pesanDatabaseSibuk(), QString(), platform::MessageBox::Warning, platform::MessageBox::Ok,
            platform::MessageBox::Ok};
}

void tampilkanDatabaseSibuk()
{
    platform::MessageBox::show(kotakDatabaseSibuk());
}

QString pesanKoneksiTerputus()
{
    return QStringLiteral(
        "Hubungan ke database terputus, data mungkin belum tersimpan. Silakan periksa datanya, lalu ulangi.");
}

void tampilkanKoneksiTerputus()
{
    platform::MessageBox::show(pesanKoneksiTerputus(), QString(), platform::MessageBox::Warning,
                               platform::MessageBox::Ok, platform::MessageBox::Ok);
}

QString pesanDatabaseTidakTerbaca()
{
    return QStringLiteral("Database tidak dapat dibaca, tidak ada data yang diubah. Silakan diulangi.");
}

void tampilkanGagalBaca(const db::Error& error)
{
    if (error.is(db::ErrorKind::Busy)) {
        tampilkanDatabaseSibuk();
        // Returning here keeps the unreadable-database box from also appearing after the busy one.
        return;
    }
    platform::MessageBox::show(pesanDatabaseTidakTerbaca(), QString(), platform::MessageBox::Warning,
                               platform::MessageBox::Ok, platform::MessageBox::Ok);
}

QString pesanPencarianDihentikan()
{
    return QStringLiteral("Pencarian dihentikan karena terlalu lama, silakan ubah kata kuncinya");
}

void tampilkanPencarianDihentikan()
{
    // This box and the three location and settings boxes below pass four arguments, with no
    // separate default button.
    platform::MessageBox::show(pesanPencarianDihentikan(), QString(), platform::MessageBox::Warning,
                               platform::MessageBox::Ok);
}

QString pesanLokasiGagalDisimpan()
{
    return QStringLiteral("Lokasi database gagal disimpan, lokasi akan ditanyakan lagi saat program dibuka berikutnya");
}

void tampilkanLokasiGagalDisimpan()
{
    platform::MessageBox::show(pesanLokasiGagalDisimpan(), QString(), platform::MessageBox::Warning,
                               platform::MessageBox::Ok);
}

QString pesanLokasiLamaDipakai()
{
    return QStringLiteral(
        "Lokasi database gagal disimpan, lokasi lama akan dipakai lagi saat program dibuka berikutnya");
}

void tampilkanLokasiLamaDipakai()
{
    platform::MessageBox::show(pesanLokasiLamaDipakai(), QString(), platform::MessageBox::Warning,
                               platform::MessageBox::Ok);
}

QString pesanPengaturanGagalDisimpan()
{
    return QStringLiteral("Pengaturan gagal disimpan di komputer ini");
}

void tampilkanPengaturanGagalDisimpan()
{
    platform::MessageBox::show(pesanPengaturanGagalDisimpan(), QString(), platform::MessageBox::Warning,
                               platform::MessageBox::Ok);
}

QString pesanTanpaHak()
{
    return QStringLiteral("Anda tidak memiliki hak akses untuk ini.");
}

void tampilkanTanpaHak()
{
    platform::MessageBox::show(pesanTanpaHak(), QString(), platform::MessageBox::Warning, platform::MessageBox::Ok,
                               platform::MessageBox::Ok);
}

} // namespace core
