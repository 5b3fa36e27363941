#include "adding/ui/Zmenit_umisteni_f.h"

#include "adding/Relocation.h"
#include "core/FileChooser.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vidorka {

namespace {

namespace T = RelocationTexts;

QPushButton* button(QStringView caption, QWidget* parent)
{
    auto* b = new QPushButton(caption.toString(), parent);
    b->setAccessibleName(caption.toString());
    return b;
}

QCheckBox* checkBox(QStringView caption, QWidget* parent)
{
    auto* b = new QCheckBox(caption.toString(), parent);
    b->setAccessibleName(caption.toString());
    return b;
}

QLineEdit* field(QStringView label, QWidget* parent)
{
    auto* f = new QLineEdit(parent);
    f->setAccessibleName(label.toString());
    return f;
}

const QColor Lime(0, 255, 0);
const QColor DarkGreen(0, 100, 0);

} // namespace

RelocationDialog::RelocationDialog(Relocation& relocation, FileChooser& chooser, QWidget* parent)
    : QDialog(parent), m_relocation(relocation), m_chooser(chooser), m_table(new QTableWidget(0, 4, this)),
      m_filter(field(T::OnlyIn, this)), m_chooseFilter(button(T::Choose, this)),
      m_location(field(T::NewLocation, this)), m_chooseLocation(button(T::Choose, this)),
      m_onlyMissing(checkBox(T::OnlyMissing, this)), m_delete(checkBox(T::DeleteNotFound, this)),
      m_progress(new QProgressBar(this)), m_search(button(T::Search, this)),
      m_change(button(T::Change, this)), m_changeClose(button(T::ChangeAndClose, this)),
      m_close(button(T::Close, this))
{
    setWindowTitle(T::Caption.toString());
    setModal(true);
    m_table->setHorizontalHeaderLabels({T::FilmColumn.toString(), T::FileColumn.toString(),
                                        T::OldColumn.toString(), T::NewColumn.toString()});
    m_table->setAccessibleName(T::Caption.toString());
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    // Each "Vybrat" is named after its field, so a screen reader can tell the two apart.
    m_chooseFilter->setAccessibleName(T::Choose.toString() + u' ' + T::OnlyIn.toString());
    m_chooseLocation->setAccessibleName(T::Choose.toString() + u' ' + T::NewLocation.toString());
    m_progress->setAccessibleName(T::Search.toString());
    m_progress->setRange(0, 100);
    m_progress->hide();
    m_location->installEventFilter(this);

    connect(m_filter, &QLineEdit::textChanged, &m_relocation, &Relocation::setFilter);
    connect(m_location, &QLineEdit::textChanged, &m_relocation, &Relocation::setNewLocation);
    connect(m_onlyMissing, &QCheckBox::toggled, &m_relocation, &Relocation::setOnlyMissing);
    connect(m_delete, &QCheckBox::toggled, &m_relocation, &Relocation::setDeleteNotFound);
    connect(m_chooseFilter, &QPushButton::clicked, this, [this] {
        const QString start = m_filter->text().isEmpty() ? QStringLiteral(".") : m_filter->text();
        if (const auto folder = m_chooser.chooseFolder(T::OnlyIn.toString(), start))
            m_filter->setText(*folder);
    });
    connect(m_chooseLocation, &QPushButton::clicked, this, [this] {
        const QString start = m_location->text().isEmpty() ? QStringLiteral(".") : m_location->text();
        if (const auto folder = m_chooser.chooseFolder(T::NewLocation.toString(), start))
            m_location->setText(*folder);
    });
    connect(m_search, &QPushButton::clicked, &m_relocation, &Relocation::Prohledat);
    connect(m_change, &QPushButton::clicked, this, [this] { change(false); });
    connect(m_changeClose, &QPushButton::clicked, this, [this] { change(true); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(&m_relocation, &Relocation::changed, this, &RelocationDialog::refresh);
    connect(&m_relocation, &Relocation::progressChanged, m_progress, &QProgressBar::setValue);
    connect(&m_relocation, &Relocation::searchFinished, this, [this] {
        if (m_relocation.hasWork())
            m_change->setFocus();
    });
    connect(m_table, &QTableWidget::currentCellChanged, this, [this] { refresh(); });

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(T::OnlyIn.toString(), this), 0, 0);
    fields->addWidget(m_filter, 0, 1);
    fields->addWidget(m_chooseFilter, 0, 2);
    fields->addWidget(new QLabel(T::NewLocation.toString(), this), 1, 0);
    fields->addWidget(m_location, 1, 1);
    fields->addWidget(m_chooseLocation, 1, 2);
    fields->addWidget(m_search, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_progress, 1);
    buttons->addStretch();
    buttons->addWidget(m_change);
    buttons->addWidget(m_changeClose);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(fields);
    layout->addWidget(m_onlyMissing);
    layout->addWidget(m_delete);
    layout->addLayout(buttons);
    resize(900, 520);
}

void RelocationDialog::showTable()
{
    m_relocation.open();
    m_location->setFocus();
    exec();
}

void RelocationDialog::done(int result)
{
    m_relocation.close();
    m_filter->clear();
    m_location->clear();
    m_progress->hide();
    QDialog::done(result);
}

void RelocationDialog::refresh()
{
    const std::vector<int> shown = m_relocation.shownRows();
    const auto& rows = m_relocation.rows();
    const int current = m_table->currentRow();
    const QSignalBlocker block(m_table);
    m_table->setRowCount(int(shown.size()));
    for (int i = 0; i < int(shown.size()); ++i) {
        const RelocationRow& r = rows[std::size_t(shown[std::size_t(i)])];
        const QString cells[] = {r.title, r.file, r.oldFolder, r.newFolder};
        for (int col = 0; col < 4; ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            item->setToolTip(cells[col]);
            if (r.exists) {
                item->setBackground(Lime);
                if (i == current)
                    item->setForeground(DarkGreen);
            }
            m_table->setItem(i, col, item);
        }
    }
    if (current >= 0 && current < m_table->rowCount())
        m_table->setCurrentCell(current, 0);
    const bool any = !shown.empty();
    m_table->setEnabled(any);
    m_search->setEnabled(m_relocation.canSearch());
    m_change->setEnabled(any && m_relocation.hasWork());
    m_changeClose->setEnabled(any && m_relocation.hasWork());
    m_progress->setVisible(m_relocation.isSearching());
}

void RelocationDialog::change(bool closeAfter)
{
    const ChangeResult result = m_relocation.Zmenit();
    if (result.changedEntries > 0 || result.removedEntries > 0 || result.marksCleared)
        emit filmsChanged(result.marksCleared);
    if (closeAfter || result.tableEmpty)
        accept();
}

bool RelocationDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_location && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (m_search->isEnabled())
                m_search->click();
            else
                m_chooseLocation->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vidorka
