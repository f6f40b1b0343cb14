#pragma once

#include <QDateEdit>

namespace platform {

// The date picker of the windows: a QDateEdit on which one click on the day,
// the month or the year selects that part, so that the digits typed next
// replace it, as a clerk expects of a date field. A plain QDateEdit only puts
// the cursor there, and digits typed inside a part are refused or jumble the
// date; only a double-click selected the part.
class DatePicker : public QDateEdit
{
public:
    explicit DatePicker(const QDate& date, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace platform
