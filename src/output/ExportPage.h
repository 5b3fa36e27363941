#pragma once

#include "core/FilmList.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace vidorka {

// Fixed names and texts of the export.
namespace ExportTexts {
inline constexpr char16_t TemplateFile[] = u"tisk-šablona.htm";
inline constexpr char16_t PageFile[] = u"tisk.htm";
inline constexpr char16_t RequiredElement[] = u"<div class=\"dalsi_udaje\"></div>";
inline constexpr char16_t FilmStart[] = u"<div class=\"film\">";
} // namespace ExportTexts

// The options of the "Export / Tisk" window (settings tisk_obrazek … tisk_originalni_nazev).
struct ExportOptions
{
    bool poster = true;         // "Obrázek"
    bool cast = true;           // "Hrají"
    bool plot = true;           // "Obsah"
    bool pages = true;          // "Stránkování"
    bool originalTitle = false; // "Originální název"
};

// Media placeholders of the "Další údaje" fragment, in replacement order (longer names before the
// names they begin with).
struct ExportMediaPlaceholder
{
    QStringView name;
    Qt::CaseSensitivity cs;
};
// clang-format off
inline constexpr std::array<ExportMediaPlaceholder, 9> ExportMediaPlaceholders = {{
    {u"%HD", Qt::CaseInsensitive}, {u"%sirka", Qt::CaseInsensitive}, {u"%vyska", Qt::CaseInsensitive},
    {u"%audio_format", Qt::CaseSensitive}, {u"%audio_kanaly", Qt::CaseSensitive},
    {u"%jazyky_kanaly_formaty", Qt::CaseSensitive}, {u"%jazyky_kanaly", Qt::CaseSensitive},
    {u"%jazyky", Qt::CaseSensitive}, {u"%CZ_SK", Qt::CaseInsensitive},
}};
// clang-format on
using ExportMediaValues = std::array<QString, ExportMediaPlaceholders.size()>;

// Supplies the media values of a film (all of its existing files); the block tells which
// placeholders are still there, so files are opened only when needed. Called on the worker.
class ExportMediaSource
{
public:
    virtual ~ExportMediaSource() = default;
    virtual ExportMediaValues values(const FilmRecord& film, const QString& block) = 0;
};

// The print template cut into its parts.
struct PrintTemplate
{
    QStringList head; // lines before the film block
    QString block;    // "<div class=\"film\">" and the block's lines joined, without its closing tag
    QStringList tail; // lines after the block
};

// The built-in template (windows-1250, CR LF).
QByteArray builtInPrintTemplate();
// Writes the built-in template over "tisk-šablona.htm" when that is missing, lacks the
// "dalsi_udaje" element or has no film block; returns the template to use.
std::optional<PrintTemplate> checkPrintTemplate(const QString& dataDir, QString* error = nullptr);
PrintTemplate splitPrintTemplate(const QString& text);

// The user's fragment as the block takes it: every line end (CR LF, CR or LF) becomes "<br>".
QString fragmentForBlock(const QString& fragment);

class PosterLinks;

// One film's block, filled; cast and plot are the texts whose height pagination measures (empty
// when their paragraph was removed).
struct FilledBlock
{
    QString html; // without its closing "</div>"
    QString castText;
    QString plotText;
};

// Fills a copy of the block (the fragment already in it) with one film. Film values are
// HTML-escaped and never scanned for placeholders again; the fragment stays HTML.
// Posters come from links when given, else embedded as data addresses.
FilledBlock fillExportBlock(const QString& block, const FilmRecord& film, const ExportOptions& options,
                            const QString& dataDir, ExportMediaSource* media, PosterLinks* links = nullptr);

// The poster as a data address: type from the file's bytes, Base64 in lines of 76; empty when
// the name is not a plain file name, the file is missing or is no image.
QString posterDataUri(const QString& dataDir, const QString& posterCell);

// Posters the page refers to instead of embedding them, for a page written in the data folder:
// "obrázky/NAME" percent-encoded, each name checked once (a plain name of an image file).
class PosterLinks
{
public:
    explicit PosterLinks(QString dataDir) : m_dataDir(std::move(dataDir)) {}
    // The img source, empty when the poster is no usable image.
    QString source(const QString& posterCell);
    // The percent-encoded folder part every source begins with ("obr%C3%A1zky/").
    static QByteArray folderPrefix();

private:
    QString m_dataDir;
    QHash<QString, QString> m_checked;
};

// Pagination: blocks gather on a page while its height stays at most 1067; a full page ends with
// its last block's class turned into "film1" (a page break follows it).
class PageAssembler
{
public:
    static constexpr int PageHeight = 1067;
    explicit PageAssembler(bool paginate) : m_paginate(paginate) {}
    void add(const QString& blockHtml, int height);
    // The body in windows-1250: every block exactly once, each closed with "</div>".
    QByteArray finish();

private:
    void closePage(bool full);
    bool m_paginate;
    QByteArray m_body; // encoded as it grows: with posters it runs to hundreds of megabytes
    std::vector<QString> m_page;
    int m_pageHeight = 0;
};

// The fixed part of a block's height for the enabled paragraphs.
int fixedBlockHeight(const ExportOptions& options);

// What one generation needs, taken on the UI thread.
struct ExportInput
{
    std::vector<FilmRecord> films; // the films to export, in order
    ExportOptions options;
    QString fragment; // "Další údaje"
};

struct ExportHooks
{
    // Height of word-wrapped text in Arial 7 pt, 660 px wide (font metrics, UI thread).
    std::function<int(const QString&)> measure;
    std::function<void(int percent)> progress;
    // Checked after each film; true stops the generation.
    std::function<bool()> stop;
    ExportMediaSource* media = nullptr;
    // The page is written in the data folder and refers to its posters (PosterLinks): a list of
    // thousands of films shows at once. Otherwise (a page written elsewhere) they are embedded.
    bool linkPosters = false;
};

// Builds the page's bytes (windows-1250); empty when stopped or when the template could not be
// written or read.
std::optional<QByteArray> buildExportPage(const QString& dataDir, const ExportInput& input,
                                          const ExportHooks& hooks, QString* error = nullptr);

// Writes "tisk.htm" in the data folder, replacing it only by a complete new one.
bool writeExportPage(const QString& dataDir, const QByteArray& page, QString* error = nullptr);

} // namespace vidorka
