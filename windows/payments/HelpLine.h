#pragma once
// The help line of the payment and lookup windows: while the pointer is over a control that
// has a help text, the window's help label shows that text; leaving the control empties it.
#include "controls/HoverNotifier.h"

#include <QLabel>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace HelpLine {

using Texts = QList<QPair<const char*, QString>>;

// Watches every named control of the window; names without a control are passed over.
inline void Bind(QWidget* window, QLabel* line, const Texts& texts) {
  const QPointer<QLabel> label(line);
  for (const auto& [name, text] : texts) {
    auto* control = window->findChild<QWidget*>(QString::fromLatin1(name));
    if (!control) continue;
    HoverNotifier::Watch(
        control, [label, text = text] { if (label) label->setText(text); },
        [label] { if (label) label->clear(); });
  }
}

}  // namespace HelpLine
