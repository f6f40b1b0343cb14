/*
 * Enciphers text by swapping each character found in a fixed 93-entry table for its
 * three-character group, and deciphers by turning each three-character group back into its
 * character. Both directions search the same table linearly. Both refuse texts longer than
 * kPanjangTerbesar by showing an error box and returning an empty string.
 */
#include "core/Enkripsi.h"

#include "platform/MessageBox.h"

namespace core {

namespace {

// One table entry: a character and its group of three, with grup holding a fourth slot for the
// string literal's terminator.
struct Pasangan
{
    char karakter;
    char grup[4];
};

// Stored passwords come back only with the table they were enciphered with: never change it.
constexpr Pasangan kTabel[] = {
    {' ', "4wQ"}, {'!', "iZg"}, {'"', "-tf"}, {'#', "]wg"}, {'$', "Rb0"},  {'%', "LWB"}, {'&', "ddM"}, {'\'', "Z7b"},
    {'(', "oq6"}, {')', "kE{"}, {'*', "XU{"}, {'+', "zj4"}, {',', "0G6"},  {'-', "^iG"}, {'.', "+,c"}, {'/', "ZOG"},
    {'0', "i+A"}, {'1', "3eY"}, {'2', "atZ"}, {'3', "5G0"}, {'4', "wM>"},  {'5', "WfM"}, {'6', "gZs"}, {'7', ":bX"},
    {'8', "SC8"}, {'9', "0da"}, {':', ":uA"}, {';', "#KJ"}, {'<', "9si"},  {'=', "&(V"}, {'>', "RF+"}, {'?', "cFA"},
    {'@', "%+y"}, {'A', "HS:"}, {'B', "dU2"}, {'C', "EcJ"}, {'D', "R$y"},  {'E', "EI4"}, {'F', "p1="}, {'G', "7PZ"},
    {'H', "!+z"}, {'I', "{^q"}, {'J', "lsw"}, {'K', "LFi"}, {'L', "u2_"},  {'M', "14J"}, {'N', "A.Z"}, {'O', "GAa"},
    {'P', "qC*"}, {'Q', "Y$H"}, {'R', "F03"}, {'S', "*Ru"}, {'T', "ZsV"},  {'U', "Np]"}, {'V', "vuf"}, {'W', "T_6"},
    {'X', "UB2"}, {'Y', "Y2+"}, {'Z', "3<A"}, {'[', "YQ5"}, {'\\', "@a<"}, {']', "9eT"}, {'^', "NLP"}, {'_', "{4C"},
    {'a', "B]M"}, {'b', "@.z"}, {'c', "Zbw"}, {'d', "zx:"}, {'e', "w[3"},  {'f', "c7}"}, {'g', ".Td"}, {'h', ";2l"},
    {'i', "nN;"}, {'j', "Et*"}, {'k', "}fR"}, {'l', "ST-"}, {'m', "ZCg"},  {'n', "PrJ"}, {'o', "p{T"}, {'p', "Z!<"},
    {'q', "m&#"}, {'r', "1Kj"}, {'s', "s%)"}, {'t', "D9*"}, {'u', "BO6"},  {'v', "UCb"}, {'w', "%p0"}, {'x', "Qy0"},
    {'y', "UPh"}, {'z', "TnG"}, {'{', "]Qo"}, {'|', "nG."}, {'}', "C)^"},
};
// Holds the entry count at 93, so an accidental addition or removal stops the build.
static_assert(sizeof(kTabel) / sizeof(kTabel[0]) == 93);

// Positions were counted in a 16-bit signed integer: 32,767 characters overflow it.
constexpr qsizetype kPanjangTerbesar = 32766;

void tampilkanProgramError()
{
    platform::MessageBox::show(QStringLiteral("Error# = 6\r\nDescription = Overflow\r\nSource = QUENDAL-1A"),
                               QStringLiteral("Program Error!"), platform::MessageBox::Critical,
                               platform::MessageBox::Ok);
}

} // namespace

QString EnkripsiTeks(const QString& teks)
{
    // Texts of 32,767 characters or more are refused before any work; 32,766 still passes.
    if (teks.size() > kPanjangTerbesar) {
        tampilkanProgramError();
        return QString();
    }
    QString hasil;
    hasil.reserve(teks.size() * 3);
    for (const QChar c : teks) {
        const Pasangan* cocok = nullptr;
        for (const Pasangan& p : kTabel) {
            // Only characters the table lists are replaced; a character it lacks, such as a
            // non-Latin letter, is copied as it is.
            if (c == QLatin1Char(p.karakter)) {
                cocok = &p;
                break;
            }
        }
        if (cocok)
            hasil += QLatin1String(cocok->grup, 3);
        else
            hasil += c;
    }
    return hasil;
}

QString DekripsiTeks(const QString& teks)
{
    if (teks.size() > kPanjangTerbesar) {
        tampilkanProgramError();
        return QString();
    }
    QString hasil;
    // Reads in steps of three; mid clamps at the end, so a length not divisible by three leaves a
    // last piece of one or two characters.
    for (qsizetype i = 0; i < teks.size(); i += 3) {
        const QStringView potongan = QStringView(teks).mid(i, 3);
        const Pasangan* cocok = nullptr;
        for (const Pasangan& p : kTabel) {
            if (potongan == QLatin1String(p.grup, 3)) {
                cocok = &p;
                break;
            }
        }
        // A piece that matches no group, including a short last piece, is copied back unchanged.
        if (cocok)
            hasil += QLatin1Char(cocok->karakter);
        else
            hasil += potongan;
    }
    return hasil;
}

} // namespace core
