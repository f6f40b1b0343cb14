#pragma once

#include "core/Koneksi.h"
#include "platform/db/EmbeddedDatabase.h"
#include "platform/LocaleInfo.h"
#include "platform/SettingsStore.h"
#include "session/Sesi.h"
#include "shell/ui/FrmUtama.h"
#include "shell/ui/Mulai.h"
#include "support/Doubles.h"
#include "support/Fixtures.h"
#include "support/GuiDoubles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <memory>

namespace testing {

// The object name of the main window's active page, empty when none is.
inline QString halamanAktif()
{
    QMdiSubWindow* sub = shell::ui::FrmUtama::instance()->mdiArea()->activeSubWindow();
    return sub && sub->widget() ? sub->widget()->objectName() : QString();
}

// The visible top-level window of a class, null when none is.
template <typename Dialog> Dialog* visibleDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<Dialog*>(w); d && d->isVisible())
            return d;
    }
    return nullptr;
}

// The program as a window test runs it: a private sandbox, recorded message
// boxes, and a fresh copy of a register database (made once per test program
// with the whole schema) where the program looks for its database, with the
// constants set as at start-up and no user logged in.
//   initTestCase: makeTemplate(); init: start(); cleanup: stop().
class WindowSession
{
public:
    bool makeTemplate()
    {
        SandboxEnvironment env; // the default key
        return m_template.isValid() && makeDatabase(m_template.filePath(QStringLiteral("t.mdb")), key(), true);
    }

    // The copy goes into a folder of the sandbox (created when missing); its path, empty when it could not be made.
    QString start(const QString& folder = QString(), const QString& fileName = QStringLiteral("Siswa.mdb"))
    {
        m_env = std::make_unique<SandboxEnvironment>();
        m_boxes = std::make_unique<RecordingMessageBox>();
        platform::LocaleInfo::setCountryOverride(QStringLiteral("United States"));
        shell::ui::IsiVariabelGlobal();
        QDir().mkpath(m_env->path(folder));
        const QString path = QDir(m_env->path(folder)).filePath(fileName);
        if (!QFile::copy(m_template.filePath(QStringLiteral("t.mdb")), path))
            return QString();
        m_db = db::openEmbedded(path, key());
        core::LokasiDatabase() = path;
        session::NamaUser().clear();
        return m_db ? path : QString();
    }

    void stop()
    {
        session::CegahTutupUtama() = 0;
        closeAllWindows();
        core::KoneksiDatabase() = db::notOpenConnection();
        m_db.reset();
        m_boxes.reset();
        m_env.reset();
    }

    SandboxEnvironment& env() { return *m_env; }
    RecordingMessageBox& boxes() { return *m_boxes; }
    // A connection of the test's own to the copy.
    db::Connection& db() const { return *m_db; }
    // The texts of the boxes shown so far.
    QStringList texts() const
    {
        QStringList out;
        for (const auto& r : m_boxes->shown)
            out << r.text;
        return out;
    }
    // The key of the copies (the default key for .mdb names).
    static QString key() { return platform::SettingsStore::value(platform::settings::passwordDatabaseMdb()); }

private:
    QTemporaryDir m_template;
    std::unique_ptr<SandboxEnvironment> m_env;
    std::unique_ptr<RecordingMessageBox> m_boxes;
    db::ConnectionPtr m_db;
};

} // namespace testing
