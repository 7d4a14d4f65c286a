#pragma once
// The settings store of one business: an ordered list of named text values.
#include <QString>
#include <QStringList>

class Prefs {
public:
  Prefs() = default;
  virtual ~Prefs() = default;

  // Sets a value, creating the entry when the name is new.
  virtual void Add(const QString& name, const QString& value);
  virtual QString GetPreferenceString(const QString& name) const;
  // True only for the value "TRUE", letter case ignored.
  virtual bool GetPreferenceBoolean(const QString& name) const;

protected:
  // Index of the entry with that name (letter case ignored), or -1.
  int FindPreferenceIdx(const QString& name) const;

  QStringList Names;
  QStringList Values;
  int Count = -1;  // the index of the last entry
};
