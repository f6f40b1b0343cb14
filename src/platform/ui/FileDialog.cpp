#include "platform/ui/FileDialog.h"

#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

#include <algorithm>

namespace platform {

namespace {

// Widens the dialog as it is shown, when its layout is known and before it is
// on the screen (and placed: Qt centres it afterwards), so that its list has room
// for a row of some 120 characters: a name of some 65 beside its size, type and
// date. At most nine tenths of the screen's width, which leaves its frame room.
class OpeningWidth : public QObject
{
public:
    explicit OpeningWidth(QTreeView* view) : QObject(view), m_view(view) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || event->spontaneous())
            return false;
        auto* dialog = static_cast<QWidget*>(watched);
        dialog->removeEventFilter(this);
        const int extra = 120 * m_view->fontMetrics().averageCharWidth() - m_view->maximumViewportSize().width();
        const int width = std::min(dialog->width() + extra, dialog->screen()->availableGeometry().width() * 9 / 10);
        if (width > dialog->width())
            dialog->resize(width, dialog->height());
        return false;
    }

private:
    QTreeView* m_view;
};

// Qt's own dialog gives its detail columns fixed widths that cut sizes, types and
// dates ("56....KiB"): each of them takes its longest entry, and the name column
// what they leave, a name too long for it shortened in its middle, as file
// managers do. The dialog opens wide enough for most names and keeps its size
// and place whatever a folder holds: one that grew to a long name jumped
// sideways and, past the screen's width, still cut the dates.
void fitColumns(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view)
        return; // the desktop's own dialog
    view->setTextElideMode(Qt::ElideMiddle);
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    dialog.installEventFilter(new OpeningWidth(view));
}

// Qt's dialogs keep their layout in settings that every Qt program of the user
// reads: they get ordinary columns back, at the widths they had.
void keepOrdinaryColumns(QFileDialog& dialog)
{
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        view->header()->setSectionResizeMode(QHeaderView::Interactive);
        view->header()->setStretchLastSection(true);
    }
}

class QtFileDialog : public FileDialog::Service
{
public:
    QString choose(QWidget* parent, const FileDialog::Request& request) override
    {
        QFileDialog dialog(parent, request.title, request.folder, request.filter);
        dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::ReadOnly, false);
        if (!request.initialName.isEmpty())
            dialog.selectFile(request.initialName);
        fitColumns(dialog);
        const int answer = dialog.exec();
        keepOrdinaryColumns(dialog);
        if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }
};

QtFileDialog g_real;
FileDialog::Service* g_service = nullptr;

} // namespace

QString FileDialog::choose(QWidget* parent, const Request& request)
{
    return (g_service ? g_service : &g_real)->choose(parent, request);
}

void FileDialog::setService(Service* service)
{
    g_service = service;
}

FileDialog::Service* FileDialog::service()
{
    return g_service ? g_service : &g_real;
}

} // namespace platform
