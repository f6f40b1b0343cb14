#include "shell/ui/Mulai.h"

#include "core/Koneksi.h"
#include "core/Konstanta.h"
#include "session/AaaaTheme.h"
#include "settings/CadanganDatabase.h"
#include "shell/ui/frmLogin.h"
#include "shell/ui/FrmLokasiDatabase.h"
#include "shell/ui/MulaiMySQL.h"

#include <memory>

namespace shell::ui {

void IsiVariabelGlobal()
{
    core::konstanta().NomorTema = 1;
    session::aaaaTheme().load(core::konstanta().NomorTema);
    core::isiKonstanta();
}

void BuatBackupDatabase() {}

void MulaiAccess()
{
    core::BacaLokasiDatabase();
    BuatBackupDatabase();
    core::BacaLokasiDatabase();
    // The key is derived on a helper thread while the leftover copies are cleared
    // and the login window is built; the window is shown only once the connection has opened.
    core::siapkanKunciAccess();
    settings::hapusSisaSalinan();
    std::unique_ptr<shell::ui::frmLogin> login = std::make_unique<shell::ui::frmLogin>();
    if (!core::BukaKoneksi()) {
        login.reset();
        FrmLokasiDatabase::tampilkan();
        return;
    }
    shell::ui::frmLogin::tampilkanBaru(login.release());
}

void Main()
{
    IsiVariabelGlobal();
    if (core::pakaiServer())
        MulaiMySQL();
    else
        MulaiAccess();
}

} // namespace shell::ui
