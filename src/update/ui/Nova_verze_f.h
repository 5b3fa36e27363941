#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace vidorka::update {

// "Nová verze": shown once, modally, at the first start of a new version, before any list opens.
// Says to which version the program was updated, what is new, and links to the web version.
class Nova_verze_f final : public QDialog
{
    Q_OBJECT

public:
    // version: the running version number; news: the text of "verze_info"; webName and webAddress:
    // the web service's display name and WebBase + "/web".
    Nova_verze_f(const QString& version, const QString& news, const QString& webName,
                 const QString& webAddress, QWidget* parent = nullptr);

    QLabel* versionLabel() const { return m_version; }
    QLabel* newsLabel() const { return m_news; }
    QLabel* link() const { return m_link; }
    QPushButton* okButton() const { return m_ok; }

private:
    QLabel* m_version;
    QLabel* m_news;
    QLabel* m_link;
    QPushButton* m_ok;
};

} // namespace vidorka::update
