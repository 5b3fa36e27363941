#pragma once

#include <QString>
#include <vector>

namespace vidorka {

class IgnoreList;

// "Vynechané soubory": the files a scan or drop skipped because the list already has them or the
// ignore list holds them; an ignored file can be released here. UI thread.
class SkippedFiles final
{
public:
    struct Row
    {
        QString label; // "Soubor": the file name, or a DVD's title folder
        QString film;  // the title of the film that has the file; empty for an ignored file
        bool ignored = false;
        bool ticked = false; // an ignored file's box: ticked while it stays ignored
        QString path;        // hidden: the path the ignore list knows the file by
    };

    explicit SkippedFiles(IgnoreList& ignore) : m_ignore(ignore) {}

    void clear() { m_rows.clear(); }
    void addListed(const QString& label, const QString& path, const QString& film);
    void addIgnored(const QString& label, const QString& path);

    // On showing: the released count starts at 0 and the rows go in order of their labels.
    void prepareShowing();
    // A click on the second cell or Space: unticking releases the file, ticking ignores it again.
    // Only a change of the ignore list counts as a release.
    void toggle(int index);

    const std::vector<Row>& rows() const { return m_rows; }
    bool isEmpty() const { return m_rows.empty(); }
    int releasedCount() const { return m_releasedCount; }
    // The hints: the label's is the path without a DVD's index file, the second cell's its text.
    static QString labelHint(const Row& row);

private:
    IgnoreList& m_ignore;
    std::vector<Row> m_rows;
    int m_releasedCount = 0;
};

// The label of a skipped file: its name, or for a "VIDEO_TS.IFO" the name of the DVD's title folder.
QString skippedLabel(const QString& location, const QString& name);

} // namespace vidorka
