/*
 * Lists the links held by THostMessageCentre in a four-column tree. The constructor loads the
 * existing links and then registers an observer, so later links are appended as they are posted.
 * Each row keeps its row index as user data, and OpenSelected passes that index to the opener. A
 * selection enables the Open button, and either activating a row or clicking Open calls
 * OpenSelected.
 */
#include "host/shell/MessageCentreWindow.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "host/shell/ShellWindow.h"

TMessageCentreWindow::TMessageCentreWindow(THostMessageCentre& centre,
                                           std::function<void(std::size_t)> opener, QWidget* parent)
    : QWidget(parent), centre_(centre), opener_(std::move(opener)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    title_ = new QLabel(this);
    layout->addWidget(title_);
    list_ = new QTreeWidget(this);
    list_->setColumnCount(4);
    list_->setRootIsDecorated(false);
    list_->header()->setSectionResizeMode(3, QHeaderView::Stretch);
    layout->addWidget(list_);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    open_ = new QPushButton(this);
    open_->setEnabled(false);
    buttons->addWidget(open_);
    layout->addLayout(buttons);
    // Sets the texts before any rows are added. It can be called again later to switch language.
    Retranslate("CHS");
    for (const TMessageLink& link : centre_.Links())
        Add(link);
    centre_.SetObserver([this](const TMessageLink& link) { Add(link); });
    connect(list_, &QTreeWidget::itemActivated, this, [this] { OpenSelected(); });
    connect(list_, &QTreeWidget::itemSelectionChanged, this,
            [this] { open_->setEnabled(!list_->selectedItems().isEmpty()); });
    connect(open_, &QPushButton::clicked, this, [this] { OpenSelected(); });
}

void TMessageCentreWindow::Retranslate(const AnsiString& language) {
    title_->setText(ShellTr(TShellText::MessageCentre, language));
    list_->setHeaderLabels({ShellTr(TShellText::Time, language), ShellTr(TShellText::Job, language),
                            ShellTr(TShellText::CompanyColumn, language),
                            ShellTr(TShellText::Document, language)});
    open_->setText(ShellTr(TShellText::OpenDocument, language));
}

void TMessageCentreWindow::Add(const TMessageLink& link) {
    // The time shown is when the row joined the window, so links loaded in the constructor all
    // show the window's creation time.
    const QString when = QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss"));
    // For links that are not Readable, the row shows "-" instead of title and program, and the raw
    // text instead of the summary.
    auto* item = new QTreeWidgetItem(
        list_, {when, ShellText(link.Readable() ? link.title + " (" + link.program + ")" : AnsiString("-")),
                ShellText(link.company), ShellText(link.Readable() ? link.summary : link.text)});
    // The index is counted after the item is inserted, so the third row stores 2.
    item->setData(0, Qt::UserRole, list_->topLevelItemCount() - 1);
    item->setToolTip(3, ShellText(link.condition));
    // The newest row becomes the current item.
    list_->setCurrentItem(item);
    for (int c : {0, 1, 2})
        list_->resizeColumnToContents(c);
}

void TMessageCentreWindow::OpenSelected() {
    const auto items = list_->selectedItems();
    // Does nothing when no row is selected or no opener was given.
    if (items.isEmpty() || !opener_) return;
    opener_(static_cast<std::size_t>(items.front()->data(0, Qt::UserRole).toInt()));
}
