/*
 * Keeps the settings as two parallel lists, where Names[i] belongs to Values[i] and Count is the
 * last index, -1 when empty. Reading, changing and deleting one setting start with a lookup
 * through FindPreferenceIdx, so letter case does not matter to them. The number and Boolean forms
 * of UpdatePreference turn their value into text and pass it to the text form, where the change
 * and its log line are made. Loading and saving work on the same lists from PrefsStorage.cpp.
 */
#include "app/Prefs.h"

#include "app/SharedLibrary.h"
#include "platform/Variant.h"

Prefs::Prefs() { Count = -1; }

int Prefs::FindPreferenceIdx(const QString& name) const {
  for (int i = 0; i <= Count; ++i) {
    if (Names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

void Prefs::Add(const QString& name, const QString& value) {
  const int idx = FindPreferenceIdx(name);
  if (idx >= 0) {
    // The entry keeps the spelling of its name.
    Values[idx] = value;
    return;
  }
  Names.append(name);
  Values.append(value);
  // Both lists and Count must move together: the loops run to Count and would miss an entry, or
  // read past the lists, if it were off.
  Count = static_cast<int>(Names.size()) - 1;
}

QString Prefs::GetPreferenceString(const QString& name) const {
  const int idx = FindPreferenceIdx(name);
  return idx < 0 ? QString() : Values[idx];
}

int Prefs::GetPreferenceInteger(const QString& name) const {
  const int idx = FindPreferenceIdx(name);
  // The -1 for an unknown name can also be a real value, such as the default of "selected
  // customer".
  return idx < 0 ? -1 : platform::Variant(Values[idx]).IntegerValue();
}

double Prefs::GetPreferenceDouble(const QString& name) const {
  const int idx = FindPreferenceIdx(name);
  return idx < 0 ? -1.0 : platform::LeadingNumber(Values[idx]);
}

bool Prefs::GetPreferenceBoolean(const QString& name) const {
  const int idx = FindPreferenceIdx(name);
  return idx >= 0 && Values[idx].compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0;
}

void Prefs::UpdatePreference(const QString& name, const QString& value) {
  const int idx = FindPreferenceIdx(name);
  if (idx < 0) {
    SharedLibrary::MyMsgBox(QStringLiteral("Could not update preference (") + name + QStringLiteral(")"));
    return;
  }
  Values[idx] = value;
  SharedLibrary::WriteDebug(QStringLiteral("Update Preference: ") + name + QStringLiteral(" = ") +
                            ShownValue(name, value));
}

void Prefs::UpdatePreference(const QString& name, int value) { UpdatePreference(name, QString::number(value)); }

void Prefs::UpdatePreference(const QString& name, double value) {
  // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is stored as 0.3, not
  // 0.30000000000000004.
  UpdatePreference(name, QString::number(value, 'g', 15));
}

void Prefs::UpdatePreference(const QString& name, bool value) {
  UpdatePreference(name, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

void Prefs::GetMultiple(const QString& text, QStringList& names, QStringList& values) const {
  names.clear();
  values.clear();
  for (int i = 0; i <= Count; ++i) {
    if (!Names[i].contains(text, Qt::CaseInsensitive)) continue;
    names.append(Names[i]);
    values.append(Values[i]);
  }
}

void Prefs::Delete(const QString& name) {
  const int idx = FindPreferenceIdx(name);
  if (idx < 0) return;
  // Later entries move down by one, so an index found earlier may no longer fit.
  Names.removeAt(idx);
  Values.removeAt(idx);
  --Count;
}

void Prefs::SetDefaultPreferences() {
  Names.clear();
  Values.clear();
  // Add searches up to Count, so it must be -1 before the first Add; an old count would index the
  // emptied lists.
  Count = -1;
  for (const PrefDefault& d : PrefDefaults()) Add(QString::fromUtf8(d.name), d.value);
}

bool Prefs::isValidPreference(const QString& name) const {
  // The project list has no such column; a stored row of it is dropped.
  return name.compare(QStringLiteral("project column Invoice Number"), Qt::CaseInsensitive) != 0;
}

QString Prefs::ShownValue(const QString& name, const QString& value) {
  const QString lower = name.toLower();
  // Matching by part of the name also masks "save password", whose value is only TRUE or FALSE.
  if (lower.contains(QStringLiteral("password"))) return QStringLiteral("XXXXXXXX");
  if (lower.contains(QStringLiteral("page setup"))) return QStringLiteral("NOT PRINTED");
  return value;
}

void Prefs::WritePrefsToDebug() const {
  if (!SharedLibrary::TestMode.load()) return;
  SharedLibrary::WriteDebug(QStringLiteral("***** BEGIN PREFERENCES **********"));
  for (int i = 0; i <= Count; ++i) {
    SharedLibrary::WriteDebug(QStringLiteral("    ") + Names[i] + QStringLiteral(" = ") + ShownValue(Names[i], Values[i]));
  }
  SharedLibrary::WriteDebug(QStringLiteral("***** END   PREFERENCES **********"));
}
