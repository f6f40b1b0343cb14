#pragma once

#include "session/Akun.h"

#include <QHash>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLineEdit;

namespace platform {
class CandyButton;
}

namespace session::ui {

// The account editor: name, password typed twice and the rights. Only the eight
// rights of this program have boxes on it; the others are carried through an
// edit as they were stored.
class FrmOperator : public QWidget
{
    Q_OBJECT

public:
    enum class Mode { Tambah, Edit };

    // Edit mode saves over the account named namaTerpilih (the list's selected name).
    explicit FrmOperator(Mode mode, const QString& namaTerpilih = QString(), QWidget* parent = nullptr);

    // The open editor, or nullptr.
    static FrmOperator* instance();
    // Closes an open editor, then opens a fresh one owned by the owner's window,
    // which stays disabled until the editor closes. An edit fills it from the account.
    static FrmOperator* buka(Mode mode, const QString& namaTerpilih, const std::optional<AkunTersimpan>& akun,
                             QWidget* owner);

    Mode mode() const { return m_mode; }
    void isiDariAkun(const AkunTersimpan& akun);

    void CmdSimpan_Click();
    void CmdSimpanEdit_Click();
    void CmdKeluar_Click();
    void TambahUserBaruFresh();
    void SimpanUserEdit();

signals:
    // After a successful save, before the editor closes.
    void tersimpan();

protected:
    void showEvent(QShowEvent* event) override;

private:
    IsianAkun isian() const;
    void tanggapi(HasilSimpanAkun hasil);
    // The settings right still held; when not, the user is told why.
    bool masihBoleh();

    Mode m_mode;
    QString m_namaTerpilih;
    QLineEdit* m_txtNama;
    QLineEdit* m_txtPassword1;
    QLineEdit* m_txtPassword2;
    QHash<QString, QCheckBox*> m_kotak; // the visible boxes by name
    KotakHak m_hakTersembunyi;          // every other box, as loaded
};

} // namespace session::ui
