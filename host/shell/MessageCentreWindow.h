// The shell's message centre: the links the programs posted (THostMessageCentre), newest last, with the
// program and the document's visible text; a double-click or Open opens the program on the document.
#pragma once

#include <QWidget>
#include <functional>

#include "host/driver/MessageCentre.h"

class QLabel;
class QPushButton;
class QTreeWidget;

class TMessageCentreWindow : public QWidget {
    Q_OBJECT
  public:
    // opener: opens link index (the shell shows the program, or why it did not open).
    TMessageCentreWindow(THostMessageCentre& centre, std::function<void(std::size_t)> opener,
                         QWidget* parent = nullptr);

    // The window's texts in the language ("CHS", "CHT", "ENG").
    void Retranslate(const AnsiString& language);

    QTreeWidget* List() const { return list_; }
    // Opens the link selected (nothing without one).
    void OpenSelected();

  private:
    void Add(const TMessageLink& link);

    THostMessageCentre& centre_;
    std::function<void(std::size_t)> opener_;
    QLabel* title_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QPushButton* open_ = nullptr;
};
