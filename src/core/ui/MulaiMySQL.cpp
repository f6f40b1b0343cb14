/*
 * Starts the server back end: it reads the server settings, tries to connect, then shows the login
 * window or, on failure, the server location form.
 */
#include "core/ui/MulaiMySQL.h"

#include "core/ServerMySQL.h"
#include "core/ui/FrmLokasiServer.h"
#include "shell/ui/frmLogin.h"

namespace core::ui {

void MulaiMySQL()
{
    BacaPengaturanServer();
    HubungkanServerMySQL();
}

void HubungkanServerMySQL()
{
    const bool terhubung = siapkanServerMySQL();
    FrmLokasiServer::tutupYangTerbuka();
    if (!terhubung) {
        FrmLokasiServer::tampilkan();
        return;
    }
    shell::ui::frmLogin::tampilkanBaru();
}

} // namespace core::ui
