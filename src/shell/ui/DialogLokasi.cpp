#include "shell/ui/DialogLokasi.h"

#include "core/Konstanta.h"
#include "shell/ui/FrmLokasiDatabase.h"
#include "shell/ui/FrmLokasiServer.h"

namespace shell::ui {

QWidget* tampilkanDialogLokasi()
{
    if (core::pakaiServer())
        return FrmLokasiServer::tampilkan();
    return FrmLokasiDatabase::tampilkan();
}

} // namespace shell::ui
