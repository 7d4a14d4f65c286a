#pragma once
// A business opened as the current one with the default settings, the real application object
// (for the viewers' refresh), scripted messages, a fixed clock, and a viewer that records what
// the payment and lookup windows ask of it.
#include "app/LocaleText.h"
#include "tests/controls/RecordListsFixture.h"
#include "frame/ViewerBase.h"
#include "frame/WindowFactory.h"
#include "frame/WindowList.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <any>
#include <functional>
#include <memory>

class Entry;

// Puts a stand-in opener under a window's key for the lifetime of the object (an empty one: no
// opener at all), then gives the key back its previous opener, so that tests observe what a
// window asks another window to open whatever the program registers.
template <class... Args>
class ScopedOpener {
public:
  ScopedOpener(WindowFactory::Key<Args...> key, std::function<MyWindow*(Args...)> opener) : key_(key) {
    if (const std::any* slot = WindowFactory::detail::Find(QString::fromLatin1(key.name))) previous_ = *slot;
    // An empty slot, not an empty function, is what counts as "not registered".
    if (opener) {
      WindowFactory::Register(key, std::move(opener));
    } else {
      WindowFactory::detail::Store(QString::fromLatin1(key.name), std::any());
    }
  }
  ~ScopedOpener() { WindowFactory::detail::Store(QString::fromLatin1(key_.name), previous_); }
  ScopedOpener(const ScopedOpener&) = delete;
  ScopedOpener& operator=(const ScopedOpener&) = delete;

private:
  WindowFactory::Key<Args...> key_;
  std::any previous_;
};

// A viewer whose customer list records the refresh, and which records the entry it is asked to show.
class RecordingViewer : public ViewerBase {
  Q_OBJECT
public:
  struct List : ViewerCustomerList {
    QString current;
    QStringList calls;
    int SelCount() const override { return current.isEmpty() ? 0 : 1; }
    int FirstSelectedRow() const override { return current.isEmpty() ? -1 : 0; }
    void Deselect(int row) override { calls << QString("deselect %1").arg(row); }
    void Select(int row) override { calls << QString("select %1").arg(row); }
    bool HasCurrentCust() const override { return !current.isEmpty(); }
    QString CurrentCustomerID() const override { return current; }
  };
  RecordingViewer() { setWindowTitle("Viewer"); }
  ViewerCustomerList* lstCustomers() override { return &list; }
  void setSelectedEntry(const std::shared_ptr<Entry>& entry) override;

  List list;
  QList<int> shownEntries;
};

class PaymentsTest : public RecordListsTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // An invoice row; dates as stored texts ("" for none).
  void AddInvoice(int id, const QString& customer, int project, const QString& printDate, const QString& dueDate,
                  double totalFinal);
  void Link(int invoice, int entry);
  // Opens a shown viewer in front of the windows open so far.
  RecordingViewer* OpenViewer();
  // The windows of a class that are open, front first.
  template <class W>
  QList<W*> Open() const {
    QList<W*> found;
    for (int i = 0; i < WindowList::WindowCount(); ++i)
      if (auto* w = qobject_cast<W*>(WindowList::Window(i))) found << w;
    return found;
  }
  static void CloseAll();
  // Lets closed windows go.
  static void Settle();
  // The short date the fields show for a day.
  static QString Short(int year, int month, int day) { return SharedLibrary::ShortDateText(QDate(year, month, day)); }
  // Moves the pointer onto a control and off it: the help line's text while over it, and after.
  static QPair<QString, QString> HoverHelp(QWidget* control, const QLabel* line);

  testsupport::ScopedClock clock{QDateTime(QDate(2026, 3, 7), QTime(10, 0), Qt::UTC)};
};
