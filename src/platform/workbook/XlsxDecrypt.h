#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// An .xlsx package saved encrypted is kept in a compound document, as the
// streams EncryptionInfo and EncryptedPackage of its root. Encrypted without a
// password of the user's own, it is encrypted with the spreadsheet program's
// built-in default password (the one the .xls reader decrypts with), and
// spreadsheet programs open it without asking: so does this reader. Both kinds
// of AES encryption are read: the standard one, with SHA-1, and the agile one,
// with SHA-1, SHA-256, SHA-384 or SHA-512. The verifier is checked before
// anything else is decrypted, and the package's size, which the package gives
// first, is held to its stream and to the largest file a workbook may be. The description's size,
// its salts and its rounds are held to what the format allows before any of them
// is used: a hostile one is refused at a cost of its own size, never of its size
// times the package's.
namespace platform::workbook::xlsx {

enum class Encrypted {
    No,        // no encrypted package: an .xls workbook, or no compound document at all
    Refused,   // one that cannot be decrypted; why says whether for its password
    Decrypted, // the package, decrypted
};

// The package is decrypted in the file's own memory, which becomes the
// package's: given the file moved, an encrypted workbook costs about its own size.
Encrypted decryptPackage(QByteArray file, QStringView password, QByteArray& package, QString& why);

// With the default password, as the program opens a workbook.
Encrypted decryptPackage(QByteArray file, QByteArray& package, QString& why);

} // namespace platform::workbook::xlsx
