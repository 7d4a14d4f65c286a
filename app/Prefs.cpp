#include "app/Prefs.h"

int Prefs::FindPreferenceIdx(const QString& name) const {
  for (int i = 0; i <= Count; ++i) {
    if (Names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

void Prefs::Add(const QString& name, const QString& value) {
  const int idx = FindPreferenceIdx(name);
  if (idx >= 0) {
    Values[idx] = value;
    return;
  }
  Names.append(name);
  Values.append(value);
  Count = static_cast<int>(Names.size()) - 1;
}

QString Prefs::GetPreferenceString(const QString& name) const {
  const int idx = FindPreferenceIdx(name);
  return idx < 0 ? QString() : Values[idx];
}

bool Prefs::GetPreferenceBoolean(const QString& name) const {
  const int idx = FindPreferenceIdx(name);
  return idx >= 0 && Values[idx].compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0;
}
