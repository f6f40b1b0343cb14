#include "shell/ui/MulaiMySQL.h"

#include "core/ServerMySQL.h"
#include "shell/ui/frmLogin.h"
#include "shell/ui/FrmLokasiServer.h"

#include <future>
#include <memory>

namespace shell::ui {

void MulaiMySQL()
{
    core::BacaPengaturanServer();
    // At start-up the server is prepared on a helper thread while the login window
    // is built: the window needs no database, and the connections, the table script
    // and the column pass are round trips that would otherwise wait one after the
    // other. Nothing else touches the connections until the helper is done.
    std::future<bool> siap = std::async(std::launch::async, core::siapkanServerMySQL);
    auto login = std::make_unique<shell::ui::frmLogin>();
    const bool terhubung = siap.get();
    FrmLokasiServer::tutupYangTerbuka();
    if (!terhubung) {
        login.reset();
        FrmLokasiServer::tampilkan();
        return;
    }
    shell::ui::frmLogin::tampilkanBaru(login.release());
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
