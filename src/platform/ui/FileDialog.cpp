#include "platform/ui/FileDialog.h"

#include <QFileDialog>

namespace platform {

namespace {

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
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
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
