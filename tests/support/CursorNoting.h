#pragma once

#include "support/ConnectionOnBusy.h"
#include "support/Doubles.h"

#include <QCursor>
#include <QGuiApplication>
#include <QList>

#include <utility>

namespace testing {

// The shape of the mouse pointer over every window of the program; the default when none is set.
inline Qt::CursorShape pointerShape()
{
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? c->shape() : Qt::ArrowCursor;
}

// The program's connection, noting the pointer at each statement it runs.
class CursorNotingConnection : public ConnectionOnBusy
{
public:
    explicit CursorNotingConnection(db::ConnectionPtr inner) : ConnectionOnBusy(std::move(inner), nullptr) {}
    db::Error forEach(const QString& sql, const db::Params& params,
                      const std::function<bool(const db::RowCursor&)>& fn) override
    {
        perStatement.append(pointerShape());
        return ConnectionOnBusy::forEach(sql, params, fn);
    }
    QList<Qt::CursorShape> perStatement;
};

// Notes the pointer as each box shows.
class CursorNotingMessageBox : public RecordingMessageBox
{
public:
    platform::MessageBox::Button show(const platform::MessageBox::Request& request) override
    {
        perBox.append(pointerShape());
        return RecordingMessageBox::show(request);
    }
    QList<Qt::CursorShape> perBox;
};

} // namespace testing
