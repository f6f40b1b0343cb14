#include "platform/DocumentOpener.h"
#include "platform/MessageBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/DesktopDocumentOpener.h"
#include "platform/ui/QtMessageBox.h"
#include "platform/ui/SystemPrinter.h"
#include "platform/workbook/XlsChild.h"
#include "shell/ui/Mulai.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The children that read .xls workbooks are forked from a process made now,
    // while this one is small; without it they are forked from this one.
    QString noSpawner;
    platform::workbook::XlsChild::startSpawner(noSpawner);
    QApplication app(argc, argv);
    // The program ends only where a window ends it, never because its last window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::setUpApplication();
    platform::QtMessageBox messageBox;
    platform::MessageBox::setService(&messageBox);
    platform::DesktopDocumentOpener opener;
    platform::DocumentOpener::setService(&opener);
    platform::SystemPrinter printer;
    platform::Printer::setService(&printer);

    shell::ui::Main();
    const int code = app.exec();
    platform::Printer::setService(nullptr);
    platform::DocumentOpener::setService(nullptr);
    platform::MessageBox::setService(nullptr);
    return code;
}
