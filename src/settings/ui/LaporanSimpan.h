#pragma once

#include "settings/BarisPengaturan.h"

#include <QList>
#include <QString>

class QLineEdit;

namespace settings::ui {

// What a settings save tells the user: the success message only once the values
// are stored; a value over the limit gets the over-length message and the focus
// goes to its box; any other failure says the save failed.
void laporkanSimpan(const HasilSimpan& hasil, const QString& pesanBerhasil, const QList<QLineEdit*>& kotak = {});

} // namespace settings::ui
