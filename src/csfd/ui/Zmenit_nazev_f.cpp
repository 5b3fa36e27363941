/*
 * Shows a TitleChoice as a two-column list of flags and names, with a field for a name of one's
 * own, and feeds every edit straight back into the choice: typing calls setOwnText and moving the
 * current cell calls select. showChoice goes the other way, redrawing rows, text, enabled state
 * and focus from the choice. OK by button, Enter or double-click goes through pressOk, which
 * writes both values again before it emits okPressed. done closes the choice and redraws before
 * the dialog hides and emits closed.
 */
#include "csfd/ui/Zmenit_nazev_f.h"

#include "csfd/AlternativeTitles.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vidorka::csfd {

namespace {

// The flag keeps its size and sits in the middle of its cell.
class FlagDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only cells that carry a picture are changed: the flag is drawn at its own pixel size and
        // centred, instead of being scaled to the view's icon size.
        if (option->features & QStyleOptionViewItem::HasDecoration) {
            option->decorationAlignment = Qt::AlignCenter;
            option->decorationPosition = QStyleOptionViewItem::Top;
            option->decorationSize = qvariant_cast<QPixmap>(index.data(Qt::DecorationRole)).size();
            option->displayAlignment = Qt::AlignCenter;
        }
    }
};

QTableWidgetItem* item(const QString& text)
{
    auto* cell = new QTableWidgetItem(text);
    cell->setToolTip(text);
    // There is no ItemIsEditable flag, so cells can be selected but never edited.
    cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return cell;
}

QTableWidgetItem* flagItem(const TitleRow& row)
{
    // An empty flag code skips the resource, and a flag that fails to load is null as well; both
    // fall back to the country as text.
    const QPixmap flag = row.flag.isEmpty() ? QPixmap() : QPixmap(flagResource(row.flag));
    if (flag.isNull())
        return item(row.country);
    auto* cell = item(QString());
    cell->setData(Qt::DecorationRole, flag);
    // The picture's country for the tooltip and for screen readers.
    cell->setToolTip(row.country);
    cell->setData(Qt::AccessibleTextRole, row.country);
    return cell;
}

} // namespace

Zmenit_nazev_f::Zmenit_nazev_f(TitleChoice& choice, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_choice(choice),
      m_list(new QTableWidget(1, 2, this)), m_own(new QLineEdit(this)),
      m_ok(new QPushButton(TitleChoice::Ok, this))
{
    setWindowTitle(TitleChoice::Caption);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(421, 248);

    m_list->horizontalHeader()->hide();
    m_list->verticalHeader()->hide();
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setColumnWidth(0, 120);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setItemDelegateForColumn(0, new FlagDelegate(m_list));
    m_list->setAccessibleName(TitleChoice::Caption);

    auto* label = new QLabel(TitleChoice::OwnLabel, this);
    label->setBuddy(m_own);
    m_own->setAccessibleName(TitleChoice::OwnLabel);
    m_ok->setAccessibleName(TitleChoice::Ok);
    m_ok->setDefault(true);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(label);
    bottom->addWidget(m_own, 1);
    bottom->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(bottom);

    connect(m_own, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_own->setToolTip(text);
        m_choice.setOwnText(text);
    });
    connect(m_list, &QTableWidget::currentCellChanged, this, [this](int row) { m_choice.select(row); });
    connect(m_list, &QTableWidget::doubleClicked, this, &Zmenit_nazev_f::pressOk);
    connect(m_ok, &QPushButton::clicked, this, &Zmenit_nazev_f::pressOk);
    showChoice();
}

void Zmenit_nazev_f::showChoice()
{
    setWindowTitle(m_choice.caption());
    const QList<TitleRow>& rows = m_choice.rows();
    m_list->clearContents();
    // With nothing found the list keeps one empty row.
    m_list->setRowCount(std::max<qsizetype>(rows.size(), 1));
    for (int r = 0; r < rows.size(); ++r) {
        m_list->setItem(r, 0, flagItem(rows[r]));
        m_list->setItem(r, 1, item(rows[r].name));
    }
    // Only a differing text is written back, since setText would move the cursor to the end while
    // the user types.
    if (m_own->text() != m_choice.ownText())
        m_own->setText(m_choice.ownText());
    setEnabled(m_choice.enabled());
    m_list->setEnabled(m_choice.listEnabled());
    if (!m_choice.enabled())
        return;
    if (m_choice.listEnabled()) {
        // A stored selection beyond the list is pinned to its last row; for example, 7 with three
        // rows selects row 2, in the name column.
        m_list->setCurrentCell(std::clamp(m_choice.selected(), 0, int(rows.size()) - 1), 1);
        m_list->setFocus();
    } else {
        m_own->setFocus();
    }
}

void Zmenit_nazev_f::pressOk()
{
    if (!m_choice.enabled())
        return;
    // Both values are taken from the widgets again, so the choice is complete whichever way OK was
    // pressed.
    m_choice.setOwnText(m_own->text());
    // With no current cell the row is -1, and the choice keeps its own selection.
    if (m_list->currentRow() >= 0)
        m_choice.select(m_list->currentRow());
    emit okPressed();
}

void Zmenit_nazev_f::keyPressEvent(QKeyEvent* event)
{
    // Enter presses OK wherever the focus is, the list included.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter is consumed here even when pressOk ignores it because the choice is disabled.
        pressOk();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Zmenit_nazev_f::done(int result)
{
    // The choice is closed and redrawn before the dialog hides, so the dialog is already emptied
    // when closed is emitted.
    m_choice.close();
    showChoice();
    QDialog::done(result);
    emit closed();
}

} // namespace vidorka::csfd
