#include "adding/ui/Vynechane_soubory_f.h"

#include "adding/AddDialogTexts.h"
#include "adding/SkippedFiles.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vidorka {

SkippedFilesDialog::SkippedFilesDialog(QWidget* parent)
    : QDialog(parent), m_table(new QTableWidget(0, 2, this)),
      m_close(new QPushButton(AddTexts::Close.toString(), this))
{
    setWindowTitle(AddTexts::SkippedCaption.toString());
    setModal(true);
    m_table->setHorizontalHeaderLabels({AddTexts::FileColumn.toString(), AddTexts::SkippedFilm.toString()});
    m_table->setAccessibleName(AddTexts::SkippedCaption.toString());
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    m_table->installEventFilter(this);
    m_close->setAccessibleName(AddTexts::Close.toString());
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 1)
            toggle(row);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(buttons);
    resize(520, 320);
}

void SkippedFilesDialog::showFiles(SkippedFiles& skipped)
{
    m_skipped = &skipped;
    fill();
    exec();
    m_skipped = nullptr;
}

void SkippedFilesDialog::fill()
{
    const auto& rows = m_skipped->rows();
    m_table->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const SkippedFiles::Row& r = rows[std::size_t(i)];
        auto* label = new QTableWidgetItem(r.label);
        label->setToolTip(SkippedFiles::labelHint(r));
        m_table->setItem(i, 0, label);
        auto* second = new QTableWidgetItem(r.film);
        second->setToolTip(r.film);
        // Flags without ItemIsUserCheckable: a click toggles through toggle(), once.
        if (r.ignored)
            second->setCheckState(r.ticked ? Qt::Checked : Qt::Unchecked);
        m_table->setItem(i, 1, second);
    }
}

void SkippedFilesDialog::toggle(int row)
{
    if (!m_skipped || row < 0 || row >= int(m_skipped->rows().size()))
        return;
    m_skipped->toggle(row);
    const SkippedFiles::Row& r = m_skipped->rows()[std::size_t(row)];
    if (r.ignored)
        m_table->item(row, 1)->setCheckState(r.ticked ? Qt::Checked : Qt::Unchecked);
}

bool SkippedFilesDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space) {
            toggle(m_table->currentRow());
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vidorka
