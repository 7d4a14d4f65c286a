// Every window a person can reach from the viewer, found by walking it (each menu item, each of
// the viewer's buttons, a double-click in each of its lists, and each button and list of a
// window reached that opens another, its lists' first rows chosen first), and in every field of
// those windows in which a person can type, a list's editable cells and the fields a check box
// enables included, a table of texts typed as a person types them and confirmed with the
// window's Save or OK. The business file and the template files are then read back: each text
// is either read as meant (a cell the text changed holds a reading of it) or refused with a
// message, the typed text kept and nothing stored. A field that changes the books any other
// way fails, whatever it is bound to; so does a confirm that leaves its window open without a
// word and without storing anything. Every window reached is judged by the layout rules, over the walk's business and again over the
// business at its extremes the layout check uses.
#include "tests/windows/layout/ExtremeBusiness.h"
#include "tests/windows/layout/LayoutRules.h"

#include "app/FieldCipherText.h"
#include "platform/ColorPickerService.h"
#include "platform/FileDialogService.h"
#include "platform/PrintServices.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimeZone>
#include <QTimer>
#include <QXmlStreamReader>
#include <cmath>
#include <map>
#include <set>
#include <sqlite3.h>

#include "app/LocaleText.h"
#include "app/NumberText.h"
#include "app/SharedLibrary.h"
#include "controls/AmountField.h"
#include "controls/DateEditField.h"
#include "controls/MyListbox.h"
#include "controls/MyPopupMenu.h"
#include "templates/TemplateBarcodeElement.h"
#include "templates/TemplateFieldElement.h"
#include "templates/TemplateLineElement.h"
#include "windows/templateeditor/TemplateEditorWindow.h"
#include "windows/templateeditor/VectorCanvas.h"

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

// The template files the program keeps beside the business, each by its path under the data
// folder: their whole bytes, to put them back.
std::map<QString, QByteArray> TemplateFiles() {
  std::map<QString, QByteArray> files;
  const QString root = GlobalVariables::TabrixDataFolder + QStringLiteral("/Templates");
  for (QDirIterator it(root, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    QFile file(it.next());
    if (file.open(QIODevice::ReadOnly)) files[file.fileName()] = file.readAll();
  }
  return files;
}

// The template files as they were, in their folders as they were: a folder a probe made (a
// template saved under a typed unique ID) goes with its files.
void PutBack(const std::map<QString, QByteArray>& files) {
  std::set<QString> kept;
  for (const auto& [path, bytes] : files) {
    for (QString folder = QFileInfo(path).path(); folder.startsWith(GlobalVariables::TabrixDataFolder);
         folder = QFileInfo(folder).path()) {
      kept.insert(folder);
    }
  }
  const QString root = GlobalVariables::TabrixDataFolder + QStringLiteral("/Templates");
  QStringList made;
  for (QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories); it.hasNext();) {
    if (const QString folder = it.next(); !kept.contains(folder)) made << folder;
  }
  for (const QString& folder : made) QDir(folder).removeRecursively();
  const std::map<QString, QByteArray> now = TemplateFiles();
  for (const auto& [path, bytes] : now) {
    if (!files.contains(path)) QFile::remove(path);
  }
  for (const auto& [path, bytes] : files) {
    if (const auto same = now.find(path); same != now.end() && same->second == bytes) continue;  // as it was
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
  }
}

// The business file and each element of each template file, as "template:path#n name" with
// the element's attributes as its cells.
Snapshot ReadBooks(const QString& database) {
  Snapshot rows = Read(database);
  for (const auto& [path, bytes] : TemplateFiles()) {
    QXmlStreamReader xml(bytes);
    for (int n = 0; !xml.atEnd();) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      QStringList cells;
      for (const QXmlStreamAttribute& attribute : xml.attributes()) {
        cells << attribute.name().toString() + u'=' + attribute.value().toString();
      }
      // A save may write the attributes in another order: each is compared by its name.
      cells.sort();
      rows[QStringLiteral("template:%1#%2 %3").arg(path).arg(n++).arg(xml.name().toString()).replace(u' ', u'_')] = cells;
    }
  }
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

// The kinds of place a typed text goes into: a field bound to a number (one of hours also takes
// "h:mm"), a date field, an editable cell of a list (a time log's day and times, a report's
// parameters, a template's measures) and any other text, a name or a description.
enum Kind : unsigned { kNumber = 1, kClock = 2, kDate = 4, kCell = 8, kName = 16, kEvery = 31 };

struct Probe {
  QString text;
  std::vector<double> numbers;  // the numbers it may mean
  QString date;                 // "YYYY MM DD" it may mean, if any
  QString time;                 // "HH MM" it may mean, if any
  unsigned kinds = kEvery;      // the places it is typed into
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

// The locales the walk types in: TABRIX_WALK_LOCALE, en_US by default, or several separated by
// blanks (the windows are found once, in the first, and each locale then types into them, made
// the default before its probes are asked for). Each types every probe into every place
// (TABRIX_WALK_PROBES=all, the default) or, with TABRIX_WALK_PROBES=locale, what the locale
// changes into the places that take it: figures as the locale writes them (its digits, marks
// and amounts, the field writer's own text, a time of day) and as its keyboard types them
// (ASCII digits and marks, ' for ’, a blank for a no-break space), pasted with the invisible
// marks the locale writes; its days; its times of day. A name or a description is text
// whatever the locale: the walk in en_US types into those.
std::vector<QLocale> WalkLocales() {
  std::vector<QLocale> locales;
  const QStringList names = qEnvironmentVariable("TABRIX_WALK_LOCALE", QStringLiteral("en_US")).split(u' ', Qt::SkipEmptyParts);
  for (const QString& name : names) locales.emplace_back(name);
  if (locales.empty()) locales.emplace_back(QStringLiteral("en_US"));
  return locales;
}

bool EveryProbe() { return qEnvironmentVariable("TABRIX_WALK_PROBES", QStringLiteral("all")) != QLatin1String("locale"); }

// The form of a typed text as the readers see it: ASCII digits "D", the locale's own "N", its
// decimal mark "p" and its group mark "g", every other character as it is. "١٢٫٥" in Arabic
// and "۱۲٫۵" in Persian are one form; "12,5" in German and "12.5" in English another.
QString FormOf(const QString& text, const QLocale& locale) {
  const QString decimal = NumberText::Unmarked(locale.decimalPoint());
  const QString group = NumberText::Unmarked(locale.groupSeparator());
  QString form;
  for (const QChar c : text) {
    if (c >= u'0' && c <= u'9') {
      form += u'D';
    } else if (c.isDigit()) {
      form += u'N';
    } else if (!decimal.isEmpty() && c == decimal.front()) {
      form += u'p';
    } else if (!group.isEmpty() && c == group.front()) {
      form += u'g';
    } else {
      form += c;
    }
  }
  return form;
}

// The text in ASCII digits, whatever script its digits are of, without invisible marks: what
// a person types on a keyboard of ASCII digits. Worked out here, not by the readers judged.
QString AsciiDigits(const QString& text) {
  QString ascii;
  for (const uint c : text.toUcs4()) {
    if (QChar::category(c) == QChar::Other_Format) continue;
    if (QChar::category(c) == QChar::Number_DecimalDigit && c > 0x7F) {
      ascii += QChar(char16_t(u'0' + QChar::digitValue(c)));
    } else {
      const char32_t other = c;
      ascii += QString::fromUcs4(&other, 1);
    }
  }
  return ascii;
}

// The digit zero of the scripts whose locales Qt writes with ASCII digits.
char16_t ScriptZero(const QLocale& locale) {
  switch (locale.script()) {
    case QLocale::DevanagariScript: return 0x0966;
    case QLocale::ThaiScript: return 0x0E50;
    default: return 0;
  }
}

std::vector<Probe> LocaleProbes(const QLocale& locale, std::set<QString>& typedForms) {
  QLocale grouped = locale;
  grouped.setNumberOptions(QLocale::DefaultNumberOptions);
  const QString amount = grouped.toString(123456.78, 'f', 2);
  if (EveryProbe()) {
    std::vector<Probe> probes = Probes();
    probes.push_back({amount, {123456.78}, {}, {}});
    return probes;
  }
  // What the walk in en_US types, and what an earlier locale of this walk typed, is not typed
  // again in the same form: a figure of the same form in other digits of the same kind (but
  // each locale's digits go into every place once), a day or a time of the same format.
  if (typedForms.empty()) {
    const QLocale us(QStringLiteral("en_US"));
    QLocale usGrouped = us;
    usGrouped.setNumberOptions(QLocale::DefaultNumberOptions);
    for (const Probe& probe : Probes()) typedForms.insert(FormOf(probe.text, us));
    typedForms.insert(FormOf(usGrouped.toString(123456.78, 'f', 2), us));
    typedForms.insert(QStringLiteral("day M/d/yy D"));
    typedForms.insert(QStringLiteral("day M/d/yy 1/15/26"));
    typedForms.insert(QStringLiteral("time h:mm AP D"));
  }
  std::vector<Probe> probes;
  const auto add = [&](const QString& text, std::vector<double> numbers, const QString& date, const QString& time,
                       unsigned kinds, const QString& form) {
    if (typedForms.insert(form).second) probes.push_back({text, std::move(numbers), date, time, kinds});
  };
  const auto figure = [&](const QString& text, double meant, unsigned kinds = kNumber | kCell) {
    add(text, {meant}, {}, {}, kinds, FormOf(text, locale));
  };
  const auto digits = [&](const QString& text) {
    return QString(std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && c.unicode() > 127; }) ? 'N' : 'D');
  };
  // The locale's own digits in every place that takes a figure, whatever form they are in.
  add(amount, {123456.78}, {}, {}, kNumber | kCell, FormOf(amount, locale) + NumberText::Unmarked(locale.zeroDigit()).remove(u'0'));
  // Where the locale writes ASCII digits but its script has digits of its own, its keyboards
  // type those: they go into every place that takes a figure too.
  if (const char16_t zero = ScriptZero(locale); zero != 0 && locale.zeroDigit() == QLatin1String("0")) {
    QString native = amount;
    for (QChar& c : native) {
      if (c >= u'0' && c <= u'9') c = QChar(char16_t(zero + (c.unicode() - u'0')));
    }
    add(native, {123456.78}, {}, {}, kNumber | kCell, FormOf(native, locale) + QChar(zero));
  }
  // As the keyboard types it where the locale's marks are not on it: ASCII digits, and the
  // marks that stand for the locale's own.
  QString keyboard = AsciiDigits(amount);
  for (QChar& c : keyboard) {
    if (c == QChar(0x2019)) c = u'\'';
    if (c == QChar(0xA0) || c == QChar(0x202F)) c = u' ';
    if (c == QChar(0x066C)) c = u',';
    if (c == QChar(0x066B)) c = u'.';
  }
  figure(keyboard, 123456.78);
  // As the field writer writes a number, and in the C locale's characters.
  figure(NumberText::Write(12.5, locale), 12.5);
  figure(QStringLiteral("12.50"), 12.5);
  // An amount as the viewer's lists write it, pasted with the marks such a list carries where
  // the locale writes marks itself (its minus sign, its dates).
  const QString day = SharedLibrary::ShortDateText(QDate(2026, 12, 28));
  const bool marks = NumberText::Unmarked(locale.negativeSign()) != locale.negativeSign() || NumberText::Unmarked(day) != day;
  const QString mark = marks ? QStringLiteral("\u200F") : QString();
  figure(mark + SharedLibrary::FormatAsCurrency(-1234.5, QStringLiteral("$")) + mark, -1234.5);
  // Hours and minutes, into the fields of hours.
  figure(NumberText::InLocale(QStringLiteral("1:30"), locale), 1.5, kClock | kCell);
  // A day as the locale writes it, without its marks and in ASCII digits; a day people type.
  const QString format = NumberText::Unmarked(locale.dateFormat(QLocale::ShortFormat));
  const unsigned dates = kDate | kCell;
  for (const QString& typed : {day, NumberText::Unmarked(day), AsciiDigits(day)}) {
    add(typed, {}, "2026 12 28", {}, dates,
        QStringLiteral("day %1 %2%3").arg(format, digits(typed), NumberText::Unmarked(typed) != typed ? "m" : ""));
  }
  add(QStringLiteral("1/15/26"), {}, "2026 01 15", {}, dates, QStringLiteral("day %1 1/15/26").arg(format));
  // A time of day as the locale writes it, and in ASCII digits, into the time logs' cells.
  const QString time = SharedLibrary::ShortTimeText(QTime(14, 30));
  const QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
  for (const QString& typed : {time, AsciiDigits(time)}) {
    add(typed, {14.5}, {}, "14 30", kCell, QStringLiteral("time %1 %2").arg(timeFormat, digits(typed)));
  }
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
  // A field that takes fewer characters than were typed shows some of the locale's digits.
  for (const QString& text : {probe.text, shown, AsciiDigits(shown)}) {
    if (plain == text || plain == text.trimmed()) return true;
  }
  bool number = false;
  const double stored = value.toDouble(&number);
  if (number) {
    // A count of minutes is kept as hours; a template's measure typed in inches is kept in points.
    for (double meant : probe.numbers) {
      for (double kept : {meant, meant / 60, meant * 72}) {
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

class TypedTextWalk : public ExtremeBusinessTest {
protected:
  void SetUp() override {
    ExtremeBusinessTest::SetUp();
    AddThreeCustomers();
    AddCatalogue();
    // E-mail configured, so that the windows that send (the support mail among them) open.
    SetSetting("email", "billing@acme.example");
    SetSetting("email server", "127.0.0.1");
    SharedLibrary::Pref->SavePreferences();
    pristine_ = home.Path() + QStringLiteral("/pristine.db");
    CopyDatabase(GlobalVariables::BusinessDatabase, pristine_);
    pristineTemplates_ = TemplateFiles();
    pristineBooks_ = ReadBooks(pristine_);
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
    ExtremeBusinessTest::TearDown();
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
    PutBack(pristineTemplates_);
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
                                       "log in", "login", "create", "regenerate"};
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
    // One step further: each button of a window reached that opens another, the first row of
    // each of its lists chosen first (as a person chooses a template before Edit), and a
    // double-click in each of its lists.
    const std::vector<Way> first = ways;
    int tried = 0;
    for (const Way& parent : first) {
      Reset();
      QWidget* w = Open(parent);
      if (!w) continue;
      const int count = static_cast<int>(w->findChildren<QAbstractButton*>().size());
      const int listCount = static_cast<int>(w->findChildren<MyListbox*>().size());
      for (int i = 0; i < count; ++i) {
        Reset();
        QWidget* again = Open(parent);
        if (!again) break;
        ChooseFirstRows(again);
        const QList<QAbstractButton*> now = again->findChildren<QAbstractButton*>();
        if (i >= now.size() || !Explores(now[i])) continue;
        ShowPageOf(now[i], again);
        if (!now[i]->isEnabled() || !now[i]->isVisibleTo(again)) continue;
        const QString text = now[i]->text();
        ++tried;
        tryWay({parent.name + QStringLiteral(", then button ") + text, [this, parent, i] {
                  QWidget* w = Open(parent);
                  if (!w) return;
                  ChooseFirstRows(w);
                  const QList<QAbstractButton*> now = w->findChildren<QAbstractButton*>();
                  if (i >= now.size()) return;
                  ShowPageOf(now[i], w);
                  if (now[i]->isEnabled()) now[i]->click();
                }});
      }
      for (int i = 0; i < listCount; ++i) {
        ++tried;
        tryWay({parent.name + QStringLiteral(", then a double-click in list %1").arg(i), [this, parent, i] {
                  QWidget* w = Open(parent);
                  if (!w) return;
                  const QList<MyListbox*> now = w->findChildren<MyListbox*>();
                  if (i >= now.size()) return;
                  ShowPageOf(now[i], w);
                  if (now[i]->RowCount() == 0 || !now[i]->isVisibleTo(w)) return;
                  now[i]->SetListIndex(0);
                  emit now[i]->DoubleClick();
                }});
      }
    }
    // The template editor with an element of each kind chosen on its canvas, as a person
    // clicks one: its panel's every property is typed into and the template saved.
    const std::vector<Way> reachedWays = ways;
    for (const Way& parent : reachedWays) {
      Reset();
      QWidget* w = Open(parent);
      if (!qobject_cast<TemplateEditorWindow*>(w)) continue;
      for (const char* kind : {"field", "line", "barcode"}) {
        const Way element{parent.name + QStringLiteral(", then a %1 element chosen").arg(QLatin1String(kind)),
                          [this, parent, kind] {
                            auto* editor = qobject_cast<TemplateEditorWindow*>(Open(parent));
                            if (editor) ChooseElement(editor, QLatin1String(kind));
                          }};
        Reset();
        if (auto* editor = qobject_cast<TemplateEditorWindow*>(Open(element)); editor && editor->CustomShapesCanvas()->Selection()) {
          ways.push_back(element);
        }
      }
      break;  // one editor: every template shows the same panel
    }
    Reset();
    std::printf("Buttons and lists tried one step further: %d\n", tried);
    return ways;
  }

  // The first element of that kind in the editor's sections, chosen on the Layout tab; where
  // the template has none, one added to its first section with the panel's button.
  static void ChooseElement(TemplateEditorWindow* editor, const QString& kind) {
    editor->ExamplesTabPanel()->setCurrentIndex(1);
    Settle();
    const auto matches = [&](const std::shared_ptr<platform::Object2D>& shape) {
      return kind == QLatin1String("field")  ? dynamic_cast<TemplateFieldElement*>(shape.get()) != nullptr
             : kind == QLatin1String("line") ? dynamic_cast<TemplateLineElement*>(shape.get()) != nullptr
                                             : dynamic_cast<TemplateBarcodeElement*>(shape.get()) != nullptr;
    };
    VectorCanvas* canvas = editor->CustomShapesCanvas();
    const auto choose = [&] {
      for (int n = 0; n < canvas->ShapeCount(); ++n) {
        if (!matches(canvas->Shape(n))) continue;
        canvas->setFocus();
        canvas->SetSelection(canvas->Shape(n));
        editor->setProperty("walkWithin", QStringLiteral("tabLayout"));
        Settle();
        return true;
      }
      return false;
    };
    MyPopupMenu* sections = editor->popSection();
    for (int i = 0; i < sections->ListCount(); ++i) {
      sections->SetListIndex(i);
      Settle();
      if (choose()) return;
    }
    if (sections->ListCount() == 0) return;
    sections->SetListIndex(0);
    Settle();
    const int button = kind == QLatin1String("field") ? 0 : kind == QLatin1String("line") ? 1 : 2;
    editor->btnAddElement(button)->click();
    Settle();
    choose();
  }

  // Brings the tab or stack page that holds the widget to the front, as a person clicks its tab.
  static void ShowPageOf(QWidget* widget, QWidget* window) {
    for (QWidget* p = widget; p && p != window; p = p->parentWidget()) {
      if (auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget())) {
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
          tabs->setCurrentWidget(p);
        } else {
          stack->setCurrentWidget(p);
        }
      }
    }
    Settle();
  }
  // The first row of each list that has rows and no row chosen, on whichever page it is.
  static void ChooseFirstRows(QWidget* window) {
    for (MyListbox* list : window->findChildren<MyListbox*>()) {
      if (list->RowCount() > 0 && list->ListIndex() < 0) list->SetListIndex(0);
    }
    Settle();
  }

  // A place a person types into: a text field, or an editable cell of a list's first row.
  struct Target {
    QPointer<QWidget> widget;
    QPointer<MyListbox> list;
    int column = -1;
  };

  // The places a person can type into, disabled ones included (a check box may enable them),
  // in an order that stays the same each time the window opens.
  // A window opened with a part chosen (an element of a template) names that part
  // ("walkWithin"): only the fields shown there, as the choice shows them, are typed into.
  static std::vector<Target> Fields(QWidget* window) {
    std::vector<Target> fields;
    const QString within = window->property("walkWithin").toString();
    QWidget* part = within.isEmpty() ? nullptr : window->findChild<QWidget*>(within);
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (part && (!part->isAncestorOf(w) || !w->isVisibleTo(window))) continue;
      if (qobject_cast<MyListbox*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) continue;  // a cell's editor
      if (auto* line = qobject_cast<QLineEdit*>(w)) {
        if (!line->isReadOnly() && line->echoMode() == QLineEdit::Normal) fields.push_back({w, {}, -1});
      } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        if (!plain->isReadOnly()) fields.push_back({w, {}, -1});
      } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        if (!rich->isReadOnly()) fields.push_back({w, {}, -1});
      }
    }
    for (MyListbox* list : window->findChildren<MyListbox*>()) {
      if (list->RowCount() == 0 || (part && !part->isAncestorOf(list))) continue;
      for (int c = 0; c < list->ColumnCount(); ++c) {
        if (list->CellType(0, c) == ListModel::TypeTextField) fields.push_back({{}, list, c});
      }
    }
    return fields;
  }
  // Whether the text, typed into the field of the window opened afresh and confirmed, stores
  // something of its own without a word beyond what confirming alone says.
  bool StoredWithoutAWord(const Way& way, int f, const QStringList& plan, const QString& text, const Snapshot& plain,
                          const QStringList& plainMessages) {
    Reset();
    QWidget* window = Open(way);
    if (!window) return false;
    const std::vector<Target> fields = Fields(window);
    if (f >= static_cast<int>(fields.size()) || !Reveal(fields[f], window, nullptr, plan)) return false;
    Type(fields[f], text);
    if (QAbstractButton* button = Confirm(window)) {
      button->click();
    } else {
      window->close();
    }
    Settle();
    const Snapshot after = ReadBooks(GlobalVariables::BusinessDatabase);
    const bool said = messages->Texts() != plainMessages && !messages->shown.empty();
    return !said && !Changed(plain, after).isEmpty();
  }
  // What reads the place: a field's number binding, a date field's reader, a list's cell.
  static unsigned KindOf(const Target& t) {
    if (t.list) return kCell;
    if (qobject_cast<DateEditField*>(t.widget.data())) return kDate;
    if (auto* line = qobject_cast<QLineEdit*>(t.widget.data()); line && BindingOf(line)) {
      return BindingOf(line)->rules.clock ? kNumber | kClock : kNumber;
    }
    return kName;
  }
  static QWidget* WidgetOf(const Target& t) { return t.list ? static_cast<QWidget*>(t.list) : t.widget.data(); }
  // Makes the place visible (its tab page chosen) and, where it is disabled, ticks the window's
  // check boxes one by one until it is enabled, as a person looks for the box that enables it;
  // the boxes of `plan` are ticked first, in its order. The boxes ticked are named in `ticked`.
  static bool Reveal(const Target& target, QWidget* window, QStringList* ticked, const QStringList& plan = {}) {
    QWidget* field = WidgetOf(target);
    if (!field) return false;
    ShowPageOf(field, window);
    if (!field->isVisibleTo(window)) return false;
    const auto tick = [&](QCheckBox* box) {
      if (!box->isVisibleTo(window) || !box->isEnabled() || box->isChecked()) return;
      box->click();
      Settle();
      if (ticked) *ticked << box->objectName();
    };
    for (const QString& name : plan) {
      if (auto* box = window->findChild<QCheckBox*>(name)) tick(box);
    }
    for (QCheckBox* box : window->findChildren<QCheckBox*>()) {
      if (field->isEnabled()) break;
      tick(box);
    }
    return field->isEnabled();
  }
  // The boxes to tick for a field a box enables: those that enable it, and one more where it
  // takes that for a plain number typed there to be stored without a word (a schedule's
  // "Forever" beside its day), as a person ticks what the window asks for. A window whose
  // confirm closes it when nothing is typed (`closes`) and that, with a plan tried, stays open
  // saying and storing nothing, is named in `silent`.
  QStringList BoxPlan(const Way& way, int f, bool closes, QStringList* silent) {
    const auto tryPlan = [&](const QStringList& plan, QStringList* ticked) {
      Reset();
      QWidget* window = Open(way);
      if (!window) return false;
      const std::vector<Target> fields = Fields(window);
      if (f >= static_cast<int>(fields.size()) || !Reveal(fields[f], window, ticked, plan)) return false;
      const QString name = NameOf(fields[f], window);
      Type(fields[f], QStringLiteral("7"));
      QPointer<QWidget> alive(window);
      QAbstractButton* button = Confirm(window);
      if (button) button->click();
      Settle();
      const bool stored = !Changed(pristineBooks_, ReadBooks(GlobalVariables::BusinessDatabase)).isEmpty();
      if (closes && button && alive && alive->isVisible() && messages->shown.empty() && !stored) {
        *silent << QStringLiteral("%1, %2 (with %3 ticked), typed \"7\": confirmed, but the window stayed open, said "
                                  "nothing and stored nothing")
                       .arg(way.name, name, ticked->join(u','));
      }
      return messages->shown.empty() && stored;
    };
    QStringList enabling;
    if (tryPlan({}, &enabling) || enabling.isEmpty()) return enabling;
    Reset();
    QWidget* window = Open(way);
    if (!window) return enabling;
    QStringList others;
    for (QCheckBox* box : window->findChildren<QCheckBox*>()) {
      if (!enabling.contains(box->objectName()) && !box->objectName().isEmpty()) others << box->objectName();
    }
    for (const QString& other : others) {
      QStringList ticked;
      if (tryPlan(enabling + QStringList{other}, &ticked) && ticked.contains(other)) return ticked;
    }
    return enabling;
  }
  static QString TextOf(const Target& target) {
    if (target.list) return target.list->CellEditText(0, target.column);
    QWidget* field = target.widget;
    if (auto* line = qobject_cast<QLineEdit*>(field)) return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) return plain->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(field)) return rich->toPlainText();
    return {};
  }
  static QString NameOf(const Target& target, QWidget* window) {
    QStringList path;
    for (QWidget* p = WidgetOf(target); p && p != window; p = p->parentWidget()) {
      if (!p->objectName().isEmpty() && !p->objectName().startsWith(QStringLiteral("qt_"))) path.prepend(p->objectName());
    }
    if (target.list) path << QStringLiteral("first row, column \"%1\"").arg(target.list->Heading(target.column));
    return path.join(u'/');
  }
  // As a person types it: into the field, over what it held, then on to the next field; into a
  // cell's editor, opened on its row, then Return. Gives the text shown once typed.
  static QString Type(const Target& target, const QString& text) {
    QPointer<QWidget> field = target.widget;
    if (target.list) {
      target.list->SetListIndex(0);
      target.list->EditCell(0, target.column);
      Settle();
      field = QApplication::focusWidget();
      if (!field || !target.list->isAncestorOf(field)) return {};
    }
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    for (const QChar c : text) {
      if (!field) return {};
      if (c.unicode() < 128) {
        QTest::keyClick(field, c.toLatin1());
      } else {
        // A character no key of the test's keyboard has, as an input method hands it over.
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
      }
    }
    const QString shown = target.list ? target.list->CellEditText(0, target.column) : TextOf(target);
    if (field) QTest::keyClick(field, target.list ? Qt::Key_Return : Qt::Key_Tab);
    return shown;
  }

  QString pristine_;
  // The check boxes ticked for a field that one enables, by the way and the field's place.
  std::map<std::pair<QString, int>, QStringList> plans_;
  std::map<QString, QByteArray> pristineTemplates_;
  Snapshot pristineBooks_;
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
  const std::vector<QLocale> locales = WalkLocales();
  const QLocale before;
  QLocale::setDefault(locales.front());
  v = FreshViewer();
  ASSERT_TRUE(v);
  testsupport::ScopedClock clock(QDateTime(QDate(2026, 12, 18), QTime(10, 0), QTimeZone::utc()));
  const std::vector<Way> ways = Walk();
  QStringList census;
  QStringList failures;
  QStringList layout;
  std::set<QString> typedForms;
  for (const QLocale& locale : locales) {
    QLocale::setDefault(locale);
    const std::vector<Probe> probes = LocaleProbes(locale, typedForms);
    QStringList typing;
    for (const Probe& probe : probes) typing << u'"' + probe.text + u'"';
    std::printf("Locale %s types %s\n", qPrintable(locale.name()), qPrintable(typing.join(u' ')));
    std::fflush(stdout);
    // Each finding names the locale it was made in.
    const QString in = QStringLiteral("[%1] ").arg(locale.name());
    int fieldsTyped = 0;
    int probesTyped = 0;
    std::set<QString> typedLike;
    for (const Way& way : ways) {
      Reset();
      QWidget* window = Open(way);
      if (!window) {
        census << in + way.name + QStringLiteral(": did not open again");
        continue;
      }
      const QString key = Key(window);
      // Judged as it opens: every text whole or shortened by the one rule, nothing over anything,
      // the window on the screen.
      QTest::qWait(120);
      Settle();
      const auto findings = layoutcheck::NotAllowed(window, layoutcheck::Check(window, QGuiApplication::primaryScreen()->geometry()),
                                                    layoutcheck::KnownAllowances());
      if (!findings.empty()) layout << in + key + QStringLiteral(" via ") + way.name + u'\n' + layoutcheck::Describe(findings);
      std::vector<unsigned> kinds;
      QStringList typedNames;
      for (const Target& field : Fields(window)) {
        kinds.push_back(KindOf(field));
        if (std::any_of(probes.begin(), probes.end(), [&](const Probe& p) { return p.kinds & kinds.back(); })) {
          typedNames << NameOf(field, window);
        }
      }
      // A window like one this locale typed into already (another customer's entry, say) reads
      // its figures the same way: the walk in every probe types into each, a locale's walk once.
      const QString like = QString::fromLatin1(window->metaObject()->className()) + u' ' +
                           window->windowTitle().section(QStringLiteral(" - "), 0, 0) + u' ' + typedNames.join(u',');
      if (!EveryProbe() && !typedLike.insert(like).second) {
        census << in + QStringLiteral("%1 via %2: typed into as another of its kind").arg(key, way.name);
        continue;
      }
      const int fieldCount = static_cast<int>(kinds.size());
      // What confirming without typing stores: the text's own changes are measured against it.
      QAbstractButton* confirm = Confirm(window);
      QPointer<QWidget> confirmed(window);
      if (confirm) confirm->click();
      Settle();
      const Snapshot windowPlain = ReadBooks(GlobalVariables::BusinessDatabase);
      const QStringList windowPlainMessages = messages->Texts();
      // Confirmed as it opened, a window reads back what it wrote into its fields.
      static const QRegularExpression refusal(QStringLiteral("\"[^\"]*\" (is not an? |has more than|is more than|is less than)"));
      for (const QString& message : windowPlainMessages) {
        if (message.contains(refusal)) {
          failures << in + key + QStringLiteral(" via ") + way.name +
                          QStringLiteral(": confirmed as it opened, it refused a text it wrote itself: ") + message.left(160);
        }
      }
      // Whether confirming closes the window: one that then stays open has a reason to say.
      const bool windowPlainCloses = confirm && (!confirmed || !confirmed->isVisible());
      int typedHere = 0;
      for (int f = 0; f < fieldCount; ++f) {
        std::vector<const Probe*> fieldProbes;
        for (const Probe& probe : probes) {
          if (probe.kinds & kinds[f]) fieldProbes.push_back(&probe);
        }
        if (fieldProbes.empty()) continue;
        // A field a check box enables is measured against confirming with the boxes ticked alone.
        Snapshot plain = windowPlain;
        QStringList plainMessages = windowPlainMessages;
        bool plainCloses = windowPlainCloses;
        QStringList plan;
        {
          Reset();
          window = Open(way);
          if (!window) break;
          const std::vector<Target> fields = Fields(window);
          if (f >= static_cast<int>(fields.size())) break;
          QStringList ticked;
          if (!Reveal(fields[f], window, &ticked)) continue;
          if (!ticked.isEmpty()) {
            // The boxes to tick are found once, in the first locale: "7" is typed the same in each.
            auto known = plans_.find({way.name, f});
            if (known == plans_.end()) {
              QStringList silent;
              known = plans_.emplace(std::make_pair(way.name, f), BoxPlan(way, f, windowPlainCloses, &silent)).first;
              for (const QString& finding : silent) failures << in + finding;
            }
            plan = known->second;
            Reset();
            window = Open(way);
            if (!window) break;
            Reveal(Fields(window)[f], window, nullptr, plan);
            QAbstractButton* button = Confirm(window);
            QPointer<QWidget> shown(window);
            if (button) button->click();
            Settle();
            plain = ReadBooks(GlobalVariables::BusinessDatabase);
            plainMessages = messages->Texts();
            plainCloses = button && (!shown || !shown->isVisible());
          }
        }
        for (const Probe* typed : fieldProbes) {
          const Probe& probe = *typed;
          Reset();
          window = Open(way);
          if (!window) break;
          const std::vector<Target> fields = Fields(window);
          if (f >= static_cast<int>(fields.size())) break;
          const Target field = fields[f];
          QStringList ticked;
          if (!Reveal(field, window, &ticked, plan)) break;
          const QString name = NameOf(field, window) +
                               (ticked.isEmpty() ? QString() : QStringLiteral(" (with %1 ticked)").arg(ticked.join(u',')));
          const QString shown = Type(field, probe.text);
          QPointer<QWidget> alive(window);
          QAbstractButton* button = Confirm(window);
          if (button) {
            button->click();
          } else {
            window->close();
          }
          Settle();
          const bool stayed = button && alive && alive->isVisible();
          ++probesTyped;
          if (typed == fieldProbes.front()) ++typedHere;
          const Snapshot after = ReadBooks(GlobalVariables::BusinessDatabase);
          // Said: a message confirming alone does not give (its own refusal, say).
          const bool said = messages->Texts() != plainMessages && !messages->shown.empty();
          const QStringList caused = Changed(plain, after);
          const QString where = in + QStringLiteral("%1, %2, typed \"%3\"").arg(way.name, name, probe.text);
          // Refused: said, and nothing stored beyond what confirming alone stores (the window's
          // own settings, a save's time).
          const QStringList stored = Changed(pristineBooks_, after);
          const QStringList storedAlone = Changed(pristineBooks_, plain);
          const bool nothingOfItsOwn =
              std::all_of(stored.begin(), stored.end(), [&](const QString& cell) { return storedAlone.contains(cell); });
          if (plainCloses && stayed && !said && nothingOfItsOwn) {
            failures << where + QStringLiteral(": confirmed, but the window stayed open, said nothing and stored nothing");
            continue;
          }
          if (said && nothingOfItsOwn) {
            // Refused: nothing stored, the text still there to mend (a cell's editor closes with
            // its refusal shown in the cell).
            if (!field.list && field.widget && alive && field.widget->isVisible() && TextOf(field) != shown) {
              failures << where + QStringLiteral(": refused, but the typed text was not kept (\"%1\")").arg(TextOf(field));
            }
            // What the locale writes in its own digits is read wherever the same text in ASCII
            // digits is: typed again so, into the window opened afresh.
            const QString ascii = AsciiDigits(probe.text);
            if (!EveryProbe() && ascii != probe.text && StoredWithoutAWord(way, f, plan, ascii, plain, plainMessages)) {
              failures << where + QStringLiteral(": refused, but stored when typed in ASCII digits (\"%1\")").arg(ascii);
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
                            QStringLiteral(" | confirming alone: ") + Changed(pristineBooks_, plain).mid(0, 6).join(QStringLiteral("; "));
          }
        }
      }
      fieldsTyped += typedHere;
      census << in + QStringLiteral("%1 via %2: %3 fields typed into").arg(key, way.name).arg(typedHere);
    }
    std::printf("Locale %s: %d probes; windows reached: %d; fields typed into: %d; probes typed: %d\n",
                qPrintable(locale.name()), static_cast<int>(probes.size()), static_cast<int>(ways.size()), fieldsTyped,
                probesTyped);
    std::fflush(stdout);
    if (EveryProbe() || std::any_of(probes.begin(), probes.end(), [](const Probe& p) { return p.kinds & kNumber; })) {
      EXPECT_GT(fieldsTyped, 20) << in.toStdString();
    }
  }
  // The same windows, reached the same ways, over the business at its extremes the layout
  // check uses, judged by the layout rules again (in the walk of the first locale only).
  QLocale::setDefault(locales.front());
  const bool extremes = qEnvironmentVariable("TABRIX_WALK_EXTREMES", QStringLiteral("1")) == QLatin1String("1");
  Reset();
  if (extremes) {
    MakeExtreme();
    SharedLibrary::Pref->SavePreferences();
    CopyDatabase(GlobalVariables::BusinessDatabase, pristine_);
  }
  int judgedAtExtremes = 0;
  for (const Way& way : ways) {
    if (!extremes) break;
    Reset();
    QWidget* window = Open(way);
    if (!window) {
      census << way.name + QStringLiteral(": did not open over the business at its extremes");
      continue;
    }
    QTest::qWait(120);
    Settle();
    ++judgedAtExtremes;
    const auto findings = layoutcheck::NotAllowed(window, layoutcheck::Check(window, QGuiApplication::primaryScreen()->geometry()),
                                                  layoutcheck::KnownAllowances());
    if (!findings.empty()) {
      layout << Key(window) + QStringLiteral(" via ") + way.name + QStringLiteral(", the business at its extremes\n") +
                    layoutcheck::Describe(findings);
    }
  }
  if (extremes) census << QStringLiteral("judged again over the business at its extremes: %1 windows").arg(judgedAtExtremes);
  std::printf("%s\n", qPrintable(census.join(u'\n')));
  QLocale::setDefault(before);
  EXPECT_GT(static_cast<int>(ways.size()), 10) << "the walk reaches the windows a person opens";
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " findings:\n" << failures.join(u'\n').toStdString();
  EXPECT_TRUE(layout.isEmpty()) << layout.join(u'\n').toStdString();
}

}  // namespace
