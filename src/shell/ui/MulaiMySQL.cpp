#include "shell/ui/MulaiMySQL.h"

#include "core/ServerMySQL.h"
#include "shell/ui/frmLogin.h"
#include "shell/ui/FrmLokasiServer.h"

namespace shell::ui {

void MulaiMySQL()
{
    core::BacaPengaturanServer();
    HubungkanServerMySQL();
}

void HubungkanServerMySQL()
{
    const bool terhubung = core::siapkanServerMySQL();
    FrmLokasiServer::tutupYangTerbuka();
    if (!terhubung) {
        FrmLokasiServer::tampilkan();
        return;
    }
    shell::ui::frmLogin::tampilkanBaru();
}

} // namespace shell::ui
