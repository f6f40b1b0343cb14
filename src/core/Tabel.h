#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <vector>

// The register's schema: four tables, their columns in creation order, and the
// routines that bring a database to it. The schema only grows.
namespace core {

enum class JenisKolom { Teks250, DateTime, Memo };

struct Kolom
{
    QString nama;
    JenisKolom jenis = JenisKolom::Teks250;
    bool kunci = false;
};

struct TabelSkema
{
    QString nama;
    std::vector<Kolom> kolom;
    QStringList namaKolom() const;
};

const TabelSkema& tabelMasterUser();
const TabelSkema& tabelMasterSiswa();
const TabelSkema& tabelMasterCatatan();
const TabelSkema& tabelPengaturan();
const std::vector<const TabelSkema*>& semuaTabel();

// The one command object through which the schema routines send their statements.
class PerintahTabel
{
public:
    static PerintahTabel& instance();
    db::ConnectionPtr ActiveConnection;
    QString CommandText;
    db::Error Execute();
};

// The statements of the two routines for the engine the connection uses.
QStringList perintahBuatTabel(db::Engine engine);
QStringList perintahTambahKolom(db::Engine engine);
// The indexes the register's reads need; the add-column pass ends with them, once
// every column is there. Each fails, and is skipped, when it exists.
QStringList perintahIndeks(db::Engine engine);
// The create-table statements among these whose table the connection does not
// have (all of them when its tables cannot be listed): the others would fail, or
// do nothing, and each is a round trip on the server.
QStringList perintahTabelYangBelumAda(db::Connection& connection, const QStringList& statements);
// The add-column statements of the columns the connection's tables lack (all of
// a table's when its columns cannot be listed): the statements for columns that
// are there would each fail and change nothing. The indexes follow, as in
// perintahTambahKolom.
QStringList perintahTambahKolomYangHilang(db::Connection& connection);

// Each reopens the shared connection and sends its statements, skipping the ones that
// fail; only those of the tables and columns the database lacks are sent.
void BuatTabel();
void TambahKolom();

// The same statements on a given connection (the set-up tool); returns how many took effect.
int kirimPerintah(const db::ConnectionPtr& connection, const QStringList& statements);

} // namespace core
