#pragma once

#include "platform/workbook/Isolated.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace platform::workbook {

class SheetBuilder;

// An .xls workbook parsed in a child process of its own, so that a file that
// breaks the parser ends that process, not the program. The child reads the
// file from the descriptor opened here, lists the sheets, and stays while this
// object lives to read each sheet asked for, one after another, the workbook
// parsed once. What it hands back is a claim: the list of names is held to what
// a workbook can list, a sheet's cells to the bounds of a sheet, before anything
// is sized by it. A sheet the parser refuses leaves the child to read the next;
// a child that crashed, hung or misbehaved is stopped, and every read after it
// fails with the reason.
class XlsChild
{
public:
    // The child's side: the workbook's descriptor and its channel. Tests give one of their own.
    using Serve = std::function<bool(int file, ChildChannel& channel)>;
    static bool serve(int file, ChildChannel& channel);

    bool open(int file, QStringList& names, QString& error, const IsolationLimits& limits = IsolationLimits(),
              const Serve& serve = &XlsChild::serve);
    // False with the reason, the parser's own for a sheet it refused.
    bool readSheet(int index, SheetBuilder& builder, QString& error);
    bool running() const { return m_process.running(); }

private:
    IsolatedProcess m_process;
};

} // namespace platform::workbook
