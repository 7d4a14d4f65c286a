#pragma once
// The settings store of one business: an ordered list of named text values, kept in memory
// and written to, and read from, the table "preference" of the business database.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class ConnectionController;

class Prefs {
public:
  Prefs();
  virtual ~Prefs() = default;

  // Defaults, then the stored rows of the business file (the open business without a controller).
  virtual void LoadPreferences();
  virtual void LoadPreferences(const std::shared_ptr<ConnectionController>& controller);
  // Replaces every stored row by the entries; a failure leaves the previous rows in place.
  // False when the settings could not be saved (the user has been told).
  virtual bool SavePreferences();
  virtual bool SavePreferences(const std::shared_ptr<ConnectionController>& controller);
  // Replaces the whole store by the default settings.
  virtual void SetDefaultPreferences();

  // Readers; each has a fixed answer for a name that is not in the store.
  virtual QString GetPreferenceString(const QString& name) const;   // ""
  virtual int GetPreferenceInteger(const QString& name) const;      // -1
  virtual double GetPreferenceDouble(const QString& name) const;    // -1.0
  virtual bool GetPreferenceBoolean(const QString& name) const;     // false; true only for "TRUE", any case

  // Sets a value, creating the entry when the name is new.
  virtual void Add(const QString& name, const QString& value);
  // Changes an existing entry only; an unknown name is reported and nothing is created.
  virtual void UpdatePreference(const QString& name, const QString& value);
  virtual void UpdatePreference(const QString& name, int value);
  virtual void UpdatePreference(const QString& name, double value);
  virtual void UpdatePreference(const QString& name, bool value);
  // A literal would otherwise pick the Boolean form.
  void UpdatePreference(const QString& name, const char* value) { UpdatePreference(name, QString::fromUtf8(value)); }

  // Every entry whose name contains the text (letter case ignored), in store order.
  virtual void GetMultiple(const QString& text, QStringList& names, QStringList& values) const;
  virtual void Delete(const QString& name);
  // Lists every entry in the debug log, secrets and page setups masked.
  virtual void WritePrefsToDebug() const;
  // Whether a stored row of that name may be loaded.
  virtual bool isValidPreference(const QString& name) const;

  // How a value appears in the debug log: passwords and page setups never in the clear.
  static QString ShownValue(const QString& name, const QString& value);

protected:
  // Index of the entry with that name (letter case ignored), or -1.
  virtual int FindPreferenceIdx(const QString& name) const;

  QStringList Names;
  QStringList Values;
  int Count = -1;  // the index of the last entry
};

// The default settings in store order: name, then value.
struct PrefDefault {
  const char* name;
  QString value;
};
const std::vector<PrefDefault>& PrefDefaults();
