#include "core/ui/DialogLokasi.h"

#include "core/ui/FrmLokasiDatabase.h"

namespace core::ui {

void tampilkanDialogLokasi()
{
    FrmLokasiDatabase::tampilkan();
}

} // namespace core::ui
