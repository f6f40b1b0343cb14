/*
 * Opens a file's bytes as an .xls workbook, or failing that as an encrypted .xlsx package
 * decrypted from the same bytes. m_xlsx is set only while an opened package is held, and
 * sheetNames, readSheet and error go to it then, to m_xls otherwise.
 */
#include "platform/workbook/ChildWorkbook.h"

#include "platform/workbook/XlsWorkbook.h"
#include "platform/workbook/XlsxDecrypt.h"
#include "platform/workbook/XlsxPackage.h"

#include <utility>

namespace platform::workbook {

ChildWorkbook::ChildWorkbook() : m_xls(std::make_unique<XlsWorkbook>()) {}

ChildWorkbook::~ChildWorkbook() = default;

bool ChildWorkbook::open(QByteArray data)
{
    m_xlsx.reset();
    m_error.clear();
    if (m_xls->open(data))
        return true;
    // A compound document without a workbook stream may hold an encrypted package,
    // decrypted in the file's own memory, which nothing else may hold then.
    const QString notXls = m_xls->error();
    // A fresh reader, so later calls see nothing of the failed open; its error is kept just above.
    m_xls = std::make_unique<XlsWorkbook>();
    QByteArray package;
    switch (xlsx::decryptPackage(std::move(data), package, m_error)) {
    case xlsx::Encrypted::No:
        // Neither kind: error reports why the .xls reader refused it.
        m_error = notXls;
        return false;
    // m_error stays as decryptPackage left it.
    case xlsx::Encrypted::Refused:
        return false;
    case xlsx::Encrypted::Decrypted:
        break;
    }
    m_xlsx = std::make_unique<XlsxPackage>();
    if (!m_xlsx->open(package)) {
        m_error = m_xlsx->error();
        // Reset so that error returns m_error rather than the package reader's.
        m_xlsx.reset();
        return false;
    }
    return true;
}

QStringList ChildWorkbook::sheetNames() const
{
    return m_xlsx ? m_xlsx->sheetNames() : m_xls->sheetNames();
}

bool ChildWorkbook::readSheet(int index, SheetBuilder& builder)
{
    if (m_xlsx)
        return m_xlsx->readSheet(index, builder);
    return m_xls->readSheet(index, builder);
}

const QString& ChildWorkbook::error() const
{
    if (m_xlsx)
        return m_xlsx->error();
    // m_error is non-empty once open has failed past the .xls attempt.
    return m_error.isEmpty() ? m_xls->error() : m_error;
}

} // namespace platform::workbook
