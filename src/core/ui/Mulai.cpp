#include "core/ui/Mulai.h"

#include "core/Koneksi.h"
#include "core/Konstanta.h"
#include "core/ui/FrmLokasiDatabase.h"
#include "core/ui/MulaiMySQL.h"
#include "settings/CadanganDatabase.h"
#include "shell/AaaaTheme.h"
#include "shell/ui/frmLogin.h"

#include <memory>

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
    settings::hapusSisaSalinan();
    // The key is derived on a helper thread while the login window is built; it is
    // shown only once the connection has opened.
    siapkanKunciAccess();
    std::unique_ptr<shell::ui::frmLogin> login = std::make_unique<shell::ui::frmLogin>();
    if (!BukaKoneksi()) {
        login.reset();
        FrmLokasiDatabase::tampilkan();
        return;
    }
    shell::ui::frmLogin::tampilkanBaru(login.release());
}

void Main()
{
    IsiVariabelGlobal();
    if (pakaiServer())
        MulaiMySQL();
    else
        MulaiAccess();
}

} // namespace core::ui
