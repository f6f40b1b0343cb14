#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The session of the logged-in user and the rules the login and main windows apply.
namespace session {

// The logged-in user's Nama as stored; empty when the user table had no rows.
QString& NamaUser();

// 1 while closing the main window must give way to the exit confirmation.
qint16& CegahTutupUtama();

// The user list of the login window; terbaca=false when the table cannot be read,
// and error says why.
struct DaftarUser
{
    bool terbaca = false;
    db::Error error;
    QStringList nama;
    // Read, or missing: the two cases in which no login is asked.
    bool tanpaAkun() const { return terbaca ? nama.isEmpty() : error.is(db::ErrorKind::TableMissing); }
};
DaftarUser bacaDaftarUser(db::Connection& connection);

struct HasilLogin
{
    enum Status { NamaKosong, Salah, Benar };
    Status status = Salah;
    QString namaTersimpan;
};
// Checks a typed name (as typed) and password against MASTERUSER. A legacy
// stored password that matches is replaced by a hash.
HasilLogin cekNamaDanPassword(db::Connection& connection, const QString& nama, const QString& password);

// The title-bar rule: what a caption becomes.
QString terapkanTitleBar(db::Connection& connection, const QString& caption, const QString& judulSoftware);

// One ribbon button of the main window and the right that adds it.
struct TombolRibbon
{
    QString hak;
    QString id;
    QString kategori;
    QString caption;
    int gambar;
};
const std::vector<TombolRibbon>& tombolRibbonUtama();
// The buttons whose rights `punya` grants, in their order.
std::vector<TombolRibbon> tombolDenganHak(const std::function<bool(const QString&)>& punya);

} // namespace session
