// The delimited text form of the export: a header line, one line per customer whose
// addresses and custom fields fill repeated column groups, and under it the lines of its
// entries or projects, shifted one or two fields to the right.
#include "app/NumberText.h"
#include "records/Contact.h"
#include "records/CustomField.h"
#include "records/Customer.h"
#include "records/CustomerText.h"
#include "records/Entry.h"
#include "records/ExportDateText.h"
#include "records/ExportCustomers.h"
#include "records/ExportFile.h"
#include "records/ExportWriter.h"
#include "records/FlatRate.h"
#include "records/HourRate.h"
#include "records/Product.h"
#include "records/Project.h"

#include "app/LocaleText.h"
#include "app/SharedLibrary.h"
#include "platform/EventLoop.h"

#include <algorithm>

namespace {

const char* const kCustomerNames[] = {"CUSTOMER NUMBER", "CUSTOMER NAME", "CURRENT BALANCE", "PREFERRED BILLING",
                                      "INVOICE COPIES",  "AUTO BILL CREDIT", "NOTES", "ACTIVE"};
const char* const kContactNames[] = {"ADDRESS DESCRIPTION", "ADDRESS",    "CONTACT NAME", "PHONE DAY", "PHONE EVEN",
                                     "PHONE CEL",           "PHONE FAX", "EMAIL",        "WEB PAGE"};
constexpr int kContactFields = int(std::size(kContactNames));
const char* const kEntryNames[] = {"ENTRY DATE",     "DESCRIPTION",  "FLAT RATE DESCRIPTION", "FLAT RATE NAME",
                                   "HOUR RATE NAME", "PRODUCT NAME", "TOTAL"};
const char* const kProjectNames[] = {"PROJECT NAME", "DESCRIPTION",     "PO NUMBER",       "STATUS",
                                     "START DATE",   "DUE DATE",        "END DATE",        "CURRENT BALANCE",
                                     "HOURS ESTIMATED", "HOURS CURRENT"};

// The one character that separates fields; a tab when none is given.
QChar Separator(const QString& delimiter) { return delimiter.isEmpty() ? QChar(u'\t') : delimiter.at(0); }

// The text cells a spreadsheet would have taken for formulas, as the export says once.
struct Marked {
  int count = 0;
  QStringList first;  // the first few, as they read
};

// A text a spreadsheet opening the file would take for a formula (or a command of the sheet):
// its first character is =, +, -, @, a tab or a carriage return.
bool ReadAsFormula(const QString& value) {
  if (value.isEmpty()) return false;
  const QChar c = value.front();
  return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

// A line's fields joined by the delimiter, appended to a text. A field that holds the
// delimiter, a double quote or a line end goes in double quotes with its quotes doubled; left
// bare it would split the line (a balance of "1,250.00" under the comma) or end it early.
// A text field that a spreadsheet would read as a formula is written with the apostrophe that
// marks a cell as text before it, and so is one whose own first character is that apostrophe:
// it opens as the text it holds, never runs. Numbers, amounts and dates go as they are.
// Fields go straight into the text: the export appends every line to one buffer.
class Line {
public:
  Line(const QString& delimiter, QString& out, Marked* marked = nullptr)
      : delimiter_(Separator(delimiter)), out_(out), marked_(marked) {}

  // A text field.
  Line& operator<<(const QString& value) {
    const bool formula = ReadAsFormula(value);
    if (formula && marked_) {
      if (marked_->first.size() < 3) marked_->first << value.simplified().left(40);
      ++marked_->count;
    }
    Append(value, formula || value.startsWith(u'\''));
    return *this;
  }
  // A number, an amount or a date, for the spreadsheet to read as one.
  Line& Figure(const QString& value) {
    Append(value, false);
    return *this;
  }
  template <size_t N>
  Line& operator<<(const char* const (&names)[N]) {
    for (const char* name : names) *this << QString::fromLatin1(name);
    return *this;
  }
  // n empty fields.
  Line& Empty(int n) {
    for (int i = 0; i < n; ++i) {
      if (!first_) out_ += delimiter_;
      first_ = false;
    }
    return *this;
  }

private:
  void Append(const QString& value, bool asText) {
    if (!first_) out_ += delimiter_;
    first_ = false;
    const QChar delimiter = delimiter_;
    const bool quote = std::any_of(value.cbegin(), value.cend(), [delimiter](QChar c) {
      return c == delimiter || c == u'"' || c == u'\r' || c == u'\n';
    });
    if (!quote) {
      if (asText) out_ += u'\'';
      out_ += value;
      return;
    }
    out_ += u'"';
    if (asText) out_ += u'\'';
    for (const QChar c : value) {
      if (c == u'"') out_ += u'"';
      out_ += c;
    }
    out_ += u'"';
  }

  QChar delimiter_;
  QString& out_;
  Marked* marked_;
  bool first_ = true;
};

// Said once, after the file is in place.
QString MarkedNotice(int count, const QStringList& first) {
  QStringList quoted;
  for (const QString& value : first) quoted << u'"' + value + u'"';
  const QString cells = count == 1 ? QStringLiteral("1 text cell") : QString::number(count) + QStringLiteral(" text cells");
  return QStringLiteral("The export holds ") + cells +
         QStringLiteral(" that a spreadsheet would run as formulas, as they begin with =, +, -, @, a tab or a carriage "
                        "return (") +
         quoted.join(QStringLiteral(", ")) + (count > first.size() ? QStringLiteral(", ...") : QString()) +
         QStringLiteral("). Each was written with an apostrophe before it, so that it opens as the text it holds.");
}

QString Money(double amount) { return SharedLibrary::FormatAsCurrency(amount, QString()); }

QString ShortDate(const std::optional<platform::Date>& date) {
  return date ? ExportDateText(*date) : QString();
}

bool ModeIs(const Customer& customer, const char* mode) {
  return customer.EntryMode.compare(QLatin1String(mode), Qt::CaseInsensitive) == 0;
}

void AppendCustomerLine(QString& out, const Customer& c, int maxContacts, int maxFields, const QString& delimiter,
                        Marked* marked) {
  Line line(delimiter, out, marked);
  line << c.CustomerID << c.CustomerName;
  line.Figure(Money(c.CurrentBalance));
  line << c.PreferredBilling;
  line.Figure(QString::number(c.InvoiceCopies));
  line << c.AutoBillCredit << LineEndsToBlanks(c.Notes) << c.ActiveFlg;
  int contacts = 0;
  for (const Contact* a = c.ContactHeadPtr.get(); a; a = a->NextPtr.get(), ++contacts) {
    line << a->Description << LineEndsToBlanks(a->Address) << a->ContactName << a->PhoneDay << a->PhoneEven
         << a->PhoneCel << a->PhoneFax << a->Email << a->WebPage;
  }
  line.Empty(kContactFields * (maxContacts - contacts));
  int fields = 0;
  for (const CustomField* f = c.CustomFieldHeadPtr.get(); f; f = f->NextPtr.get(), ++fields) {
    line << f->FieldName + u'=' + f->FieldValue;
  }
  line.Empty(maxFields - fields);
}

void AppendEntryRecord(QString& out, const Entry& entry, const QString& delimiter, Marked* marked = nullptr) {
  Line line(delimiter, out, marked);
  line.Figure(ShortDate(entry.EntryDate));
  line << LineEndsToBlanks(entry.Description) << entry.FlatRateManualDesc
       << (entry.FlatRatePtr ? entry.FlatRatePtr->FlatRateName : QString())
       << (entry.HourRatePtr ? entry.HourRatePtr->HourRateName : QString())
       << (entry.ProductPtr ? entry.ProductPtr->ProductName : QString());
  // What the entry's invoice line prints, as the customer's and the project's balances add it.
  line.Figure(Money(entry.PrintedFinalTotal()));
}

void AppendProjectRecord(QString& out, const Project& project, const QString& delimiter, Marked* marked = nullptr) {
  Line line(delimiter, out, marked);
  line << project.ProjectName << project.ProjectDesc << project.PONumber << project.Status;
  line.Figure(ShortDate(project.StartDate))
      .Figure(ShortDate(project.DueDate))
      .Figure(ShortDate(project.EndDate))
      .Figure(Money(project.CurrentBalance))
      .Figure(NumberText::WriteC(project.HoursEstimated))
      .Figure(project.HoursCurrent);  // "HH:MM"
}

template <size_t N>
QString HeaderOf(const char* const (&names)[N], const QString& delimiter) {
  QString text;
  Line(delimiter, text) << names;
  return text;
}

}  // namespace

QString ExportWriter::GetEntryDelimitedHeader(const QString& delimiter) { return HeaderOf(kEntryNames, delimiter); }

QString ExportWriter::GetEntryDelimitedRecord(const Entry* entry, const QString& delimiter) {
  QString text;
  if (entry) AppendEntryRecord(text, *entry, delimiter);
  return text;
}

QString ExportWriter::GetProjectDelimitedHeader(const QString& delimiter) {
  return HeaderOf(kProjectNames, delimiter);
}

QString ExportWriter::GetProjectDelimitedRecord(const Project* project, const QString& delimiter) {
  QString text;
  if (project) AppendProjectRecord(text, *project, delimiter);
  return text;
}

bool ExportWriter::ExportDelimited(const QString& delimiter, const QString& file) const {
  return ExportCustomers::Run([&](ExportCustomers& customers) { return WriteDelimited(customers, delimiter, file); });
}

bool ExportWriter::WriteDelimited(ExportCustomers& customers, const QString& delimiter, const QString& file) const {
  // The header's column groups come first, so the widest customer is asked of the database
  // before the customers are read one at a time. A failed query has been reported; the
  // export goes on with what the database gave.
  const int maxContacts = customers.MostContacts();
  const int maxFields = customers.MostCustomFields();
  if (file.isEmpty()) return false;

  // Every line goes into the file's text, written a chunk at a time; the nested headers are
  // made once.
  const QString eol = SharedLibrary::EndOfLine;
  const QString nested(Separator(delimiter));  // one leading empty field
  const QString entryHeader = GetEntryDelimitedHeader(delimiter);
  const QString projectHeader = GetProjectDelimitedHeader(delimiter);
  ExportFile out(file);
  QString& text = out.Text();
  Marked marked;
  Line header(delimiter, text);
  header << kCustomerNames;
  for (int i = 0; i < maxContacts; ++i) header << kContactNames;
  for (int i = 0; i < maxFields; ++i) header << QStringLiteral("CUSTOM FIELD");
  text += eol;

  while (const std::unique_ptr<Customer> customer = customers.Next()) {
    const Customer* c = customer.get();
    AppendCustomerLine(text, *c, maxContacts, maxFields, delimiter, &marked);
    text += eol;
    if ((ModeIs(*c, kEntryModeCreditDebit) || ModeIs(*c, kEntryModeCheckmarks)) && c->EntryList) {
      if (EntryInformation) {
        text += nested + entryHeader + eol;
        for (const Entry* e = c->EntryList.get(); e; e = e->NextPtr.get()) {
          text += nested;
          AppendEntryRecord(text, *e, delimiter, &marked);
          text += eol;
        }
      }
    } else if (ModeIs(*c, kEntryModeProjects)) {
      if (c->ProjectList && ProjectInformation) {
        text += nested + projectHeader + eol;
        for (const Project* p = c->ProjectList.get(); p; p = p->NextPtr.get()) {
          text += nested;
          AppendProjectRecord(text, *p, delimiter, &marked);
          text += eol;
          if (!EntryInformation) continue;
          text += nested + nested + entryHeader + eol;
          for (const Entry* e = p->EntryList.get(); e; e = e->NextPtr.get()) {
            text += nested;
            text += nested;
            AppendEntryRecord(text, *e, delimiter, &marked);
            text += eol;
          }
        }
      }
      // Its entries in none of its projects follow as a credit-debit customer's: none is left out.
      if (c->EntryList && EntryInformation) {
        text += nested + entryHeader + eol;
        for (const Entry* e = c->EntryList.get(); e; e = e->NextPtr.get()) {
          text += nested;
          AppendEntryRecord(text, *e, delimiter, &marked);
          text += eol;
        }
      }
    }
    out.WriteIfFull();
    platform::YieldToEventLoop();
  }
  // Stopped: the file in the making is dropped, the one there before stays.
  if (customers.Stopped()) {
    customers.Report(ExportCustomers::kStoppedMessage);
    return false;
  }
  if (!out.Commit([&customers](const QString& why) { customers.Report(why); })) return false;
  if (marked.count > 0) customers.Report(MarkedNotice(marked.count, marked.first));
  return true;
}
