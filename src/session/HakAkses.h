#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <vector>

// Access rights: one text column per right in the user's MASTERUSER row.
namespace session {

// The text form the account editor writes for a right; only this grants.
QString teksHak(bool granted);
bool nilaiMemberiHak(const db::Value& value);

struct KolomHak
{
    enum class Penulisan { DariKotak, SelaluFalse, TidakDitulis };
    QString kolom; // as the rights are written (the schema's capitals may differ)
    QString kotak; // the editor's check box; empty when it has none
    Penulisan penulisan = Penulisan::DariKotak;
};

// The 108 right columns in table order.
const std::vector<KolomHak>& daftarHak();
// The editor's four boxes that have no column.
const QStringList& kotakTanpaKolom();
bool adalahKolomHak(const QString& kolom);

// What the user table looks like for the rights rule.
enum class KeadaanTabelUser { AdaBaris, Kosong, TidakAda, GagalBaca };
KeadaanTabelUser periksaTabelUser(db::Connection& connection);

// What a read of a user's rights found: each right asked for, or why the
// rights could not be read (a busy or lost database). A read that failed
// grants nothing here, and says nothing of what the user holds.
struct HakTerbaca
{
    db::Error error;
    std::vector<bool> diberikan;
    // The table holds accounts, none of them the user's: the account was deleted
    // (or renamed) since the login, or, for a session that no login opened, the
    // first account was saved. Nothing is granted.
    bool akunHilang = false;
    bool terbaca() const { return error.ok(); }
};

// Judges each of the given rights for a user, in one statement: every right
// while MASTERUSER has no rows or does not exist; otherwise those the user's
// row grants, none when the row is gone. A right column the table lacks is not
// granted.
HakTerbaca bacaHak(db::Connection& connection, const QString& namaUser, const QStringList& kolom);
// bacaHak's rights; nothing when they could not be read.
std::vector<bool> hakUser(db::Connection& connection, const QString& namaUser, const QStringList& kolom);
bool hakDiberikan(db::Connection& connection, const QString& namaUser, const QString& kolom);

} // namespace session
