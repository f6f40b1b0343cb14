/*
 * Opens the location dialog for the back end in use, either the server's or the database file's.
 */
#include "core/ui/DialogLokasi.h"

#include "core/Konstanta.h"
#include "core/ui/FrmLokasiDatabase.h"
#include "core/ui/FrmLokasiServer.h"

namespace core::ui {

void tampilkanDialogLokasi()
{
    if (pakaiServer())
        FrmLokasiServer::tampilkan();
    else
        FrmLokasiDatabase::tampilkan();
}

} // namespace core::ui
