#pragma once

#include "platform/workbook/XlsRecords.h"

#include <QByteArray>

#include <string_view>

// A workbook saved encrypted without a password of the user's own is encrypted
// with the spreadsheet program's built-in default password, and spreadsheet
// programs open it without asking: so does this reader. That password is a
// constant of the format, known to every reader, not a secret. A workbook with
// a password of its own is refused.
namespace platform::workbook::xls {

// The password the spreadsheet program encrypts with when the user gives none.
inline constexpr std::string_view kDefaultPassword = "VelvetSweatshop";

// The workbook stream with every encrypted byte after its FILEPASS record (whose
// body is filePass, ending at offset from) decrypted, written whole into out;
// record headers and the records never encrypted stay as they are. False, with
// why set, when the password is not the default one, or the encryption is of a
// kind or in a record this reader does not know.
bool decryptWorkbook(Bytes stream, std::size_t from, Bytes filePass, bool biff8, QByteArray& out, const char*& why);

} // namespace platform::workbook::xls
