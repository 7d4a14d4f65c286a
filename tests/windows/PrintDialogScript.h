#pragma once
// Answers Qt's own print dialog as a person would: the printer (a queue of the print system, or
// "Print to File (PDF)" with a file name), the pages, the page set, the copies and their
// collation, then Print. The dialog's own question whether to overwrite a file is answered Yes.
#include "platform/PrintServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <functional>

struct PrintChoice {
  QString queue;  // empty: print to the file
  QString file;
  int from = 0;  // the pages, 0 to 0 for all
  int to = 0;
  int pageSet = 0;  // the dialog's Page Set: 0 all, 1 odd, 2 even pages
  int copies = 1;
  bool collate = true;
};

class ScriptedPrintDialog : public platform::DialogPrintService {
public:
  PrintChoice choice;
  // Runs once the dialog said Print (a queue removed meanwhile, say).
  std::function<void()> afterPrint;
  int shown = 0;
  QStringList questions;  // the dialog's own, each answered Yes
  QString failure;        // what could not be chosen

protected:
  int Exec(QPrintDialog& dialog) override {
    ++shown;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        questions << box->text();
        if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
          yes->click();
        } else {
          box->accept();
        }
      }
    });
    QTimer::singleShot(0, &dialog, [&] {
      Choose(dialog);
      answer.start();
      // Print, as the person presses it: the dialog's own checks of the file run first.
      if (auto* buttons = dialog.findChild<QDialogButtonBox*>(); failure.isEmpty() && buttons) {
        buttons->button(QDialogButtonBox::Ok)->click();
      }
      answer.stop();
      // A dialog that did not take the choice is left as a person who gives up leaves it.
      if (dialog.isVisible()) dialog.reject();
    });
    const int result = dialog.exec();
    if (result == QDialog::Accepted && afterPrint) afterPrint();
    return result;
  }

private:
  void Choose(QPrintDialog& dialog) {
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    if (!printers) {
      failure = QStringLiteral("no printer list");
      return;
    }
    int index = -1;
    for (int i = 0; i < printers->count(); ++i) {
      const bool file = printers->itemText(i).contains(QStringLiteral("File"));
      if (choice.queue.isEmpty() ? file : printers->itemText(i) == choice.queue) index = i;
    }
    if (index < 0) {
      failure = QStringLiteral("no printer ") + choice.queue;
      return;
    }
    printers->setCurrentIndex(index);
    if (choice.queue.isEmpty()) dialog.findChild<QLineEdit*>(QStringLiteral("filename"))->setText(choice.file);
    if (choice.from > 0) {
      dialog.findChild<QRadioButton*>(QStringLiteral("printRange"))->setChecked(true);
      dialog.findChild<QSpinBox*>(QStringLiteral("from"))->setValue(choice.from);
      dialog.findChild<QSpinBox*>(QStringLiteral("to"))->setValue(choice.to);
    } else {
      dialog.findChild<QRadioButton*>(QStringLiteral("printAll"))->setChecked(true);
    }
    dialog.findChild<QComboBox*>(QStringLiteral("pageSetCombo"))->setCurrentIndex(choice.pageSet);
    dialog.findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(choice.copies);
    dialog.findChild<QCheckBox*>(QStringLiteral("collate"))->setChecked(choice.collate);
  }
};
