#pragma once

#include "platform/db/Database.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

class QTimer;

namespace session::ui {

// The logged-in user's rights as they stand now, read in one statement when an
// action that one of them guards is about to act: an administrator may have
// taken a right away, or given one back, since the login, on this workstation
// or another. Every read takes in the rights that the program's windows show
// their commands by, and those asked for; once read, every open window is told
// (PengamatHak), so that it offers what is granted and only that. A read that
// fails tells no window anything: the user is told that the register could not
// be read, and nothing is hidden.
//
// A read that finds the session's account gone (deleted, or, for a session that
// no login opened, the first account saved) ends the session, once the action
// that read has returned: the user is told why and logs in again. The action is
// refused without a word of its own.
class HakSekarang
{
public:
    // Diam: a read no action asked for (a window coming to the front). It does
    // not wait for a register another workstation holds, and a read that fails
    // is never shown: the windows keep what they show.
    enum class Cara { Tindakan, Diam };

    explicit HakSekarang(const QStringList& kolom = {}, Cara cara = Cara::Tindakan);

    bool terbaca() const { return m_galat.ok(); }
    const db::Error& galat() const { return m_galat; }
    // False for a right that was not read, and for every right when the read failed.
    bool punya(const QString& kolom) const;
    // punya(); otherwise the user is told why the action does not run: the right
    // is not held, or the rights could not be read (nothing more when the session ends).
    bool bolehkan(const QString& kolom) const;

private:
    QStringList m_kolom;
    std::vector<bool> m_diberikan;
    db::Error m_galat;
    bool m_sesiBerakhir = false;
};

// Tells the open windows of every read of the rights that succeeded.
class PengamatHak : public QObject
{
    Q_OBJECT

public:
    static PengamatHak& instance();

    // Reads the rights quietly (HakSekarang::Cara::Diam) once the events at hand
    // are done: requests that come together make one read. Nothing is read while
    // a modal box is open (its closing brings the window back, and asks again)
    // or without a main window.
    void mintaBaca();

signals:
    void dibaca(const session::ui::HakSekarang& hak);

private:
    QPointer<QTimer> m_baca;
};

// True while the logged-in user holds the right; otherwise the user is told
// why the action does not run, and false.
bool periksaHak(const QString& kolom);

} // namespace session::ui
