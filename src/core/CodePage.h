#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Conversions between Unicode and the Windows code pages of old files: windows-1250 in settings
// files and the print template, the code page a BIFF5 workbook names. Qt 6.4 converts none of
// them, so the C library's iconv does; every number iconv knows as "CP<n>" works.
namespace vidorka::CodePage {

inline constexpr int Windows1250 = 1250;
inline constexpr int Windows1252 = 1252;
inline constexpr int Latin1 = 28591;
inline constexpr int Utf8 = 65001;
inline constexpr int Macintosh = 10000;

// Whether the code page converts as itself (rather than as the Latin-1 fallback).
bool isKnown(int codePage);

// Decodes many strings of one code page with one converter. Bytes the code page leaves
// unassigned become U+FFFD; a code page iconv does not know reads as Latin-1. One owner, one
// thread.
class Decoder final
{
public:
    explicit Decoder(int codePage);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    QString decode(QByteArrayView bytes);

private:
    int m_codePage;
    void* m_iconv = nullptr; // iconv_t; null when Qt converts or iconv lacks the code page
};

// One-off decoding with a converter of its own; thread-safe.
QString decode(QByteArrayView bytes, int codePage);

// For the single-byte code pages: characters outside the code page become numeric character
// references "&#NNN;" (decimal code point), which is what an HTML page in that code page needs.
// A code page iconv does not know is taken as Latin-1, as in decoding. Thread-safe.
QByteArray encode(QStringView text, int codePage);

} // namespace vidorka::CodePage
