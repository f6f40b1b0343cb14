#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace session::ui {

// The logged-in user's rights as they stand now, read in one statement when an
// action that one of them guards starts: an administrator may have taken a
// right away since the login, on this workstation or another. Reading them
// also takes from the main window's ribbon the buttons of rights no longer
// granted.
class HakSekarang
{
public:
    explicit HakSekarang(const QStringList& kolom);

    // False for a right that was not asked for.
    bool punya(const QString& kolom) const;
    // punya(), and when the right is not held the user is told that the action
    // is not theirs to run.
    bool bolehkan(const QString& kolom) const;

private:
    QStringList m_kolom;
    std::vector<bool> m_diberikan;
};

// True while the logged-in user holds the right; otherwise the user is told
// that the action is not theirs to run, and false.
bool periksaHak(const QString& kolom);

} // namespace session::ui
