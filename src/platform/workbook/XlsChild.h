#pragma once

#include "platform/workbook/Isolated.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace platform::workbook {

class SheetBuilder;
class Spawner;

// An .xls workbook parsed in a child process of its own, so that a file that
// breaks the parser ends that process, not the program; an encrypted .xlsx
// package, which a compound document holds as well, is read there too. The
// child reads the file from the descriptor opened here, lists the sheets, and
// stays while this object lives to read each sheet asked for, one after
// another, the workbook parsed once. What it hands back is a claim: the list of
// names is held to what a workbook can list, a sheet's cells to the bounds of a
// sheet, before anything is sized by it. A sheet the parser refuses leaves the
// child to read the next; a child that crashed, hung or misbehaved is stopped,
// and every read after it fails with the reason.
class XlsChild
{
public:
    // The child's side: the workbook's descriptor and its channel. Tests give one of their own.
    using Serve = std::function<bool(int file, ChildChannel& channel)>;
    static bool serve(int file, ChildChannel& channel);

    // Starts the spawner the program's children are forked from; called first
    // thing, while the program is small. Without it they are forked from here.
    static bool startSpawner(QString& error);
    static Spawner& spawner();
    // The spawner's children read as serve does; tests start spawners of their own.
    static bool startSpawner(Spawner& spawner, const Serve& serve, QString& error);

    // The child forked by the program's spawner where it runs, with its limits
    // on memory and time (the defaults); from here where not, or where the tests
    // give a serve of their own.
    bool open(int file, QStringList& names, QString& error, const IsolationLimits& limits = IsolationLimits(),
              const Serve& serve = {});
    // The child forked by this spawner; of limits, only the wall clock counts.
    bool open(Spawner& spawner, int file, QStringList& names, QString& error,
              const IsolationLimits& limits = IsolationLimits());
    // False with the reason, the parser's own for a sheet it refused.
    bool readSheet(int index, SheetBuilder& builder, QString& error);
    bool running() const { return m_process.running(); }

private:
    bool list(bool started, QStringList& names, QString& error);

    IsolatedProcess m_process;
};

} // namespace platform::workbook
