/*
 * Checks a store of named text settings, first purely in memory and then loaded from and saved to
 * a business file. The store keeps names and values in two parallel lists, so an index found in
 * one must fit the other, and a load starts from the defaults before laying stored rows over them.
 * Lookups ignore letter case, and typed readers convert the text on each call. The file tests
 * plant or read rows with the sqlite3 program, outside the store's own connection, and check the
 * user messages that refusals and failures leave behind.
 */
#include "app/Prefs.h"
#include "tests/db/DbFixture.h"

#include <QFileInfo>

using namespace testsupport;

namespace {

// Exposes the entries for inspection.
class PrefsProbe : public Prefs {
public:
  using Prefs::Count;
  using Prefs::FindPreferenceIdx;
  using Prefs::Names;
  using Prefs::Values;
};

// Builds a fresh store of defaults without needing a business file, so a test can change its own
// copy and still compare against a second call.
PrefsProbe Defaults() {
  PrefsProbe p;
  p.SetDefaultPreferences();
  return p;
}

TEST(PrefsStore, DefaultsInOrder) {
  PrefsProbe p = Defaults();
  // Count is the index of the last entry, not the number of entries: 84 names give 83.
  EXPECT_EQ(p.Count, 83);
  ASSERT_EQ(p.Names.size(), 84);
  EXPECT_EQ(p.Values.size(), 84);
  EXPECT_EQ(p.Names.first(), "business name");
  EXPECT_EQ(p.Names.last(), "project column PO Number");
  // Positions are pinned because a save numbers its rows in store order. A default inserted in the
  // middle shifts each later index here.
  EXPECT_EQ(p.Names.indexOf("confirm deletes"), 22);
  EXPECT_EQ(p.Names.indexOf("viewer window size and pos"), 24);
  EXPECT_EQ(p.Names.indexOf("enforce standard PDF fonts"), 52);
  EXPECT_EQ(p.Names.indexOf("column widths project"), 73);
  // removeDuplicates edits the list in place and returns how many it removed. A result of 0
  // therefore also means that Names still lines up with Values for the lookups below.
  EXPECT_EQ(p.Names.removeDuplicates(), 0);
  EXPECT_EQ(p.GetPreferenceString("address").split("\n").size(), 2);

  QStringList names, values;
  p.GetMultiple("entry column ", names, values);
  EXPECT_EQ(names.size(), 17);
  EXPECT_EQ(names.first(), "entry column Date");
  EXPECT_EQ(names.last(), "entry column Sales Representative");
  // Four of the 17 entries carry the positions 01 to 04 and the other 13 carry 99.
  EXPECT_EQ(values.mid(0, 4), QStringList({"01", "02", "03", "04"}));
  EXPECT_EQ(values.count("99"), 13);
  // The prefix matches in any letter case, and the lists filled by the first call are replaced,
  // not extended: 10 names come back, not 27.
  p.GetMultiple("PROJECT COLUMN ", names, values);
  EXPECT_EQ(names.size(), 10);
  EXPECT_EQ(values.count("99"), 5);
  EXPECT_FALSE(names.join(",").contains("entry column"));

  // Every e-mail text but the port, the page setups and the chosen dates start empty.
  for (const char* empty : {"email server", "email username", "email password", "invoice page setup",
                            "envelope page setup", "gi from date", "gi to date", "additional backup"}) {
    // The index is checked too, because an unknown name also reads as an empty string and would
    // otherwise pass.
    EXPECT_TRUE(p.FindPreferenceIdx(empty) >= 0 && p.GetPreferenceString(empty).isEmpty()) << empty;
  }
}

TEST(PrefsStore, ReadersAndTheirNotFoundAnswers) {
  PrefsProbe p = Defaults();
  struct IntCase {
    const char* name;
    int expected;
  };
  // An unknown name reads as -1, but so does the default of "selected customer", so a caller can't
  // detect a missing setting from the number alone.
  for (const IntCase& c : std::vector<IntCase>{{"selected customer", -1},
                                               {"gi customer filter", 0},
                                               {"reporting output destination", 0},
                                               {"entry additional choice", 0},
                                               {"entry method choice", 1},
                                               {"entry mode last used", 1},
                                               {"EMAIL PORT NUMBER", 25},
                                               {"no such setting", -1},
                                               {"fax", 0}}) {
    EXPECT_EQ(p.GetPreferenceInteger(c.name), c.expected) << c.name;
  }
  p.Add("late fee", "1.75");
  EXPECT_DOUBLE_EQ(p.GetPreferenceDouble("late fee"), 1.75);
  // The integer reader drops the fraction: 1.75 gives 1, where rounding would give 2.
  EXPECT_EQ(p.GetPreferenceInteger("late fee"), 1);
  EXPECT_DOUBLE_EQ(p.GetPreferenceDouble("no such setting"), -1.0);
  EXPECT_DOUBLE_EQ(p.GetPreferenceDouble("fax"), 0.0);
  EXPECT_EQ(p.GetPreferenceString("no such setting"), "");
  EXPECT_EQ(p.GetPreferenceString("Business NAME"), "Your Business Name");

  // Just the word TRUE, in capitals or small letters, reads as true here; "1" and "yes" are false.
  // Each pass overwrites the same entry through Add.
  for (const auto& [value, expected] : std::vector<std::pair<QString, bool>>{
           {"TRUE", true}, {"true", true}, {"FALSE", false}, {"1", false}, {"yes", false}, {"", false}}) {
    p.Add("save password", value);
    EXPECT_EQ(p.GetPreferenceBoolean("save password"), expected) << value.toStdString();
  }
  EXPECT_FALSE(p.GetPreferenceBoolean("no such setting"));
  EXPECT_EQ(p.GetPreferenceString("gi after invoicing print").compare("Neither", Qt::CaseInsensitive), 0);
}

TEST(PrefsStore, AddKeepsTheStoredSpellingAndDeleteRemoves) {
  PrefsProbe p = Defaults();
  // Add finds the existing entry despite the capital letter, so it replaces the value at index 8
  // and keeps the name as first stored. An unknown name is appended instead, as "custom one" shows
  // below.
  p.Add("Currency", "EUR");
  EXPECT_EQ(p.Count, 83);
  EXPECT_EQ(p.Names[8], "currency");
  EXPECT_EQ(p.Values[8], "EUR");
  p.Add("custom one", "x");
  EXPECT_EQ(p.Count, 84);
  EXPECT_EQ(p.Names.last(), "custom one");
  p.Delete("CUSTOM ONE");
  // Deleting an unknown name changes nothing: of the two calls only the first lowers Count, from
  // 84 to 83.
  p.Delete("never there");
  EXPECT_EQ(p.Count, 83);
  EXPECT_EQ(p.Names.size(), 84);
  p.Add("custom one", "x");
  // Setting the defaults again rebuilds the whole store: the added entry disappears and the
  // changed currency returns to "$".
  p.SetDefaultPreferences();
  EXPECT_EQ(p.FindPreferenceIdx("custom one"), -1);
  EXPECT_EQ(p.GetPreferenceString("currency"), "$");
  // This asks whether a name is acceptable, not whether it is stored. The load test below shows a
  // row with the refused name being left out, while unknown custom names are let in.
  EXPECT_FALSE(p.isValidPreference("Project Column Invoice Number"));
  EXPECT_TRUE(p.isValidPreference("project column Name"));
}

TEST(PrefsStore, UpdateChangesOnlyExistingEntries) {
  TempHome home;
  ScopedMessages messages;
  PrefsProbe p = Defaults();
  // Unlike Add, an update never creates the entry: an unknown name produces a message and leaves
  // the store as it was.
  p.UpdatePreference("no such setting", QString("v"));
  EXPECT_EQ(messages->Texts(), QStringList{"Could not update preference (no such setting)"});
  EXPECT_EQ(p.GetPreferenceString("no such setting"), "");
  EXPECT_EQ(p.Count, 83);

  // Each argument type is turned into the text that the readers expect, so false becomes "FALSE"
  // and 2.5 becomes "2.5".
  p.UpdatePreference("Due Days", 45);
  p.UpdatePreference("selected customer", -7);
  p.UpdatePreference("backup before", false);
  p.UpdatePreference("late fee", 2.5);
  // A literal is text, not a yes/no value.
  p.UpdatePreference("currency", "EUR");
  EXPECT_EQ(p.GetPreferenceString("due days"), "45");
  EXPECT_EQ(p.GetPreferenceString("selected customer"), "-7");
  EXPECT_EQ(p.GetPreferenceString("backup before"), "FALSE");
  EXPECT_EQ(p.GetPreferenceString("late fee"), "2.5");
  EXPECT_EQ(p.GetPreferenceString("currency"), "EUR");
  // The one message is still the one for the unknown name; the five successful updates added none.
  EXPECT_EQ(messages->shown.size(), 1u);
}

TEST(PrefsStore, DebugLogNeverShowsSecretsOrPageSetups) {
  TempHome home;
  ScopedMessages messages;
  const QString log = home.Desktop() + "/Tabrix Debug.txt";
  PrefsProbe p = Defaults();
  p.Add("email password", "s3cret-cipher");
  // This name has no default, so it becomes the 85th entry, while the other two calls overwrite
  // defaults. It also shows that masking covers a custom name that merely contains the word
  // "Password".
  p.Add("Old Password Hint", "hint-value");
  p.Add("invoice page setup", "layout-text");

  // With TestMode off, neither the dump nor an update may create the log.
  p.WritePrefsToDebug();
  p.UpdatePreference("email password", QString("n3w-cipher"));
  EXPECT_FALSE(QFileInfo::exists(log));

  // TestMode is shared by the whole program, so it is switched off again before the checks; left
  // on, it would make later tests write logs as well.
  SharedLibrary::TestMode = true;
  p.WritePrefsToDebug();
  p.UpdatePreference("email password", QString("n3w-cipher"));
  p.UpdatePreference("report page setup", QString("report-layout"));
  p.UpdatePreference("currency", QString("EUR"));
  SharedLibrary::TestMode = false;

  const QString text = ReadTextFile(log);
  for (const char* secret : {"s3cret", "n3w-cipher", "hint-value", "layout-text", "report-layout"}) {
    EXPECT_FALSE(text.contains(secret)) << secret;
  }
  EXPECT_TRUE(text.contains(": ***** BEGIN PREFERENCES **********\n"));
  EXPECT_TRUE(text.contains(":     business name = Your Business Name\n"));
  EXPECT_TRUE(text.contains(":     email password = XXXXXXXX\n"));
  EXPECT_TRUE(text.contains(":     Old Password Hint = XXXXXXXX\n"));
  EXPECT_TRUE(text.contains(":     invoice page setup = NOT PRINTED\n"));
  EXPECT_TRUE(text.contains(": ***** END   PREFERENCES **********\n"));
  EXPECT_TRUE(text.contains(": Update Preference: email password = XXXXXXXX\n"));
  EXPECT_TRUE(text.contains(": Update Preference: report page setup = NOT PRINTED\n"));
  EXPECT_TRUE(text.contains(": Update Preference: currency = EUR\n"));
  // 85 entries (the address on two lines), the two frame lines and three updates.
  EXPECT_EQ(text.count("\n"), 85 + 1 + 2 + 3);
}

// The store over a real business file, observed with the sqlite3 program.
class PrefsFile : public DbTest {
protected:
  // The stored rows, "id|name|value" per line, in id order.
  QString Rows() const {
    return Sqlite("SELECT preference_id, preference_name, preference_value FROM preference ORDER BY preference_id");
  }
};

TEST_F(PrefsFile, LoadPutsStoredRowsOverTheDefaults) {
  Sqlite(
      "INSERT INTO preference (preference_id, preference_name, preference_value) VALUES "
      "(1, 'currency', '€'), (2, 'zeta custom', 'b'), (3, 'alpha custom', 'b'), (4, 'omega custom', 'a'),"
      "(5, 'phone', '111'), (6, 'phone', '222'), (7, 'project column Invoice Number', '06'),"
      "(8, 'BUSINESS NAME', 'Acme')");
  PrefsProbe p;
  p.LoadPreferences(ctrl);
  // The row with the refused name is dropped silently, unlike a value beyond its field's bounds,
  // which is reported.
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
  // Currency, phone and business name overwrite defaults and the refused name adds nothing, so
  // three custom rows make 84 + 3 = 87 entries, the last at index 86.
  EXPECT_EQ(p.Count, 86);
  EXPECT_EQ(p.GetPreferenceString("currency"), "€");
  // Of two rows with one name the one that sorts last by value wins.
  EXPECT_EQ(p.GetPreferenceString("phone"), "222");
  // Names without a default follow the defaults, ordered by value, then name.
  EXPECT_EQ(p.Names.mid(84), QStringList({"omega custom", "alpha custom", "zeta custom"}));
  EXPECT_EQ(p.FindPreferenceIdx("project column Invoice Number"), -1);
  EXPECT_EQ(p.Names[0], "business name");
  EXPECT_EQ(p.Values[0], "Acme");

  // The refused row is gone from the file after the next save.
  p.SavePreferences(ctrl);
  EXPECT_EQ(Sqlite("SELECT count(*) FROM preference WHERE preference_name LIKE '%Invoice Number'"), "0");
}

// A value forged into the file is read as if it had been typed into its field: what the field
// would refuse keeps the default, and one message names every such setting.
TEST_F(PrefsFile, StoredValuesBeyondTheirFieldsKeepTheDefaults) {
  struct Case {
    const char* name;
    const char* stored;  // SQL for the stored value
    const char* read;    // what the store holds after the load
  };
  // Neighbouring cases pin the limits: a VAT number of 20 characters is kept and one of 21
  // refused. An empty value is accepted for the late fee but not for the port.
  const Case cases[] = {
      {"email port number", "'68147'", "25"},  // not cast to 16 bits (port 2611)
      {"email port number", "'0'", "25"},
      {"email port number", "''", "25"},
      {"email port number", "'25.5'", "25"},
      {"email port number", "'587'", "587"},
      {"email port number", "'65535'", "65535"},
      {"late fee", "'inf'", "0"},
      {"late fee", "'nan'", "0"},
      {"late fee", "'1e3'", "0"},
      {"late fee", "'100'", "0"},
      {"late fee", "'-1'", "0"},
      {"late fee", "'1.5'", "1.5"},
      {"late fee", "''", ""},
      {"due days", "'100'", "30"},
      {"due days", "'45'", "45"},
      {"currency", "replace(hex(zeroblob(4500000)), '00', 'xx')", "$"},  // nine million characters
      {"currency", "'\u20ac'", "\u20ac"},
      {"vat number", "'123456789012345678901'", ""},
      {"vat number", "'12345678901234567890'", "12345678901234567890"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " = " + c.stored);
    // All cases share one file and one message list, so both are emptied on each pass. The phone
    // row is a control that must load whatever happens to the other.
    messages->shown.clear();
    Sqlite("DELETE FROM preference");
    Sqlite(QStringLiteral("INSERT INTO preference (preference_id, preference_name, preference_value) VALUES "
                          "(1, '%1', %2), (2, 'phone', '123')")
               .arg(QString::fromUtf8(c.name), QString::fromUtf8(c.stored)));
    PrefsProbe p;
    p.LoadPreferences(ctrl);
    EXPECT_EQ(p.GetPreferenceString(c.name), QString::fromUtf8(c.read));
    EXPECT_EQ(p.GetPreferenceString("phone"), "123") << "the setting within bounds is read";
    // Tells acceptance from refusal by comparing the SQL literal with the expected text in quotes.
    // '587' matches 587, so no message is due; '68147' differs from '25', so exactly one is. An
    // SQL expression such as replace(...) never matches and counts as refused.
    const bool kept = QString::fromUtf8(c.stored) == "'" + QString::fromUtf8(c.read) + "'";
    if (kept) {
      EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
    } else {
      ASSERT_EQ(messages->shown.size(), 1u);
      const QString& text = messages->shown[0].text;
      EXPECT_TRUE(text.startsWith("These settings in the business file are beyond what their fields take, so their "
                                  "defaults are used:\n"))
          << text.toStdString();
      EXPECT_TRUE(text.contains(QStringLiteral("\"%1\": ").arg(QString::fromUtf8(c.name))));
      EXPECT_LT(text.size(), 200) << "a forged value is named by its start only";
    }
  }

  // Several at once are said in one message, and the next save stores the defaults.
  messages->shown.clear();
  Sqlite("DELETE FROM preference");
  Sqlite("INSERT INTO preference (preference_id, preference_name, preference_value) VALUES "
         "(1, 'email port number', '68147'), (2, 'LATE FEE', 'inf'), (3, 'due days', '7')");
  PrefsProbe p;
  p.LoadPreferences(ctrl);
  ASSERT_EQ(messages->shown.size(), 1u);
  const QStringList lines = messages->shown[0].text.split('\n', Qt::SkipEmptyParts);
  // The due days value of 7 is within bounds, so it is not listed. The late fee is named in the
  // spelling of its row, not that of the default.
  EXPECT_EQ(lines.size(), 3) << "the heading and the two settings";
  EXPECT_TRUE(lines.contains("\"email port number\": 68147") && lines.contains("\"LATE FEE\": inf"))
      << messages->shown[0].text.toStdString();
  ASSERT_TRUE(p.SavePreferences(ctrl));
  // Sorted by name the rows are due days, email port number and late fee. The IN list is
  // case-sensitive, so the last one is found only because the save wrote the store's own spelling
  // in place of 'LATE FEE'.
  EXPECT_EQ(Sqlite("SELECT preference_value FROM preference WHERE preference_name IN ('email port number', "
                   "'late fee', 'due days') ORDER BY preference_name"),
            "7\n25\n0");
  messages->shown.clear();
  PrefsProbe again;
  again.LoadPreferences(ctrl);
  EXPECT_TRUE(messages->shown.empty()) << "said once";
}

TEST_F(PrefsFile, EmptyTableGivesTheDefaultsAndSaveReloadIsIdentity) {
  PrefsProbe p;
  p.LoadPreferences();  // the open business's controller
  EXPECT_EQ(p.Names, Defaults().Names);
  EXPECT_EQ(p.Values, Defaults().Values);

  p.UpdatePreference("address", QString("1 Main St\nSpringfield"));
  // The quote would end an SQL string literal early, so this text survives only if the save passes
  // it as data.
  p.UpdatePreference("business name", QString("O'Brien; DROP TABLE preference"));
  // An empty value must still get its own row, or the entry would be missing after the reload.
  p.Add("custom key", "");
  EXPECT_TRUE(p.SavePreferences());
  const QStringList rows = Rows().split("\n");
  // One row per entry, numbered from 0 in store order (the address spans two lines).
  EXPECT_EQ(Sqlite("SELECT count(*), min(preference_id), max(preference_id) FROM preference"), "85|0|84");
  EXPECT_EQ(rows.first(), "0|business name|O'Brien; DROP TABLE preference");
  EXPECT_EQ(rows.last(), "84|custom key|");
  EXPECT_EQ(Sqlite("SELECT count(*) FROM preference WHERE user_id IS NOT NULL"), "0");

  PrefsProbe again;
  again.LoadPreferences(ctrl);
  EXPECT_EQ(again.Names, p.Names);
  EXPECT_EQ(again.Values, p.Values);
  EXPECT_TRUE(messages->shown.empty());
}

// A save is all or nothing. Currency sits at index 8, so earlier entries are already written when
// the trigger fires. ABORT undoes just the failing INSERT, so finding the old rows intact shows
// that the whole save was rolled back.
TEST_F(PrefsFile, FailedInsertKeepsThePreviousSettings) {
  PrefsProbe p = Defaults();
  p.SavePreferences(ctrl);
  ctrl->Close();
  const QString before = Rows();
  Sqlite(
      "CREATE TRIGGER refuse BEFORE INSERT ON preference WHEN NEW.preference_name = 'currency' "
      "BEGIN SELECT RAISE(ABORT, 'currency refused'); END");
  ctrl = std::make_shared<ConnectionController>(file);
  p.UpdatePreference("business name", QString("Changed"));
  EXPECT_FALSE(p.SavePreferences(ctrl));
  ctrl->Close();
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(messages->shown[0].text.startsWith("Database Error: "));
  EXPECT_TRUE(messages->shown[0].text.contains("currency refused"));
  EXPECT_TRUE(messages->shown[0].text.endsWith("\n\nYour preferences could not be saved for this session."));
  EXPECT_EQ(Rows(), before);
  // The change stays in memory although the file kept the old value, so the running program goes
  // on with it.
  EXPECT_EQ(p.GetPreferenceString("business name"), "Changed");
}

TEST_F(PrefsFile, FailuresAreReported) {
  PrefsProbe p;
  p.Add("kept", "1");
  // Without a controller the load stops before touching the store, so "kept" stays its only entry,
  // and the save returns false with the same message.
  p.LoadPreferences(nullptr);
  EXPECT_FALSE(p.SavePreferences(nullptr));
  EXPECT_EQ(messages->Texts(), QStringList({"Database Open failed", "Database Open failed"}));
  EXPECT_EQ(p.Names, QStringList{"kept"});

  Sqlite("DROP TABLE preference");
  p.LoadPreferences(ctrl);
  ASSERT_EQ(messages->shown.size(), 3u);
  EXPECT_TRUE(messages->shown[2].text.startsWith("Database Error: Could not load preferences\n\n"));
  EXPECT_TRUE(messages->shown[2].text.contains("no such table"));
  // Here the connection works but the query fails, and the store ends up with the plain defaults:
  // "kept" is gone, unlike after the load without a controller.
  EXPECT_EQ(p.Names, Defaults().Names);
}

}  // namespace
