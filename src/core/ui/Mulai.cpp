#include "core/ui/Mulai.h"

#include "core/Koneksi.h"
#include "core/Konstanta.h"
#include "core/ui/FrmLokasiDatabase.h"
#include "core/ui/MulaiMySQL.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/PicturePreload.h"
#include "shell/AaaaTheme.h"
#include "shell/ui/frmLogin.h"

namespace core::ui {

void IsiVariabelGlobal()
{
    konstanta().NomorTema = 1;
    shell::aaaaTheme().load(konstanta().NomorTema);
    isiKonstanta();
}

void BuatBackupDatabase()
{
}

void MulaiAccess()
{
    BacaLokasiDatabase();
    BuatBackupDatabase();
    BacaLokasiDatabase();
    if (!BukaKoneksi()) {
        FrmLokasiDatabase::tampilkan();
        return;
    }
    shell::ui::frmLogin::tampilkanBaru();
}

void Main()
{
    // The home page's picture is read while the database key is derived.
    platform::preloadPicture(platform::ProgramFolder::filePath(QStringLiteral("wallpaper.jpg")));
    IsiVariabelGlobal();
    if (pakaiServer())
        MulaiMySQL();
    else
        MulaiAccess();
}

} // namespace core::ui
