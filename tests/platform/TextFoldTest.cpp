// The folding searches and lookups compare text by, and the LIKE and nfc() every connection
// gets: a name is found whatever case, composition or width it is written in, and the
// pattern's wildcards and escape keep their meaning.
#include "platform/SQLiteDatabase.h"
#include "platform/TextFold.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString U(const char16_t* text) { return QString::fromUtf16(text); }

TEST(TextFold, WhatAPersonReadsAsTheSameLettersFoldsAlike) {
  struct Case {
    QString a, b;
    bool same;
  };
  const std::vector<Case> cases = {
      {U(u"\u00C9mile"), U(u"\u00E9MILE"), true},          // É / é
      {U(u"E\u0301mile"), U(u"\u00C9mile"), true},          // decomposed / composed
      {U(u"Caf\u00E9"), U(u"CAFE\u0301"), true},
      {U(u"\u00D6lmez"), U(u"o\u0308lmez"), true},
      {U(u"\u0130zmir"), "izmir", true},                    // İ / i
      {U(u"\u0130ZM\u0130R"), U(u"\u0130zmir"), true},
      {U(u"I\u0307zmir"), U(u"i\u0307zmir"), true},          // its decomposed form, its small letter
      {U(u"i\u0307zmir"), "izmir", true},
      {U(u"Stra\u00DF"), "STRASS", true},                   // ß / ss
      {U(u"STRA\u1E9E"), U(u"stra\u00DF"), true},           // capital sharp s
      {U(u"\uFF26\uFF55\uFF4C\uFF4C"), "full", true},        // full-width
      {U(u"\uFB01ne"), "FINE", true},                       // ligature
      {U(u"\u200FM\u00FCller\u200E"), U(u"m\u00FCller"), true},  // bidi marks
      {U(u"Zo\u00ADe\u200B"), "zoe", true},                 // soft hyphen, zero width space
      {U(u"\u039F\u0394\u039F\u03A3"), U(u"\u03BF\u03B4\u03BF\u03C2"), true},  // Greek final sigma
      {U(u"Caf\u00E9"), "Cafe", false},                     // an accent is a letter of its own
      {U(u"\u0131zmir"), "izmir", false},                   // dotless ı stays itself
      {"Smith", "Smyth", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.a + " / " + c.b).toStdString());
    EXPECT_EQ(platform::FoldedText(c.a) == platform::FoldedText(c.b), c.same);
    EXPECT_EQ(platform::FoldedContains("(" + c.a + ")", platform::FoldedText(c.b)), c.same);
  }
  EXPECT_EQ(platform::ComposedText(U(u"Jose\u0301")), U(u"Jos\u00E9"));
  EXPECT_EQ(platform::ComposedText("plain"), "plain");
}

// Every letter of the Basic Multilingual Plane, alone, between letters and before a combining
// mark: its composed, decomposed and compatibility forms fold alike (letters are folded one by
// one where they do not compose with their neighbours, whole texts where they do).
TEST(TextFold, EveryLetterFoldsAlikeInEachNormalForm) {
  int differing = 0;
  QStringList first;
  for (char32_t code = 0x20; code <= 0xFFFD; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    const QString c = QString(QChar(char16_t(code)));
    for (const QString& text : {c, "A" + c + "b", "x" + c + QChar(0x0301), c + QChar(0x1161) + QChar(0x11A8)}) {
      const QString composed = platform::FoldedText(text.normalized(QString::NormalizationForm_C));
      for (const auto form : {QString::NormalizationForm_D, QString::NormalizationForm_KC, QString::NormalizationForm_KD}) {
        if (platform::FoldedText(text.normalized(form)) == composed) continue;
        if (++differing <= 8) first << QString::number(uint(code), 16) + ":" + QString::number(int(form));
      }
    }
  }
  EXPECT_EQ(differing, 0) << first.join(", ").toStdString();
}

class TextFoldSql : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    db = std::make_unique<platform::SQLiteDatabase>(dir.path() + "/fold.db");
    ASSERT_TRUE(db->CreateDatabaseFile());
    ASSERT_TRUE(db->Connect());
  }
  // The value of one expression; "NULL" for a null result.
  QString Value(const QString& expression, const std::vector<platform::Variant>& params) {
    auto rows = db->SQLSelect("SELECT " + expression, params);
    EXPECT_FALSE(db->Error()) << db->ErrorMessage().toStdString();
    if (!rows) return "no rows";
    rows->MoveFirst();
    const platform::Variant v = rows->IdxField(1);
    return v.IsNull() ? QString("NULL") : v.StringValue();
  }
  QTemporaryDir dir;
  std::unique_ptr<platform::SQLiteDatabase> db;
};

TEST_F(TextFoldSql, LikeFoldsBothSidesAndKeepsItsWildcards) {
  struct Case {
    platform::Variant value;
    QString pattern;
    QString matches;  // "1", "0" or "NULL"
  };
  const std::vector<Case> cases = {
      {U(u"\u00C9mile Zola"), U(u"%\u00E9mile%"), "1"},
      {U(u"E\u0301mile Zola"), U(u"%\u00C9MILE%"), "1"},
      {U(u"Caf\u00E9 Noir"), U(u"%cafe\u0301%"), "1"},
      {U(u"\u0130zmir Ltd"), "%izmir%", "1"},
      {U(u"\uFF26\uFF55\uFF4C\uFF4C Stop"), "%full%", "1"},
      {"Full Stop", U(u"%\uFF26\uFF55\uFF4C\uFF4C%"), "1"},  // an ASCII value, a full-width pattern
      {U(u"Gro\u00DFe Stra\u00DFe"), "%strasse", "1"},
      {U(u"\u200FM\u00FCller"), U(u"m\u00FCller%"), "1"},
      {U(u"Caf\u00E9"), "Cafe", "0"},
      {"Smith & Sons", "SMITH%", "1"},                    // ASCII as the engine's own LIKE
      {"Smith & Sons", "smith", "0"},
      {U(u"Caf\u00E9"), "caf_", "1"},                     // "_" is one letter, composed or not
      {U(u"Cafe\u0301"), "caf_", "1"},
      {U(u"Caf\u00E9"), "ca_", "0"},
      {"100% sure", "100\\%%", "1"},                      // (with ESCAPE below)
      {"1005 sure", "100\\%%", "0"},
      {platform::Variant(std::int64_t{1150}), "%15%", "1"},  // numbers are matched as their text
      {platform::Variant(), "%a%", "NULL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.value.StringValue() + " like " + c.pattern).toStdString());
    const bool escaped = c.pattern.contains('\\');
    EXPECT_EQ(Value(escaped ? "?1 LIKE ?2 ESCAPE '\\'" : "?1 LIKE ?2", {c.value, c.pattern}), c.matches);
  }
  // A pattern compared with many rows: each row is judged by the pattern of its own statement.
  db->SQLExecute("CREATE TABLE t(name TEXT)");
  for (const char16_t* name : {u"\u00C9mile", u"E\u0301MILE", u"Emile", u"\u00E9milie", u"Zo\u00E9"}) {
    db->SQLExecute("INSERT INTO t VALUES(?)", {U(name)});
  }
  EXPECT_EQ(Value("count(*) FROM t WHERE name LIKE ?", {U(u"\u00E9mile%")}), "2");
  EXPECT_EQ(Value("count(*) FROM t WHERE name LIKE ?", {"emile"}), "1");
  EXPECT_EQ(Value("count(*) FROM t WHERE name LIKE ?", {U(u"%\u00C9%")}), "4");
  // The engine's own refusal of a long escape stays.
  db->SQLSelect("SELECT 'a' LIKE 'a' ESCAPE 'xy'");
  EXPECT_TRUE(db->Error());
  EXPECT_TRUE(db->ErrorMessage().contains("ESCAPE expression must be a single character"));
}

// The database folds each value as the program does: every letter of the plane, in a value
// between other letters, is found by its own folded form, capitals too.
TEST_F(TextFoldSql, TheDatabaseFoldsEveryLetterAsTheProgramDoes) {
  db->SQLExecute("CREATE TABLE t(value TEXT, pattern TEXT)");
  db->SQLExecute("BEGIN");
  for (char32_t code = 0x80; code <= 0xFFFD; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    const QString c = QString(QChar(char16_t(code)));
    for (const QString& value : {"Ab" + c + "Cd", c.toUpper() + "z"}) {
      db->SQLExecute("INSERT INTO t VALUES(?, ?)", {value, "%" + platform::FoldedText(value) + "%"});
    }
  }
  db->SQLExecute("COMMIT");
  ASSERT_FALSE(db->Error()) << db->ErrorMessage().toStdString();
  EXPECT_EQ(Value("count(*) FROM t WHERE NOT value LIKE pattern", {}).toStdString(), "0");
  EXPECT_EQ(Value("group_concat(hex(value) || ' ' || hex(pattern), ', ') FROM "
                  "(SELECT value, pattern FROM t WHERE NOT value LIKE pattern LIMIT 5)", {}).toStdString(),
            "NULL");
}

TEST_F(TextFoldSql, NfcComposesAndLeavesTheRestAsItIs) {
  EXPECT_EQ(Value("nfc(?)", {U(u"Jose\u0301")}), U(u"Jos\u00E9"));
  EXPECT_EQ(Value("nfc(?)", {"plain"}), "plain");
  EXPECT_EQ(Value("nfc(?) IS NULL", {platform::Variant()}), "1");
  EXPECT_EQ(Value("nfc(?) = ?", {U(u"Jose\u0301"), U(u"Jos\u00E9")}), "1");
}

}  // namespace
