#pragma once

#include <QString>

// The program constants, set once at start-up by IsiVariabelGlobal.
namespace core {

struct Konstanta
{
    qint16 NomorTema = 1;
    QString NamaAplikasi;
    QString KodeSoftware;
    QString JudulSoftware;
    QString VersiSoftware;
    QString JenisDatabase;
    QString NamaPenjual;
};

Konstanta& konstanta();

// Sets the constants to the program's values; JenisDatabase comes from the settings store.
void isiKonstanta();

// True when the database kind selects the server back end ("mysql" in any letter case).
bool pakaiServer();

} // namespace core
