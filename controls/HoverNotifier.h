#pragma once
// Mouse enter and exit notifications for any widget — the program's controls and standard
// ones alike, disabled ones too — for windows that show a help line for the control under the
// mouse: HoverNotifier::Watch(btnSave, [this] { ShowHelp("Saves…"); }, [this] { ShowHelp(""); });
#include <QObject>
#include <functional>

class QWidget;

class HoverNotifier : public QObject {
  Q_OBJECT
public:
  // The notifier lives as long as the widget.
  static HoverNotifier* Watch(QWidget* widget, std::function<void()> enter, std::function<void()> exit);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  HoverNotifier(QWidget* widget, std::function<void()> enter, std::function<void()> exit);
  std::function<void()> enter_;
  std::function<void()> exit_;
};
