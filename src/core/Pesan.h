#pragma once

#include "platform/MessageBox.h"
#include "platform/db/Database.h"

#include <QString>

// Messages of our own that several windows share, so each reads the same everywhere.
namespace core {

// The longest text a column of the register holds.
constexpr int panjangIsianMaksimum = 250;

// Characters as the databases count them (code points, not UTF-16 units).
int panjangIsian(const QString& text);
bool isianTerlaluPanjang(const QString& text);

// The one message for a value over panjangIsianMaksimum, refused before any write.
QString pesanIsianTerlaluPanjang();
// Shows it: OK only, warning icon, empty title.
void tampilkanIsianTerlaluPanjang();

// The one message for a write refused because another workstation held the
// database too long (it was tried again first); nothing was changed.
QString pesanDatabaseSibuk();
// The box that shows it: OK only, warning icon, empty title.
platform::MessageBox::Request kotakDatabaseSibuk();
// Shows that box.
void tampilkanDatabaseSibuk();

// The one message for a write whose connection to the register broke under it
// (the server ended it, or cannot be reached): whether it was stored is not
// known, since a commit may have been done without its answer coming back.
QString pesanKoneksiTerputus();
// Shows it: OK only, warning icon, empty title.
void tampilkanKoneksiTerputus();

// The one message for a read the register did not answer (a lost connection
// that could not be opened again, say); nothing was changed.
QString pesanDatabaseTidakTerbaca();
// Shows the message for a read that failed: the busy database's own when
// another workstation held it, otherwise pesanDatabaseTidakTerbaca. OK only,
// warning icon, empty title.
void tampilkanGagalBaca(const db::Error& error);

// The one message for a search the engine stopped, its keyword costing far too
// much; the list stays as it was.
QString pesanPencarianDihentikan();
// Shows it: OK only, warning icon, empty title.
void tampilkanPencarianDihentikan();

// The one message for a database location that database.ini could not take: the
// program goes on with it for this run, and the next start asks again.
QString pesanLokasiGagalDisimpan();
// Shows it: OK only, warning icon, empty title.
void tampilkanLokasiGagalDisimpan();
// The same, when database.ini still names an earlier location that opens: the next
// start opens that one without asking.
QString pesanLokasiLamaDipakai();
// Shows it: OK only, warning icon, empty title.
void tampilkanLokasiLamaDipakai();

// The one message for values the settings file could not take (the server's
// address, the regional values): they hold for this run only.
QString pesanPengaturanGagalDisimpan();
// Shows it: OK only, warning icon, empty title.
void tampilkanPengaturanGagalDisimpan();

// The one message for an action whose right the logged-in user no longer holds
// (taken away since the login, perhaps on another workstation); nothing was done.
QString pesanTanpaHak();
// Shows it: OK only, warning icon, empty title.
void tampilkanTanpaHak();

} // namespace core
