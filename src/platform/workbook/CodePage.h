#pragma once

#include <QString>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>

namespace platform::workbook {

// The 8-bit text of the older workbooks (before Unicode came in), in the code
// page the workbook's CODEPAGE record names, or Windows-1252 where it names none
// or one the system cannot decode. One is made per workbook and used for every
// text of it: making a decoder costs far more than a short text.
class CodePage
{
public:
    CodePage() { select(kWindowsLatin); }

    void select(int id);
    int id() const { return m_id; }

    // Bytes of one text, decoded on their own: a character cut in two at the end
    // is not carried into the next text.
    QString decode(const std::uint8_t* bytes, std::size_t count);

    static constexpr int kWindowsLatin = 1252;

private:
    QStringDecoder& decoder();

    int m_id = 0;
    const char* m_name = nullptr;
    bool m_asciiBelow128 = true; // bytes below 0x80 stand for themselves
    QStringDecoder m_decoder;
};

} // namespace platform::workbook
