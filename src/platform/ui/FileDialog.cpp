#include "platform/ui/FileDialog.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

#include <algorithm>

namespace platform {

namespace {

// Qt's own dialog gives its detail columns fixed widths that cut sizes, types and
// dates ("56....KiB"): each column takes its longest entry, and the dialog widens
// to show them all, as far as its screen allows; past that the list scrolls.
void showColumnsWhole(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view)
        return; // the desktop's own dialog
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto widen = [&dialog, view, header] {
        // Room for a vertical scroll bar too, so that one coming later covers nothing.
        const int need = header->length() + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
        const int extra = need - view->maximumViewportSize().width();
        if (extra <= 0)
            return;
        const QRect room = dialog.screen()->availableGeometry();
        const QRect frame = dialog.frameGeometry();
        const int frameWidth = frame.width() - dialog.width();
        const int width = std::min(dialog.width() + extra, room.width() - frameWidth);
        if (width <= dialog.width())
            return;
        if (dialog.isVisible()) {
            // About its centre, kept on the screen.
            const int x = frame.x() - (width - dialog.width()) / 2;
            dialog.move(std::clamp(x, room.left(), room.right() + 1 - width - frameWidth), frame.y());
        }
        dialog.resize(width, dialog.height());
    };
    // After the header has laid out all its sections.
    QObject::connect(header, &QHeaderView::sectionResized, &dialog, widen, Qt::QueuedConnection);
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
        showColumnsWhole(dialog);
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
