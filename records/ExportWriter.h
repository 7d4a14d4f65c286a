#pragma once
// The export of every customer of the open business, with its addresses, custom fields and
// its entries or projects, to one XML file or one delimited text file. The Export window
// chooses the form and the file; nothing here needs a display.
#include <QString>

class Entry;
class ExportCustomers;
class Project;

class ExportWriter {
public:
  // The window's "Project Information" and "Entry Information" choices. Only the delimited
  // file reads them: the XML file always holds projects and entries.
  bool ProjectInformation = true;
  bool EntryInformation = true;

  // Each loads every customer with its children and writes the whole file, replacing an
  // existing one; the file is complete or the earlier one stays. A file that cannot be
  // written is reported with the system's reason. True when the file was written; false
  // without a message when no file is given.
  bool ExportXML(const QString& file) const;
  // delimiter: one character. A field holding it, a double quote or a line end is written
  // in double quotes, inner quotes doubled, so that every reader splits the lines right. A text
  // a spreadsheet would run as a formula (its first character =, +, -, @, a tab or a carriage
  // return) gets an apostrophe before it, the spreadsheets' mark of a text cell, and the export
  // says once that it did; so does a text that begins with an apostrophe of its own.
  bool ExportDelimited(const QString& delimiter, const QString& file) const;

  // The lines under a customer, without their leading empty fields; "" for no record.
  static QString GetEntryDelimitedHeader(const QString& delimiter);
  static QString GetEntryDelimitedRecord(const Entry* entry, const QString& delimiter);
  static QString GetProjectDelimitedHeader(const QString& delimiter);
  static QString GetProjectDelimitedRecord(const Project* project, const QString& delimiter);

private:
  bool WriteDelimited(ExportCustomers& customers, const QString& delimiter, const QString& file) const;
};
