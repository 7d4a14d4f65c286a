// Every window a person can reach from the viewer, found by walking it (each menu item, each of
// the viewer's buttons, a double-click in each of its lists, and each button of a window reached
// that opens another), and in every field of those windows in which a person can type, a table
// of texts typed as a person types them and confirmed with the window's Save or OK. The
// business file is then read back: each text is either read as meant (a cell the text changed
// holds a reading of it) or refused with a message, the typed text kept and nothing stored. A
// field that changes the books any other way fails, whatever it is bound to.
#include "tests/windows/layout/LayoutRules.h"
#include "tests/windows/viewer/ViewerFixture.h"

#include "app/FieldCipherText.h"
#include "platform/ColorPickerService.h"
#include "platform/FileDialogService.h"
#include "platform/PrintServices.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimeZone>
#include <QTimer>
#include <cmath>
#include <map>
#include <set>
#include <sqlite3.h>

#include "controls/MyListbox.h"

using namespace viewertest;

namespace {

// ---- The business file, read and put back from outside the program's connection ----

// Each row of each table by "table:rowid", its cells as "column=value" (NULL as "column").
using Snapshot = std::map<QString, QStringList>;

Snapshot Read(const QString& file) {
  Snapshot rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    ADD_FAILURE() << "cannot read " << file.toStdString();
    return rows;
  }
  sqlite3_busy_timeout(db, 5000);
  QStringList tables;
  sqlite3_stmt* list = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", -1, &list,
                     nullptr);
  while (sqlite3_step(list) == SQLITE_ROW) tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
  sqlite3_finalize(list);
  for (const QString& table : tables) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, QStringLiteral("SELECT rowid, * FROM \"%1\"").arg(table).toUtf8().constData(), -1, &st,
                           nullptr) != SQLITE_OK) {
      continue;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      QStringList cells;
      for (int i = 1; i < sqlite3_column_count(st); ++i) {
        const QString column = QString::fromUtf8(sqlite3_column_name(st, i));
        if (sqlite3_column_type(st, i) == SQLITE_NULL) {
          cells << column;
        } else {
          cells << column + u'=' + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        }
      }
      rows[table + u':' + QString::number(sqlite3_column_int64(st, 0))] = cells;
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return rows;
}

// The whole of one file into another, in one step of SQLite's backup: the program's own
// connection sees the new content at its next read.
void CopyDatabase(const QString& from, const QString& to) {
  sqlite3* source = nullptr;
  sqlite3* target = nullptr;
  sqlite3_open_v2(from.toUtf8().constData(), &source, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_open_v2(to.toUtf8().constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  sqlite3_busy_timeout(target, 5000);
  sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
  ASSERT_TRUE(backup) << sqlite3_errmsg(target);
  EXPECT_EQ(sqlite3_backup_step(backup, -1), SQLITE_DONE) << sqlite3_errmsg(target);
  sqlite3_backup_finish(backup);
  sqlite3_close(source);
  sqlite3_close(target);
}

// Where the viewer keeps which row was chosen last: moving through the lists writes it, typing does not.
bool Navigation(const QString& cell) { return cell.startsWith(QStringLiteral("last_child_id_selected")); }

// The cells that differ between two snapshots, as "table:rowid column=value" of the second.
QStringList Changed(const Snapshot& before, const Snapshot& after) {
  QStringList changed;
  for (const auto& [key, cells] : after) {
    const auto old = before.find(key);
    for (int i = 0; i < cells.size(); ++i) {
      if (Navigation(cells[i])) continue;
      if (old == before.end() || i >= old->second.size() || old->second[i] != cells[i]) changed << key + u' ' + cells[i];
    }
  }
  for (const auto& [key, cells] : before) {
    if (!after.contains(key)) changed << key + QStringLiteral(" (deleted)");
  }
  return changed;
}

// ---- What a typed text may be read as ----

struct Probe {
  QString text;
  std::vector<double> numbers;  // the numbers it may mean
  QString date;                 // "YYYY MM DD" it may mean, if any
  QString time;                 // "HH MM" it may mean, if any
};

const std::vector<Probe>& Probes() {
  static const std::vector<Probe> probes = {
      {"1,5", {1.5}, {}, {}},
      {"1e3", {1000}, {}, {}},
      {"abc", {}, {}, {}},
      {"-1", {-1}, {}, {}},
      {"99999999999", {99999999999.0}, {}, {}},
      {QStringLiteral("１２"), {12}, {}, {}},
      {" 7 ", {7}, {}, {}},
      // Nothing typed: no number, or in a project's start date today (the walk's clock), as
      // the project window reads an empty start.
      {"", {0}, "2026 12 18", {}},
      {"1/15/26", {}, "2026 01 15", {}},
      {"31/02/2026", {}, {}, {}},
      // In a field of hours "h:mm" is a length of time: 25 hours is a reading of "25:00".
      {"25:00", {25}, {}, {}},
      {"12:45", {12.75}, {}, "12 45"},
      {"-1:00", {-1}, {}, {}},
  };
  return probes;
}

// Whether a stored cell ("column=value") holds a reading of the probe, or of the text the field
// showed once typed (a field that takes only some characters shows less than was typed).
bool IsReading(const QString& cell, const Probe& probe, const QString& shown) {
  const qsizetype eq = cell.indexOf(u'=');
  const QString value = eq < 0 ? QString() : cell.mid(eq + 1);
  // Card data is kept enciphered: its reading is what deciphers.
  const QString column = cell.left(eq);
  const bool enciphered = column == QLatin1String("credit_card_nbr") || column == QLatin1String("credit_card_exp");
  const QString plain = enciphered ? SharedLibrary::Decrypt(value) : value;
  for (const QString& text : {probe.text, shown}) {
    if (plain == text || plain == text.trimmed()) return true;
  }
  bool number = false;
  const double stored = value.toDouble(&number);
  if (number) {
    // A count of minutes is kept as hours.
    for (double meant : probe.numbers) {
      for (double kept : {meant, meant / 60}) {
        if (std::fabs(stored - kept) < 1e-9 * std::max(1.0, std::fabs(kept))) return true;
      }
    }
  }
  if (!probe.date.isEmpty() && value.startsWith(probe.date)) return true;
  if (!probe.time.isEmpty() && value.mid(11, 5) == probe.time) return true;
  return false;
}

// ---- The windows ----

// How to reach a window from the viewer.
struct Way {
  QString name;                      // the steps, in words
  std::function<void()> open;        // from the viewer, as a person does it
};

class TypedTextWalk : public ViewerTest {
protected:
  void SetUp() override {
    ViewerTest::SetUp();
    AddThreeCustomers();
    Sqlite("INSERT INTO hour_rate(hour_rate_id, hour_rate_name, hour_rate_amount, active_flg) VALUES(1, 'Standard', 40, 'Y');"
           "INSERT INTO tax(tax_id, tax_name, tax_shipping_flg, active_flg, default_flg, tax_percentage, tax_flat_rate) "
           "VALUES(1, 'State', 'N', 'Y', 'Y', 7.5, 0)");
    SharedLibrary::Pref->SavePreferences();
    pristine_ = home.Path() + QStringLiteral("/pristine.db");
    CopyDatabase(GlobalVariables::BusinessDatabase, pristine_);
    previousFiles_ = platform::FileDialogService::Install(std::make_shared<NoFile>());
    previousPrinter_ = platform::PrintService::Install(printer_);
    printer_->Cancel = true;
    pageSetup_->Confirm = false;
    previousPageSetup_ = platform::PageSetupService::Install(pageSetup_);
    previousColors_ = platform::ColorPickerService::Install(std::make_shared<NoColor>());
    // A dialog or a pop-up menu that runs its own loop is closed as soon as it shows: the walk
    // never waits. The program's own modal windows run in the one loop and stay to be typed into.
    QObject::connect(&closer_, &QTimer::timeout, [] {
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    closer_.start(50);
  }
  void TearDown() override {
    closer_.stop();
    platform::FileDialogService::Install(previousFiles_);
    platform::PrintService::Install(previousPrinter_);
    platform::PageSetupService::Install(previousPageSetup_);
    platform::ColorPickerService::Install(previousColors_);
    ViewerTest::TearDown();
  }

  struct NoFile : platform::FileDialogService {
    QString OpenFile(const QString&) override { return {}; }
    QString SaveFile(const QString&, const QString&) override { return {}; }
    QString SelectFolder() override { return {}; }
  };
  struct NoColor : platform::ColorPickerService {
    std::optional<QColor> PickColor(const QString&, const QColor&) override { return std::nullopt; }
  };

  // Every window but the viewer closed, the business as it was, its settings read again.
  void Reset() {
    for (int round = 0; round < 3; ++round) {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != v && w->isVisible() && !qobject_cast<QMenu*>(w)) w->close();
      }
      Settle();
    }
    messages->shown.clear();
    messages->answers.clear();
    CopyDatabase(pristine_, GlobalVariables::BusinessDatabase);
    SharedLibrary::Pref->LoadPreferences();
    if (App* app = App::Instance()) app->RefreshViewers(QString());
    Settle();
    WindowList::BringToFront(v);
    Settle();
  }

  QList<QWidget*> Shown() const {
    QList<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w != v && w->isVisible() && !qobject_cast<QMenu*>(w)) shown << w;
    }
    return shown;
  }
  // The one window the way opens, or none.
  QWidget* Open(const Way& way) {
    const QList<QWidget*> before = Shown();
    way.open();
    QTest::qWait(30);
    Settle();
    // The new window in front; a way through another window opens two.
    QWidget* opened = nullptr;
    for (QWidget* w : Shown()) {
      if (!before.contains(w)) opened = w;
    }
    if (QWidget* front = WindowList::Front(); front && front != v && !before.contains(front) && front->isVisible()) {
      opened = front;
    }
    return opened;
  }

  static QString Key(QWidget* window) {
    return QString::fromLatin1(window->metaObject()->className()) + QStringLiteral(" \"") + window->windowTitle() + u'"';
  }

  // The buttons a walk may press to find windows: not the ones that store, send or delete.
  static bool Explores(const QAbstractButton* button) {
    static const QStringList stores = {"save", "ok", "done", "apply", "generate", "print", "send", "delete", "remove",
                                       "import", "export", "quit", "cancel", "close", "receive", "move", "restore",
                                       "log in", "login", "create", "regenerate", "view", "preview"};
    const QString text = button->text().remove(u'&').toLower().trimmed();
    if (text.isEmpty()) return false;
    return std::none_of(stores.begin(), stores.end(), [&](const QString& word) { return text.startsWith(word); });
  }
  // The button that confirms what was typed.
  static QAbstractButton* Confirm(QWidget* window) {
    static const QStringList confirms = {"save", "ok", "done", "apply", "update"};
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
      const QString text = button->text().remove(u'&').toLower().trimmed();
      if (button->isVisibleTo(window) && button->isEnabled() && confirms.contains(text)) return button;
    }
    return nullptr;
  }

  // Every way a person reaches a window from the viewer, found by trying.
  std::vector<Way> Walk() {
    std::vector<Way> ways;
    std::set<QString> reached;
    const auto tryWay = [&](const Way& way) {
      Reset();
      QWidget* w = Open(way);
      if (w && reached.insert(Key(w)).second) ways.push_back(way);
    };
    // The menu bar, every item of every menu (not the ones that end the session or quit).
    std::vector<std::pair<QString, QAction*>> items;
    std::function<void(QMenu*, const QString&)> collect = [&](QMenu* menu, const QString& path) {
      for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        const QString name = path + QStringLiteral(" > ") + action->text().remove(u'&');
        if (action->menu()) {
          collect(action->menu(), name);
        } else {
          items.emplace_back(name, action);
        }
      }
    };
    for (QAction* top : v->menuBar()->actions()) {
      if (top->menu()) collect(top->menu(), top->text().remove(u'&'));
    }
    static const QStringList ends = {"Quit", "Log Out", "Switch Business", "Close Window", "Minimize",
                                     "Clear", "Cut", "Paste", "Undo", "Copy", "Select All"};
    for (const auto& [name, action] : items) {
      if (std::any_of(ends.begin(), ends.end(), [&](const QString& e) { return name.endsWith(u' ' + e) || name.contains(u' ' + e + u'.'); }))
        continue;
      // The Windows menu's own items stay; the items that bring a window to the front do not open one.
      if (name.startsWith(QStringLiteral("Windows")) && action->isCheckable()) continue;
      QPointer<QAction> a(action);
      // With each customer chosen: some items act on the customer in front.
      for (const char* customer : {"C1", "C2", "C3"}) {
        tryWay({QStringLiteral("menu %1, customer %2").arg(name, customer), [this, a, customer] {
                  Choose(customer);
                  QTest::qWait(60);
                  if (a && a->isEnabled()) a->trigger();
                }});
      }
    }
    // The viewer's own buttons with each customer chosen (each bills another way), and a
    // double-click in each of its lists.
    const QList<QAbstractButton*> buttons = v->findChildren<QAbstractButton*>();
    for (const char* customer : {"C1", "C2", "C3"}) {
      for (int i = 0; i < buttons.size(); ++i) {
        if (!Explores(buttons[i])) continue;
        tryWay({QStringLiteral("viewer button %1 (%2), customer %3").arg(buttons[i]->text(), buttons[i]->objectName(), customer),
                [this, i, customer] {
                  Choose(customer);
                  QTest::qWait(60);
                  const QList<QAbstractButton*> now = v->findChildren<QAbstractButton*>();
                  if (i < now.size() && now[i]->isEnabled() && now[i]->isVisible()) now[i]->click();
                }});
      }
    }
    const QList<MyListbox*> lists = v->findChildren<MyListbox*>();
    for (int i = 0; i < lists.size(); ++i) {
      for (const char* customer : {"C1", "C2", "C3"}) {
        tryWay({QStringLiteral("viewer list %1 double-click, customer %2").arg(lists[i]->objectName(), customer),
                [this, i, customer] {
                  Choose(customer);
                  QTest::qWait(60);
                  const QList<MyListbox*> now = v->findChildren<MyListbox*>();
                  if (i >= now.size() || now[i]->RowCount() == 0 || !now[i]->isVisible()) return;
                  now[i]->SetListIndex(0);
                  emit now[i]->DoubleClick();
                }});
      }
    }
    // One step further: each button of a window reached that opens another.
    const std::vector<Way> first = ways;
    int tried = 0;
    for (const Way& parent : first) {
      Reset();
      QWidget* w = Open(parent);
      if (!w) continue;
      const int count = static_cast<int>(w->findChildren<QAbstractButton*>().size());
      for (int i = 0; i < count; ++i) {
        Reset();
        QWidget* again = Open(parent);
        if (!again) break;
        const QList<QAbstractButton*> now = again->findChildren<QAbstractButton*>();
        if (i >= now.size() || !Explores(now[i]) || !now[i]->isEnabled() || !now[i]->isVisibleTo(again)) continue;
        const QString text = now[i]->text();
        ++tried;
        tryWay({parent.name + QStringLiteral(", then button ") + text, [this, parent, i] {
                  QWidget* w = Open(parent);
                  if (!w) return;
                  const QList<QAbstractButton*> now = w->findChildren<QAbstractButton*>();
                  if (i < now.size()) now[i]->click();
                }});
      }
    }
    Reset();
    std::printf("Buttons tried one step further: %d\n", tried);
    return ways;
  }

  // The fields a person can type into, each made visible first (its tab page chosen).
  static QList<QWidget*> Fields(QWidget* window) {
    QList<QWidget*> fields;
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (auto* line = qobject_cast<QLineEdit*>(w)) {
        if (!line->isReadOnly() && line->echoMode() == QLineEdit::Normal) fields << w;
      } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        if (!plain->isReadOnly()) fields << w;
      } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        if (!rich->isReadOnly()) fields << w;
      }
    }
    return fields;
  }
  static bool Reveal(QWidget* field, QWidget* window) {
    for (QWidget* p = field; p && p != window; p = p->parentWidget()) {
      if (auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget())) {
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
          tabs->setCurrentWidget(p);
        } else {
          stack->setCurrentWidget(p);
        }
      }
    }
    Settle();
    return field->isVisibleTo(window) && field->isEnabled();
  }
  static QString TextOf(QWidget* field) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) return plain->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(field)) return rich->toPlainText();
    return {};
  }
  static QString NameOf(QWidget* field, QWidget* window) {
    QStringList path;
    for (QWidget* p = field; p && p != window; p = p->parentWidget()) {
      if (!p->objectName().isEmpty() && !p->objectName().startsWith(QStringLiteral("qt_"))) path.prepend(p->objectName());
    }
    return path.join(u'/');
  }
  // As a person types it: into the field, over what it held, then on to the next field.
  static void Type(QWidget* field, const QString& text) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    for (const QChar c : text) {
      if (!field) return;
      if (c.unicode() < 128) {
        QTest::keyClick(field, c.toLatin1());
      } else {
        // A character no key of the test's keyboard has, as an input method hands it over.
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
      }
    }
    if (field) QTest::keyClick(field, Qt::Key_Tab);
  }

  QString pristine_;
  QTimer closer_;
  std::shared_ptr<platform::PdfFilePrintService> printer_ =
      std::make_shared<platform::PdfFilePrintService>(QString());
  std::shared_ptr<platform::ScriptedPageSetupService> pageSetup_ = std::make_shared<platform::ScriptedPageSetupService>();
  std::shared_ptr<platform::FileDialogService> previousFiles_;
  std::shared_ptr<platform::PrintService> previousPrinter_;
  std::shared_ptr<platform::PageSetupService> previousPageSetup_;
  std::shared_ptr<platform::ColorPickerService> previousColors_;
};

TEST_F(TypedTextWalk, EveryTypedTextIsReadAsMeantOrRefused) {
  v = FreshViewer();
  ASSERT_TRUE(v);
  testsupport::ScopedClock clock(QDateTime(QDate(2026, 12, 18), QTime(10, 0), QTimeZone::utc()));
  const std::vector<Way> ways = Walk();
  QStringList census;
  QStringList failures;
  QStringList layout;
  int fieldsTyped = 0;
  int probesTyped = 0;
  for (const Way& way : ways) {
    Reset();
    QWidget* window = Open(way);
    if (!window) {
      census << way.name + QStringLiteral(": did not open again");
      continue;
    }
    const QString key = Key(window);
    // Judged as it opens: every text whole or shortened by the one rule, nothing over anything,
    // the window on the screen.
    QTest::qWait(120);
    Settle();
    const auto findings = layoutcheck::NotAllowed(window, layoutcheck::Check(window, QGuiApplication::primaryScreen()->geometry()),
                                                  layoutcheck::KnownAllowances());
    if (!findings.empty()) layout << key + QStringLiteral(" via ") + way.name + u'\n' + layoutcheck::Describe(findings);
    const int fieldCount = static_cast<int>(Fields(window).size());
    // What confirming without typing stores: the text's own changes are measured against it.
    QAbstractButton* confirm = Confirm(window);
    if (confirm) confirm->click();
    Settle();
    const Snapshot plain = Read(GlobalVariables::BusinessDatabase);
    const int plainMessages = static_cast<int>(messages->shown.size());
    int typedHere = 0;
    for (int f = 0; f < fieldCount; ++f) {
      for (const Probe& probe : Probes()) {
        Reset();
        window = Open(way);
        if (!window) break;
        const QList<QWidget*> fields = Fields(window);
        if (f >= fields.size()) break;
        QPointer<QWidget> field = fields[f];
        if (!Reveal(field, window)) break;
        const QString name = NameOf(field, window);
        Type(field, probe.text);
        const QString shown = field ? TextOf(field) : QString();
        QPointer<QWidget> alive(window);
        if (QAbstractButton* button = Confirm(window)) {
          button->click();
        } else {
          window->close();
        }
        Settle();
        ++probesTyped;
        if (&probe == &Probes().front()) ++typedHere;
        const Snapshot after = Read(GlobalVariables::BusinessDatabase);
        const bool said = static_cast<int>(messages->shown.size()) > plainMessages;
        const QStringList caused = Changed(plain, after);
        const QString where = QStringLiteral("%1, %2, typed \"%3\"").arg(way.name, name, probe.text);
        if (said && Changed(Read(pristine_), after).isEmpty()) {
          // Refused: nothing stored, the text still there to mend.
          if (field && alive && field->isVisible() && TextOf(field) != shown) {
            failures << where + QStringLiteral(": refused, but the typed text was not kept (\"%1\")").arg(TextOf(field));
          }
          continue;
        }
        if (caused.isEmpty()) continue;
        const bool read = std::any_of(caused.begin(), caused.end(), [&](const QString& cell) {
          return IsReading(cell.section(u' ', 1), probe, shown);
        });
        if (!read) {
          failures << where + QStringLiteral(": stored without a reading of it") +
                          (said ? QStringLiteral(" (said: \"%1\")").arg(messages->shown.back().text.left(80))
                                : QStringLiteral(" and without a word")) +
                          QStringLiteral(": ") + caused.mid(0, 6).join(QStringLiteral("; ")) +
                          QStringLiteral(" | confirming alone: ") + Changed(Read(pristine_), plain).mid(0, 6).join(QStringLiteral("; "));
        }
      }
    }
    fieldsTyped += typedHere;
    census << QStringLiteral("%1 via %2: %3 fields typed into").arg(key, way.name).arg(typedHere);
  }
  std::printf("Windows reached: %d; fields typed into: %d; probes typed: %d\n%s\n", static_cast<int>(ways.size()),
              fieldsTyped, probesTyped, qPrintable(census.join(u'\n')));
  EXPECT_GT(static_cast<int>(ways.size()), 10) << "the walk reaches the windows a person opens";
  EXPECT_GT(fieldsTyped, 20);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " findings:\n" << failures.join(u'\n').toStdString();
  EXPECT_TRUE(layout.isEmpty()) << layout.join(u'\n').toStdString();
}

}  // namespace
