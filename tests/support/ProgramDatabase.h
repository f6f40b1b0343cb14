#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testing {

// A register database for window tests: made once per test program with the
// whole schema, then copied fresh for each test and put where the program looks
// for its database.
class ProgramDatabase
{
public:
    // In initTestCase.
    bool make();
    // The copy's path; LokasiDatabase names it, the locale is the United States.
    QString useCopyIn(const QString& folder, const QString& fileName = QStringLiteral("Siswa.mdb"));
    // The key of the copies (the default key for .mdb names).
    static QString key();

private:
    QTemporaryDir m_dir;
};

} // namespace testing
