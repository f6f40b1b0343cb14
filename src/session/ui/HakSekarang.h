#pragma once

#include "platform/db/Database.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace session::ui {

// The logged-in user's rights as they stand now, read in one statement when an
// action that one of them guards is about to act: an administrator may have
// taken a right away, or given one back, since the login, on this workstation
// or another. Every read takes in the rights that the program's windows show
// their commands by, and those asked for; once read, every open window is told
// (PengamatHak), so that it offers what is granted and only that. A read that
// fails tells no window anything: the user is told that the register could not
// be read, and nothing is hidden.
class HakSekarang
{
public:
    explicit HakSekarang(const QStringList& kolom = {});

    bool terbaca() const { return m_galat.ok(); }
    const db::Error& galat() const { return m_galat; }
    // False for a right that was not read, and for every right when the read failed.
    bool punya(const QString& kolom) const;
    // punya(); otherwise the user is told why the action does not run: the right
    // is not held, or the rights could not be read.
    bool bolehkan(const QString& kolom) const;

private:
    QStringList m_kolom;
    std::vector<bool> m_diberikan;
    db::Error m_galat;
};

// Tells the open windows of every read of the rights that succeeded.
class PengamatHak : public QObject
{
    Q_OBJECT

public:
    static PengamatHak& instance();

signals:
    void dibaca(const session::ui::HakSekarang& hak);
};

// True while the logged-in user holds the right; otherwise the user is told
// why the action does not run, and false.
bool periksaHak(const QString& kolom);

} // namespace session::ui
