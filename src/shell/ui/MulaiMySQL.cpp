#include "shell/ui/MulaiMySQL.h"

#include "core/ServerMySQL.h"
#include "shell/ui/frmLogin.h"
#include "shell/ui/FrmLokasiServer.h"

#include <future>
#include <memory>
#include <utility>

namespace shell::ui {

namespace {

// After the server was prepared: the login window (the one already made, if
// any), or the server dialog again when the server could not be reached.
void lanjutkan(bool terhubung, std::unique_ptr<frmLogin> dibuat = {})
{
    FrmLokasiServer::tutupYangTerbuka();
    if (!terhubung) {
        dibuat.reset();
        FrmLokasiServer::tampilkan();
        return;
    }
    frmLogin::tampilkanBaru(dibuat.release());
}

} // namespace

void MulaiMySQL()
{
    core::BacaPengaturanServer();
    // At start-up the server is prepared on a helper thread while the login window
    // is built: the window needs no database, and the connections, the table script
    // and the column pass are round trips that would otherwise wait one after the
    // other. Nothing else touches the connections until the helper is done.
    std::future<bool> siap = std::async(std::launch::async, core::siapkanServerMySQL);
    auto login = std::make_unique<frmLogin>();
    const bool terhubung = siap.get();
    lanjutkan(terhubung, std::move(login));
}

void HubungkanServerMySQL()
{
    lanjutkan(core::siapkanServerMySQL());
}

} // namespace shell::ui
