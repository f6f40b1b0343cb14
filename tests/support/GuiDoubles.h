#pragma once

#include "platform/ui/FileDialog.h"
#include "support/ServiceSlot.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

#include <deque>

namespace testing {

// Answers the file dialog from a queue: a path, or a null string for Cancel.
class ScriptedFileDialog : public platform::FileDialog::Service
{
public:
    ScriptedFileDialog() : m_slot(this) {}
    void queue(const QString& answer) { m_answers.push_back(answer); }
    QString choose(QWidget*, const platform::FileDialog::Request& request) override
    {
        requests.append(request);
        if (m_answers.empty())
            return QString();
        const QString a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    QList<platform::FileDialog::Request> requests;

private:
    std::deque<QString> m_answers;
    ServiceSlot<platform::FileDialog> m_slot;
};

// Closes and deletes every top-level window a test left behind.
inline void closeAllWindows()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->close();
        w->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The visible top-level windows of a class, by object name.
inline QWidget* visibleWindow(const QString& objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == objectName && w->isVisible())
            return w;
    }
    return nullptr;
}

} // namespace testing
